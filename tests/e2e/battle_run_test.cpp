// A run started as the debug start option starts it (`--run` with a hero and a difficulty),
// played headless through its first stage into the rest, with its check point written; and
// a seeded run played by the autoplay pilot through its first settlements.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "autoplay.h"
#include "e2e/playground_run.h"
#include "engine/input/input_event.h"
#include "game/battle/dream_scape.h"
#include "game/battle/monster_spawner.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/challenge_service.h"
#include "game/core/setting.h"
#include "game/player/player.h"
#include "game/core/setting.h"
#include "game/combat/c_round_data.h"
#include "game/services/data_service.h"
#include "game/ui/popups/level_up_module.h"
#include "game/ui/popups/upgrade_modal.h"
#include "game/ui/screens/main_menu.h"
#include "game/ui/wizard/character_selection.h"

namespace {

TEST(BattleRun, TheRunOptionStartsTheAskedRunAndItsFirstStageEndsInTheRest) {
  test_support::TempDir dir;
  std::unique_ptr<kel::Runtime> game =
      e2e::start_game(dir, 3, {"--run", "--hero", "1002", "--difficulty=2", "--chapter", "9"});
  ASSERT_NE(game, nullptr);
  kel::Runtime& rt = *game;
  rt.frame();
  auto* scene = dynamic_cast<kel::DreamScape*>(rt.tree().current_scene());
  ASSERT_NE(scene, nullptr);
  const nlohmann::ordered_json& st = rt.services().challenge().initial_status();
  EXPECT_EQ(st["character"], "1002");
  EXPECT_EQ(st["diff"], 2);
  EXPECT_EQ(st["chapter"], 1) << "a chapter out of range keeps the default";
  EXPECT_EQ(scene->diff_label()->text(), kel::DreamScape::diff_caption(2));
  // Nobody plays: the settlement's popups are answered as a player who wants none would.
  kel::UpgradeModal* host = scene->upgrade_modal();
  for (int f = 0; f < 60 * 40 && scene->phase() != kel::DreamScape::Phase::rest; ++f) {
    if (host->is_open() && host->current_type() == kel::ShownType::Upgrade) {
      static_cast<kel::PickUpgradeWrapper*>(host->module(kel::ShownType::Upgrade))->on_pick(0);
    } else if (host->is_open() && host->current_type() == kel::ShownType::Shop) {
      host->close();
    }
    rt.frame();
  }
  ASSERT_EQ(scene->phase(), kel::DreamScape::Phase::rest);
  EXPECT_EQ(scene->get_curr_stage(), 1);
  EXPECT_GT(scene->kills(), 0) << "the hero's gun killed";
  kel::CheckPointPort* cp = rt.services().challenge().check_point();
  ASSERT_NE(cp, nullptr);
  EXPECT_TRUE(cp->has_data());
}

TEST(BattleRun, TheAutoplayTakesLevelUpCardsAndBuysInTheShopAtTheSettlements) {
  test_support::TempDir dir;
  std::unique_ptr<kel::Runtime> game = e2e::start_game(dir, 1, {"--run"});
  ASSERT_NE(game, nullptr);
  kel::Runtime& rt = *game;
  rt.frame();
  auto* scene = dynamic_cast<kel::DreamScape*>(rt.tree().current_scene());
  ASSERT_NE(scene, nullptr);
  std::vector<kel::ShownType> opened;
  scene->upgrade_modal()->pop_state_changed.connect(scene, [&opened](bool open, kel::ShownType t) {
    if (open) opened.push_back(t);
  });
  sim::AutoPilot pilot;
  constexpr int kStages = 3;
  for (int f = 0; f < 60 * 60 * 4; ++f) {
    pilot.keep_alive(*scene);
    pilot.step(rt, *scene, 1.0 / 60);
    // The last rest's shop opens when the pilot has walked to the trader.
    const bool rest = scene->phase() == kel::DreamScape::Phase::rest;
    if (scene->get_curr_stage() >= kStages && rest && std::count(opened.begin(), opened.end(), kel::ShownType::Shop) >= kStages) {
      break;
    }
    ASSERT_NE(scene->phase(), kel::DreamScape::Phase::over);
    rt.frame();
  }
  ASSERT_EQ(scene->get_curr_stage(), kStages);
  auto count = [&opened](kel::ShownType t) { return std::count(opened.begin(), opened.end(), t); };
  EXPECT_GT(count(kel::ShownType::Upgrade), 0) << "the level-up cards opened";
  EXPECT_EQ(count(kel::ShownType::Shop), kStages) << "the trader opened the shop in every rest";
  const sim::AutoPilot::Tally& t = pilot.tally();
  EXPECT_GT(t.cards, 0);
  EXPECT_EQ(rt.services().data_service().upgrade_point, 0) << "every point was spent on a card";
  EXPECT_GT(t.bought, 0) << "the pilot bought an offer it could afford";
  // A trinket of attributes alone changes the hero by exactly its attribute map (its
  // tooltip's lines, and the counters without a label that its description tells of),
  // times the copies one purchase brought.
  const kel::Setting& st = rt.services().setting();
  int trinkets = 0;
  for (const sim::AutoPilot::Purchase& p : t.purchases) {
    const kel::Row* row = st.treasure.row(p.id);
    if (!row || !(*row)["buffs"].empty()) continue;
    ++trinkets;
    std::vector<std::pair<std::string, double>> lines;
    const nlohmann::ordered_json& attrs = (*row)["attr"];
    for (auto it = attrs.begin(); it != attrs.end(); ++it) {
      if (it->is_number() && it->get<double>() != 0) lines.emplace_back(it.key(), it->get<double>());
    }
    ASSERT_EQ(p.changes.size(), lines.size()) << p.id;
    for (size_t i = 0; i < lines.size(); ++i) {
      const auto it = std::find_if(p.changes.begin(), p.changes.end(), [&](const auto& c) { return c.first == lines[i].first; });
      ASSERT_NE(it, p.changes.end()) << p.id << " " << lines[i].first;
      const double copies = it->second / lines[i].second;
      EXPECT_EQ(copies, std::round(copies)) << p.id << " " << lines[i].first;
      EXPECT_GE(copies, 1) << p.id;
    }
  }
  EXPECT_GT(trinkets, 0) << "the run bought a trinket of attributes";
}

TEST(BattleRun, TheMenusStartAfterACommandLineRunStartsTheWizardsOwnRun) {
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
  for (int f = 0; f < 120 && !dynamic_cast<kel::CharacterSelection*>(rt.tree().current_scene()); ++f) rt.frame();
  ASSERT_NE(dynamic_cast<kel::CharacterSelection*>(rt.tree().current_scene()), nullptr) << "the wizard first";
  // Enter through its four steps: the first hero, its first weapon, chapter 1, difficulty 1.
  for (int step = 0; step < 4; ++step) {
    rt.tree().input(eng::InputEvent::make_key(SDLK_RETURN, true));
    rt.tree().input(eng::InputEvent::make_key(SDLK_RETURN, false));
    rt.frame();
  }
  for (int f = 0; f < 300 && !dynamic_cast<kel::DreamScape*>(rt.tree().current_scene()); ++f) rt.frame();
  ASSERT_NE(dynamic_cast<kel::DreamScape*>(rt.tree().current_scene()), nullptr);
  const nlohmann::ordered_json& st = rt.services().challenge().initial_status();
  EXPECT_EQ(st["diff"], 1);
  EXPECT_EQ(st["character"], "1001");
}

// The gamble characters all stand in the first rest: the pilot walks to each, presses once
// through the input actions and waits for the answer before it opens the boxes.
TEST(BattleRun, TheAutoplayTalksOnceToEachGambleCharacterOfARest) {
  test_support::TempDir dir;
  std::unique_ptr<kel::Runtime> game = e2e::start_game(dir, 5, {"--run"});
  ASSERT_NE(game, nullptr);
  kel::Runtime& rt = *game;
  kel::Setting& st = rt.services().setting();
  for (const char* table : {"begger", "demon", "wheel"}) {
    const kel::CfgTable* t = st.table(table);
    nlohmann::ordered_json row = *t->row(kel::RowKey(int64_t{3}));
    row["diffc_stage"] = {true, true, true, true, true};
    row["appear_prob"] = 1000;
    st.put_row(table, kel::RowKey(int64_t{1}), std::make_shared<nlohmann::ordered_json>(row));
  }
  rt.frame();
  auto* scene = dynamic_cast<kel::DreamScape*>(rt.tree().current_scene());
  ASSERT_NE(scene, nullptr);
  sim::AutoPilot pilot;
  bool paid = false;
  for (int f = 0; f < 60 * 120; ++f) {
    pilot.keep_alive(*scene);
    if (scene->phase() == kel::DreamScape::Phase::rest && !paid) {
      rt.services().data_service().add_gold(500);
      paid = true;
    }
    pilot.step(rt, *scene, 1.0 / 60);
    if (paid && scene->phase() != kel::DreamScape::Phase::rest) break;
    rt.frame();
  }
  ASSERT_TRUE(paid);
  EXPECT_EQ(pilot.tally().talks, 3) << "the beggar, the demon and the wheel each answered once";
  EXPECT_EQ(rt.services().data_service().round_data()->get_number("demon_award_c"), 1);
}

}  // namespace
