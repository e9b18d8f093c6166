/*
 * Runs the entrance and lets special moves borrow the movement. ready_base records the entry speed
 * and logic, and enter() keeps the monster inactive until the virtual entrance() finishes.
 * swap_movement and resume_movement pass the entry logic between move_logic and kept_logic_, which
 * is why the raw _move_logic pointer stays good during a swap. EnemyFrame replaces the skeleton's
 * animations with those of its frame player.
 */
#include "game/enemies/enemy_base.h"

#include "engine/anim/animation_player.h"
#include "game/enemies/behaviors/moving_logic.h"

namespace kel {

// --- EnemyBase

EnemyBase::EnemyBase(std::string name) : Enemy(std::move(name)) {}
EnemyBase::~EnemyBase() = default;

void EnemyBase::ready_base() {
  Enemy::on_ready();
  _const_speed = const_speed;
  _move_logic = move_logic.get();
}

void EnemyBase::on_ready() {
  ready_base();
  enter();
}

void EnemyBase::enter() {
  set_active(false);
  entering_ = true;
  start(entrance());
}

eng::Task<> EnemyBase::entrance() {
  co_await appear_then_run();
  entering_ = false;
  set_active(true);
}

void EnemyBase::swap_movement(std::unique_ptr<MovingLogic> logic) {
  if (!logic) return;
  // Only the entry logic is put aside. On a second swap before resuming, kept_logic_ is already
  // filled, so the first temporary logic is simply replaced.
  if (!kept_logic_ && move_logic.get() == _move_logic) {
    kept_logic_ = std::move(move_logic);
  }
  logic->init(this);
  move_logic = std::move(logic);
}

void EnemyBase::resume_movement() {
  _move_locked = false;
  if (kept_logic_) {
    if (move_logic) move_logic->destroy();
    // The move leaves kept_logic_ empty, so the next swap can put the entry logic aside again; it
    // returns as it was, without a new init.
    move_logic = std::move(kept_logic_);
  }
}

// --- EnemyFrame

EnemyFrame::EnemyFrame(std::string name) : EnemyBase(std::move(name)) { use_frames = true; }

void EnemyFrame::on_ready() {
  if (eng::SkeletonSprite* s = skeleton()) s->set_visible(false);
  ready_base();
  enter();
}

eng::Task<> EnemyFrame::entrance() {
  eng::AnimationPlayer* p = action_player();
  if (p && p->has_animation("appear")) {
    p->play("appear");
    co_await eng::wait_for(p->animation_finished);
  }
  if (p) p->play("run");
  entering_ = false;
  set_active(true);
}

eng::TrackEntryRef EnemyFrame::set_animation(const std::string& animation_name, bool, int) {
  // Passes lock_once as false, so a plain animation change also lifts a state lock still in force.
  set_frame_animation(animation_name, false);
  return nullptr;
}

void EnemyFrame::set_frame_animation(const std::string& animation_name, bool lock_once) {
  if (is_destroyed) return;
  _state_locked = lock_once;
  eng::AnimationPlayer* p = action_player();
  if (!p) return;
  p->play(animation_name);
  if (lock_once) start(release_lock(animation_name));
}

eng::Task<> EnemyFrame::release_lock(std::string animation) {
  eng::AnimationPlayer* p = action_player();
  if (!p) co_return;
  // The signal reports any animation that ends, so the loop waits for the right name: a lock on
  // "attack" is not released by the end of "hurt".
  while (true) {
    std::string done = co_await eng::wait_for(p->animation_finished);
    if (done == animation) break;
  }
  _state_locked = false;
}

}  // namespace kel
