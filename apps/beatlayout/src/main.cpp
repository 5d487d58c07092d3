// beatlayout: the level designer's tool for the level database.
// See Commands.h for the commands and Args.cpp for the usage text.

#include <iostream>
#include <string>
#include <vector>

#include "Commands.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return beatlayout::Run(args, std::cout, std::cerr);
}
