#pragma once
// The tool's entry point, callable in-process: argv without the program name.

#include <ostream>
#include <string>
#include <vector>

namespace beatlayout {

/// Runs one command. Exit codes: 0 ok; 1 problems, no level for the stage, or a file that cannot
/// be read or written (one line naming it and why); 2 usage error (one line naming the flag).
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace beatlayout
