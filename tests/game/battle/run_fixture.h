// A whole run of the battle scene in a test: the game's scenes registered, a new or resumed
// run opened, and helpers that end a stage and answer its settlement, and take a gate.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/scene_registry.h"
#include "engine/core/scene_tree.h"
#include "game/app/runtime.h"
#include "game/battle/dream_scape.h"
#include "game/battle/monster_spawner.h"
#include "game/battle/room.h"
#include "game/run/round_data_util.h"
#include "engine/ui/button.h"
#include "game/ui/popups/level_up_module.h"
#include "game/ui/popups/reward_modal.h"
#include "game/ui/popups/upgrade_modal.h"
#include "support/game_fixture.h"

namespace test_support {

class RunFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    boot();
  }
  void boot() {
    kel::register_game_scenes();
    start();
  }
  // A new run (or the saved one, when the check point holds it).
  kel::DreamScape* open_run(bool fresh = true) {
    if (fresh) kel::RunSetup{}.write_initial_status();
    std::unique_ptr<eng::Node> n = eng::scenes().instantiate(kel::DreamScape::kPath);
    scene = dynamic_cast<kel::DreamScape*>(n.get());
    EXPECT_NE(scene, nullptr);
    tree->set_current_scene(std::move(n));
    frame(2);
    return scene;
  }
  kel::MonsterSpawner& spawner() { return *scene->generator(); }
  kel::Room* other_room() {
    for (kel::Room* r : scene->rooms()) {
      if (r != scene->current_room()) return r;
    }
    return nullptr;
  }
  int passed() { return kel::RoundDataUtil::get_stage_id(scene->player()->entity_id); }
  // Plays on until the rest, at most `limit` seconds, answering the settlement's popups as a
  // player who wants none would: the first level-up card of each draw, the shop closed, a
  // bounty payout confirmed.
  void settle(double limit = 5.0) {
    kel::UpgradeModal* host = scene->upgrade_modal();
    for (int f = 0; f < static_cast<int>(limit * 60) && scene->phase() != kel::DreamScape::Phase::rest; ++f) {
      if (host->is_open() && host->current_type() == kel::ShownType::Upgrade) {
        static_cast<kel::PickUpgradeWrapper*>(host->module(kel::ShownType::Upgrade))->on_pick(0);
      } else if (host->is_open() && host->current_type() == kel::ShownType::Shop) {
        host->close();
      } else if (host->is_open() && host->current_type() == kel::ShownType::RewardPayout) {
        auto* payout = static_cast<kel::RewardSettlementModal*>(host->module(kel::ShownType::RewardPayout));
        payout->button_ok()->pressed.emit();
      }
      frame();
    }
  }
  // Ends the stage now, as its timer would, and settles it.
  void end_stage() {
    spawner()._on_timeup();
    settle();
  }
  void walk_into_gate(size_t i) {
    scene->player()->set_global_position(scene->current_room()->teleporters[i]->global_position());
    frame(2);
  }

  kel::DreamScape* scene = nullptr;
};

}  // namespace test_support
