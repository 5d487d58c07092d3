#pragma once
// What the kill tests share: a child process started on a command line (optionally with a report
// pipe on a fixed descriptor, and its output sent to files), killed with SIGKILL and reaped; and
// SQLite's own check of a save file left behind.

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace savetest {

struct ChildOptions {
  int reportFd = -1;          ///< >= 0: the child gets a pipe's write end as this descriptor
  std::string stdoutTo;       ///< non-empty: the child's stdout goes to this file (truncated)
  std::string stderrTo;       ///< likewise stderr
};

struct Child {
  pid_t pid = -1;    ///< -1 when it could not be started
  int reports = -1;  ///< read end of the report pipe, or -1
};

/// Starts `args[0]` with `args`. The parent closes `reports` when done with it.
inline Child StartChild(const std::vector<std::string>& args, const ChildOptions& options = {}) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int fds[2] = {-1, -1};
  if (options.reportFd >= 0 && pipe2(fds, O_CLOEXEC) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    if (options.reportFd >= 0) {
      if (fds[1] == options.reportFd)
        fcntl(options.reportFd, F_SETFD, 0);
      else
        dup2(fds[1], options.reportFd);
    }
    if (!options.stdoutTo.empty()) dup2(open(options.stdoutTo.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    if (!options.stderrTo.empty()) dup2(open(options.stderrTo.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (fds[1] >= 0) close(fds[1]);
  if (pid < 0) {
    if (fds[0] >= 0) close(fds[0]);
    return {};
  }
  return {pid, fds[0]};
}

/// SIGKILL, then waits for the child; its wait status (it may have ended just before).
inline int KillChild(pid_t pid) {
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

/// "ok", or what PRAGMA integrity_check (or the open) says is wrong with the file.
inline std::string IntegrityCheck(const std::filesystem::path& file, int openFlags = SQLITE_OPEN_READWRITE) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, openFlags, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
      result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return result;
}

}  // namespace savetest
