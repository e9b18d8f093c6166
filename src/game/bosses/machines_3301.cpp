/*
 * Builds the four machines of boss 3301 and runs their attacks. Three of them repeat a sequence of
 * tasks that ends in a cooldown; the excavator bucket is driven by its warning attack while its
 * tree stays RUNNING. Tasks in a sequence depend on what the earlier ones leave behind: the aim
 * leaves a direction on the machine, and the bump leaves a wall normal on the blackboard. Nothing
 * attacks before entry() has switched the tree on. The wrecking ball is a projectile of its own,
 * tied to its machine by references that turn null when a node is gone.
 */
#include "game/bosses/machines_3301.h"

#include <cmath>

#include "engine/bt/behavior_tree.h"
#include "engine/camera/camera_host.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "game/bosses/boss_2201.h"
#include "game/bosses/boss_scene.h"
#include "game/bosses/boss_shots.h"
#include "game/combat/hurtbox.h"
#include "game/core/constant.h"
#include "game/core/effect_service.h"
#include "game/core/services.h"
#include "game/enemies/behaviors/attack_logic.h"
#include "game/enemies/behaviors/common/leaves.h"

namespace kel {

namespace {

using S = eng::BtStatus;
namespace TRACK = Constant::TRACK;
// Unchecked cast: the leaves that use it may only sit in the tree of a Machine3301.
Machine3301* machine_of(eng::Node* actor) { return static_cast<Machine3301*>(actor); }
// Written when the crane hook's bump ends and read by the splash that follows it.
const eng::BlackboardKey kBumpNormal{"bump_normal"};
constexpr double kHookRange = 9999.0;

BossSceneDef machine_def(std::int64_t id, uint32_t fill, EnemyStyle::Outline shape) {
  BossSceneDef def{.id = id,
                     .style = {.fill = eng::Color::hex(fill), .outline = eng::Color::hex(0x202020),
                               .outline_shape = shape, .radius = 56},
                     .body = {.body_radius = 42, .hurt_radius = 56},
                     .warning_seconds = 1.0};
  def.anims = base_boss_anims();
  def.anims.push_back({"appear", 0.8, {}, "grow"});
  // The tasks below time themselves against this animation: the smash takes its length from the
  // track, while the ball's throw has a fixed delay just short of these 1.2 s.
  def.anims.push_back({"attack", 1.2, {}, "pulse"});
  return def;
}

// The excavator bucket swings while the hero is near.
class ExcavatorBucket : public Machine3301 {
 public:
  ExcavatorBucket() : Machine3301("ExcavatorBucket") { attack_logic = std::make_unique<WarningAttack>(); }
  // The swing loops, so it goes on until animate_warning_end() empties the track.
  void animate_warning_start() override {
    set_animation("attack", true, TRACK::ATTACK1);
    attack_label = "attack";
  }
  void animate_warning_end() override {
    set_empty_animation(TRACK::ATTACK1);
    attack_label.clear();
  }
};

// The pile driver knocks the cameras when it smashes.
class PileDriver : public Machine3301 {
 public:
  PileDriver() : Machine3301("PileDriver") {}
};

}  // namespace

Machine3301::Machine3301(std::string name) : Boss(std::move(name), Tier::mid) { has_lock = false; }

// Keeps the machine inactive through "appear" and start_delay, and starts the tree only after
// both. The knockback lock set here is not lifted at the end of the entry.
eng::Task<> Machine3301::entry() {
  _knockback_locked = true;
  set_active(false);
  entering_ = true;
  write_entry_speeds();
  // Without a track there is no length to wait for, and the machine goes straight on to idle.
  if (eng::TrackEntryRef e = set_animation("appear", false, 0)) co_await wait_seconds(e->animation_end());
  set_animation("idle", true, TRACK::RUN);
  co_await wait_seconds(start_delay);
  entering_ = false;
  entered_ = true;
  set_tree_enabled(true);
  set_active(true);
}

void Machine3301::destroy() {
  // Death can come in the middle of a task that has changed the movement, so it is resumed before
  // the base class takes over.
  resume_movement();
  Boss::destroy();
}

void Machine3301::on_died() {
  // A ball still in flight goes with its machine; the reference gives null when the ball has
  // already ended.
  if (eng::Node* b = ball.get()) b->queue_free();
}

// The order matters: AimLock fixes lock_target_dir, CraneHookBump dashes along it and stores the
// normal, HookSplatBullet fans out around that normal, and only then does the hook walk home.
std::unique_ptr<Enemy> build_crane_hook() {
  auto m = build_boss<Machine3301>(machine_def(33011, 0xf2c14e, EnemyStyle::Outline::diamond));
  auto* seq = m->behavior_tree_node()->make_root<eng::SequenceComposite>("Cycle");
  seq->make_child<AimLock>("", false);
  seq->make_child<CraneHookBump>();
  seq->make_child<HookSplatBullet>();
  auto* home = seq->make_child<MoveToPoint>("hook_reposition", MoveToPoint::Target::home, 1.0, false);
  // The hook takes up its usual walk again during the cooldown instead of standing at its home
  // point.
  home->resume_on_arrival = true;
  seq->make_child<Cooldown>(1);
  return m;
}

// The block drops only after the whole smash animation, since the sequence moves on when
// SmashFloor answers SUCCESS.
std::unique_ptr<Enemy> build_pile_driver() {
  auto m = build_boss<PileDriver>(machine_def(33012, 0xa0522d, EnemyStyle::Outline::square));
  auto* seq = m->behavior_tree_node()->make_root<eng::SequenceComposite>("Cycle");
  seq->make_child<SmashFloor>();
  seq->make_child<DropBlock>(4, 4, true);
  seq->make_child<Cooldown>(3);
  return m;
}

std::unique_ptr<Enemy> build_excavator_bucket() {
  auto m = build_boss<ExcavatorBucket>(machine_def(33013, 0xe07b39, EnemyStyle::Outline::hexagon));
  // Driven by its warning attack logic; the tree only waits.
  m->behavior_tree_node()->make_root<FollowForever>();
  return m;
}

std::unique_ptr<Enemy> build_wrecking_ball() {
  auto m = build_boss<Machine3301>(machine_def(33014, 0x708090, EnemyStyle::Outline::double_ring));
  m->set_name("WreckingBall");
  // BallBump finds this node by its name and throws from it; under another name the throw would
  // start from the machine's own position.
  auto* anchor = m->make_child<eng::Node2D>("BallAnchor");
  anchor->set_position({0, -60});
  auto* seq = m->behavior_tree_node()->make_root<eng::SequenceComposite>("Cycle");
  seq->make_child<BallBump>();
  seq->make_child<Cooldown>(2);
  return m;
}

// --- crane hook

void CraneHookBump::end(Boss& b, eng::Blackboard& bb, eng::Vec2 normal) {
  // Only marks the end: the tick that called this still answers RUNNING, and the next one answers
  // SUCCESS. Everything the start of the bump locked or paused is given back here, so a change
  // made there needs its counterpart in this method.
  finished = true;
  b.can_stun = true;
  if (eng::Timer* t = b.retarget_timer()) t->set_paused(false);
  b.ignore_agent_target = false;
  b.resume_move_speed();
  b._knockback_locked = false;
  b.stand();
  b.telegraph.shape = Telegraph::Shape::none;
  if (Services* s = services_if_any()) s->effect().camera_shakes(60, 1, 10, 4, 0.1);
  bb.set(kBumpNormal, normal);
}

eng::BtStatus CraneHookBump::tick(eng::Node* actor, eng::Blackboard& bb) {
  Machine3301* m = machine_of(actor);
  // Checked before the start, or a finished bump would go on looking for a wall and end a second
  // time.
  if (finished) {
    reset_flags();
    return S::SUCCESS;
  }
  if (!started) {
    started = true;
    start_ = m->global_position();
    // Start point and time are taken once per run; the two limits below measure from them.
    started_at_ = Boss::now_ms();
    m->can_stun = false;
    m->_knockback_locked = true;
    m->increase_move_speed(5);
    m->move_now(m->lock_target_dir);
    if (eng::Timer* t = m->retarget_timer()) t->set_paused(true);
    m->ignore_agent_target = true;
    m->attack_label = "crane_hook_bump";
    m->telegraph = {.shape = Telegraph::Shape::line, .dir = m->lock_target_dir};
  }
  std::optional<eng::KinematicCollision2D> c = m->get_last_slide_collision();
  // Barrels are not asked for, so hitting one does not end the dash. It ends at a wall, after
  // max_distance, or after max_seconds, which also frees a hook held in place by something that is
  // not a wall.
  if (c && bump_kind(c->get_collider(), false) == BumpKind::wall) {
    end(*m, bb, c->normal);
  } else if (m->global_position().distance_to(start_) >= max_distance ||
             Boss::now_ms() - started_at_ >= max_seconds * 1000.0) {
    // No wall in reach: splash back the way it came.
    end(*m, bb, -m->lock_target_dir);
  }
  return S::RUNNING;
}

std::array<double, 4> HookSplatBullet::angles(double a) {
  // Four angles one ANGLE_DELTA apart, centred on a, with none on a itself: a step of 20 around 0
  // would give -10, -30, 10 and 30.
  return {a - ANGLE_DELTA * 0.5, a - ANGLE_DELTA * 1.5, a + ANGLE_DELTA * 0.5, a + ANGLE_DELTA * 1.5};
}

eng::BtStatus HookSplatBullet::tick(eng::Node* actor, eng::Blackboard& bb) {
  Machine3301* m = machine_of(actor);
  if (!started) {
    started = true;
    // The normal points away from the wall, so the hooks fly back into the room: a floor-side wall
    // with normal (0, -1) gives -90 degrees. Without a stored normal the fan is centred on 0, to
    // the right.
    const double a = bb.has(kBumpNormal) ? eng::rad_to_deg(bb.get<eng::Vec2>(kBumpNormal, {}).angle()) : 0.0;
    for (double deg : angles(a)) {
      launch_shot({.scene = shot_scene::hook,
                   .actor = m,
                   .direction = eng::Vec2{1, 0}.rotated(eng::deg_to_rad(deg)),
                   .position = m->aim_position,
                   .range = kHookRange,
                   .kind = DamageEventType::ENEMY_BULLET_DAMAGE});
    }
    // The task holds the sequence for 1 s after the throw, so the walk home starts later than the
    // hooks.
    after_ms(1000.0, [this] { finished = true; });
    return S::RUNNING;
  }
  if (!finished) return S::RUNNING;
  reset_flags();
  return S::SUCCESS;
}

// --- pile driver

eng::BtStatus SmashFloor::tick(eng::Node* actor, eng::Blackboard&) {
  Machine3301* m = machine_of(actor);
  if (!started) {
    started = true;
    m->attack_label = "smash_floor";
    eng::TrackEntryRef e = m->set_animation("attack", false, TRACK::ATTACK1);
    // Without a track the smash still runs its course, timed as 1 s.
    const double len = e ? e->animation_end() : 1.0;
    // The smash lands at its middle: the cameras knock then.
    after_ms(len * 500.0, [m] {
      if (eng::SceneTree* t = m->tree()) eng::shake_cameras(*t, ScreenShake::kCollisionShake);
    });
    after_ms(len * 1000.0, [this, m] {
      finished = true;
      m->set_empty_animation(TRACK::ATTACK1);
    });
    return S::RUNNING;
  }
  if (!finished) return S::RUNNING;
  reset_flags();
  m->attack_label.clear();
  return S::SUCCESS;
}

// --- wrecking ball

void BallBump::ball_back(Boss& b) {
  // Reached from the ball's own end or from the time limit. finished is set before the check for
  // death so that the task can end in either case, and the cancel keeps the limit from firing into
  // a later run.
  finished = true;
  cancel(limit_);
  if (b.is_destroyed) return;
  // Undoes the switch-off made at the throw; without it the machine could not be hurt after its
  // first ball.
  if (b.hurtbox()) b.hurtbox()->set_disabled(false);
  b.set_empty_animation(TRACK::ATTACK1);
  b.set_animation("idle", false, TRACK::BASE);
  b.attack_label.clear();
}

eng::BtStatus BallBump::tick(eng::Node* actor, eng::Blackboard&) {
  Machine3301* m = machine_of(actor);
  if (!started) {
    started = true;
    m->attack_label = "ball_bump";
    m->set_animation("attack", false, TRACK::ATTACK1);
    // The ball leaves 1.12 s into the attack animation. A machine that died in the meantime throws
    // nothing and the task just finishes.
    after_ms(1120.0, [this, m] {
      if (m->is_destroyed) {
        finished = true;
        return;
      }
      if (m->hurtbox()) m->hurtbox()->set_disabled(true);
      eng::Node* anchor = m->get_node("BallAnchor");
      // The anchor sits at y -60, so for an unrotated, unscaled machine the ball starts 83 below
      // its position (-60 + 143).
      const eng::Vec2 from =
          (anchor ? static_cast<eng::Node2D*>(anchor)->global_position() : m->global_position()) + eng::Vec2{0, 143};
      // The ball is a separate node and may end after the machine or this task is gone, so its
      // callback holds references and does nothing unless both still exist.
      eng::NodeRef<Boss> ref(m);
      eng::NodeRef<BallBump> self(this);
      eng::Node* ball = launch_shot({.scene = shot_scene::ball,
                                     .actor = m,
                                     .direction = from.direction_to(m->player_aim_point()),
                                     .position = from,
                                     .range = kHookRange,
                                     .kind = DamageEventType::ENEMY_BULLET_DAMAGE,
                                     .on_end =
                                         [self, ref](eng::Vec2) {
                                           BallBump* t = self.get();
                                           if (Boss* x = ref.get(); t && x) t->ball_back(*x);
                                         },
                                     .return_after = duration});
      ball_ = eng::NodeRef<eng::Node>(ball);
      m->ball = ball_;
      // Runs even when no ball was thrown or its end is never reported, so the cycle cannot stay
      // stuck with the hurtbox off. The ball is told to return after `duration`; return_grace is
      // the time it has to get back.
      limit_ = after_ms((duration + return_grace) * 1000.0, [this, m] { ball_back(*m); });
    });
    return S::RUNNING;
  }
  if (!finished) return S::RUNNING;
  reset_flags();
  return S::SUCCESS;
}

}  // namespace kel
