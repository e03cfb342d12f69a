#pragma once

#include <string>

namespace scalora {

/// Folder of read-only run-time files (data/lang, docs/help, samples, skin), with a trailing '/':
/// the running program's folder when it holds samples/, else share/scalora/ beside the program's
/// bin/ folder when that holds samples/, else the compiled-in <install prefix>/share/scalora/.
std::string ProgramFolder();

/// Folder of the files the program writes (data/jobs.box, debug/, update files), trailing '/':
/// $SCALORA_HOME (made absolute), else $XDG_DATA_HOME/Scalora/, else ~/.local/share/Scalora/.
std::string UserDataFolder();

/// Makes Folder (trailing '/') with mode 0700 when missing, its parents as usual.
/// Throws EScaloraError naming it when it cannot be made, belongs to another user
/// or can be written by group or others.
std::string PrivateFolder(const std::string& folder);

/// UserDataFolder() + Sub (e.g. "debug/"), both made as PrivateFolder; one of
/// ours that group or others can write is made 0700 instead of refused.
std::string PrivateUserDataFolder(const std::string& sub = {});

/// The user's cache folder for Scalora ($XDG_CACHE_HOME/Scalora/ or ~/.cache/Scalora/),
/// created with mode 0700 when missing; throws EScaloraError when it cannot be made.
std::string CacheFolder();
/// The name of CacheFolder, without making it.
std::string CacheFolderPath();

/// The default output folder: $SCALORA_HOME/OutPut/ when SCALORA_HOME is set, else the
/// user's pictures folder + Scalora/.
std::string DefaultOutputFolder();

/// The user's home folder with a trailing '/'.
std::string HomeFolder();

}  // namespace scalora
