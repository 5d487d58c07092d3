/*
 * Checks a save store that works in a local folder and copies its file to lasting storage, which a
 * fake in-memory mirror stands in for. Each Page gets a new folder over the same mirror, so data
 * can pass from one page to the next only through the mirror. The tests switch the mirror's reads
 * or writes to failing and then look at the reported status, the log lines and the mirror's bytes.
 */
#include "save/MirroredSaveStore.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TempDir.h"

namespace {
using engine::SaveValue;
using platform::MirroredSaveStore;
using platform::SqliteSaveStoreOptions;
using savetest::TempDir;

// Lasting storage that can be made to fail, like a browser's storage when it is full or disabled.
struct FakeMirror final : platform::SaveMirror {
  // The transparent comparator lets find() take a string_view without building a string.
  std::map<std::string, std::string, std::less<>> files;
  bool failWrites = false;
  bool failReads = false;
  // An empty result has two meanings: with error left untouched the file does not exist, and with
  // error set the storage could not be read. The store must tell them apart, because only the
  // first allows starting a new save.
  std::optional<std::string> Read(std::string_view name, std::string& error) override {
    if (failReads) {
      error = "storage unavailable";
      return std::nullopt;
    }
    auto it = files.find(name);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  bool Write(std::string_view name, std::string_view bytes, std::string& error) override {
    if (failWrites) {
      error = "quota exceeded";
      return false;
    }
    files[std::string(name)] = std::string(bytes);
    return true;
  }
};

// One page load: a fresh, empty working folder over the same lasting storage.
struct Page {
  // Member order matters. The store is built last and destroyed first, so its folder and the lines
  // its log callback writes to exist for its whole life.
  TempDir dir;
  std::vector<std::string> lines;
  MirroredSaveStore store;
  explicit Page(FakeMirror& mirror)
      : store(SqliteSaveStoreOptions{dir.path(), "SaveFile.disk", true, [this](std::string_view l) { lines.emplace_back(l); }},
              mirror) {}
};

TEST(save_mirrored, ProgressSurvivesAReloadWithItsTypes) {
  FakeMirror mirror;
  {
    Page first(mirror);
    EXPECT_FALSE(first.store.FileExists("SaveFile.disk"));
    ASSERT_TRUE(first.store.Save("stage", int32_t{4}).ok());
    ASSERT_TRUE(first.store.Save("coin", int32_t{1250}).ok());
    ASSERT_TRUE(first.store.Save("fillAmount", 0.45f).ok());
    ASSERT_TRUE(first.store.Save("Mint", true).ok());
    ASSERT_TRUE(first.store.Save("coin", int32_t{1300}).ok());
    ASSERT_TRUE(first.store.DeleteKey("Mint", "SaveFile.disk").ok());
  }
  // The first page has been destroyed by now, and its folder with it. The second starts empty and
  // must get everything from the mirror.
  Page second(mirror);
  ASSERT_TRUE(second.store.FileExists("SaveFile.disk"));
  auto keys = second.store.ListKeys("SaveFile.disk");
  ASSERT_TRUE(keys.ok());
  EXPECT_EQ(*keys.value, (std::vector<std::string>{"coin", "fillAmount", "stage"}));
  EXPECT_EQ(second.store.LoadOr("coin", int32_t{0}), 1300);
  EXPECT_EQ(second.store.LoadOr("stage", int32_t{0}), 4);
  EXPECT_EQ(second.store.LoadOr("fillAmount", 0.0f), 0.45f);
  EXPECT_TRUE(second.lines.empty());
}

TEST(save_mirrored, ASaveThatMissesLastingStorageIsNotReportedAsSaved) {
  FakeMirror mirror;
  {
    Page page(mirror);
    ASSERT_TRUE(page.store.Save("coin", int32_t{100}).ok());
    mirror.failWrites = true;
    engine::SaveStatus s = page.store.Save("coin", int32_t{200});
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.error.find("quota exceeded"), std::string::npos) << s.error;
    // Only the first save reached the mirror, so the count stays at 1 after the failed one.
    EXPECT_EQ(page.store.keptWrites(), 1);
    EXPECT_FALSE(page.store.lastWriteKept());
    // The page itself still sees the latest value.
    EXPECT_EQ(page.store.LoadOr("coin", int32_t{0}), 200);
    // Deleting has to reach the mirror as well, so it fails for the same reason as the save.
    EXPECT_FALSE(page.store.DeleteKey("coin", "SaveFile.disk").ok());
  }
  {
    Page reloaded(mirror);
    // The value 200 never left the first page's folder, so the reload goes back to 100.
    EXPECT_EQ(reloaded.store.LoadOr("coin", int32_t{0}), 100);
    // Once storage works again the next save carries everything the page holds.
    mirror.failWrites = false;
    ASSERT_TRUE(reloaded.store.Save("stage", int32_t{2}).ok());
  }
  Page again(mirror);
  EXPECT_EQ(again.store.LoadOr("coin", int32_t{0}), 100);
  EXPECT_EQ(again.store.LoadOr("stage", int32_t{0}), 2);
}

TEST(save_mirrored, AnUnreadableStoredCopyIsNeverReplaced) {
  FakeMirror mirror;
  {
    Page page(mirror);
    ASSERT_TRUE(page.store.Save("coin", int32_t{900}).ok());
  }
  const std::string stored = mirror.files.at("SaveFile.disk");
  mirror.failReads = true;
  Page page(mirror);
  EXPECT_FALSE(page.store.FileExists("SaveFile.disk"));
  // The stored coins could not be read, so saving now would replace 900 with a nearly blank file.
  // The save is refused instead, and the two calls together log a single line.
  EXPECT_FALSE(page.store.Save("coin", int32_t{0}).ok());
  ASSERT_EQ(page.lines.size(), 1u);
  EXPECT_NE(page.lines[0].find("MirroredSaveStore: cannot read the stored copy of 'SaveFile.disk'"), std::string::npos);
  EXPECT_EQ(mirror.files.at("SaveFile.disk"), stored);
}

TEST(save_mirrored, ADamagedStoredCopyIsKeptAsideInLastingStorage) {
  FakeMirror mirror;
  const std::string garbage(8192, '\x5a');
  mirror.files["SaveFile.disk"] = garbage;
  Page page(mirror);
  // A failed listing falls back to a one-element list and so fails this check too. Only a
  // successful, empty listing passes.
  EXPECT_FALSE(page.store.ListKeys("SaveFile.disk").value.value_or(std::vector<std::string>{"?"}).size());
  ASSERT_TRUE(page.store.Save("coin", int32_t{5}).ok());
  std::string asideName;
  // The full name is not known in advance, so the copy is found by its prefix.
  for (const auto& [name, bytes] : mirror.files)
    if (name.rfind("SaveFile.disk.corrupt-", 0) == 0) asideName = name;
  ASSERT_FALSE(asideName.empty());
  EXPECT_EQ(mirror.files.at(asideName), garbage);
  Page reloaded(mirror);
  EXPECT_EQ(reloaded.store.LoadOr("coin", int32_t{0}), 5);
}

}  // namespace
