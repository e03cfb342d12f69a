#include "support/Version.h"

namespace scalora {

// The what-string: the version other tools (and the update check) read from
// the program file's bytes. Linked into every program as an object file so
// the linker can never drop it.
extern const char kWhatString[] __attribute__((used)) = "@(#)Scalora " SCALORA_VERSION;

const char* WhatString() { return kWhatString; }

}  // namespace scalora
