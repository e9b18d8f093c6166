// The result of one hit and the kinds of hit. A fresh DamageEvent is made for every hit;
// its whole-number fields are truncated toward zero when stored, so every reader sees the
// same integers whatever fraction the formulas produced.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/math.h"
#include "engine/ecs/component.h"

namespace kel {

// What a hitbox delivers; the order fixes the numbers (saved scenes and tables use them).
enum class DamageEventType : std::uint8_t {
  WEAPON_DAMAGE = 0,        // player-side hit with the box's own must-hit / never-crit flags
  EXTEND_DAMAGE = 1,        // player-side hit, never crits, no forced hit
  ENEMY_BODY_DAMAGE = 2,    // monster contact and melee
  ENEMY_BULLET_DAMAGE = 3,  // monster projectiles, explosions, fires
  ENEMY_SKILL_DAMAGE = 4,   // the box's preset damage
  BUFF_HOST = 5,            // casts the box's buffs; no event
  HEAL_BULLET = 6,          // heals a fraction of the maximum hit points
  HIT_EVENT = 7,            // a touch without damage
};

// Box types of a hurtbox.
enum class HurtboxType : std::uint8_t {
  Normal = 0,        // hits are resolved
  BLOCK_BULLET = 1,  // only stops projectiles
};

struct DamageEvent {
  DamageEvent() = default;
  // An event of a damage type, the text copied straight into place (a hit makes one).
  explicit DamageEvent(const std::string& type) : damage_type(type) {}

  bool is_hit = false;
  bool is_crit = false;
  bool is_buff = false;  // damage over time of a buff
  // A bare touch ({event_type = HIT_EVENT} and nothing else): readers test event_type first.
  bool is_touch = false;
  std::string damage_type;
  eng::Vec2 knockback_dir;
  eng::Vec2 pos;
  eng::EntityId fighter = eng::kNoEntity;  // attacker; 0 = nothing
  eng::EntityId target = eng::kNoEntity;   // victim; 0 = nothing
  DamageEventType event_type = DamageEventType::WEAPON_DAMAGE;

  int64_t damage_value() const { return damage_value_; }
  int64_t knockback_distance() const { return knockback_distance_; }
  // Truncated toward zero: 37.8 stores 37, -10.6 stores -10.
  void set_damage_value(double v) { damage_value_ = truncate(v); }
  void set_knockback_distance(double v) { knockback_distance_ = truncate(v); }

  // The dictionary {event_type = HIT_EVENT} that a touch hands to a hitbox.
  static DamageEvent touch() {
    DamageEvent e;
    e.event_type = DamageEventType::HIT_EVENT;
    e.is_touch = true;
    return e;
  }

 private:
  // Beyond the int64 range (a huge attribute times its factors) the value is held at the
  // nearest end rather than cast, which would be undefined.
  static int64_t truncate(double v) {
    if (!std::isfinite(v)) return 0;
    return eng::clamp_cast<int64_t>(v);
  }
  int64_t damage_value_ = 0;
  int64_t knockback_distance_ = 0;
};

}  // namespace kel
