// Fighters without behaviour of their own, for the benchmarks of the combat model: a node in
// the hero's or the monsters' group whose attributes and buff store (and, for the hero, its
// round data) live in the entity registry.
#pragma once

#include <memory>
#include <string>

#include "engine/ecs/entity_registry.h"
#include "engine/physics/collision_object_2d.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/combat/combat_context.h"
#include "game/combat/fighter_base.h"
#include "game/combat/hurtbox.h"

namespace bench_support {

class PlainFighter : public kel::FighterBase {
 public:
  PlainFighter(std::string name, bool monster) : kel::FighterBase(std::move(name)), monster_(monster) {}
  // A monster's buffs are found through the registry, as an enemy's are.
  kel::C_Buff* c_buff() const override { return monster_ ? kel::combat::find<kel::C_Buff>(entity_id) : nullptr; }

 private:
  bool monster_;
};

struct PlainFighterSetup {
  bool monster = false;
  kel::PlayerAttr attr{};
  eng::Vec2 position{};
  bool hurtbox = false;  // a body of 40 px that takes hits (on the hero it is the player's)
};

inline PlainFighter* add_plain_fighter(eng::EntityRegistry& reg, eng::Node& room, const PlainFighterSetup& setup) {
  auto node = std::make_unique<PlainFighter>(setup.monster ? "Monster" : "Player", setup.monster);
  node->add_to_group(setup.monster ? "ENEMY" : "PLAYER");
  node->set_position(setup.position);
  PlainFighter* n = room.add_child(std::move(node));
  if (setup.hurtbox) {
    auto box = std::make_unique<kel::Hurtbox>("Hurtbox", !setup.monster);
    box->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{40});
    n->add_child(std::move(box))->set_owner(n);
  }
  auto ra = std::make_unique<kel::C_RoleAttr>(setup.attr);
  ra->role_type = setup.monster ? "normal" : "player";
  if (setup.monster) {
    n->entity_id = reg.create(std::move(ra), std::make_unique<kel::C_Buff>());
  } else {
    n->entity_id = reg.create(std::move(ra), std::make_unique<kel::C_RoundData>(), std::make_unique<kel::C_Buff>());
  }
  reg.bind_node(n->entity_id, n);
  return n;
}

}  // namespace bench_support
