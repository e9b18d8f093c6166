// The grenadier's grenade: draws a trail behind it and blasts once, on a hit that counts or
// as soon as it is no longer strictly inside the room's play area. The blast stops the trail
// (it fades), stops the grenade and plays the explosion at 1.5 x speed; then the grenade
// frees itself. Its range never counts.
#pragma once

#include <memory>

#include "game/projectiles/enemy/enemy_range_base.h"

namespace eng {
class AnimationPlayer;
}

namespace kel {

class BaseTrail;

class GrenadeBullet : public EnemyRangeBase {
 public:
  static constexpr double kBlast = 0.6;  // s, the "explosion" animation at its own speed
  static constexpr double kBlastSpeed = 1.5;
  GrenadeBullet();
  static std::unique_ptr<GrenadeBullet> build() { return std::make_unique<GrenadeBullet>(); }

  bool blasted() const { return blasted_; }
  BaseTrail* trail() const { return trail_.get(); }
  eng::AnimationPlayer* animation_player() const { return player_; }
  // Blasts where it is (once).
  void blast();

  void hit_effect(const DamageEvent& event) override;
  void _ready() override;
  void _process(double delta) override;
  void _physics_process(double delta) override;
  void _draw(eng::Canvas& c) override;

 private:
  eng::NodeRef<BaseTrail> trail_;
  eng::AnimationPlayer* player_ = nullptr;
  bool blasted_ = false;
};

}  // namespace kel
