#pragma once
// Runs the beatlayout executable as a designer would, capturing its output and exit code.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace beattrack::test {

struct ToolResult {
  int exitCode = -1;
  std::string out;  ///< standard output (standard error goes to err)
  std::string err;
};

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// One folder per test process for the files the tests hand the tool, removed when the process
// ends so that repeated runs do not fill the system's temporary folder.
inline std::filesystem::path TempDir() {
  struct Folder {
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("beatlayout_test_" + std::to_string(::getpid()));
    Folder() { std::filesystem::create_directories(path); }
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static const Folder folder;
  return folder.path;
}

inline std::string WriteTemp(const std::string& name, const std::string& text) {
  const auto path = TempDir() / name;
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// `args` is appended to the executable's path as shell words (already quoted where needed).
inline ToolResult RunTool(const std::string& args) {
  static int counter = 0;
  const std::string errPath = (TempDir() / ("stderr_" + std::to_string(counter++))).string();
  const std::string command = Quote(BEATLAYOUT_EXE) + " " + args + " 2>" + Quote(errPath);
  ToolResult result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) result.out.append(buf.data(), n);
  const int status = ::pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.err = ReadText(errPath);
  return result;
}

/// The shipped database in the source tree (CROWDRUN_ASSETS is set by crowdrun_test).
inline std::string ShippedDatabase() {
  const char* assets = std::getenv("CROWDRUN_ASSETS");
  const std::string dir = assets && *assets ? assets : BEATTRACK_SOURCE_ASSETS;
  return dir + "/LevelDesign/tempo_beats.json";
}

}  // namespace beattrack::test
