// The buff handler registry: every operation that a buff row may name in `up_func`,
// `fire_func` or `down_func`, by that name, with the number of values it takes and the
// receivers that define it (the attribute set, a weapon component, a projectile node).
//
// Calling convention: up handlers get (arguments, buff, 0, 0), down handlers (arguments,
// buff), fire handlers two or four values as their dispatcher says. A name that the
// receiver does not define, or a call with a number of values the handler does not take,
// has no effect; it is logged once per name, so a broken row shows up in the log without
// flooding it. An empty name is no handler and is silently skipped.
//
// Each Part of the combat model registers its handlers in register_builtin_handlers()
// (handler_list.cpp); the registry is filled on first use.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include <nlohmann/json_fwd.hpp>

#include "engine/ecs/component.h"
#include "game/combat/damage_event.h"
#include "game/combat/handler_names.h"

namespace eng {
class Node;
}

namespace kel {

class BuffData;
class C_RoleAttr;
class C_Weapon;

// The bonus an "f-attr" hit handler hands back: `attr_v` added to the hit's `attr_name`.
struct AttrBonus {
  std::string attr_name;
  double attr_v = 0.0;
};

// What a handler returns: nothing, a number (counts, price factors), a hit bonus or the
// damage event it caused.
using HandlerResult = std::variant<std::monostate, double, AttrBonus, DamageEvent>;

struct HandlerCall {
  nlohmann::ordered_json& args;
  BuffData& buff;
  eng::EntityId attacker = eng::kNoEntity;
  eng::EntityId victim = eng::kNoEntity;
  int values = 4;  // 2 or 4, as the dispatcher called it
};

using RoleHandler = std::function<HandlerResult(C_RoleAttr&, const HandlerCall&)>;
using WeaponHandler = std::function<HandlerResult(C_Weapon&, const HandlerCall&)>;
using ProjectileHandler = std::function<HandlerResult(eng::Node&, const HandlerCall&)>;

class HandlerRegistry {
 public:
  // The arity comes from handler_names.h; a name missing there is refused (logged).
  bool add_role(std::string_view name, RoleHandler fn);
  bool add_weapon(std::string_view name, WeaponHandler fn);
  bool add_projectile(std::string_view name, ProjectileHandler fn);
  // With an explicit arity, for names outside the list (tests and tools).
  void add_role(std::string_view name, HandlerArity arity, RoleHandler fn);
  void add_weapon(std::string_view name, HandlerArity arity, WeaponHandler fn);
  void add_projectile(std::string_view name, HandlerArity arity, ProjectileHandler fn);
  bool remove(std::string_view name);

  bool has_role(std::string_view name) const;
  bool has_weapon(std::string_view name) const;
  bool has_projectile(std::string_view name) const;

  // Invoke by name with 2 or 4 values (for 2 the ids are 0).
  HandlerResult call_role(std::string_view name, C_RoleAttr& receiver, nlohmann::ordered_json& args, BuffData& buff,
                          int values, eng::EntityId attacker = eng::kNoEntity, eng::EntityId victim = eng::kNoEntity);
  HandlerResult call_weapon(std::string_view name, C_Weapon& receiver, nlohmann::ordered_json& args, BuffData& buff,
                            int values, eng::EntityId attacker = eng::kNoEntity,
                            eng::EntityId victim = eng::kNoEntity);
  HandlerResult call_projectile(std::string_view name, eng::Node& receiver, nlohmann::ordered_json& args,
                                BuffData& buff, int values, eng::EntityId attacker = eng::kNoEntity,
                                eng::EntityId victim = eng::kNoEntity);

  // Problems reported so far (each once); tests clear them.
  int reported() const;
  void clear_reported();

 private:
  struct Entry {
    HandlerArity arity = HandlerArity::two_to_four;
    RoleHandler role;
    WeaponHandler weapon;
    ProjectileHandler projectile;
  };
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  Entry* entry_for(std::string_view name, HandlerArity arity);
  const Entry* find(std::string_view name) const;
  enum class Receiver { role, weapon, projectile };
  // The entry when the call may run, else null (and the problem logged once).
  const Entry* callable(std::string_view name, int values, const char* receiver, Receiver kind);
  // True the first time a name is reported in a set (a broken row may fire every frame, so
  // the message is only made then).
  using NameSet = std::unordered_set<std::string, Hash, std::equal_to<>>;
  static bool first_time(NameSet& set, std::string_view name);

  std::unordered_map<std::string, Entry, Hash, std::equal_to<>> entries_;
  NameSet undefined_[3];  // by receiver
  NameSet wrong_arity_;
};

// The process-wide registry, filled with every built-in handler on first use.
HandlerRegistry& buff_handlers();
// Registers the handlers of every Part of the combat model (handler_list.cpp).
void register_builtin_handlers(HandlerRegistry& reg);

// Registration of each Part's handlers.
void register_role_attr_core_handlers(HandlerRegistry& reg);

}  // namespace kel
