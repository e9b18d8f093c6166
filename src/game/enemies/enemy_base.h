// The two entry variants of the enemy base. `EnemyBase` (skeletal monsters) enters
// inactive, plays "appear" once and then runs; it also keeps its entry speed and move
// logic so that special moves can swap them and put them back. `EnemyFrame` does the same
// with its frame player ("appear", then "run") for monsters drawn as frame animations.
// While a monster enters, its body hitbox is already armed: touching it hurts.
#pragma once

#include <memory>
#include <string>

#include "game/enemies/enemy.h"

namespace kel {

class EnemyBase : public Enemy {
 public:
  explicit EnemyBase(std::string name = "Enemy");
  ~EnemyBase() override;

  double _const_speed = 0.0;
  // The move logic the monster entered with, kept while a special move uses another.
  MovingLogic* _move_logic = nullptr;

  void on_ready() override;
  // Movement unlocked and the entry logic back in place.
  void resume_movement();
  void resume_move_speed() { const_speed = _const_speed; }
  // The entry speed times val (does not compound).
  void increase_move_speed(double val) { const_speed = _const_speed * val; }
  // Puts another logic in place for a special move (the entry one is kept aside).
  void swap_movement(std::unique_ptr<MovingLogic> logic);
  bool entering() const { return entering_; }

 protected:
  // The base's readying and the entry speed and logic, without the entrance.
  void ready_base();
  // Inactive while the entrance runs; active once it is over.
  void enter();
  virtual eng::Task<> entrance();
  bool entering_ = false;

 private:
  std::unique_ptr<MovingLogic> kept_logic_;
};

class EnemyFrame : public EnemyBase {
 public:
  explicit EnemyFrame(std::string name = "Enemy");

  bool can_attack = true;

  void on_ready() override;
  // Plays an animation on the frame player (loop and track are the animation's own); with
  // lock_once the idle/run switch waits until it has finished.
  eng::TrackEntryRef set_animation(const std::string& animation_name, bool loop = true, int track_id = 0) override;
  void set_frame_animation(const std::string& animation_name, bool lock_once);
  // Called from the method track of the "attack" animation at the moment it strikes.
  virtual void _handle_attack_anim() {}

 protected:
  eng::Task<> entrance() override;
  eng::Task<> release_lock(std::string animation);
};

}  // namespace kel
