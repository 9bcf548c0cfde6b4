/*
 * Passes the arguments after the program name to Run, whose result becomes the exit status.
 */
#include <iostream>

#include "Cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return zv::cli::Run(args, std::cout, std::cerr);
}
