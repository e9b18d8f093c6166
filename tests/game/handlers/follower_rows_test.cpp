// Every row of the game's buff table that makes a follower, that a follower spreads, or
// that counts followers: each is put on the hero as wearing its treasure does (or cast as
// its follower casts it), the clock it waits for is driven, and what it makes or grants is
// checked. No run may meet a handler that is missing or refuses its number of values.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "engine/core/log.h"
#include "game/combat/battle_util.h"
#include "game/player/follower_fixture.h"
#include "game/player/followers/laser_baby_follower.h"
#include "game/player/followers/melee_baby_follower.h"
#include "game/player/followers/nurse_baby_follower.h"
#include "game/player/followers/poison_baby_follower.h"
#include "game/player/followers/ranged_baby_follower.h"
#include "game/player/followers/slow_baby_follower.h"
#include "game/tables/row_access.h"

using namespace follower_test;

namespace {

// A run that must meet no missing handler and no refused call.
struct Watch {
  explicit Watch(std::string k) : key(std::move(k)) { buff_handlers().clear_reported(); }
  ~Watch() {
    static const std::regex re("buff handler '([a-z_]+)' (is not defined|takes)");
    EXPECT_FALSE(std::regex_search(log.text, re)) << key << ":\n" << log.text;
  }
  std::string key;
  eng::log::Capture log;
};

struct FollowerRow {
  const char* key;
  FollowerKind kind;
  bool trailing;
};
const FollowerRow kFollowerRows[] = {
    {"b-t-300044", FollowerKind::slow, true},   {"b-t-300045", FollowerKind::nut, false},
    {"b-t-300046", FollowerKind::nurse, true},  {"b-t-300047", FollowerKind::melee, true},
    {"b-t-400010", FollowerKind::ranged, true}, {"b-t-400011", FollowerKind::poison, true},
    {"b-t-500014", FollowerKind::laser, true},
};

// The settings a follower took from its row, under the row's own keys.
Json settings_of(FollowerBase* f) {
  Json s = Json::object();
  if (auto* k = dynamic_cast<LaserBabyFollower*>(f)) s = {{"atk_cd", k->atk_cd}, {"damage_rate", k->damage_rate}};
  if (auto* k = dynamic_cast<MeleeBabyFollower*>(f)) s = {{"atk_cd", k->atk_cd}, {"damage_rate", k->damage_rate}};
  if (auto* k = dynamic_cast<PoisonBabyFollower*>(f)) s = {{"atk_cd", k->atk_cd}, {"damage_rate", k->damage_rate}};
  if (auto* k = dynamic_cast<RangedBabyFollower*>(f)) s = {{"atk_cd", k->atk_cd}, {"damage_rate", k->damage_rate}};
  if (auto* k = dynamic_cast<SlowBabyFollower*>(f)) s = {{"atk_cd", k->atk_cd}};
  if (auto* k = dynamic_cast<NurseBabyFollower*>(f)) {
    s = {{"atk_cd", k->atk_cd}, {"heal_list", k->heal_list}, {"heal_range", k->heal_range}};
  }
  return s;
}

class FollowerRowsTest : public FollowerFixture {
 protected:
  const Json& row(const std::string& key) { return *buff_table().row(key); }
  // No followers, no counts: the state of a fresh run.
  void no_followers() {
    for (FollowerBase* f : followers()) f->queue_free();
    hero->circle_baby_list.clear();
    round_of(hero->entity_id).follow_baby_count = 0;
    frame();
  }
};

TEST_F(FollowerRowsTest, TheTableHoldsSevenFollowerRowsAndTheyAreTheOnesCheckedHere) {
  std::set<std::string> in_table, checked;
  for (const auto& [key, r] : buff_table().data) {
    if (text_of(*r, "up_func") == "new_baby") in_table.insert(key.as_text());
  }
  for (const FollowerRow& f : kFollowerRows) checked.insert(f.key);
  EXPECT_EQ(in_table, checked);
}

TEST_F(FollowerRowsTest, EveryFollowerRowMakesItsFollowerWithTheRowsSettings) {
  for (const FollowerRow& c : kFollowerRows) {
    Watch w(c.key);
    no_followers();
    wear(c.key);
    frame();
    std::vector<FollowerBase*> made = followers();
    ASSERT_EQ(made.size(), 1u) << c.key;
    FollowerBase* f = made.front();
    EXPECT_EQ(f->kind(), c.kind) << c.key;
    EXPECT_EQ(f->stop_distance, c.trailing ? 100 : 10) << c.key;
    EXPECT_EQ(round_of(hero->entity_id).follow_baby_count, c.trailing ? 1 : 0) << c.key;
    EXPECT_EQ(hero->circle_baby_count(), c.trailing ? 0 : 1) << c.key;
    // Every setting the row gives, the follower holds.
    Json expected = row(c.key)["up_func_args"];
    expected.erase("tscn");
    expected.erase("baby_type");
    EXPECT_EQ(settings_of(f), expected) << c.key;
    // Worn again, the row adds a second follower (the rows set no cap); a trailing one
    // keeps 150 px.
    wear(c.key);
    frame();
    ASSERT_EQ(followers().size(), 2u) << c.key;
    EXPECT_EQ(followers().back()->stop_distance, c.trailing ? 150 : 10) << c.key;
  }
}

TEST_F(FollowerRowsTest, TheSlowTakes30SpeedForThreeSecondsAndRenewsNothing) {
  const std::string key = "b-t-3000440";
  Watch w(key);
  TestFighter* mob = make_enemy({600, 600});
  attr_of(mob->entity_id).attr.set(Attr::speed, 10);
  BattleUtil::cast_buffs(hero->entity_id, mob->entity_id, {key});
  EXPECT_EQ(attr_of(mob->entity_id).attr.get(Attr::speed), 10 - 30);
  seconds(1.5);
  BattleUtil::cast_buffs(hero->entity_id, mob->entity_id, {key});
  EXPECT_EQ(attr_of(mob->entity_id).attr.get(Attr::speed), 10 - 30) << "a second cast adds nothing";
  seconds(1.35);
  EXPECT_TRUE(buffs_of(mob->entity_id).has(key)) << "its time was not renewed, but it is not over yet";
  seconds(0.3);
  EXPECT_FALSE(buffs_of(mob->entity_id).has(key)) << "over 3 s after the first cast";
  EXPECT_EQ(attr_of(mob->entity_id).attr.get(Attr::speed), 10);
}

TEST_F(FollowerRowsTest, TheCollarGrantsPerFollowerAndKeepsCountingAFollowerWhoseTreasureIsSold) {
  const struct {
    const char* key;
    Attr attr;
    double per_follower;
  } cases[] = {
      {"b-t-4000120", Attr::damage_rate, 3}, {"b-t-4000121", Attr::speed, 2}, {"b-t-4000122", Attr::atk_speed, 2}};
  for (const auto& c : cases) {
    Watch w(c.key);
    no_followers();
    for (const char* id : {"b-t-4000120", "b-t-4000121", "b-t-4000122", "b-t-300045", "b-t-400010", "b-t-300047"}) {
      while (buffs_of(hero->entity_id).has(id)) buffs_of(hero->entity_id).del_buff(id);
    }
    const double base = attr_of(hero->entity_id).attr.get(c.attr);
    // One orbiting and two trailing followers.
    wear("b-t-300045");
    wear("b-t-400010");
    wear("b-t-300047");
    wear(c.key);
    seconds(0.2);
    EXPECT_DOUBLE_EQ(attr_of(hero->entity_id).attr.get(c.attr), base + 3 * c.per_follower) << c.key;
    // The melee follower's treasure sold: it stays and is still counted.
    buffs_of(hero->entity_id).del_buff("b-t-300047");
    seconds(0.2);
    EXPECT_NE(first_follower<MeleeBabyFollower>(), nullptr);
    EXPECT_DOUBLE_EQ(attr_of(hero->entity_id).attr.get(c.attr), base + 3 * c.per_follower) << c.key;
    // One more follower, and a second collar: the count times the layers.
    wear("b-t-400010");
    seconds(0.2);
    EXPECT_DOUBLE_EQ(attr_of(hero->entity_id).attr.get(c.attr), base + 4 * c.per_follower) << c.key;
    wear(c.key);
    EXPECT_DOUBLE_EQ(attr_of(hero->entity_id).attr.get(c.attr), base + 2 * 4 * c.per_follower) << c.key;
    // Both collars off: back where it began.
    buffs_of(hero->entity_id).del_buff(c.key);
    buffs_of(hero->entity_id).del_buff(c.key);
    EXPECT_FALSE(buffs_of(hero->entity_id).has(c.key));
    EXPECT_NEAR(attr_of(hero->entity_id).attr.get(c.attr), base, 1e-9) << c.key;
  }
}

}  // namespace
