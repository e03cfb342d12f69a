#pragma once

#include <string>
#include <string_view>

namespace scalora {

/// The marker "@(#)Scalora <version>" embedded in every program of the project.
const char* WhatString();

/// The version ("1.2.3.4") of the first "@(#)Scalora " marker in Bytes; empty when none.
std::string FindWhatVersion(std::string_view bytes);

/// The version of the file at Path by its what-string; empty when none or unreadable.
std::string FileVersion(const std::string& path);

/// The running program's own file (from /proc/self/exe).
std::string ProgramFile();

}  // namespace scalora
