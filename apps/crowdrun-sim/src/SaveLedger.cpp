#include "SaveLedger.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sim {

SaveLedger::SaveLedger(engine::SaveStore& inner, const std::string& path) : inner_(inner) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0) error_ = "cannot open ledger file \"" + path + "\": " + std::strerror(errno);
}

SaveLedger::~SaveLedger() {
  if (fd_ >= 0) ::close(fd_);
}

std::string SaveLedger::Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c == '\\') out += "\\\\";
    else out += c;
  }
  return out;
}

void SaveLedger::Append(const std::string& line) {
  // One write(2) per line, straight to the file: nothing waits in a buffer a kill could drop,
  // and the line is in the file before the store is asked to write.
  if (fd_ < 0) return;
  const std::string whole = line + "\n";
  size_t done = 0;
  while (done < whole.size()) {
    const ssize_t n = ::write(fd_, whole.data() + done, whole.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

void SaveLedger::Road(int run, int stage, int coins) {
  Append("road\t" + std::to_string(run) + "\t" + std::to_string(stage) + "\t" + std::to_string(coins));
}

std::string SaveLedger::SaveLine(std::string_view key, const engine::SaveValue& value, std::string_view file) {
  return "save\t" + Escaped(file) + "\t" + Escaped(key) + "\t" + std::string(engine::SaveValueTypeName(value)) + "\t" +
         Escaped(engine::SaveValueText(value));
}

std::string SaveLedger::DeleteLine(std::string_view key, std::string_view file) {
  return "delete\t" + Escaped(file) + "\t" + Escaped(key);
}

engine::SaveStatus SaveLedger::Save(std::string_view key, const engine::SaveValue& value, std::string_view file) {
  Append(SaveLine(key, value, file));
  return inner_.Save(key, value, file);
}

engine::SaveStatus SaveLedger::DeleteKey(std::string_view key, std::string_view file) {
  Append(DeleteLine(key, file));
  return inner_.DeleteKey(key, file);
}

engine::SaveStatus SaveLedger::SaveAll(const std::vector<engine::SaveWrite>& writes, std::string_view file) {
  // The group's lines in one append, so a kill leaves all of them in the ledger or none.
  // Built by appending: GCC 12 at -O3 misreads operator+ chains under -Werror.
  std::string lines = "group\t";
  lines += Escaped(file);
  lines += '\t';
  lines += std::to_string(writes.size());
  for (const engine::SaveWrite& w : writes) {
    lines += '\n';
    lines += w.value ? SaveLine(w.key, *w.value, file) : DeleteLine(w.key, file);
  }
  Append(lines);
  return inner_.SaveAll(writes, file);
}

}  // namespace sim
