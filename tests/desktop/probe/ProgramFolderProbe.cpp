// Prints the program folder as a program in this file's place would find it.
#include <iostream>

#include "support/Folders.h"

int main() {
  std::cout << scalora::ProgramFolder() << '\n';
  return 0;
}
