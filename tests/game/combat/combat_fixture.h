// A game world with the combat model up: services started, a room node in the tree, and
// helpers that build the hero and monsters as real entities with hurtboxes, buff rows made
// in code, and handlers that record their calls.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/ecs/entity_registry.h"
#include "engine/physics/collision_object_2d.h"
#include "game/combat/battle_util.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/buff/handler_registry.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/combat/challenge_service.h"
#include "game/combat/combat_context.h"
#include "game/combat/fighter_base.h"
#include "game/combat/hurtbox.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "support/game_fixture.h"

namespace combat_test {

using Json = nlohmann::ordered_json;
using namespace kel;

// A fighter node that records what reaches it. Monsters expose their buff store.
class TestFighter : public FighterBase {
 public:
  explicit TestFighter(std::string name, bool exposes_buffs) : FighterBase(std::move(name)), exposes_(exposes_buffs) {}
  C_Buff* c_buff() const override { return exposes_ ? combat::find<C_Buff>(entity_id) : nullptr; }
  void take_damage(const DamageEvent& e, bool hurt_reset) override {
    taken.push_back(e);
    hurt_resets.push_back(hurt_reset);
    took_damage.emit(e);
    // Monsters end themselves at 0 hit points, as the enemy base does.
    if (end_at_zero) {
      if (C_RoleAttr* a = c_role_attr(); a && a->hp() <= 0) _destroy();
    }
  }
  void set_knockback(eng::Vec2 dir, double dist) override { pushes.push_back({dir, dist}); }
  void set_acc(eng::Vec2 dir, double strength) override { pulls.push_back({dir, strength}); }
  void destroy() override { ++destroy_calls; }
  void effect_hit_effect(const std::string& type, eng::Vec2, double) override { flashes.push_back(type); }

  std::vector<DamageEvent> taken;
  std::vector<bool> hurt_resets;
  std::vector<std::pair<eng::Vec2, double>> pushes;
  std::vector<std::pair<eng::Vec2, double>> pulls;
  std::vector<std::string> flashes;
  int destroy_calls = 0;
  bool end_at_zero = true;

 private:
  bool exposes_;
};

// A buff row with every column at its default; `over` replaces columns.
inline Json buff_row(const std::string& key, const Json& over = Json::object()) {
  Json r = {{"id", "\"" + key + "\""},
            {"desc", ""},
            {"buff_id", key},
            {"alive_time", 0.0},
            {"cd", 0.0},
            {"buff_type", ""},
            {"buff_check", ""},
            {"effect_type", ""},
            {"inner_cd", 0.0},
            {"prob", 100},
            {"attr_name", ""},
            {"param", Json::object()},
            {"hero_check", ""},
            {"weapon_type", ""},
            {"up_func", ""},
            {"up_func_args", Json::object()},
            {"fire_func", ""},
            {"fire_func_args", Json::object()},
            {"down_func", ""},
            {"down_func_args", Json::object()},
            {"max_layer", 0},
            {"target_type", ""}};
  for (auto it = over.begin(); it != over.end(); ++it) r[it.key()] = it.value();
  return r;
}

// One recorded handler call.
struct Call {
  std::string name;
  eng::EntityId receiver;
  eng::EntityId attacker;
  eng::EntityId victim;
  int values;
  int layer_count;
  Json args;
};

class CombatFixture : public test_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    start();
    room = tree->root()->make_child<eng::Node2D>("Room");
    buff_handlers().clear_reported();
    BattleUtil::script_draws({});
    challenge().battle_status = true;
  }
  void TearDown() override {
    for (const std::string& n : test_handlers_) buff_handlers().remove(n);
    BattleUtil::script_draws({});
    GameFixture::TearDown();
  }

  eng::EntityRegistry& reg() { return services->entities(); }
  ChallengeService& challenge() { return services->challenge(); }
  CfgTable& buff_table() { return services->setting().buff; }

  // Adds (or replaces) a row of the loaded buff table.
  void add_row(const std::string& key, const Json& over = Json::object()) {
    buff_table().data.assign(RowKey(key), std::make_shared<Json>(buff_row(key, over)));
  }

  // A handler on the attribute set that records its calls under `log` and returns `result`.
  void record_handler(const std::string& name, HandlerArity arity = HandlerArity::two_to_four,
                      HandlerResult result = {}) {
    test_handlers_.push_back(name);
    buff_handlers().add_role(name, arity, [this, name, result](C_RoleAttr& r, const HandlerCall& c) {
      calls.push_back({name, r.entity_id(), c.attacker, c.victim, c.values, c.buff.layer_count, c.args});
      return result;
    });
  }
  std::vector<std::string> call_names() const {
    std::vector<std::string> out;
    for (const Call& c : calls) out.push_back(c.name);
    return out;
  }

  // The hero: every component the combat model reads, in group "PLAYER", with a hurtbox.
  TestFighter* make_player(PlayerAttr attr = {}, eng::Vec2 pos = {0, 0}) {
    auto node = std::make_unique<TestFighter>("Player", false);
    node->add_to_group("PLAYER");
    node->set_position(pos);
    node->end_at_zero = false;
    auto ra = std::make_unique<C_RoleAttr>(attr);
    ra->role_type = "player";
    TestFighter* n = room->add_child(std::move(node));
    add_hurtbox(n, true);
    n->entity_id = reg().create(std::move(ra), std::make_unique<C_RoundData>(), std::make_unique<C_Buff>());
    reg().bind_node(n->entity_id, n);
    challenge().set_player_id(n->entity_id);
    return n;
  }

  TestFighter* make_monster(PlayerAttr attr = {}, const std::string& role = "normal", eng::Vec2 pos = {300, 0}) {
    auto node = std::make_unique<TestFighter>("Monster", true);
    node->add_to_group("ENEMY");
    if (role == "boss") node->add_to_group("BOSS");
    node->set_position(pos);
    auto ra = std::make_unique<C_RoleAttr>(attr);
    ra->role_type = role;
    TestFighter* n = room->add_child(std::move(node));
    add_hurtbox(n, false);
    n->entity_id = reg().create(std::move(ra), std::make_unique<C_Buff>());
    reg().bind_node(n->entity_id, n);
    n->aim_position = n->global_position();
    return n;
  }

  Hurtbox* add_hurtbox(eng::Node* owner, bool hero_side, double radius = 30) {
    auto box = std::make_unique<Hurtbox>("Hurtbox", hero_side);
    box->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{radius});
    Hurtbox* h = owner->add_child(std::move(box));
    h->set_owner(owner);
    return h;
  }

  C_RoleAttr& attr_of(eng::EntityId id) { return *reg().get<C_RoleAttr>(id); }
  C_Buff& buffs_of(eng::EntityId id) { return *reg().get<C_Buff>(id); }
  C_RoundData& round_of(eng::EntityId id) { return *reg().get<C_RoundData>(id); }

  // A live buff of a row of the loaded table, owned by `owner`, cast by `caster`.
  BuffPtr buff_of_row(const std::string& key, eng::EntityId owner, eng::EntityId caster = eng::kNoEntity) {
    BuffPtr b = C_Buff::make_buff(key);
    if (b) {
      b->set_be_atker_id(owner);
      b->set_atker_id(caster);
    }
    return b;
  }

  std::vector<Call> calls;
  eng::Node2D* room = nullptr;

 private:
  std::vector<std::string> test_handlers_;
};

inline PlayerAttr attrs(std::initializer_list<std::pair<Attr, double>> list) {
  PlayerAttr a;
  for (auto& [k, v] : list) a.set(k, v);
  return a;
}

}  // namespace combat_test
