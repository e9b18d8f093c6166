// A world for the bosses: the monsters' world (a room with bounds, the hero as a fighter)
// with the boss scenes registered, a battle HUD the screen-effect service hands to the
// bosses, every boss shot recorded, and helpers that spawn a boss from its monster row and
// run it through its entry.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/bt/behavior_tree.h"
#include "engine/ui/control.h"
#include "game/bosses/boss.h"
#include "game/bosses/boss_scenes.h"
#include "game/bosses/boss_shots.h"
#include "game/core/effect_service.h"
#include "game/core/event_bus.h"
#include "game/enemies/enemy_fixture.h"
#include "game/tables/rows.h"
#include "game/ui/battle_hud.h"

namespace boss_test {

using namespace enemy_test;

// A scene with the battle HUD, as the battle scene hands itself to the effect service.
class HudScene : public eng::Node2D, public kel::HudEffects {
 public:
  HudScene() : eng::Node2D("HudScene") {
    hud = make_child<kel::BattleHud>();
    set_effect_parts(hud, nullptr);
  }
  kel::BattleHud* hud = nullptr;
};

class BossFixture : public EnemyFixture {
 protected:
  void SetUp() override {
    EnemyFixture::SetUp();
    kel::register_boss_scenes(eng::scenes());
    kel::set_shot_watch([this](const kel::BossShot& s) { shots.push_back(s); });
    final_conn = services->event_bus().final_boss_game_over.connect([this] { ++final_events; });
  }
  void TearDown() override {
    kel::set_shot_watch(nullptr);
    final_conn.disconnect();
    EnemyFixture::TearDown();
  }

  void with_hud() {
    hud_scene = tree->root()->add_child(std::make_unique<HudScene>());
    services->effect().setup(hud_scene);
  }

  // Spawn arguments from the boss's monster row (level 1), with `hp` when given.
  kel::EnemySpawnArgs boss_args(std::int64_t id, double hp = 0) {
    const kel::MonsterCfg* row = services->setting().monsters.find(kel::RowKey(id));
    EXPECT_NE(row, nullptr) << id;
    kel::EnemySpawnArgs a = row ? kel::EnemySpawnArgs::from_row(*row, 1, {}, 0) : args();
    if (hp > 0) a.hp = hp;
    return a;
  }
  template <class T = kel::Boss>
  T* spawn(std::int64_t id, double hp = 0, eng::Vec2 pos = {600, 0}) {
    return dynamic_cast<T*>(roster(id, boss_args(id, hp), pos));
  }
  // Runs frames until the boss has entered (its tree may run), at most `limit` seconds.
  void enter(kel::Boss* b, double limit = 6.0) {
    for (int i = 0; i < static_cast<int>(limit * 60) && !b->entered(); ++i) frame();
    ASSERT_TRUE(b->entered());
  }
  // Lowers the hit points by `value` and hands the hit to the boss.
  void hit(kel::Boss* b, double value) { EnemyFixture::hit(b, value); }
  int count_shots(const char* scene) const {
    int n = 0;
    for (const kel::BossShot& s : shots) n += std::string(s.scene) == scene ? 1 : 0;
    return n;
  }
  template <class T>
  std::vector<T*> on_effect_layer() {
    std::vector<T*> out;
    if (eng::Node2D* layer = services->gd().effectlayer.get()) {
      for (const auto& c : layer->children()) {
        if (auto* x = dynamic_cast<T*>(c.get()); x && !x->is_queued_for_deletion()) out.push_back(x);
      }
    }
    return out;
  }

  std::vector<kel::BossShot> shots;
  int final_events = 0;
  eng::Connection final_conn;
  HudScene* hud_scene = nullptr;
};

}  // namespace boss_test
