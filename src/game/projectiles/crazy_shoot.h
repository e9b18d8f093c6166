// The crazy shoot: a holder that rides 100 px above the hero with four slashes around it,
// which come on one after the other, 0.1 s apart, each striking whoever is inside it once
// and ending when its "atk" animation has played. The holder goes after 2.0 s with any
// slash still playing.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/canvas_item.h"
#include "engine/core/clock.h"
#include "engine/core/handle.h"
#include "game/projectiles/strike_node.h"

namespace eng {
class AnimationPlayer;
}

namespace kel {

class SkillLook;

class CrazyOneShoot : public StrikeNode {
 public:
  static constexpr double kRadius = 110.0;
  static constexpr double kAtkLength = 0.25;  // the "atk" animation
  explicit CrazyOneShoot(std::string name);

  DamageEventType battle_damage_type = DamageEventType::EXTEND_DAMAGE;
  double damage_const_rate = 1.0;
  double delay_time = 0.0;
  eng::Nanos age_ns = 0;
  bool striking = false;  // its delay is over

  // Builds the entity and switches the box off; the delay starts now.
  void setup(eng::EntityId attacker, eng::EntityId weapon, const std::string& damage_type);
  void set_hitbox_cfg(DamageEventType type, double rate) {
    battle_damage_type = type;
    damage_const_rate = rate;
  }

  void _physics_process(double delta) override;

 private:
  eng::AnimationPlayer* player_ = nullptr;
  SkillLook* look_ = nullptr;
  bool waiting_ = false;
};

class CrazyShoots : public eng::Node2D {
 public:
  static constexpr double kAliveTime = 2.0;
  static constexpr eng::Vec2 kRide{0, -100};  // from the hero's origin
  CrazyShoots();

  eng::Nanos age_ns = 0;
  double alive_time = kAliveTime;

  // After it has been added to the hero: the four slashes, the k-th waiting 0.1 x k s.
  void setup(eng::EntityId attacker, eng::EntityId weapon, const std::string& damage_type, DamageEventType type,
             double damage_rate);
  // A slash while it lives (they end by their animations).
  CrazyOneShoot* shot(int i) const { return shots_[static_cast<size_t>(i)].get(); }

  void _ready() override;
  void _physics_process(double delta) override;

 private:
  std::array<eng::NodeRef<CrazyOneShoot>, 4> shots_{};
};

std::unique_ptr<CrazyShoots> build_crazy_shoots();

}  // namespace kel
