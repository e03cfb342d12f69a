// scalora-batch: resizes image files with the engine of the window program.
#include <unistd.h>

#include <iostream>

#include "cli/BatchCommand.h"

int main(int argc, char** argv) {
  scalora::InstallInterruptHandler();
  std::vector<std::string> args(argv + 1, argv + argc);
  return scalora::RunBatchCommand(args, std::cout, std::cerr, isatty(STDOUT_FILENO) == 1);
}
