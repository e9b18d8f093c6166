// The monster crowd the frame benchmarks time: a bare room of a given size whose navigation
// bounds keep the agents off its edges, a stand-in hero that never dies and counts the hits
// it takes, and monsters of a roster scattered over the room by a seeded generator, with hit
// points enough that nothing dies while timing. Each benchmark registers the scenes it
// needs and adds what else it measures (a boss, shots in flight) around this.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/rng.h"
#include "engine/ecs/entity_registry.h"
#include "engine/nav/navigation_world.h"
#include "engine/physics/collision_object_2d.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/combat/challenge_service.h"
#include "game/combat/fighter_base.h"
#include "game/combat/hurtbox.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_spawn.h"
#include "quiet_world.h"

namespace bench_support {

inline constexpr double kStep = 1.0 / 60.0;
inline constexpr double kImmortal = 1e12;

// The room's bounds as the run frame reads them; dropped things lie under "Objects" when
// the room has one.
class CrowdRoom : public kel::RoomBase {
 public:
  CrowdRoom(eng::Vec2 size, bool with_objects) : kel::RoomBase("Room") {
    viewport = size;
    if (with_objects) objects_ = make_child<eng::Node2D>("Objects");
  }
  eng::Node* objects() override { return objects_; }

 private:
  eng::Node2D* objects_ = nullptr;
};

// The monsters' target: a hurtbox, attributes that never run out, and a walk round a circle.
class CrowdHero : public kel::FighterBase {
 public:
  CrowdHero() : kel::FighterBase("Player") { add_to_group("PLAYER"); }
  void take_damage(const kel::DamageEvent&, bool) override { ++hits; }
  // One frame further along the circle of `radius` round `centre`, at 240 px/s.
  void walk_circle(eng::Vec2 centre, double radius) {
    angle_ += 0.4 * kStep * 600.0 / radius;
    set_position(centre + eng::Vec2::from_angle(angle_) * radius);
  }
  long hits = 0;

 private:
  double angle_ = 0.0;
};

// The benchmark registers its scenes and runs the first frame before adding the room.
struct MonsterCrowd : QuietWorld {
  // The room in play, its agents kept 100 px inside its edges.
  CrowdRoom* add_room(eng::Vec2 size, bool with_objects = false) {
    room = tree->root()->add_child(std::make_unique<CrowdRoom>(size, with_objects));
    services->challenge().current_room = eng::NodeRef<kel::RoomBase>(room);
    eng::NavigationWorld::of(*tree).map().configure({.bounds = {{100, 100}, size - eng::Vec2{200, 200}}});
    return room;
  }

  // The hero at `at` in the room, bound to its entity as the player.
  CrowdHero* add_hero(eng::Vec2 at) {
    hero = room->add_child(std::make_unique<CrowdHero>());
    hero->set_position(at);
    auto box = std::make_unique<kel::Hurtbox>("Hurtbox", true);
    box->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{40});
    hero->add_child(std::move(box))->set_owner(hero);
    kel::PlayerAttr a;
    a.set(kel::Attr::hp, kImmortal);
    a.set(kel::Attr::max_hp, kImmortal);
    auto ra = std::make_unique<kel::C_RoleAttr>(a);
    ra->role_type = "player";
    eng::EntityRegistry& reg = services->entities();
    hero->entity_id = reg.create(std::move(ra), std::make_unique<kel::C_RoundData>(), std::make_unique<kel::C_Buff>());
    reg.bind_node(hero->entity_id, hero);
    services->challenge().set_player_id(hero->entity_id);
    return hero;
  }

  // `n` monsters hunting the hero, the i-th of row roster[i % size], each at a point drawn
  // from `rng` at least 150 px inside the room; `prepare` sees each before it enters.
  std::vector<kel::Enemy*> add_monsters(int n, std::span<const std::int64_t> roster, eng::Rng& rng,
                                        const std::function<void(kel::Enemy&)>& prepare = {}) {
    std::vector<kel::Enemy*> out;
    const eng::Vec2 size = room->viewport;
    for (int i = 0; i < n; ++i) {
      const eng::Vec2 at{rng.randf_range(150, size.x - 150), rng.randf_range(150, size.y - 150)};
      std::unique_ptr<kel::Enemy> e = kel::make_enemy(roster[i % roster.size()], {.player = hero, .position = at});
      if (!e) continue;  // logged by make_enemy
      e->_args.hp = kImmortal;
      if (prepare) prepare(*e);
      out.push_back(room->add_child(std::move(e)));
    }
    return out;
  }

  CrowdRoom* room = nullptr;
  CrowdHero* hero = nullptr;
};

}  // namespace bench_support
