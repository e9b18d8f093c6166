// A fight world for the hero's side: the combat world of the combat tests, the scenes of
// the hero, the weapons and the projectiles registered, a room whose bounds the shots read,
// weapon rows made in code, and helpers that mount weapons and read the effect layer.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/scene_registry.h"
#include "game/combat/c_weapon.h"
#include "game/combat/challenge_service.h"
#include "game/combat/combat_context.h"
#include "game/combat/combat_fixture.h"
#include "game/combat/weapon_sys.h"
#include "game/core/gd.h"
#include "game/core/setting.h"
#include "game/player/player_scene.h"
#include "game/projectiles/projectile.h"
#include "game/tables/row_access.h"
#include "game/weapons/weapon_base.h"

namespace fight_test {

using namespace combat_test;
using Json = nlohmann::ordered_json;

class BoundsRoom : public kel::RoomBase {
 public:
  BoundsRoom() : kel::RoomBase("BoundsRoom") {}
};

class FightFixture : public CombatFixture {
 protected:
  void SetUp() override {
    CombatFixture::SetUp();
    kel::register_player_scenes(eng::scenes());
    kel::register_weapon_scenes(eng::scenes());
    kel::register_projectile_scenes(eng::scenes());
    // A big room around the origin, so that shots of most tests never meet its bounds.
    bounds = tree->root()->add_child(std::make_unique<BoundsRoom>());
    set_room({-5000, -5000}, {10000, 10000});
  }

  void set_room(eng::Vec2 pos, eng::Vec2 size) {
    bounds->set_position(pos);
    bounds->viewport = size;
    challenge().current_room = eng::NodeRef<kel::RoomBase>(bounds);
  }

  // A weapon row: the columns the weapon code reads, `attr` as given, `over` replacing
  // columns; put into the weapon table and its typed rows.
  std::shared_ptr<const kel::WeaponCfg> add_weapon_row(const std::string& id, const std::string& path, const Json& attr,
                                                       const Json& over = Json::object()) {
    Json r = {{"weapon_id", id},
              {"rarity", 1},
              {"attr", attr},
              {"damage_type", "ranged_damage"},
              {"atk_type_rate", Json::object()},
              {"weapon_type", Json::array({"range"})},
              {"buffs", Json::array()},
              {"path", path},
              {"offset", Json::array({0.0, 0.0})},
              {"sell_price", 15.0},
              {"next_item_id", ""}};
    for (auto it = over.begin(); it != over.end(); ++it) r[it.key()] = it.value();
    services->setting().put_row("weapon", kel::RowKey(id), std::make_shared<Json>(r));
    return services->setting().weapons.share(kel::RowKey(id));
  }

  // A gun of a row, set up for `owner` and placed in the room at `pos` (it aims from there).
  kel::WeaponBase* mount(const std::shared_ptr<const kel::WeaponCfg>& row, eng::EntityId owner,
                         eng::Vec2 pos = {0, 0}) {
    std::unique_ptr<kel::WeaponBase> w = kel::instance_weapon(row->path);
    EXPECT_NE(w, nullptr) << row->path;
    if (!w) return nullptr;
    w->setup(row, owner);
    w->set_position(pos);
    return room->add_child(std::move(w));
  }

  // The live children of the effect layer of a kind.
  template <typename T>
  std::vector<T*> shots() {
    std::vector<T*> out;
    if (eng::Node2D* layer = services->gd().effectlayer.get()) {
      for (const auto& c : layer->children()) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && !t->is_queued_for_deletion()) out.push_back(t);
      }
    }
    return out;
  }

  // A monster that what the tests deal never kills.
  TestFighter* sturdy(eng::Vec2 at) { return make_monster(attrs({{Attr::hp, 1e9}, {Attr::max_hp, 1e9}}), "normal", at); }
  // The damage of every event that reached a fighter, in order.
  static std::vector<int64_t> damages(const TestFighter* t) {
    std::vector<int64_t> out;
    for (const kel::DamageEvent& e : t->taken) out.push_back(e.damage_value());
    return out;
  }
  // Takes fighters away, entity and node, before the next case of a table.
  void take_away(const std::vector<TestFighter*>& fighters) {
    for (TestFighter* f : fighters) {
      if (reg().find(f->entity_id)) reg().remove(f->entity_id);
      f->queue_free();
    }
  }

  kel::C_WeaponFire& fire_of(eng::EntityId w) { return *reg().get<kel::C_WeaponFire>(w); }
  kel::C_Weapon& weapon_of(eng::EntityId w) { return *reg().get<kel::C_Weapon>(w); }

  BoundsRoom* bounds = nullptr;
};

// Degrees between two directions, signed, in (-180, 180].
inline double degrees_between(eng::Vec2 from, eng::Vec2 to) {
  double d = eng::rad_to_deg(to.angle() - from.angle());
  while (d > 180) d -= 360;
  while (d <= -180) d += 360;
  return d;
}

}  // namespace fight_test
