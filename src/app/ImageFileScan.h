#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>

/// True for the kernel's virtual folders (/proc, /sys, /dev), which no listing
/// or search enters.
bool IsPseudoFolder(const QString& folder);

/// The files below Folder (all depths) whose lower-case extension is in
/// Extensions. Symbolic links are followed once; pseudo folders are skipped;
/// unreadable folders are passed over, each added to Unreadable when set as
/// "path: why". Stop, when set, ends the search early.
QStringList FindImagesBelow(const QString& folder, const QSet<QString>& extensions,
                            const std::atomic<bool>* stop = nullptr, QStringList* unreadable = nullptr);

/// What the program itself made, which folder searches leave out: a folder
/// holding outputs is no source of new ones.
struct TProgramOutputs {
  /// Where runs write, empty when beside their sources. Its files are left out
  /// of a search of a folder it lies inside.
  QString OutputFolder;
  /// The outputs the program's runs have written, as clean absolute paths.
  QSet<QString> Written;
};

/// Found (files below Folder) without those that Outputs says the program made.
QStringList WithoutOutputs(QStringList found, const QString& folder, const TProgramOutputs& outputs);

/// Sorts Paths ignoring case (exact order between names that differ only in
/// case) and drops exact duplicates: Linux names are case-sensitive.
void SortPathsIgnoringCase(QStringList& paths);

/// The lower-case extension of Path without the dot ("" when none).
QString LowerExtension(const QString& path);
