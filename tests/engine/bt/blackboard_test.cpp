/*
 * Exercises the Blackboard, a store of values of mixed kinds under text keys. Values go in through
 * set and come back through get, which falls back to a default when the key is missing or the kind
 * does not fit, or through get_ptr, which gives access to the stored value itself. Later tests
 * reach the same entries through key handles and check which missed reads are logged.
 */
#include "engine/bt/blackboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"

using namespace eng;

namespace {

enum class Phase { Calm = 1, Rage = 2 };

TEST(Blackboard, TypedReadsWithDefaults) {
  Blackboard bb;
  bb.set("fire_time", int64_t{123456});
  bb.set("const_speed", 250.5);
  bb.set("rage", true);
  bb.set("name", "机器人");
  bb.set("dir", Vec2(0, -1));
  bb.set("phase", Phase::Rage);

  EXPECT_EQ(bb.get<int64_t>("fire_time"), 123456);
  EXPECT_DOUBLE_EQ(bb.get<double>("const_speed"), 250.5);
  EXPECT_TRUE(bb.get<bool>("rage"));
  EXPECT_EQ(bb.get<std::string>("name"), "机器人");
  EXPECT_EQ(bb.get<Vec2>("dir").y, -1);
  EXPECT_EQ(bb.get<Phase>("phase"), Phase::Rage);

  // Missing keys and other kinds answer the default.
  EXPECT_EQ(bb.get<int64_t>("barrage"), 0);
  EXPECT_EQ(bb.get<int64_t>("barrage", -1), -1);
  EXPECT_FALSE(bb.get<bool>("missing"));
  // The key exists but holds a number, and numbers are not turned into text.
  EXPECT_EQ(bb.get<std::string>("fire_time", "none"), "none");
  EXPECT_TRUE(bb.get<bool>("fire_time", true));  // a number is not a flag
  EXPECT_EQ(bb.get<int>("name", 7), 7);
}

TEST(Blackboard, WholeAndRealNumbersReadAsEachOther) {
  Blackboard bb;
  // Whole numbers of different widths share one kind, and get converts between whole and real on
  // reading.
  bb.set("ms", 1500);
  bb.set("speed", 2.9);
  EXPECT_DOUBLE_EQ(bb.get<double>("ms"), 1500.0);
  EXPECT_EQ(bb.get<int>("speed"), 2);  // truncated
  EXPECT_FLOAT_EQ(bb.get<float>("speed"), 2.9f);
}

TEST(Blackboard, OverwriteEraseAndKeys) {
  Blackboard bb;
  bb.set("b", 1);
  bb.set("a", 2);
  bb.set("b", "text");  // another kind replaces the value
  EXPECT_EQ(bb.get<int>("b", -1), -1);
  EXPECT_EQ(bb.get<std::string>("b"), "text");
  // Replacing the value under "b" keeps one entry per key, so two keys remain after three writes.
  EXPECT_EQ(bb.size(), 2);
  // Keys come back sorted, although "b" was set first.
  EXPECT_EQ(bb.keys(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(bb.has("a"));
  EXPECT_TRUE(bb.erase("a"));
  // The result tells whether something was removed, so a second erase answers false.
  EXPECT_FALSE(bb.erase("a"));
  EXPECT_FALSE(bb.has("a"));
  EXPECT_EQ(bb.get<int>("a", 9), 9);
  bb.clear();
  EXPECT_EQ(bb.size(), 0);
}

TEST(Blackboard, OtherTypesAreKeptWholeAndChangedInPlace) {
  Blackboard bb;
  bb.set("barrels", std::vector<int>{4, 5});
  // The pointer leads into the board, so the push_back below is seen by the next get without
  // another set.
  auto* list = bb.get_ptr<std::vector<int>>("barrels");
  ASSERT_NE(list, nullptr);
  list->push_back(6);
  EXPECT_EQ(bb.get<std::vector<int>>("barrels"), (std::vector<int>{4, 5, 6}));
  // The element type must match exactly: a vector of int is not offered as a vector of double, and
  // get answers an empty one.
  EXPECT_EQ(bb.get_ptr<std::vector<double>>("barrels"), nullptr);
  EXPECT_EQ(bb.get<std::vector<double>>("barrels"), std::vector<double>{});

  bb.set("count", 3);
  // The plain int 3 is stored as int64_t, so that is the type to ask for. Unlike get, get_ptr
  // cannot convert, which is why double finds nothing.
  ASSERT_NE(bb.get_ptr<int64_t>("count"), nullptr);
  ++*bb.get_ptr<int64_t>("count");
  EXPECT_EQ(bb.get<int>("count"), 4);
  EXPECT_EQ(bb.get_ptr<double>("count"), nullptr);
  EXPECT_EQ(bb.get_ptr<int64_t>("missing"), nullptr);
}

}  // namespace

namespace {

TEST(Blackboard, KeyHandlesAreTheSameKeyAsTheirText) {
  static const BlackboardKey speed("hover_speed");
  static const BlackboardKeyOf<double> range("hover_range", 120.0);
  EXPECT_EQ(BlackboardKey("hover_speed"), speed);  // one id for a text, in every board
  EXPECT_EQ(speed.text(), "hover_speed");
  // Holds only while nothing in the process has made a key from this text.
  EXPECT_FALSE(BlackboardKey::find("never_used_anywhere").valid());

  Blackboard a, b;
  a.set(speed, 3.5);
  b.set("hover_speed", 7);
  EXPECT_DOUBLE_EQ(a.get<double>("hover_speed"), 3.5);
  EXPECT_EQ(b.get<int>(speed), 7);
  // Nothing has been stored under this key yet; after the set below, the stored 80.0 wins over the
  // handle's 120.0.
  EXPECT_DOUBLE_EQ(a.get(range), 120.0);  // the handle's own default
  a.set(range, 80.0);
  EXPECT_DOUBLE_EQ(a.get(range), 80.0);
  EXPECT_EQ(a.keys(), (std::vector<std::string>{"hover_range", "hover_speed"}));  // text order, not id order
  EXPECT_TRUE(a.erase(speed));
  EXPECT_FALSE(a.has("hover_speed"));
  EXPECT_EQ(a.get_ptr<double>(BlackboardKey()), nullptr);  // an empty handle finds nothing
}

TEST(Blackboard, AMissingKeyReadWithoutADefaultIsLoggedOnce) {
  // The capture must exist before the first read, because that is the one that logs.
  log::Capture cap;
  Blackboard bb;
  EXPECT_EQ(bb.get<int>("aim_tiem"), 0);
  EXPECT_EQ(bb.get<int>("aim_tiem"), 0);
  Blackboard other;
  EXPECT_EQ(other.get<double>(BlackboardKey("aim_tiem")), 0.0);
  // Three missed reads, over two boards and by both text and handle, leave one entry: the record
  // is kept per key, not per board.
  EXPECT_EQ(cap.count("aim_tiem"), 1);
  EXPECT_EQ(bb.get<int>("aim_fallback", 5), 5);  // a read with a default expects a miss
  EXPECT_EQ(cap.count("aim_fallback"), 0);
}

}  // namespace
