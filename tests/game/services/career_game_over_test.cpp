// The career is fed by the end of a run itself (the run frame's game over), not by a screen:
// two runs played to their game over add up in the career, grant their unlocks, hand the
// unlocks to the end screen's result, and are all on disk after a restart.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/core/gd.h"
#include "game/core/save_game.h"
#include "game/player/hero_fixture.h"
#include "game/run/round_data_util.h"

using namespace hero_test;

namespace {

class CareerGameOverTest : public HeroFixture {
 protected:
  LocalStorage& career() { return services->gd().saver.local_storage(); }

  // A hero at the end of a run with these counters.
  eng::EntityId run(const std::string& hero, int passed, int diff, int kills) {
    Player* p = make_hero(hero);
    C_RoundData& rd = round_of(p->entity_id);
    rd.set_type_v("passed_stage", passed);
    rd.set_type_v("difficulty", diff);
    rd.set_type_v("chapter", 1);
    rd.set_type_v("kill_normal", kills);
    rd.set_type_v("money_add", 100 * kills);
    return p->entity_id;
  }
};

TEST_F(CareerGameOverTest, TwoGameOversAddUpGrantTheirUnlocksAndSurviveARestart) {
  const std::string id = career().uuid;

  // A defeat whose hero ended with range 100: hero 1002 opens.
  const eng::EntityId first = run("1001", 6, 1, 120);
  attr_of(first).attr.set(Attr::atk_range, 100);
  const RunResult lost = challenge().game_over(false);
  ASSERT_TRUE(lost.round_unlock_list);
  ASSERT_EQ(lost.round_unlock_list->size(), 1u);
  EXPECT_EQ((*lost.round_unlock_list)[0]["id"], "1002");
  challenge().reset_game();

  // A victory at difficulty 1 with the new hero: difficulty 2 opens, and the hero's own
  // victory rule gives an item.
  const eng::EntityId second = run("1002", 19, 1, 300);
  RoundDataUtil::stage_pass(second);  // the 20th pass: booked here already
  const RunResult won = challenge().game_over(true);
  EXPECT_EQ(career().number("career_game_over_count"), 2) << "booked once, though asked twice";
  ASSERT_EQ(won.round_unlock_list->size(), 1u);
  EXPECT_EQ((*won.round_unlock_list)[0]["id"], "e-302051");

  auto check = [&](const LocalStorage& c) {
    EXPECT_EQ(c.number("career_game_over_count"), 2);
    EXPECT_EQ(c.number("career_victory_count"), 1);
    EXPECT_EQ(c.number("career_lose_count"), 1);
    EXPECT_EQ(c.number("career_kill_normal"), 420);
    EXPECT_EQ(c.number("career_money_add"), 42000);
    EXPECT_EQ(c.career_character_kill_normal_dic.get("1002"), 300);
    EXPECT_EQ(c.character_unlock, (std::vector<std::string>{"1002"}));
    EXPECT_TRUE(c.is_item_unlocked("e-302051"));
    EXPECT_EQ(c.difficulty_unlock, 2);
    EXPECT_EQ(c.uuid, id);
  };
  check(career());
  challenge().reset_game();
  close();
  open();
  start();
  check(career());
  // The unlocked (hidden) item now joins the pools of the next run.
  ASSERT_TRUE(services->setting().item_cfg.find("e-302051")->hide);
  bool pooled = false;
  for (const auto& [rarity, ids] : services->setting().item_pool) {
    pooled = pooled || std::find(ids.begin(), ids.end(), "e-302051") != ids.end();
  }
  EXPECT_TRUE(pooled);
}

}  // namespace
