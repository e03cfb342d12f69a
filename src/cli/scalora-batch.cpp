// scalora-batch: resizes image files with the engine of the window program.
#include <unistd.h>

#include <iostream>

#include "cli/BatchCommand.h"

int main(int argc, char** argv) {
  scalora::InstallInterruptHandler();
  std::vector<std::string> args(argv + 1, argv + argc);
  const int status = scalora::RunBatchCommand(args, std::cout, std::cerr, isatty(STDOUT_FILENO) == 1);
  // A dry run's plan or the format list is the output: losing it (a full disk) is a failure.
  if (!std::cout.flush()) {
    std::cerr << "scalora-batch: the output could not be written\n";
    return status == 0 ? 1 : status;
  }
  return status;
}
