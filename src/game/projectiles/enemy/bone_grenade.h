// A boss's bone grenade: flies up to its target point and says so there, freeing itself;
// the boss calls `fall_down` on it before that: it drops onto where the hero stands, warns
// for 1.2 s, then strikes with its hitbox for 0.3 s and frees itself. Its hitbox is off
// during the upward flight, and the screen's edge does nothing to it.
#pragma once

#include <memory>

#include "game/projectiles/enemy/enemy_range_base.h"

namespace eng {
class AnimationPlayer;
}

namespace kel {

class BoneGrenade : public EnemyRangeBase {
 public:
  static constexpr double kArrive = 10.0;     // px
  static constexpr double kWarnMs = 1200.0;   // from the fall to the strike
  static constexpr double kStrikeMs = 300.0;  // from the strike to the end
  BoneGrenade();
  static std::unique_ptr<BoneGrenade> build() { return std::make_unique<BoneGrenade>(); }

  eng::Vec2 target{};
  eng::NodeRef<FighterBase> player;
  eng::Vec2 player_position;
  eng::Signal<EnemyRangeBase*> target_reached;

  // Records the hero and where it stands as well.
  void setup(FighterBase* actor, eng::Vec2 dir, eng::Vec2 pos, double dist,
             std::optional<DamageEventType> damage_type = std::nullopt);
  void fall_down();
  bool falling() const { return falling_; }
  eng::AnimationPlayer* fall_player() const { return player_; }

  void physics_step(double delta) override;

 private:
  ShotSprite* fall_sprite_ = nullptr;
  eng::AnimationPlayer* player_ = nullptr;
  bool falling_ = false;
};

}  // namespace kel
