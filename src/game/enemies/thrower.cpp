/*
 * Keeps two kinds of thrower in a loop of attack, release and timed restart. on_ready starts the
 * first attack, the release books the next on a ThrowClock, and the clock's callback calls
 * start_fire again. The frame-animated kind runs its attack as a task that holds the state lock
 * until "attack" has finished; the skeletal kind only starts a track and leaves the release to the
 * "fire" event.
 */
#include "game/enemies/thrower.h"

#include "engine/anim/animation_player.h"
#include "game/core/constant.h"
#include "game/core/gd.h"

namespace kel {

// --- ThrowClock

void ThrowClock::schedule(Enemy& owner, double interval_s, std::function<void()> fn) {
  Gd* g = gd_if_any();
  if (!g) return;
  // Drops a throw still pending, so one clock never holds two.
  cancel();
  id_ = g->timer.set_timeout(interval_s * 1000.0, &owner, [this, fn = std::move(fn)] {
    // Cleared before fn runs: if fn schedules again, clearing afterwards would wipe the new id,
    // and cancel could no longer find that timer.
    id_ = 0;
    fn();
  });
}

void ThrowClock::cancel() {
  if (id_ == 0) return;
  if (Gd* g = gd_if_any()) g->timer.clear_timeout(id_);
  id_ = 0;
}

namespace {

// One thrown projectile as every thrower sets it up.
void throw_at(Enemy& self, const ThrowDesc& desc, eng::Vec2 from, eng::Vec2 dir) {
  fire_enemy_shot(&self, {.path = desc.path,
                          .dir = dir,
                          .pos = from,
                          .range = desc.explosion_distance,
                          .speed = desc.bullet_speed,
                          .scale = desc.scale,
                          .damage_value = self.damage_value});
}

}  // namespace

// --- FrameThrower

FrameThrower::FrameThrower(std::string name, ThrowDesc s) : EnemyFrame(std::move(name)), desc(std::move(s)) {}

void FrameThrower::add_fire_position() {
  fire_position_ = make_child<eng::Node2D>("FirePosition");
  fire_position_->set_position({kFireOffset, -50});
}

void FrameThrower::on_ready() {
  // Read once, before any throw mirrors the node, so later mirroring always starts from the
  // unmirrored offset.
  if (fire_position_) fire_offset_x = fire_position_->position().x;
  EnemyFrame::on_ready();
  // The first throw takes the entrance's place on the frame player; the entrance goes on
  // when it has played.
  start_fire();
}

void FrameThrower::start_fire() {
  if (is_destroyed || !action_player()) return;
  start(throw_task());
}

eng::Task<> FrameThrower::throw_task() {
  attacking = true;
  // Locked, so that a stagger cannot cut the throw short (its end is awaited below).
  _state_locked = true;
  eng::AnimationPlayer* p = action_player();
  p->play("attack");
  set_physics_process(false);
  while (true) {
    // Other animations may finish on the same player; their names are ignored and the wait goes
    // on.
    std::string done = co_await eng::wait_for(p->animation_finished);
    if (done == "attack") break;
  }
  // A thrower destroyed during the throw keeps its physics off and its state locked, and does not
  // change state.
  if (is_destroyed) co_return;
  set_physics_process(true);
  _state_locked = false;
  attacking = false;
  state_change();
}

void FrameThrower::_handle_attack_anim() {
  if (is_destroyed) return;
  eng::Vec2 from = global_position();
  if (fire_position_) {
    // Computed from the stored offset, not the current x, so repeated throws do not flip it back
    // and forth: with an offset of -60, a scale of 1 gives -60 and a scale of -1 gives 60.
    fire_position_->set_position({skeleton_scale() * fire_offset_x, fire_position_->position().y});
    from = fire_position_->global_position();
  }
  release(from);
  // Booked even when release found no aim point, so a missed throw does not end the loop. The
  // interval counts from the release, not from the end of the animation.
  clock_.schedule(*this, attack_interval, [this] { start_fire(); });
}

void FrameThrower::release(eng::Vec2 from) {
  const std::optional<eng::Vec2> aim = player_aim();
  if (!aim) return;
  throw_at(*this, desc, from, from.direction_to(*aim));
}

void FrameThrower::destroy() {
  clock_.cancel();
  EnemyFrame::destroy();
}

// --- SkeletalThrower

SkeletalThrower::SkeletalThrower(std::string name, ThrowDesc s) : EnemyBase(std::move(name)), desc(std::move(s)) {}

void SkeletalThrower::on_ready() {
  EnemyBase::on_ready();
  start_fire();
  if (eng::SkeletonSprite* s = skeleton()) {
    s->animation_event.connect(this, [this](eng::TrackEntryRef e, std::string ev) { _handle_fire(e, ev); });
  }
}

void SkeletalThrower::start_fire() {
  if (is_destroyed) return;
  set_animation("attack", false, Constant::TRACK::ATTACK1);
}

void SkeletalThrower::_handle_fire(const eng::TrackEntryRef&, const std::string& event) {
  // The death animation clears the tracks; an attack that was still playing then must not
  // release one last throw.
  if (event != "fire" || is_destroyed) return;
  // on_fire has to lead to schedule_next, since nothing else here starts another attack after the
  // first.
  on_fire();
}

eng::Vec2 SkeletalThrower::weapon_point() const {
  eng::SkeletonSprite* s = skeleton();
  return s && s->find_bone("weapon") ? s->bone_global_position("weapon") : global_position();
}

void SkeletalThrower::throw_one(eng::Vec2 dir) { throw_at(*this, desc, weapon_point(), dir); }

void SkeletalThrower::schedule_next() {
  clock_.schedule(*this, attack_interval, [this] { start_fire(); });
}

void SkeletalThrower::destroy() {
  clock_.cancel();
  EnemyBase::destroy();
}

}  // namespace kel
