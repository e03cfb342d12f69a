// scalora-box: prints a box file as INI text, or saves it again in the current format.
#include <cstdio>
#include <cstring>
#include <string>

#include "box/clRezizaz.h"

namespace {

constexpr const char* kUsage =
    "Usage: scalora-box dump FILE        print the box as INI text\n"
    "       scalora-box resave IN OUT    load a box of version 1 to 4 and save it as version 4\n"
    "       scalora-box --help           show this text\n";

// Loads FileName into Box; the box itself shows what went wrong.
bool Load(scalora::TRezizaz& box, const std::string& fileName) {
  if (box.LoadFromFile(fileName)) return true;
  if (box.FileName().empty()) std::fprintf(stderr, "scalora-box: \"%s\" does not exist\n", fileName.c_str());
  return false;
}

int Run(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  if (command == "--help" || command == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  scalora::TRezizaz box;
  if (command == "dump" && argc == 3) {
    if (!Load(box, argv[2])) return 1;
    std::string text;
    box.WriteIniSection("", text);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  if (command == "resave" && argc == 4) {
    if (!Load(box, argv[2])) return 1;
    box.SaveToFile(argv[3]);
    return 0;
  }
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
