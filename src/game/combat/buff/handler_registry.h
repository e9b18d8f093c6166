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
// The handlers themselves live in src/game/handlers, one file per family, each family
// registered by one line of handlers/handler_list.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "engine/ecs/component.h"
#include "game/combat/buff/handler_cache.h"
#include "game/combat/damage_event.h"
#include "game/tables/handler_names.h"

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

// The receivers a handler may run on: the fighter's attribute set, a weapon entity's
// weapon component (buffs held by a weapon), the hitting projectile node ("p" rows).
template <class R>
using Handler = std::function<HandlerResult(R&, const HandlerCall&)>;
// The same as a plain function: what every built-in handler is, called without the
// std::function's two indirect calls (handlers run several times a hit).
template <class R>
using HandlerFn = HandlerResult (*)(R&, const HandlerCall&);
using RoleHandler = Handler<C_RoleAttr>;
// An up handler's own test that running it again on a held record with a renewal's own up
// arguments would change nothing (its grant stands in full at the held layers): the
// renewal then skips the call.
using IdleRenewal = bool (*)(const BuffData& held, const BuffData& renewal);
using WeaponHandler = Handler<C_Weapon>;
using ProjectileHandler = Handler<eng::Node>;

template <class R>
struct ReceiverTraits;
template <>
struct ReceiverTraits<C_RoleAttr> {
  static constexpr int index = 0;
  static constexpr const char* label = "attribute set";
};
template <>
struct ReceiverTraits<C_Weapon> {
  static constexpr int index = 1;
  static constexpr const char* label = "weapon";
};
template <>
struct ReceiverTraits<eng::Node> {
  static constexpr int index = 2;
  static constexpr const char* label = "projectile";
};

class HandlerRegistry {
 public:
  // The arity comes from handler_names.h; a name missing there is refused (logged).
  template <class R>
  bool add(std::string_view name, Handler<R> fn) {
    const HandlerInfo* info = known(name);
    if (!info) return false;
    add<R>(name, info->arity, std::move(fn));
    return true;
  }
  // With an explicit arity, for names outside the list (tests and tools).
  template <class R>
  void add(std::string_view name, HandlerArity arity, Handler<R> fn) {
    Entry* e = entry_for(name, arity);
    const HandlerFn<R>* plain = fn.template target<HandlerFn<R>>();
    std::get<HandlerFn<R>>(e->plain) = plain ? *plain : nullptr;
    std::get<Handler<R>>(e->handlers) = std::move(fn);
    // A replaced handler no longer answers for the old one's test.
    if constexpr (ReceiverTraits<R>::index == 0) e->idle_renewal = nullptr;
    e->refresh_ready();
  }
  // A fighter's up handler with its test for idle renewals.
  bool add_role(std::string_view name, RoleHandler fn, IdleRenewal idle) {
    if (!add<C_RoleAttr>(name, std::move(fn))) return false;
    entry_for(name, known(name)->arity)->idle_renewal = idle;
    return true;
  }
  // Whether the fighter's up handler in `cache` would change nothing on `held` with the
  // renewal's own up arguments (false when it has no such test, or the cache is out of date).
  bool renewal_is_idle(const HandlerCache& cache, const BuffData& held, const BuffData& renewal) const {
    if (cache.generation != generation_ || !cache.entry) return false;
    const Entry& e = *static_cast<const Entry*>(cache.entry);
    return e.idle_renewal && std::get<RoleHandler>(e.handlers) && e.idle_renewal(held, renewal);
  }
  bool remove(std::string_view name);

  template <class R>
  bool has(std::string_view name) const {
    const Entry* e = find(name);
    return e && static_cast<bool>(std::get<Handler<R>>(e->handlers));
  }

  // Invoke by name with 2 or 4 values (for 2 the ids are 0).
  template <class R>
  HandlerResult call(std::string_view name, R& receiver, nlohmann::ordered_json& args, BuffData& buff, int values,
                     eng::EntityId attacker = eng::kNoEntity, eng::EntityId victim = eng::kNoEntity) {
    if (name.empty()) return {};
    return run<R>(find(name), name, receiver, args, buff, values, attacker, victim);
  }
  // The same through a cache that the caller keeps beside the name.
  template <class R>
  HandlerResult call(std::string_view name, HandlerCache& cache, R& receiver, nlohmann::ordered_json& args,
                     BuffData& buff, int values, eng::EntityId attacker = eng::kNoEntity,
                     eng::EntityId victim = eng::kNoEntity) {
    // A current cache of a plain function that takes this many values calls it inline: a
    // buff's handlers run several times a hit. Everything else takes the checked way.
    if (cache.generation == generation_ && cache.entry && !name.empty()) [[likely]] {
      const auto& ready = std::get<ReadyFns<R>>(static_cast<const Entry*>(cache.entry)->ready);
      if (const HandlerFn<R> fn = values == 4 ? ready[1] : values == 2 ? ready[0] : nullptr) {
        if (values == 2) attacker = victim = eng::kNoEntity;
        return fn(receiver, HandlerCall{args, buff, attacker, victim, values});
      }
    }
    return call_checked<R>(name, cache, receiver, args, buff, values, attacker, victim);
  }

  // Fills a cache for a name ahead of its first call (a row's prototype does, so that every
  // record copied from it starts resolved). An empty or unknown name caches "none".
  void resolve(std::string_view name, HandlerCache& cache) const {
    cache.entry = name.empty() ? nullptr : find(name);
    cache.generation = generation_;
  }

  // The names as the callers spell them.
  bool add_role(std::string_view name, RoleHandler fn) { return add<C_RoleAttr>(name, std::move(fn)); }
  bool add_weapon(std::string_view name, WeaponHandler fn) { return add<C_Weapon>(name, std::move(fn)); }
  bool add_projectile(std::string_view name, ProjectileHandler fn) { return add<eng::Node>(name, std::move(fn)); }
  void add_role(std::string_view name, HandlerArity arity, RoleHandler fn) {
    add<C_RoleAttr>(name, arity, std::move(fn));
  }
  bool has_role(std::string_view name) const { return has<C_RoleAttr>(name); }
  bool has_weapon(std::string_view name) const { return has<C_Weapon>(name); }
  bool has_projectile(std::string_view name) const { return has<eng::Node>(name); }
  template <class... A>
  HandlerResult call_role(std::string_view name, C_RoleAttr& receiver, A&&... a) {
    return call<C_RoleAttr>(name, receiver, std::forward<A>(a)...);
  }
  template <class... A>
  HandlerResult call_role(std::string_view name, HandlerCache& cache, C_RoleAttr& receiver, A&&... a) {
    return call<C_RoleAttr>(name, cache, receiver, std::forward<A>(a)...);
  }
  template <class... A>
  HandlerResult call_weapon(std::string_view name, HandlerCache& cache, C_Weapon& receiver, A&&... a) {
    return call<C_Weapon>(name, cache, receiver, std::forward<A>(a)...);
  }
  template <class... A>
  HandlerResult call_projectile(std::string_view name, HandlerCache& cache, eng::Node& receiver, A&&... a) {
    return call<eng::Node>(name, cache, receiver, std::forward<A>(a)...);
  }
  template <class... A>
  HandlerResult call_weapon(std::string_view name, C_Weapon& receiver, A&&... a) {
    return call<C_Weapon>(name, receiver, std::forward<A>(a)...);
  }
  template <class... A>
  HandlerResult call_projectile(std::string_view name, eng::Node& receiver, A&&... a) {
    return call<eng::Node>(name, receiver, std::forward<A>(a)...);
  }

  // Problems reported so far (each once); tests clear them.
  int reported() const;
  void clear_reported();

 private:
  // A receiver's plain function by the number of values of a call it takes ([0] two,
  // [1] four), null where that call must take the checked way.
  template <class R>
  using ReadyFns = std::array<HandlerFn<R>, 2>;
  struct Entry {
    HandlerArity arity = HandlerArity::two_to_four;
    std::tuple<RoleHandler, WeaponHandler, ProjectileHandler> handlers;
    // The handlers that are plain functions, else null (then the std::function is called).
    std::tuple<HandlerFn<C_RoleAttr>, HandlerFn<C_Weapon>, HandlerFn<eng::Node>> plain{};
    std::tuple<ReadyFns<C_RoleAttr>, ReadyFns<C_Weapon>, ReadyFns<eng::Node>> ready{};
    IdleRenewal idle_renewal = nullptr;  // for the fighter's handler

    // Made again whenever a handler or the arity changes.
    void refresh_ready() {
      refresh_ready_of<C_RoleAttr>();
      refresh_ready_of<C_Weapon>();
      refresh_ready_of<eng::Node>();
    }
    template <class R>
    void refresh_ready_of() {
      const HandlerFn<R> fn = std::get<HandlerFn<R>>(plain);
      std::get<ReadyFns<R>>(ready) = {fn && takes_values(arity, 2) ? fn : nullptr,
                                      fn && takes_values(arity, 4) ? fn : nullptr};
    }
  };
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // The list's entry for a name, or null (logged).
  static const HandlerInfo* known(std::string_view name);
  Entry* entry_for(std::string_view name, HandlerArity arity);
  const Entry* find(std::string_view name) const;
  // The cached call's way for a stale cache, an unknown or empty name, a wrong number of
  // values or a handler that is no plain function (out of line: the common call is inline).
  template <class R>
  [[gnu::noinline]] HandlerResult call_checked(std::string_view name, HandlerCache& cache, R& receiver,
                                               nlohmann::ordered_json& args, BuffData& buff, int values,
                                               eng::EntityId attacker, eng::EntityId victim) {
    if (name.empty()) return {};
    if (cache.generation != generation_) {
      cache.entry = find(name);
      cache.generation = generation_;
    }
    return run<R>(static_cast<const Entry*>(cache.entry), name, receiver, args, buff, values, attacker, victim);
  }
  template <class R>
  HandlerResult run(const Entry* e, std::string_view name, R& receiver, nlohmann::ordered_json& args, BuffData& buff,
                    int values, eng::EntityId attacker, eng::EntityId victim) {
    const bool defined = e && static_cast<bool>(std::get<Handler<R>>(e->handlers));
    // The common case, a defined handler called as it takes, is told here; the rest is
    // reported out of line.
    if (!(defined && takes_values(e->arity, values)) &&
        !callable(e, name, values, ReceiverTraits<R>::index, ReceiverTraits<R>::label, defined)) {
      return {};
    }
    if (values == 2) attacker = victim = eng::kNoEntity;
    if (const HandlerFn<R> fn = std::get<HandlerFn<R>>(e->plain)) {
      return fn(receiver, HandlerCall{args, buff, attacker, victim, values});
    }
    return std::get<Handler<R>>(e->handlers)(receiver, HandlerCall{args, buff, attacker, victim, values});
  }
  // Whether the call may run (else the problem is logged once).
  bool callable(const Entry* e, std::string_view name, int values, int receiver, const char* label, bool defined);
  // True the first time a name is reported in a set (a broken row may fire every frame, so
  // the message is only made then).
  using NameSet = std::unordered_set<std::string, Hash, std::equal_to<>>;
  static bool first_time(NameSet& set, std::string_view name);

  // Entries never move (a node-based map), so a cached entry stays good until an entry is
  // removed or a new name arrives; both raise the generation.
  std::unordered_map<std::string, Entry, Hash, std::equal_to<>> entries_;
  // Drawn from one process-wide counter, so a cache filled by one registry never matches
  // another.
  std::uint32_t generation_ = next_generation();
  static std::uint32_t next_generation();
  NameSet undefined_[3];  // by receiver
  NameSet wrong_arity_;
};

// The process-wide registry. The game's assembly fills it with every built-in handler
// family (handlers/handler_list.cpp) before the first fight. Inline: it is reached on
// every handler call.
inline HandlerRegistry& buff_handlers() {
  // Never destroyed: handlers may still be asked for while other statics go down.
  static HandlerRegistry* const reg = new HandlerRegistry();
  return *reg;
}

}  // namespace kel
