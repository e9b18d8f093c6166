// The attribute component of every fighter: the one place where attributes are read with
// their percentage companions, changed by name within the run's caps and floors, spent on
// damage (shield first, then hit points, with kill credit) and restored by heals and shield
// gain. It is also the receiver on which most buff handlers run (buff_handlers.h).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/ecs/component.h"
#include "game/combat/damage_event.h"
#include "game/combat/player_attr.h"

namespace kel {

class BuffData;

// An attribute name as a handler's arguments give it, with its field found once (none for
// a name that is no field: reading it then goes by the name, with its warning).
struct AttrName {
  std::string name;
  std::optional<Attr> attr;
  AttrName() = default;
  explicit AttrName(std::string_view n) : name(n), attr(attr_from_name(n)) {}
};

// States shared with the fighter nodes.
enum class RoleState : int { Idle = 0, Walk = 1, Attack = 2, Hurt = 3, Dead = 4 };

class C_RoleAttr final : public eng::Component {
 public:
  static constexpr std::string_view COMPONENT_TYPE = "C_RoleAttr";
  static constexpr double heal_hp_cd = 1.0;
  static constexpr double heal_sheild_cd = 0.2;
  static constexpr double no_hurt_sheild_time = 5.0;
  // Where handlers spawn things relative to the fighter.
  static constexpr double kSpawnOffsetY = -60.0;

  C_RoleAttr() = default;
  explicit C_RoleAttr(PlayerAttr record) : attr(std::move(record)) {}
  std::string_view type_key() const override { return COMPONENT_TYPE; }

  PlayerAttr attr;
  std::string role_type;  // "player", "normal", "elite", "boss"; empty for hazards
  // Floors of this fighter's attributes (not saved).
  std::vector<std::pair<Attr, double>> lock_attr_min_dic;

  // The first letter tells most fighters apart without the library's comparison, which is
  // a call (every loss of hit points asks).
  bool is_player() const { return !role_type.empty() && role_type[0] == 'p' && role_type == "player"; }

  // The value with its companion percentage, stepped to 0.01 (halves upward); dodge reads
  // at most 50 + extra_dodge; "money" and the empty name read 0.
  double get_attr(std::string_view name) const;
  // Inline: a hit reads a dozen attributes.
  [[gnu::always_inline]] double get_attr(Attr a) const {
    const double v = read(a);
    // Inline too: a hit reads the victim's dodge.
    return a == Attr::dodge ? std::min(v, 50.0 + read(Attr::extra_dodge)) : v;
  }
  double get_attr(const AttrName& n) const { return n.attr ? get_attr(*n.attr) : get_attr(std::string_view(n.name)); }

  // Adds v to the field within the player's caps and this fighter's floors and returns
  // what the field really moved by (a cap or floor may swallow part of v), which is what a
  // grant ledger must keep to give it back exactly. Unknown names do nothing (logged) and
  // return 0; "refresh_free_count" is a run counter, not a field, and returns 0 too.
  double add_name_attr(std::string_view name, double v);
  // Sets the field to v within the same caps; for max_hp the hit points are refilled.
  void modify_attr(std::string_view name, double v);

  // Spends a loss on the shield, then on the hit points; returns the part that passed the
  // shield. Credits one kill to the attacker's run counters when this takes the fighter to 0.
  double hp_lose(double v, eng::EntityId attacker, eng::EntityId victim);
  // Whether a loss of v (the shield taking its share first) leaves no hit points.
  bool hp_loss_kills(double v) const;
  // The hit points really healed (never below 0).
  double hp_add(double v, eng::EntityId entity);
  // The shield really gained (never below 0).
  double sheild_add(double v, eng::EntityId entity);

  // --- check point
  // The hero's snapshot: the 50 saved attributes (kSavedAttrs) and, beside each that has
  // one, its `_rate` companion, as raw field values (no companion applied, no cap). The
  // companions are kept because buffs raise them too and a resumed hero must read the same.
  nlohmann::ordered_json attr_to_dic() const;
  // Writes the snapshot back field by field (a name it does not list, or a value that is no
  // finite number, is skipped with a log line; fields it lacks keep their value), then
  // fills the hit points to the maximum as read.
  void dic_to_attr(const nlohmann::ordered_json& saved);

  // --- regeneration timers (integer nanoseconds; seconds through the accessors)
  double no_hurt_time() const { return eng::to_seconds(no_hurt_ns_); }
  double hp_delta_sum() const { return eng::to_seconds(hp_delta_ns_); }
  double sheild_delta_sum() const { return eng::to_seconds(sheild_delta_ns_); }
  eng::Nanos& no_hurt_ns() { return no_hurt_ns_; }
  eng::Nanos& hp_delta_ns() { return hp_delta_ns_; }
  eng::Nanos& sheild_delta_ns() { return sheild_delta_ns_; }
  // What the hit-point step last found of the fighter's node, for the shield step after it:
  // monsters fill most of the list and never regenerate, and asking their nodes again would
  // cost the node's lines a second time (see regen_sys.cpp).
  enum class RegenSeen : uint8_t { none, monster, fighter };
  RegenSeen& regen_seen() { return regen_seen_; }

  // --- helpers for handlers
  // The entity this component is filed on (0 before it is filed).
  eng::EntityId owner_id() const { return entity_id(); }
  double hp() const { return attr.get(Attr::hp); }
  double sheild() const { return attr.get(Attr::sheild); }

 private:
  // The value with its companion percentage, stepped to 0.01 (no dodge cap).
  [[gnu::always_inline]] double read(Attr a) const {
    double v = attr.get(a);
    const Attr rate = detail::kRateCompanion[static_cast<std::size_t>(a)];
    if (rate != Attr::count) v = v * (100.0 + attr.get(rate)) / 100.0;
    // Whole values, the common case, need no rounding (any double of 2^52 or more is whole;
    // NaN and the infinities come back as they are, as the rounding would leave them). Most
    // reads of a hit find 0, told apart first by one comparison.
    if (v != 0 && std::abs(v) < 0x1p52 && v != static_cast<double>(static_cast<std::int64_t>(v))) {
      v = snap_hundredths(v);
    }
    return v;
  }
  // A fractional value stepped to 0.01, halves upward.
  static double snap_hundredths(double v);
  // The field value after applying the caps and floors to `value`.
  double bounded(Attr a, double value) const;
  void after_change(Attr a, bool refill);
  void fire_hp_condition(int fire_type, double v);

  eng::Nanos no_hurt_ns_ = 0;
  eng::Nanos hp_delta_ns_ = 0;
  eng::Nanos sheild_delta_ns_ = 0;
  RegenSeen regen_seen_ = RegenSeen::none;
};

// The buff damage of a damage-over-time record (and of reflected damage): see the algorithm
// in c_role_attr.cpp. Returns the event, or nothing when the victim is gone.
std::optional<DamageEvent> buff_damage(const nlohmann::ordered_json& args, BuffData& buff, eng::EntityId attacker,
                                       eng::EntityId victim, C_RoleAttr* receiver);

// Armour and damage reduction of a victim applied to a value.
double apply_armour(double value, double def, double damage_reduce);
// A damage value made whole: above 1 floored, (0, 1] becomes 1, anything else 0.
double whole_damage(double value);

}  // namespace kel
