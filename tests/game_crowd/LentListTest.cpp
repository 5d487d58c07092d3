#include <gtest/gtest.h>

#include <vector>

#include "game/crowd/LentList.h"

using engine::ObjectId;
using game::LentList;

namespace {

std::vector<uint32_t> LastToFirst(const LentList& list) {
  std::vector<uint32_t> order;
  for (ObjectId id = list.Last(); id; id = list.Previous(id)) order.push_back(id.index);
  return order;
}

ObjectId Id(uint32_t i) { return {i, 1}; }

}  // namespace

TEST(LentListTest, RemovalAnywhereKeepsTheOrderOfTheRest) {
  LentList list;
  for (uint32_t i = 1; i <= 6; ++i) list.Register(Id(i));
  for (uint32_t i = 1; i <= 6; ++i) EXPECT_TRUE(list.PushBack(Id(i)));
  EXPECT_EQ(list.size(), 6);
  EXPECT_TRUE(list.Remove(Id(1)));  // the head
  EXPECT_TRUE(list.Remove(Id(4)));  // the middle
  EXPECT_TRUE(list.Remove(Id(6)));  // the tail
  EXPECT_EQ(LastToFirst(list), (std::vector<uint32_t>{5, 3, 2}));
  EXPECT_EQ(list.First().index, 2u);
  // Lent again later, a unit goes to the end, not back to its old place.
  EXPECT_TRUE(list.PushBack(Id(4)));
  EXPECT_EQ(LastToFirst(list), (std::vector<uint32_t>{4, 5, 3, 2}));
  EXPECT_EQ(list.size(), 4);
}

TEST(LentListTest, RefusesUnknownDoubleAndAbsentIds) {
  LentList list;
  list.Register(Id(7));
  list.Register(Id(7));  // once only
  EXPECT_EQ(list.registered(), 1);
  EXPECT_FALSE(list.PushBack(Id(8)));        // never registered
  EXPECT_FALSE(list.PushBack(ObjectId{}));   // none
  EXPECT_TRUE(list.PushBack(Id(7)));
  EXPECT_FALSE(list.PushBack(Id(7)));        // already on loan
  EXPECT_FALSE(list.Remove(Id(8)));
  EXPECT_TRUE(list.Remove(Id(7)));
  EXPECT_FALSE(list.Remove(Id(7)));          // returned twice
  EXPECT_FALSE(list.Contains(Id(7)));
  EXPECT_TRUE(list.empty());
  // The same slot with a newer generation is another object.
  EXPECT_FALSE(list.Contains({7, 2}));
  EXPECT_FALSE(list.PushBack({7, 2}));
}

TEST(LentListTest, AWalkMayRemoveTheUnitItJustVisited) {
  LentList list;
  for (uint32_t i = 1; i <= 1000; ++i) {
    list.Register(Id(i));
    list.PushBack(Id(i));
  }
  // Every other unit returned first, in no particular order.
  for (uint32_t i = 2; i <= 1000; i += 2) list.Remove(Id(i));
  std::vector<uint32_t> walked;
  for (ObjectId id = list.Last(); id;) {
    const ObjectId previous = list.Previous(id);
    list.Remove(id);
    walked.push_back(id.index);
    id = previous;
  }
  ASSERT_EQ(walked.size(), 500u);
  for (size_t k = 0; k < walked.size(); ++k) EXPECT_EQ(walked[k], 999u - 2u * k);
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(list.Last());
}
