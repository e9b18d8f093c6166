// 1108, the flail elite: swings its ball one full turn (2 pi at 5 rad/s, whatever the
// frame rate) starting toward the hero's aim point, and keeps walking meanwhile. It cannot
// be staggered during a swing. At rest the flail spins ("weapon_rotate"); an angry head
// shows while the hero is within its warning range.
//
// The handle is a bone node under the monster that follows the hand bone and, during a
// swing, takes the bone over and turns; the flail's skeletal sprite (Weapon) hangs from it
// and the ball's hitbox (%WeaponHitbox) follows the flail's ball slot.
#pragma once

#include "engine/anim/skeleton_bone_node.h"
#include "game/combat/hitbox.h"
#include "game/enemies/enemy_base.h"

namespace kel {

class Enemy1108 : public EnemyBase {
 public:
  static constexpr double kTurnSpeed = 5.0;  // rad/s
  static constexpr double kTurn = eng::kTau;

  Enemy1108();
  static std::unique_ptr<Enemy> build();
  void on_ready() override;
  void animate_fire() override;
  void animate_fire_end();
  void animate_warning_start() override;
  void animate_warning_end() override;
  void destroy() override;
  void _process(double delta) override;

  bool swinging() const { return swinging_; }
  double turned_angle() const { return turned_; }
  eng::SkeletonBoneNode* handle() const { return handle_.get(); }
  eng::SkeletonSprite* weapon_sprite() const { return weapon_.get(); }
  Hitbox* weapon_hitbox() const { return ball_.get(); }

 private:
  eng::NodeRef<eng::SkeletonBoneNode> handle_;
  eng::NodeRef<eng::SkeletonSprite> weapon_;
  eng::NodeRef<eng::SkeletonSlotNode> slot_;
  eng::NodeRef<Hitbox> ball_;
  eng::SkeletonSprite* angry_ = nullptr;
  double turned_ = 0.0;
  bool swinging_ = false;
};

}  // namespace kel
