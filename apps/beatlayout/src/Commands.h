#pragma once
// The tool's entry point, callable in-process: argv without the program name.

#include <ostream>
#include <string>
#include <vector>

namespace beatlayout {

/// Runs one command. Exit codes: 0 ok, 1 problems or no level for the stage, 2 usage error or
/// unreadable file.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace beatlayout
