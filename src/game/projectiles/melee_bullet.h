// The melee carriers: a moving hitbox that rides along with whatever it is added to (the
// hero's hand mount for the katana's sweep and the syringe's stab, the melee follower). It
// moves in its parent's space along its direction until its whole-pixel budget is spent,
// ends by age unless told not to, and is never used up by a hit: it shows the hit flash on
// what it struck. `MeleeBulletRod` differs only in taking its hit kind and rate from a
// setter.
//
// Also here: the katana's extra slash (`KatanaMore`), which a buff of the katana places on
// a random enemy: an extension hit (never a crit, no weapon buffs, no lifesteal) whose box
// slides 5 px down per frame in the slash's own frame and which ends 0.6 s after it entered
// the tree.
#pragma once

#include <memory>
#include <string>

#include "engine/core/clock.h"
#include "game/combat/damage_event.h"
#include "game/projectiles/strike_node.h"

namespace eng {
class SkeletonSprite;
}

namespace kel {

class StrikeLook;

class MeleeBulletBase : public StrikeNode {
 public:
  explicit MeleeBulletBase(std::string name = "MeleeBullet");

  double speed = 4000.0;      // px/s
  eng::Vec2 direction{1, 0};  // unit, in the parent's space
  int distance = 0;           // whole px of travel left
  double alive_time = 0.0;    // s
  bool is_time_destroy = true;
  DamageEventType battle_damage_type = DamageEventType::WEAPON_DAMAGE;
  double damage_const_rate = 1.0;

  // Whole nanoseconds, so the end falls on the same frame in every run.
  double age() const { return eng::to_seconds(delta_sum_); }

  // Before it enters the tree. `pos` is not used: the carrier keeps its local position, so
  // it starts at its parent's origin. It turns to the direction's angle.
  void setup(eng::Vec2 dir, eng::Vec2 pos, double dist, double alive, eng::EntityId from, eng::EntityId weapon,
             const std::string& damage_type, double b_scale = 1.0);
  // A new course: budget and direction (the rotation stays), the local position moved by
  // `offset`.
  void set_move_cfg(eng::Vec2 dir, double dis, eng::Vec2 offset);
  // Configures the hitbox from the record now (for carriers set up after entering).
  void setup_hitbox();

  void hit_target(const DamageEvent& event) override;
  void _ready() override;
  void _process(double delta) override;
  void _physics_process(double delta) override;

 private:
  // The blade shows while the hitbox is on (a carrier held closed between strikes, as the
  // melee follower's is, shows nothing).
  void show_look();
  eng::Nanos delta_sum_ = 0;
  StrikeLook* look_ = nullptr;
};

class MeleeBulletRod : public MeleeBulletBase {
 public:
  MeleeBulletRod() : MeleeBulletBase("MeleeBulletRod") {}
  // Both take effect at the next hitbox configuration.
  void set_hitbox_cfg(DamageEventType type, double rate) {
    battle_damage_type = type;
    damage_const_rate = rate;
  }
};

class KatanaMore : public StrikeNode {
 public:
  static constexpr double kAliveTime = 0.6;
  static constexpr double kShapeDrop = 5.0;  // px per frame, in the slash's own frame
  KatanaMore();

  double const_damage_rate = 1.0;
  double age() const { return eng::to_seconds(delta_sum_); }

  void setup(eng::Vec2 scale, eng::Vec2 pos, eng::EntityId from, double const_rate, const std::string& damage_type);
  void hit_target(const DamageEvent& event) override;
  void _ready() override;
  void _physics_process(double delta) override;

 private:
  eng::Nanos delta_sum_ = 0;
  eng::SkeletonSprite* skeleton_ = nullptr;
  StrikeLook* look_ = nullptr;
};

std::unique_ptr<MeleeBulletBase> build_melee_bullet_base();
std::unique_ptr<MeleeBulletRod> build_melee_bullet_rod();
std::unique_ptr<KatanaMore> build_katana_more();

}  // namespace kel
