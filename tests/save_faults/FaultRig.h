#pragma once
// Real faults for save tests: a private tmpfs (small, to fill; or remounted read-only), another
// process holding SQLite's exclusive lock, and running a piece of a test as another user so that
// file permissions count (root ignores them).
//
// The mounts live in a mount namespace of the test process's own, so they vanish with it even
// when a test dies half-way; nothing is left mounted on the machine.

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <type_traits>

namespace faultrig {

/// Empty when this process may mount (root, in a private mount namespace), else why not.
inline std::string PrivateMountsUnavailable() {
  static const std::string why = [] {
    if (geteuid() != 0) return std::string("mounting a tmpfs needs root");
    if (unshare(CLONE_NEWNS) != 0) return "unshare(CLONE_NEWNS) failed: " + std::string(std::strerror(errno));
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return "cannot make the mounts private: " + std::string(std::strerror(errno));
    return std::string();
  }();
  return why;
}

/// A tmpfs of `bytes` mounted on `dir` (which must exist) until destroyed.
class Tmpfs {
 public:
  Tmpfs(const std::filesystem::path& dir, size_t bytes) : dir_(dir) {
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0) error_ = std::strerror(errno);
  }
  ~Tmpfs() {
    if (error_.empty()) umount2(dir_.c_str(), MNT_DETACH);
  }
  Tmpfs(const Tmpfs&) = delete;
  Tmpfs& operator=(const Tmpfs&) = delete;

  const std::string& error() const { return error_; }
  bool SetReadOnly(bool readOnly) {
    return mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr) == 0;
  }

 private:
  std::filesystem::path dir_;
  std::string error_;
};

/// Writes `file` until the file system is full; returns the bytes written.
inline size_t FillDisk(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return 0;
  static const char block[4096] = {};
  size_t total = 0;
  for (size_t chunk = sizeof block; chunk > 0; chunk /= 2) {
    ssize_t n;
    while ((n = ::write(fd, block, chunk)) > 0) total += static_cast<size_t>(n);
  }
  ::close(fd);
  return total;
}

/// A child process holding an exclusive lock on a SQLite file until Release() or `seconds`.
class LockHolder {
 public:
  LockHolder(const std::filesystem::path& db, int seconds) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      sqlite3* h = nullptr;
      char ok = 0;
      // Exclusive locking mode: in WAL mode BEGIN EXCLUSIVE alone would still let readers in.
      if (sqlite3_open(db.c_str(), &h) == SQLITE_OK &&
          sqlite3_exec(h, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM sqlite_master;",
                       nullptr, nullptr, nullptr) == SQLITE_OK)
        ok = 1;
      if (::write(ready[1], &ok, 1) != 1) _exit(3);
      pollfd p{release[0], POLLIN, 0};
      ::poll(&p, 1, seconds * 1000);
      sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
      sqlite3_close(h);
      _exit(ok ? 0 : 2);
    }
    ::close(ready[1]);
    ::close(release[0]);
    releaseFd_ = release[1];
    char ok = 0;
    locked_ = pid_ > 0 && ::read(ready[0], &ok, 1) == 1 && ok == 1;
    ::close(ready[0]);
  }
  ~LockHolder() { Release(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  bool locked() const { return locked_; }
  /// Ends the child now (if its time has not run out already) and waits until the lock is gone.
  void Release() {
    if (releaseFd_ >= 0) {
      ::close(releaseFd_);
      releaseFd_ = -1;
    }
    WaitForTheEnd();
  }
  /// Waits until the child lets go by itself, when its time runs out.
  void WaitForTheEnd() {
    if (pid_ > 0) {
      int status = 0;
      waitpid(pid_, &status, 0);
      pid_ = -1;
    }
  }

 private:
  pid_t pid_ = -1;
  int releaseFd_ = -1;
  bool locked_ = false;
};

inline constexpr uid_t kNobody = 65534;

/// Runs `body` as an unprivileged user when this process is root (in a child process), else in
/// this process, and returns what it returned. `Result` must be trivially copyable.
template <class Result>
Result AsUnprivilegedUser(const std::function<Result()>& body) {
  static_assert(std::is_trivially_copyable_v<Result>);
  if (geteuid() != 0) return body();
  int out[2];
  if (pipe(out) != 0) return Result{};
  const pid_t pid = fork();
  if (pid == 0) {
    ::close(out[0]);
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
    const Result r = body();
    const bool sent = ::write(out[1], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
    _exit(sent ? 0 : 3);
  }
  ::close(out[1]);
  Result r{};
  if (pid < 0 || ::read(out[0], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) r = Result{};
  ::close(out[0]);
  if (pid > 0) waitpid(pid, nullptr, 0);
  return r;
}

}  // namespace faultrig
