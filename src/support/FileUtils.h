#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace scalora {

/// True when Folder is an existing, searchable folder; with Create, its last
/// level is made first when missing. The process's current folder is not changed.
bool EnsureFolder(const std::string& folder, bool create);

/// Makes every folder of Path exist; throws EScaloraError
/// ("Can not create Folder " + the failing prefix + ": " + why) when one cannot be made.
bool ForceFolders(const std::string& path);

/// "" when ForceFolders(Path) can be expected to succeed, else the error it would
/// throw; nothing is made. Lets a run refuse outputs before their pictures are decoded.
std::string FolderCannotBeMade(const std::string& path);

/// Appends to List the files under Folder matching Mask, relative to Folder,
/// breadth first; Recursive descends into sub-folders, never into the kernel's
/// pseudo folders. Stop, when set, ends the search early. Unreadable, when set,
/// receives "path: why" for each folder (or too long a path) the search could
/// not read, so that nothing is left out unsaid.
void FindFiles(std::vector<std::string>& list, const std::string& folder, const std::string& mask,
               bool recursive, const std::atomic<bool>* stop = nullptr,
               std::vector<std::string>* unreadable = nullptr);

/// True for the kernel's virtual folders (/proc, /sys, /dev), which no search enters.
bool IsPseudoFolder(const std::string& folder);

/// Opens FileName (document, folder or web address) with the desktop's default
/// application through xdg-open; the result is not checked.
void OpenWithShell(const std::string& fileName, const std::string& parameters = {},
                   const std::string& directory = {});

/// Text padded on the left with Ch up to Width characters; longer text unchanged.
std::string PadLeft(const std::string& text, char ch, int width);
std::string PadLeft(long long number, char ch, int width);

/// " v" + the running program's version, or empty when it carries none.
std::string VersionText();

/// The integer in Text, ignoring every non-digit after the first character;
/// 0 when there is none or it does not fit 32 bits.
int32_t ParseDigits(const std::string& text);

/// Text with a trailing '/' added when missing (an empty text stays empty).
std::string IncludeTrailingSlash(const std::string& text);

/// The folder part of Path, with its trailing '/' ("" when there is none).
std::string ExtractFilePath(const std::string& path);
/// The name part of Path.
std::string ExtractFileName(const std::string& path);
/// The extension of Path's name from its last dot, dot included ("" when none).
std::string ExtractFileExt(const std::string& path);
/// Path's name without folder and extension.
std::string ExtractBaseName(const std::string& path);

/// ASCII lower case.
std::string LowerCase(std::string text);
/// ASCII case-insensitive comparison (<0, 0, >0).
int CompareTextNoCase(const std::string& a, const std::string& b);

/// True when a file (or folder) of that name exists.
bool FileExists(const std::string& path);

/// Marks the file at Path (the target of its links) as an output this program
/// wrote, in an extended attribute; best effort, as some file systems keep none.
void MarkAsOutput(const std::string& path);
/// True when the file at Path carries the mark of MarkAsOutput.
bool MarkedAsOutput(const std::string& path);
/// False when the file system of Path keeps no such marks (FAT, exFAT, some
/// network shares), so that whether this program wrote a file cannot be told.
bool KeepsOutputMarks(const std::string& path);

}  // namespace scalora
