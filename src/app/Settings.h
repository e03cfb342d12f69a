#pragma once

#include <QString>

#include "update/SettingsText.h"

class QSettings;

/// The program options kept between sessions, with their defaults.
struct TAppSettings {
  bool OriginalFolder = false;      ///< outputs beside their sources ("Orginal File Folder")
  bool Overwrite = true;            ///< replace existing outputs
  bool CheckUpdatesOnStart = true;  ///< silent update check at the first activation
  QString OutputFolder;             ///< folder for new files when OriginalFolder is off
  double ReadBufferMB = 50;         ///< "Max Read Buffer Size:" in MB
  double ThreadCount = 4;           ///< "Max Thread Count:"
  bool FastJpegDecoding = false;    ///< JPEG sources decoded at a reduced scale where a task shrinks them
  bool KeepFolderStructure = false; ///< outputs of files from folders keep their sub-folders in OutputFolder
  int PreviewImageIndex = 25;       ///< glyph of the file page's preview toggle
  bool PreviewShown = true;         ///< the preview strip under the file list
};

/// The options store of the current user (Quillmere/Scalora.ini, INI format).
QSettings* OpenSettingsStore();

/// The file of OpenSettingsStore.
QString SettingsFile();

/// Reads every option; a missing or unreadable value keeps its default and
/// nothing is written. The default output folder is created when missing.
/// When the file is there but cannot be read, Problem (if given) gets why and
/// overwriting is off: the user may have turned it off.
TAppSettings LoadSettings(QString* problem = nullptr);
/// Writes every option, booleans as TRUE/FALSE; false, with why in Problem (if
/// given), when they could not be saved.
bool SaveSettings(const TAppSettings& settings, QString* problem = nullptr);

/// The default output folder with a trailing '/', made to exist when possible.
QString DefaultOutputFolder();

/// The Windows language identifier the user picked last; -1 until one was picked.
int LoadLanguageId();
void SaveLanguageId(int id);
