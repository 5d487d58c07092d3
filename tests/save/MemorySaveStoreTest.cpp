/*
 * Exercises the in-memory save store through the save interface: values keep their type, and
 * injected errors are returned without changing stored data. Calls that omit the file name work on
 * SaveFile.disk, so the tests mix both forms. The failure switches stay on until they are cleared
 * with nullopt.
 */
#include "save/MemorySaveStore.h"

#include <gtest/gtest.h>

namespace {
using engine::SaveValue;
using platform::MemorySaveStore;

TEST(save_memory, KeepsTypesAndListsKeysInOrder) {
  MemorySaveStore store;
  EXPECT_FALSE(store.FileExists("SaveFile.disk"));
  ASSERT_TRUE(store.Save("stage", int32_t{2}).ok());
  ASSERT_TRUE(store.Save("fillAmount", 0.25f, "SaveFile.disk").ok());
  ASSERT_TRUE(store.Save("coin", std::string("x"), "SaveFile.disk").ok());
  EXPECT_TRUE(store.FileExists("SaveFile.disk"));
  // The order is by name, not by time of saving: "stage" was saved first and comes last.
  EXPECT_EQ(*store.ListKeys("SaveFile.disk").value, (std::vector<std::string>{"coin", "fillAmount", "stage"}));
  EXPECT_EQ(*store.Load("fillAmount", "SaveFile.disk").value, SaveValue(0.25f));
  EXPECT_EQ(store.LoadOr("stage", 0.0f), 0.0f) << "no conversion";
  EXPECT_FALSE(store.Load("absent", "SaveFile.disk").ok());
  ASSERT_TRUE(store.DeleteKey("stage", "SaveFile.disk").ok());
  EXPECT_FALSE(store.KeyExists("stage"));
}

TEST(save_memory, FailureSwitchesRefuseWithoutChangingAnything) {
  MemorySaveStore store;
  ASSERT_TRUE(store.Save("coin", int32_t{1}).ok());

  store.FailWrites("disk full");
  auto status = store.Save("coin", int32_t{2});
  EXPECT_EQ(status.error, "disk full");
  EXPECT_FALSE(store.Save("new", true, "Other.disk").ok());
  EXPECT_FALSE(store.FileExists("Other.disk")) << "a failed save writes no file";
  EXPECT_FALSE(store.DeleteKey("coin", "SaveFile.disk").ok());
  // Failing writes leave reads working, so the old value can still be checked here.
  EXPECT_EQ(store.LoadOr("coin", int32_t{0}), 1);

  store.FailReads("unreadable");
  EXPECT_EQ(store.ListKeys("SaveFile.disk").error, "unreadable");
  EXPECT_EQ(store.Load("coin", "SaveFile.disk").error, "unreadable");

  store.FailWrites(std::nullopt);
  store.FailReads(std::nullopt);
  ASSERT_TRUE(store.Save("coin", int32_t{2}).ok());
  EXPECT_EQ(store.LoadOr("coin", int32_t{0}), 2);
  // Refused saves count too: two succeeded and two were refused, while DeleteKey adds nothing.
  EXPECT_EQ(store.SaveCalls(), 4);
}

}  // namespace
