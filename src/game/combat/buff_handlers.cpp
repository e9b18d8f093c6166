/*
 * Keeps one entry per handler name, with a slot for each kind of receiver, and runs the slot that
 * a buff row names. Registration goes through entry_for, which creates or reuses the entry and
 * sets its arity. The call methods go through callable, which turns down an undefined name or a
 * wrong number of values before a handler runs. A refused call gives the same empty result as a
 * handler that returns nothing, so callers cannot tell the two apart. Reported names are
 * remembered until clear_reported, after which the same problem is logged again.
 */
#include "game/combat/buff_handlers.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace kel {

namespace {
const char* arity_text(HandlerArity a) {
  switch (a) {
    case HandlerArity::two:
      return "2";
    case HandlerArity::four:
      return "4";
    case HandlerArity::two_to_four:
      return "2 to 4";
  }
  return "?";
}
}  // namespace

// Looks up by string_view first, so a std::string is built only for a new name. The arity belongs
// to the entry, not to a slot: registering a name for the role with arity four and then for the
// weapon with arity two makes two the rule for both. The pointer stays valid when the map grows,
// until the entry is erased.
HandlerRegistry::Entry* HandlerRegistry::entry_for(std::string_view name, HandlerArity arity) {
  auto it = entries_.find(name);
  if (it == entries_.end()) it = entries_.emplace(std::string(name), Entry{}).first;
  it->second.arity = arity;
  return &it->second;
}

const HandlerRegistry::Entry* HandlerRegistry::find(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

bool HandlerRegistry::add_role(std::string_view name, RoleHandler fn) {
  const HandlerInfo* info = find_handler(name);
  if (!info) {
    eng::log_error(eng::cat("buff handler '", name, "' is not in the list of known handlers; not registered"));
    return false;
  }
  add_role(name, info->arity, std::move(fn));
  return true;
}

bool HandlerRegistry::add_weapon(std::string_view name, WeaponHandler fn) {
  const HandlerInfo* info = find_handler(name);
  if (!info) {
    eng::log_error(eng::cat("buff handler '", name, "' is not in the list of known handlers; not registered"));
    return false;
  }
  add_weapon(name, info->arity, std::move(fn));
  return true;
}

bool HandlerRegistry::add_projectile(std::string_view name, ProjectileHandler fn) {
  const HandlerInfo* info = find_handler(name);
  if (!info) {
    eng::log_error(eng::cat("buff handler '", name, "' is not in the list of known handlers; not registered"));
    return false;
  }
  add_projectile(name, info->arity, std::move(fn));
  return true;
}

// Replaces the slot of this receiver kind if it was filled; the other two slots keep their
// handlers.
void HandlerRegistry::add_role(std::string_view name, HandlerArity arity, RoleHandler fn) {
  entry_for(name, arity)->role = std::move(fn);
}
void HandlerRegistry::add_weapon(std::string_view name, HandlerArity arity, WeaponHandler fn) {
  entry_for(name, arity)->weapon = std::move(fn);
}
void HandlerRegistry::add_projectile(std::string_view name, HandlerArity arity, ProjectileHandler fn) {
  entry_for(name, arity)->projectile = std::move(fn);
}

// Drops the name for all three receiver kinds at once.
bool HandlerRegistry::remove(std::string_view name) {
  auto it = entries_.find(name);
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

bool HandlerRegistry::has_role(std::string_view name) const {
  const Entry* e = find(name);
  // An empty std::function tests false, so a name registered only for another receiver counts as
  // absent here.
  return e && e->role;
}
bool HandlerRegistry::has_weapon(std::string_view name) const {
  const Entry* e = find(name);
  return e && e->weapon;
}
bool HandlerRegistry::has_projectile(std::string_view name) const {
  const Entry* e = find(name);
  return e && e->projectile;
}

bool HandlerRegistry::first_time(NameSet& set, std::string_view name) {
  if (set.find(name) != set.end()) return false;
  set.emplace(name);
  return true;
}

// Counts names per receiver kind: one name undefined on both the attribute set and a weapon adds
// 2.
int HandlerRegistry::reported() const {
  size_t n = wrong_arity_.size();
  for (const NameSet& s : undefined_) n += s.size();
  return static_cast<int>(n);
}

void HandlerRegistry::clear_reported() {
  wrong_arity_.clear();
  for (NameSet& s : undefined_) s.clear();
}

// Tests the definition before the arity, so a name is reported for its arity only where the
// receiver defines it.
const HandlerRegistry::Entry* HandlerRegistry::callable(std::string_view name, int values, const char* receiver,
                                                        Receiver kind) {
  const Entry* e = find(name);
  const bool defined = e && (kind == Receiver::role ? static_cast<bool>(e->role)
                             : kind == Receiver::weapon ? static_cast<bool>(e->weapon)
                                                        : static_cast<bool>(e->projectile));
  if (!defined) {
    // The enumerator's value is the index, so undefined_ needs one set for each Receiver. A name
    // already reported for weapons is still reported once for projectiles.
    if (first_time(undefined_[static_cast<int>(kind)], name)) {
      eng::log_warning(eng::cat("buff handler '", name, "' is not defined on the ", receiver, "; the call does nothing"));
    }
    return nullptr;
  }
  if (!takes_values(e->arity, values)) {
    if (first_time(wrong_arity_, name)) {
      eng::log_warning(eng::cat("buff handler '", name, "' takes ", arity_text(e->arity), " values but was called with ",
                                values, "; the call does nothing"));
    }
    return nullptr;
  }
  return e;
}

HandlerResult HandlerRegistry::call_role(std::string_view name, C_RoleAttr& receiver, nlohmann::ordered_json& args,
                                         BuffData& buff, int values, eng::EntityId attacker, eng::EntityId victim) {
  if (name.empty()) return {};
  const Entry* e = callable(name, values, "attribute set", Receiver::role);
  if (!e) return {};
  // Ids that the caller passed along with a two-value call are dropped here, so the handler sees
  // kNoEntity for both.
  if (values == 2) attacker = victim = eng::kNoEntity;
  return e->role(receiver, HandlerCall{args, buff, attacker, victim, values});
}

HandlerResult HandlerRegistry::call_weapon(std::string_view name, C_Weapon& receiver, nlohmann::ordered_json& args,
                                           BuffData& buff, int values, eng::EntityId attacker, eng::EntityId victim) {
  if (name.empty()) return {};
  const Entry* e = callable(name, values, "weapon", Receiver::weapon);
  if (!e) return {};
  if (values == 2) attacker = victim = eng::kNoEntity;
  return e->weapon(receiver, HandlerCall{args, buff, attacker, victim, values});
}

HandlerResult HandlerRegistry::call_projectile(std::string_view name, eng::Node& receiver,
                                               nlohmann::ordered_json& args, BuffData& buff, int values,
                                               eng::EntityId attacker, eng::EntityId victim) {
  if (name.empty()) return {};
  const Entry* e = callable(name, values, "projectile", Receiver::projectile);
  if (!e) return {};
  if (values == 2) attacker = victim = eng::kNoEntity;
  return e->projectile(receiver, HandlerCall{args, buff, attacker, victim, values});
}

// The lambda runs once, on the first call. The registry is never deleted, so it can still be used
// while other statics are destroyed at exit. Registration must work on the reference it is given:
// calling buff_handlers() from inside it would re-enter the initialization of this static.
HandlerRegistry& buff_handlers() {
  static HandlerRegistry* reg = [] {
    auto* r = new HandlerRegistry();
    register_builtin_handlers(*r);
    return r;
  }();
  return *reg;
}

}  // namespace kel
