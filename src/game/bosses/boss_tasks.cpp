/*
 * Runs the steps that several bosses share, as leaves that the boss's tree ticks again and again.
 * Short leaves answer at once; MoveToPoint and AimLock start on one tick, wait for a flag set by a
 * timeout or by arrival, and restore the boss on a later tick. Time stamps and speeds pass between
 * leaves through the blackboard, while locks and animations are set on the Boss directly. Since a
 * leaf is reused, its started and finished flags must be cleared before SUCCESS, or the next run
 * would inherit them.
 */
#include "game/bosses/boss_tasks.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/anim/animation_player.h"
#include "engine/core/rng.h"
#include "engine/core/timer.h"
#include "engine/nav/navigation_agent_2d.h"
#include "engine/physics/collision_object_2d.h"
#include "game/bosses/boss.h"
#include "game/core/constant.h"
#include "game/core/gd.h"

namespace kel {

namespace {

// Unchecked cast: these leaves may only sit in the tree of a Boss.
Boss* boss_of(eng::Node* actor) { return static_cast<Boss*>(actor); }

// Only the name is lowered, so the word must be given in lower case: "wall" is found in
// "NorthWall".
bool name_has(const std::string& name, const char* word) {
  std::string low = name;
  std::transform(low.begin(), low.end(), low.begin(), [](unsigned char c) { return std::tolower(c); });
  return low.find(word) != std::string::npos;
}

}  // namespace

BumpKind bump_kind(const eng::Node* collider, bool barrels) {
  if (!collider) return BumpKind::none;
  if (name_has(collider->name(), "wall")) return BumpKind::wall;
  if (barrels && name_has(collider->name(), "barrel")) return BumpKind::barrel;
  return BumpKind::none;
}

// --- BossTask

int64_t BossTask::after_ms(double ms, std::function<void()> fn) {
  // Without a hub fn never runs, and the 0 returned is the id that cancel() takes as nothing
  // pending.
  Gd* g = gd_if_any();
  return g ? g->timer.set_timeout(ms, this, std::move(fn)) : 0;
}

void BossTask::cancel(int64_t& id) {
  if (id == 0) return;
  if (Gd* g = gd_if_any()) g->timer.clear_timeout(id);
  id = 0;
}

eng::BtStatus BossTask::restart() {
  if (restart_node) restart_node->restart();
  return eng::BtStatus::RUNNING;
}

// --- rage checks

eng::BtStatus CheckRage::tick(eng::Node* actor, eng::Blackboard&) {
  // answered_ is never set back, so the branch behind this check opens once in the life of the
  // leaf.
  if (answered_ || !boss_of(actor)->raged) return eng::BtStatus::FAILURE;
  answered_ = true;
  return eng::BtStatus::SUCCESS;
}

eng::BtStatus CheckRageThreshold::tick(eng::Node* actor, eng::Blackboard&) {
  Boss* b = boss_of(actor);
  // A maximum of 0 or less never counts as rage. The threshold itself does: with 0.4, a ratio of
  // 0.4 succeeds and 0.41 fails.
  if (answered_ || b->max_hp() <= 0 || b->hp_ratio() > threshold) return eng::BtStatus::FAILURE;
  answered_ = true;
  return eng::BtStatus::SUCCESS;
}

// --- randomised cooldown

RandomCooldown::RandomCooldown(std::string key, int cd, int range)
    : eng::ConditionLeaf("has_cooldown"), cooldown_key(std::move(key)), cooldown(cd), cooldown_range(range) {
  draw();
}

void RandomCooldown::draw() {
  // With 13 and 3 this gives 13 to 16 whole seconds; a negative range counts as 0.
  current_ = cooldown + static_cast<int>(eng::global_rng().randi_range(0, std::max(0, cooldown_range)));
}

eng::BtStatus RandomCooldown::tick(eng::Node*, eng::Blackboard& bb) {
  const double now = Boss::now_ms();
  double stamp = bb.get<double>(cooldown_key, 0.0);
  // 0 stands for no stamp, so the first tick starts the wait instead of passing at once.
  if (stamp == 0.0) {
    stamp = now;
    bb.set(cooldown_key, now);
  }
  if (now - stamp > current_ * 1000.0) {
    // The next wait is drawn now but the stamp stays old: until a task such as DoneStamp writes
    // the key, later ticks can succeed again.
    draw();
    return eng::BtStatus::SUCCESS;
  }
  return eng::BtStatus::FAILURE;
}

// --- done stamp

DoneStamp::DoneStamp(std::string name, std::string k, std::function<void(Boss&)> extra)
    : BossTask(std::move(name)), key(std::move(k)), extra_(std::move(extra)) {}

eng::BtStatus DoneStamp::tick(eng::Node* actor, eng::Blackboard& bb) {
  if (extra_) extra_(*boss_of(actor));
  bb.set(key, Boss::now_ms());
  return eng::BtStatus::SUCCESS;
}

// --- mid rage

eng::BtStatus MidRageAction::tick(eng::Node* actor, eng::Blackboard& bb) {
  Boss* b = boss_of(actor);
  // Counted from the entry speed on the board when it is there, so the ratio does not pile up on
  // earlier speed-ups: 155 x 1.5 = 232.5 becomes 232.
  const double speed = std::floor(bb.get<double>(Boss::kOriginSpeed, b->const_speed) * rage_speed_ratio);
  b->const_speed = speed;
  b->_const_speed = speed;
  b->update_max_speed(speed);
  bb.set(Boss::kConstSpeed, speed);
  bb.set(Boss::kRage, true);
  if (eng::AnimationPlayer* a = b->effect_animation()) a->play("rage");
  return eng::BtStatus::SUCCESS;
}

// --- move to a point

void PointLogic::before_movement() {
  // A finished path counts as arrival even when the body stands outside the precision.
  if (parent && parent->navigation_agent() && parent->navigation_agent()->is_navigation_finished()) arrived = true;
}

eng::Vec2 PointLogic::get_movement() {
  if (!parent) return {};
  if (vectors_approx_equal(parent->global_position(), target, EQUALITY_PRECISION)) {
    arrived = true;
    return {};
  }
  return target - parent->global_position();
}

MoveToPoint::MoveToPoint(std::string name, Target t, double ratio, bool lock_kb)
    : BossTask(std::move(name)), target(t), speed_ratio(ratio), lock_knockback(lock_kb) {}

eng::BtStatus MoveToPoint::tick(eng::Node* actor, eng::Blackboard&) {
  Boss* b = boss_of(actor);
  if (!started) {
    started = true;
    finished = false;
    const eng::Vec2 point = target == Target::room_center ? b->room_center() : b->home_point;
    auto logic = std::make_unique<PointLogic>(point);
    // The boss takes ownership on the next line; this raw pointer is kept to read `arrived` and is
    // dropped when the walk ends.
    logic_ = logic.get();
    b->use_move_logic(std::move(logic));
    if (logic_) logic_->pause_timer();
    if (eng::Timer* t = b->retarget_timer()) t->set_paused(true);
    b->auto_navigation = false;
    b->do_not_modify_velocity = true;
    b->_move_locked = false;
    if (lock_knockback) b->_knockback_locked = true;
    b->increase_move_speed(speed_ratio);
    b->update_target_position(point);
    b->attack_label = name();
    limit_ = after_ms(max_seconds * 1000.0, [this] { finished = true; });
    return eng::BtStatus::RUNNING;
  }
  if (!finished && !(logic_ && logic_->arrived) && !b->is_destroyed) return eng::BtStatus::RUNNING;
  if (!finished) {
    // Arrived (or dead): the next tick restores the boss.
    finished = true;
    return eng::BtStatus::RUNNING;
  }
  // After an early arrival the limit is still pending: reached at 2 s of 6, it would fire 4 s
  // later and cut short the next walk.
  cancel(limit_);
  reset_flags();
  // A dead boss gets neither its walk nor its retarget timer back.
  if (b->is_destroyed) return eng::BtStatus::SUCCESS;
  if (eng::Timer* t = b->retarget_timer()) t->set_paused(false);
  b->resume_move_speed();
  logic_ = nullptr;
  if (resume_on_arrival) {
    b->auto_navigation = true;
    b->do_not_modify_velocity = false;
    b->stand();
    b->resume_movement();
  } else {
    b->stand();
  }
  return eng::BtStatus::SUCCESS;
}

// --- aim lock

AimLock::AimLock(std::string p, bool kb) : BossTask("lock_target"), pose(std::move(p)), lock_knockback(kb) {}

eng::BtStatus AimLock::tick(eng::Node* actor, eng::Blackboard&) {
  Boss* b = boss_of(actor);
  if (!started) {
    started = true;
    finished = false;
    if (lock_knockback) b->_knockback_locked = true;
    b->lock_target(true);
    b->attack_label = "lock_target";
    b->telegraph.shape = Telegraph::Shape::line;
    if (!pose.empty()) b->set_animation(pose, true, Constant::TRACK::POSE1);
    eng::AnimationPlayer* a = b->boss_parts().indicator_animation;
    const double len = a && a->has_animation("warning") ? a->get_animation("warning")->length() : 1.0;
    // Needs no cancel: its firing is the only thing that finishes this task, so nothing is pending
    // when the task ends.
    after_ms(len * 1000.0, [this] { finished = true; });
    return eng::BtStatus::RUNNING;
  }
  if (!finished) return eng::BtStatus::RUNNING;
  reset_flags();
  if (lock_knockback) b->_knockback_locked = false;
  b->lock_target(false);
  b->telegraph.shape = Telegraph::Shape::none;
  if (!pose.empty()) b->set_empty_animation(Constant::TRACK::POSE1);
  return eng::BtStatus::SUCCESS;
}

}  // namespace kel
