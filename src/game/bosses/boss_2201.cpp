/*
 * Assembles a mid boss from behaviour tree leaves and implements those leaves: a dash series, a
 * punch ring, falling blocks, a jump and the pacing of its repeats. A leaf that takes time sets
 * itself up on its first tick, answers RUNNING while timers and later ticks carry the move on, and
 * reports SUCCESS on the tick after it has finished. The dash series and the jump both take over
 * the boss's stun, knockback, movement lock, retarget timer and impact hitbox; their end_dash()
 * methods give these back, so anything new taken at the start must be released there.
 */
#include "game/bosses/boss_2201.h"

#include <algorithm>

#include "engine/bt/behavior_tree.h"
#include "engine/camera/camera_host.h"
#include "engine/core/scene_tree.h"
#include "engine/core/rng.h"
#include "engine/core/timer.h"
#include "game/bosses/boss_scene.h"
#include "game/bosses/droped_block.h"
#include "game/bosses/punch_effect.h"
#include "game/combat/challenge_service.h"
#include "game/combat/combat_context.h"
#include "game/core/constant.h"
#include "game/core/effect_service.h"
#include "game/core/services.h"
#include "game/enemies/behaviors/common/leaves.h"

namespace kel {

namespace {

using S = eng::BtStatus;
namespace TRACK = Constant::TRACK;
Boss* boss_of(eng::Node* actor) { return static_cast<Boss*>(actor); }

}  // namespace

Boss2201::Boss2201() : Boss("Boss2201", Tier::mid) {
  auto* root = behavior_tree_node()->make_root<eng::SelectorComposite>("Root");
  auto* rage = root->make_child<eng::SequenceComposite>("Rage");
  rage->make_child<CheckRage>();
  rage->make_child<MidRageAction>(1.2);
  auto* main = root->make_child<eng::SequenceComposite>("Main");
  main->make_child<ChargeAction2201>();
  main->make_child<Punch2201>();
  main->make_child<DropBlock>(4, 6, false);
  // LoopJump2201 receives a pointer to this leaf and rewrites its cooldown, so the wait has to be
  // created first. It stands before the jump in the sequence, so a value written after a jump
  // applies to the next round.
  auto* wait = main->make_child<Cooldown>(2);
  main->make_child<CheckJump2201>();
  main->make_child<JumpAction2201>();
  main->make_child<LoopJump2201>(wait);
}

std::unique_ptr<Enemy> Boss2201::build() {
  BossSceneDef def{.id = kId,
                     .style = {.fill = eng::Color::hex(0xd9b36c), .outline = eng::Color::hex(0x4a3208),
                               .outline_shape = EnemyStyle::Outline::hexagon, .radius = 62},
                     .body = {.body_radius = 46, .hurt_radius = 60},
                     .impact_radius = 64};
  def.anims = base_boss_anims();
  // The 0.6 s of this clip equals run_up_ms in ChargeAction2201, so the two should change
  // together.
  def.anims.push_back({"attack_01_run", 0.6, {}, "bob"});
  def.anims.push_back({"attack_01_Impact", 0.3, {}, "pulse"});
  def.anims.push_back({"jump_up", 0.4, {}, "grow"});
  def.anims.push_back({"jump_down", 0.13, {}, "fall"});
  return build_boss<Boss2201>(def);
}

void Boss2201::after_entry() {
  arm_impact_hitbox();
  eng::NodeRef<Boss> self(this);
  // The node reference lets the callback do nothing if the boss is gone before the 3 s are over.
  after_ms(3000.0, [self] {
    if (Boss* b = self.get()) b->set_tree_enabled(true);
  });
}

// --- dash series

void ChargeAction2201::begin_dash(Boss& b) {
  b.start_impact();
  b.increase_move_speed(2);
  b.set_animation("attack_01_run", false, TRACK::BASE);
  // This direction serves only the run-up and the telegraph line. The callback below aims again
  // 600 ms later, so the dash goes where the hero stands then and can leave the drawn line.
  const eng::Vec2 dir = b.aim_position.direction_to(b.player_point());
  b._current_movement = dir;
  b.telegraph = {.shape = Telegraph::Shape::line, .dir = dir};
  Boss* raw = &b;
  after_ms(run_up_ms, [this, raw] {
    dashing_ = true;
    start_ = raw->global_position();
    dash_started_ = Boss::now_ms();
    raw->increase_move_speed(5);
    raw->_move_locked = true;
    if (eng::Timer* t = raw->retarget_timer()) t->set_paused(true);
    raw->ignore_agent_target = true;
    raw->set_animation("attack_01_Impact", true, TRACK::BASE);
    raw->move_now(raw->aim_position.direction_to(raw->player_point()));
  });
}

void ChargeAction2201::end_dash(Boss& b) {
  dashing_ = false;
  ++done_;
  ++count_;
  // With action_count at 3, the counter reads 1 and 2 after the first two dashes, which each start
  // another, and 3 after the third, which falls through to the release below. Until then the boss
  // stays immune to stun and knockback, also during the run-ups between dashes.
  if (count_ < (b.blackboard().get<bool>(Boss::kRage, false) ? rage_action_count : action_count)) {
    begin_dash(b);
    return;
  }
  count_ = 0;
  started = false;
  finished = true;
  b.can_stun = true;
  if (eng::Timer* t = b.retarget_timer()) t->set_paused(false);
  b.ignore_agent_target = false;
  b._move_locked = false;
  b._knockback_locked = false;
  b.resume_move_speed();
  b.telegraph.shape = Telegraph::Shape::none;
  b.state_change();
  b.stop_impact();
}

eng::BtStatus ChargeAction2201::tick(eng::Node* actor, eng::Blackboard&) {
  Boss* b = boss_of(actor);
  if (finished) {
    finished = false;
    return S::SUCCESS;
  }
  if (!started) {
    started = true;
    b->can_stun = false;
    b->_knockback_locked = true;
    b->attack_label = "charge_action";
    begin_dash(*b);
    return S::RUNNING;
  }
  if (!dashing_) return S::RUNNING;
  if (b->global_position().distance_squared_to(start_) >= max_move_distance * max_move_distance ||
      Boss::now_ms() - dash_started_ >= max_dash_seconds * 1000.0) {
    end_dash(*b);
    return S::RUNNING;
  }
  // The wall that ended the last dash is remembered because the boss may still be touching it when
  // the next dash starts, which would end that dash at once. Touching nothing, or something else,
  // forgets it, so a later return to the same wall counts again.
  std::optional<eng::KinematicCollision2D> c = b->get_last_slide_collision();
  eng::Node* collider = c ? c->get_collider() : nullptr;
  if (!collider) {
    last_wall_ = {};
  } else if (collider != last_wall_.get()) {
    last_wall_ = {};
    if (bump_kind(collider, false) == BumpKind::wall) {
      last_wall_ = eng::NodeRef<eng::Node>(collider);
      if (eng::SceneTree* t = b->tree()) eng::shake_cameras(*t, ScreenShake::kCollisionShake);
      end_dash(*b);
    }
  }
  return S::RUNNING;
}

// --- jump check

eng::BtStatus CheckJump2201::tick(eng::Node* actor, eng::Blackboard&) {
  Boss* b = boss_of(actor);
  // RUNNING instead of FAILURE holds the sequence at this leaf; a FAILURE would end the round
  // without its jump. At exactly 500 px the boss still waits.
  return b->global_position().distance_to(b->player_point()) > attack_range_limit ? S::SUCCESS : S::RUNNING;
}

// --- jump

eng::Vec2 JumpAction2201::landing_point(eng::Vec2 from, eng::Vec2 aim) {
  // The landing point lies on the boss's side of the hero. From x = 0, an aim point of (600, 300)
  // gives (400, 100), and (-600, 300) gives (-400, 100). Equal x values take the second branch and
  // land to the right.
  return aim + (aim.x > from.x ? eng::Vec2{-200, -200} : eng::Vec2{200, -200});
}

eng::BtStatus JumpAction2201::tick(eng::Node* actor, eng::Blackboard&) {
  Boss* b = boss_of(actor);
  const double delta = behavior_tree() ? behavior_tree()->tick_delta() : 1.0 / 60.0;
  if (finished) {
    reset_flags();
    return S::SUCCESS;
  }
  if (!started) {
    started = true;
    falling_ = false;
    b->start_impact();
    b->can_stun = false;
    b->_knockback_locked = true;
    b->_state_locked = true;
    b->set_animation("jump_up", false, TRACK::ATTACK1);
    // While airborne the body is moved by fly() alone; start_dash() switches the boss's own
    // physics step on again.
    b->set_physics_process(false);
    start_ = b->global_position();
    landing_ = landing_point(start_, b->player_aim_point());
    // Flight time is measured on clock_, which fly() advances at 1.5 times delta. A landing point
    // 900 px away gives flight_ = 0.9, which passes in about 0.6 s.
    flight_ = landing_.distance_to(start_) / speed;
    control_ = {landing_.x, start_.y};
    clock_ = 0.0;
    flying_ = true;
    b->attack_label = "jump";
    b->telegraph = {.shape = Telegraph::Shape::marks, .points = {landing_}};
    return S::RUNNING;
  }
  if (flying_) {
    fly(*b, delta);
    return S::RUNNING;
  }
  if (dashing_) {
    const bool near = b->global_position().distance_squared_to(aim_) <= landing_precision * landing_precision;
    const bool far = b->global_position().distance_squared_to(start_) >= jump_distance * jump_distance;
    // A dash held short by a body ends on time.
    const bool late = Boss::now_ms() - dash_started_ >= max_dash_seconds * 1000.0;
    if (near || far || late) end_dash(*b);
  }
  return S::RUNNING;
}

void JumpAction2201::fly(Boss& b, double delta) {
  if (clock_ >= flight_) {
    clock_ = 0.0;
    flying_ = false;
    start_dash(b);
    return;
  }
  clock_ += 1.5 * delta;
  if (!falling_ && flight_ - clock_ <= 0.13) {
    falling_ = true;
    b.set_animation("jump_down", false, TRACK::ATTACK1);
  }
  const double f = flight_ > 0 ? std::clamp(clock_ / flight_, 0.0, 1.0) : 1.0;
  // A quadratic Bezier curve made of nested lerps. The control point has the landing's x and the
  // start's y, so the path leaves sideways and arrives vertically. From (0, 0) to (400, 100), f =
  // 0.5 gives (300, 25).
  const eng::Vec2 point = start_.lerp(control_, f).lerp(control_.lerp(landing_, f), f);
  if (delta > 0) {
    // The velocity is whatever reaches the curve point within this step, so a step shortened by a
    // collision is made up in the next one. A zero delta is skipped because it is the divisor.
    b.set_velocity((point - b.global_position()) / delta);
    b.move_and_slide(delta);
  }
}

void JumpAction2201::start_dash(Boss& b) {
  dashing_ = true;
  dash_started_ = Boss::now_ms();
  // start_ changes meaning here from take-off point to dash origin, so jump_distance is measured
  // from the landing. aim_ stays fixed during the dash even if the hero moves.
  start_ = b.global_position();
  aim_ = b.player_aim_point();
  b.increase_move_speed(impact_speed_ratio);
  b._move_locked = true;
  if (eng::Timer* t = b.retarget_timer()) t->set_paused(true);
  b.set_physics_process(true);
  b._state_locked = false;
  b.ignore_agent_target = true;
  b.set_animation("attack_01_Impact", true, TRACK::BASE);
  b.move_now(b.aim_position.direction_to(b.player_point()));
}

void JumpAction2201::end_dash(Boss& b) {
  dashing_ = false;
  finished = true;
  b.stop_impact();
  b.can_stun = true;
  if (eng::Timer* t = b.retarget_timer()) t->set_paused(false);
  b.ignore_agent_target = false;
  b._move_locked = false;
  b._knockback_locked = false;
  b.resume_move_speed();
  b.set_empty_animation(TRACK::ATTACK1);
  b.telegraph.shape = Telegraph::Shape::none;
  b.state_change();
}

// --- loop jump

LoopJump2201::LoopJump2201(Cooldown* wait) : eng::ActionLeaf("loop_jump"), wait_(wait) {
  if (wait_) usual_ = wait_->cooldown;
}

eng::BtStatus LoopJump2201::tick(eng::Node*, eng::Blackboard&) {
  if (!wait_) return S::SUCCESS;
  // Starting from a usual wait of 2, ticks one to three leave the cooldown at 1, and the fourth
  // restores 2 and clears the count, so the cycle repeats every four jumps.
  if (count_ < jump_count) {
    ++count_;
    wait_->cooldown = 1;
  } else {
    wait_->cooldown = usual_;
    count_ = 0;
  }
  return S::SUCCESS;
}

// --- blocks

eng::BtStatus DropBlock::tick(eng::Node* actor, eng::Blackboard& bb) {
  Boss* b = boss_of(actor);
  const int count = bb.get<bool>(Boss::kRage, false) ? rage_drop_count : drop_count;
  eng::NodeRef<Boss> ref(b);
  // The leaf only schedules the blocks and succeeds at once, so the sequence moves on while they
  // are still falling. Four blocks come at 0, 200, 400 and 600 ms; each callback checks the boss
  // again, and those due after its death drop nothing.
  for (int i = 0; i < count; ++i) {
    after_ms(i * 200.0, [ref, this] {
      Boss* x = ref.get();
      if (!x || x->is_destroyed) return;
      auto block = std::make_unique<DropedBlock>();
      block->set_position(at_player ? x->player_point() : random_play_point());
      if (DropedBlock* d = add_effect(std::move(block), false)) d->setup(x);
    });
  }
  return S::SUCCESS;
}

// --- rage ring

eng::BtStatus Punch2201::tick(eng::Node* actor, eng::Blackboard& bb) {
  Boss* b = boss_of(actor);
  if (!bb.get<bool>(Boss::kRage, false)) return S::SUCCESS;
  const eng::Vec2 base = b->global_position().direction_to(b->player_aim_point());
  // The waves are 45 degrees apart, and the eighth has turned the full 360, so it flies straight
  // at the hero's aim point.
  for (int i = 1; i <= 8; ++i) send_punch(*b, base.rotated(eng::deg_to_rad(i * 45.0)), true);
  return S::SUCCESS;
}

}  // namespace kel
