// A world for the monsters: the combat world of the combat tests with the monster scenes
// registered, a room whose bounds the monsters read, the hero as a fighter with a hurtbox,
// and helpers that spawn a monster of the roster (or a plain one of the base class) with
// hand-made spawn arguments and run it for a while.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/scene_registry.h"
#include "engine/nav/navigation_agent_2d.h"
#include "game/combat/challenge_service.h"
#include "game/combat/combat_fixture.h"
#include "game/combat/explosion.h"
#include "game/core/gd.h"
#include "game/enemies/behaviors/attack_logic.h"
#include "game/enemies/behaviors/moving_logic.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_base.h"
#include "game/enemies/enemy_scene.h"
#include "game/enemies/enemy_scenes.h"
#include "game/enemies/enemy_spawn.h"

namespace enemy_test {

using namespace combat_test;

class BoundsRoom : public kel::RoomBase {
 public:
  BoundsRoom() : kel::RoomBase("BoundsRoom") {}
};

// A monster of the base class that counts what its logics ask of it.
class ProbeEnemy : public kel::Enemy {
 public:
  ProbeEnemy() : kel::Enemy("Probe") {}
  void animate_fire() override { ++fires; }
  void animate_warning_start() override { ++warnings_started; }
  void animate_warning_end() override { ++warnings_ended; }
  int fires = 0;
  int warnings_started = 0;
  int warnings_ended = 0;
};

// Spawn arguments with every key given.
inline kel::EnemySpawnArgs args(double speed = 100, double max_speed = 100, std::string behavior = {},
                                double hp = 100, double tenacity = 30, double attack = 2) {
  kel::EnemySpawnArgs a;
  a.id = 9999;
  a.name = "probe";
  a.hp = hp;
  a.def = 0;
  a.tenacity_health = tenacity;
  a.speed = speed;
  a.attack = attack;
  a.hit_rate = 0;
  a.max_speed = max_speed;
  a.gold_drop = 1;
  a.exp_drop = 1;
  a.behavior = std::move(behavior);
  a.monster_type = "normal";
  return a;
}

class EnemyFixture : public CombatFixture {
 protected:
  void SetUp() override {
    CombatFixture::SetUp();
    kel::register_enemy_scenes(eng::scenes());
    bounds = tree->root()->add_child(std::make_unique<BoundsRoom>());
    bounds->viewport = {4000, 4000};
    bounds->set_position({-2000, -2000});
    challenge().current_room = eng::NodeRef<kel::RoomBase>(bounds);
    hero = make_player({}, {0, 0});
    hero->set_position({0, 0});
    attr_of(hero->entity_id).attr.set(Attr::max_hp, 1000);
    attr_of(hero->entity_id).attr.set(Attr::hp, 1000);
  }

  // A configured monster into the room at `pos`, hunting the hero.
  template <class T>
  T* add(std::unique_ptr<T> e, const kel::EnemySpawnArgs& a, eng::Vec2 pos) {
    e->setup(a);
    e->player = eng::NodeRef<kel::FighterBase>(hero);
    e->set_position(pos);
    return room->add_child(std::move(e));
  }
  // A probe, with a move logic of the test's when given (set before it enters the tree).
  ProbeEnemy* probe(const kel::EnemySpawnArgs& a = args(), eng::Vec2 pos = {600, 0},
                    std::unique_ptr<kel::MovingLogic> logic = nullptr) {
    auto e = kel::build_enemy<ProbeEnemy>(9999, {});
    e->move_logic = std::move(logic);
    return add(std::move(e), a, pos);
  }
  // A monster of the roster by id.
  kel::Enemy* roster(std::int64_t id, const kel::EnemySpawnArgs& a = args(), eng::Vec2 pos = {600, 0}) {
    std::unique_ptr<eng::Node> n = eng::scenes().instantiate(kel::enemy_scene_path(id));
    auto* e = dynamic_cast<kel::Enemy*>(n.get());
    EXPECT_NE(e, nullptr) << id;
    if (!e) return nullptr;
    n.release();
    return add(std::unique_ptr<kel::Enemy>(e), a, pos);
  }

  // A hit of `value` on the monster as the hurtbox hands it over: the hit points already
  // lowered, then take_damage.
  void hit(kel::Enemy* e, double value) {
    if (kel::C_RoleAttr* a = e->c_role_attr()) a->attr.set(Attr::hp, a->hp() - value);
    kel::DamageEvent ev;
    ev.is_hit = true;
    ev.set_damage_value(value);
    ev.damage_type = "ranged_damage";
    e->take_damage(ev);
  }

  std::vector<kel::Explosion*> explosions() {
    std::vector<kel::Explosion*> out;
    if (eng::Node2D* layer = services->gd().effectlayer.get()) {
      for (const auto& c : layer->children()) {
        if (auto* x = dynamic_cast<kel::Explosion*>(c.get()); x && !x->is_queued_for_deletion()) out.push_back(x);
      }
    }
    return out;
  }

  BoundsRoom* bounds = nullptr;
  TestFighter* hero = nullptr;
};

}  // namespace enemy_test
