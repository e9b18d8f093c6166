// A run started as the debug start option starts it (`--run` with a hero and a difficulty),
// played headless through its first stage into the rest, with its check point written.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "e2e/playground_run.h"
#include "game/battle/dream_scape.h"
#include "game/battle/monster_spawner.h"
#include "game/combat/challenge_service.h"
#include "game/combat/c_role_attr.h"
#include "game/player/player.h"
#include "game/ui/screens/main_menu.h"

namespace {

TEST(BattleRun, TheRunOptionStartsTheAskedRunAndItsFirstStageEndsInTheRest) {
  test_support::TempDir dir;
  ::setenv("KELVARON_USER_DIR", dir.path().c_str(), 1);
  ::setenv("KELVARON_OVERRIDE_DIR", dir.path().c_str(), 1);
  kel::RuntimeOptions opt;
  opt.headless = true;
  opt.fixed_delta = 1.0 / 60;
  opt.has_seed = true;
  opt.seed = 3;
  opt.args = {"--run", "--hero", "1002", "--difficulty=2", "--chapter", "9"};
  kel::Runtime rt(opt);
  ASSERT_TRUE(rt.init());
  rt.frame();
  auto* scene = dynamic_cast<kel::DreamScape*>(rt.tree().current_scene());
  ASSERT_NE(scene, nullptr);
  const nlohmann::ordered_json& st = rt.services().challenge().initial_status();
  EXPECT_EQ(st["character"], "1002");
  EXPECT_EQ(st["diff"], 2);
  EXPECT_EQ(st["chapter"], 1) << "a chapter out of range keeps the default";
  EXPECT_EQ(scene->diff_label()->text(), kel::DreamScape::diff_caption(2));
  for (int f = 0; f < 60 * 36 && scene->phase() != kel::DreamScape::Phase::rest; ++f) rt.frame();
  ASSERT_EQ(scene->phase(), kel::DreamScape::Phase::rest);
  EXPECT_EQ(scene->get_curr_stage(), 1);
  EXPECT_GT(scene->kills(), 0) << "the hero's gun killed";
  kel::CheckPointPort* cp = rt.services().challenge().check_point();
  ASSERT_NE(cp, nullptr);
  EXPECT_TRUE(cp->has_data());
}

TEST(BattleRun, TheMenusStartAfterACommandLineRunStartsTheMenusOwnRun) {
  test_support::TempDir dir;
  ::setenv("KELVARON_USER_DIR", dir.path().c_str(), 1);
  ::setenv("KELVARON_OVERRIDE_DIR", dir.path().c_str(), 1);
  kel::RuntimeOptions opt;
  opt.headless = true;
  opt.fixed_delta = 1.0 / 60;
  opt.args = {"--run", "--hero", "1002", "--difficulty=3"};
  kel::Runtime rt(opt);
  ASSERT_TRUE(rt.init());
  rt.frame();
  ASSERT_EQ(rt.services().challenge().initial_status()["diff"], 3);
  // Home to the menu, then start game: the command line does not come back.
  auto menu = std::make_unique<kel::MainMenu>();
  kel::MainMenu* m = menu.get();
  rt.tree().set_current_scene(std::move(menu));
  rt.frame();
  m->on_menu_item_pressed("start_game");
  for (int f = 0; f < 120 && !dynamic_cast<kel::DreamScape*>(rt.tree().current_scene()); ++f) rt.frame();
  ASSERT_NE(dynamic_cast<kel::DreamScape*>(rt.tree().current_scene()), nullptr);
  const nlohmann::ordered_json& st = rt.services().challenge().initial_status();
  EXPECT_EQ(st["diff"], 1);
  EXPECT_EQ(st["character"], "1001");
}

}  // namespace
