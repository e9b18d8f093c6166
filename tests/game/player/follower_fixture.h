// The hero with followers: the follower scenes registered, follower rows put on the hero
// the way a worn treasure puts them (one application each, the hero as owner and caster),
// enemies with bodies that detection areas see, and look-ups of the follower and effect
// layers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/collision_object_2d.h"
#include "game/combat/collision_layers.h"
#include "game/core/gd.h"
#include "game/player/followers/follower_base.h"
#include "hero_fixture.h"

namespace follower_test {

using namespace hero_test;
using namespace kel;

class FollowerFixture : public HeroFixture {
 protected:
  void SetUp() override {
    HeroFixture::SetUp();
    register_follower_scenes(eng::scenes());
    hero = make_hero();
    frame();
    // Numbers that make every strike easy to read: no crits, no damage bonus, no armour.
    C_RoleAttr& a = attr_of(hero->entity_id);
    for (auto [f, v] : {std::pair{Attr::crit_rate, 0.0},
                        {Attr::damage_rate, 0.0},
                        {Attr::max_hp, 1000.0},
                        {Attr::hp, 1000.0},
                        {Attr::ranged_damage, 40.0},
                        {Attr::melee_damage, 40.0},
                        {Attr::poison_damage, 40.0},
                        {Attr::hit_rate, 100.0}}) {
      a.attr.set(f, v);
    }
  }

  // A row put on the hero as wearing its treasure does.
  void wear(const std::string& key) { buffs_of(hero->entity_id).set_by_cfg({key}, hero->entity_id); }
  // A follower row made in code: `new_baby` with these arguments.
  void add_follower_row(const std::string& key, const Json& args) {
    add_row(key, {{"up_func", "new_baby"}, {"up_func_args", args}});
  }

  std::vector<FollowerBase*> followers() {
    std::vector<FollowerBase*> out;
    for (const auto& c : gd().babylayer->children()) {
      if (auto* f = dynamic_cast<FollowerBase*>(c.get()); f && !f->is_queued_for_deletion()) out.push_back(f);
    }
    return out;
  }
  template <typename T>
  T* first_follower() {
    for (FollowerBase* f : followers()) {
      if (auto* t = dynamic_cast<T*>(f)) return t;
    }
    return nullptr;
  }

  // A monster whose body the detection areas see, standing still.
  TestFighter* make_enemy(eng::Vec2 pos, double hp = 1000) {
    TestFighter* m = make_monster(attrs({{Attr::max_hp, hp}, {Attr::hp, hp}}), "normal", pos);
    m->set_collision_layer(CollisionLayer::ENEMY_BODY);
    m->make_child<eng::CollisionShape2D>("Body", eng::CircleShape2D{30});
    return m;
  }
  double hp_of(TestFighter* m) { return attr_of(m->entity_id).hp(); }
  eng::Vec2 hero_aim() const { return hero->aim_position; }

  // The live children of the effect layer of a kind.
  template <typename T>
  std::vector<T*> effects() {
    std::vector<T*> out;
    for (const auto& c : gd().effectlayer->children()) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !t->is_queued_for_deletion()) out.push_back(t);
    }
    return out;
  }

  Player* hero = nullptr;
};

}  // namespace follower_test
