// Child of the crash test: saves in a tight loop and reports each save that returned on fd 3,
// until it is killed. Arguments: save folder, first save number.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "CrashPattern.h"
#include "save/SqliteSaveStore.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SAVE_DIR FIRST_SAVE_NUMBER\n", argv[0]);
    return 64;
  }
  bool complained = false;
  platform::SqliteSaveStore store(argv[1], [&complained](std::string_view line) {
    complained = true;
    std::fprintf(stderr, "save_crash_child: %.*s\n", static_cast<int>(line.size()), line.data());
  });
  for (int64_t seq = std::strtoll(argv[2], nullptr, 10);; ++seq) {
    const engine::SaveStatus status =
        store.Save(crashpattern::KeyName(crashpattern::KeyOf(seq)), crashpattern::ValueFor(seq), "SaveFile.disk");
    if (!status.ok()) {
      std::fprintf(stderr, "save_crash_child: save %lld failed: %s\n", static_cast<long long>(seq), status.error.c_str());
      return 2;
    }
    if (complained) return 3;  // the file was found damaged: the parent must hear of it
    if (write(crashpattern::kReportFd, &seq, sizeof seq) != static_cast<ssize_t>(sizeof seq)) return 4;
  }
}
