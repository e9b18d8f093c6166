/*
 * Builds a mid boss and the attack leaves of its tree, which tries rage first, then a charge
 * followed by a pound, then punches with a pause. An attack leaf starts its animation and timers
 * on its first tick and answers RUNNING; callbacks or later ticks mark it finished, and a
 * following tick reports SUCCESS. The charge leaves several locks on the boss that only the end of
 * the pound lifts, so the two must stay in this order within one sequence.
 */
#include "game/bosses/boss_2101.h"

#include "engine/bt/behavior_tree.h"
#include "engine/core/timer.h"
#include "game/bosses/boss_scene.h"
#include "game/enemies/behaviors/moving_logic.h"
#include "game/bosses/punch_effect.h"
#include "game/core/constant.h"
#include "game/enemies/behaviors/common/leaves.h"

namespace kel {

namespace {

using S = eng::BtStatus;
namespace TRACK = Constant::TRACK;
// Unchecked cast: these leaves may only be put in the tree of a Boss.
Boss* boss_of(eng::Node* actor) { return static_cast<Boss*>(actor); }

// Starts the animation and gives its end in seconds. Without a track entry that is 0, and a timer
// built on it gets no delay.
double end_of(Boss& b, const char* anim, int track, bool loop = false) {
  eng::TrackEntryRef e = b.set_animation(anim, loop, track);
  return e ? e->animation_end() : 0.0;
}

}  // namespace

const eng::BlackboardKey CheckAttack2101::kFireTime{"fire_time"};

Boss2101::Boss2101() : Boss("Boss2101", Tier::mid) {
  // The order of the children is their priority: punches come up when neither the rage nor the
  // charge takes the turn.
  auto* root = behavior_tree_node()->make_root<eng::SelectorComposite>("Root");
  auto* rage = root->make_child<eng::SequenceComposite>("Rage");
  rage->make_child<CheckRage>();
  rage->make_child<MidRageAction>(1.1);
  auto* charge = root->make_child<eng::SequenceComposite>("Charge");
  charge->make_child<CheckAttack2101>();
  charge->make_child<Charge2101>();
  charge->make_child<Pound2101>();
  auto* punch = root->make_child<eng::SequenceComposite>("Punch");
  punch->make_child<Punch2101>();
  punch->make_child<Cooldown>(2);
}

std::unique_ptr<Enemy> Boss2101::build() {
  BossSceneDef def{.id = kId,
                     .style = {.fill = eng::Color::hex(0xc0603a), .outline = eng::Color::hex(0x3a1204),
                               .outline_shape = EnemyStyle::Outline::spikes, .radius = 60},
                     .body = {.body_radius = 44, .hurt_radius = 58},
                     .warning_seconds = 1.5};
  def.anims = base_boss_anims();
  def.anims.push_back({"xuli2", 0.8});
  def.anims.push_back({"chongci", 0.4, {}, "bob"});
  def.anims.push_back({"attack2", 0.9, {{"fire", 0.45}}});
  def.anims.push_back({"xuli1", 0.6});
  // Three strikes in one swing: a punch ends at its third.
  def.anims.push_back({"attack1", 0.3, {{"fire", 0.05}, {"fire", 0.15}, {"fire", 0.25}}});
  return build_boss<Boss2101>(def);
}

// --- check_attack

eng::BtStatus CheckAttack2101::tick(eng::Node* actor, eng::Blackboard& bb) {
  Boss* b = boss_of(actor);
  const double now = Boss::now_ms();
  // On the first check the cooldown counts as over, so distance alone decides. That check also
  // stamps the time: with a cooldown of 5 s and a first check at 20000 ms out of range, the next
  // success needs more than 25000 ms.
  double last = -cooldown * 1000.0;
  if (bb.has(kFireTime)) {
    last = bb.get<double>(kFireTime, 0.0);
  } else {
    bb.set(kFireTime, now);
  }
  const bool near = b->global_position().distance_to(b->player_point()) < attack_range;
  return now - last > cooldown * 1000.0 && near ? S::SUCCESS : S::FAILURE;
}

// --- charge

eng::BtStatus Charge2101::tick(eng::Node* actor, eng::Blackboard& bb) {
  Boss* b = boss_of(actor);
  // end_run() sets this during a tick that still answers RUNNING, so the sequence moves on to the
  // pound one tick later.
  if (finished) {
    finished = false;
    return S::SUCCESS;
  }
  if (!started) {
    started = true;
    b->can_stun = false;
    b->_knockback_locked = true;
    b->increase_move_speed(2);
    b->stand();
    if (eng::Timer* t = b->retarget_timer()) t->set_paused(true);
    b->_state_locked = true;
    b->ignore_agent_target = true;
    b->attack_label = "charge";
    b->telegraph = {.shape = Telegraph::Shape::line, .dir = b->global_position().direction_to(b->player_point())};
    const double wind = end_of(*b, "xuli2", TRACK::BASE);
    after_ms(wind * 1000.0, [this, b] {
      run_ = true;
      start_ = b->global_position();
      run_started_ = Boss::now_ms();
      b->increase_move_speed(5);
      // The direction is taken when the wind-up ends and then kept, so the run is a straight line
      // that the hero can sidestep.
      b->move_now(b->global_position().direction_to(b->player_point()));
      b->set_animation("chongci", true, TRACK::BASE);
    });
    return S::RUNNING;
  }
  if (run_) {
    // The run ends at its full distance, at a wall or at the time limit, whichever comes first.
    // Bumps of another kind do not stop it, and the time limit covers a boss that is held in
    // place.
    const bool far = b->global_position().distance_squared_to(start_) >= max_move_distance * max_move_distance;
    std::optional<eng::KinematicCollision2D> c = b->get_last_slide_collision();
    const bool wall = c && bump_kind(c->get_collider(), false) == BumpKind::wall;
    const bool late = Boss::now_ms() - run_started_ >= max_seconds * 1000.0;
    if (far || wall || late) end_run(*b, bb);
  }
  return S::RUNNING;
}

// Lifts only the state lock. The stun and knockback locks, the paused retarget timer and the
// raised speed stay for the pound to undo.
void Charge2101::end_run(Boss& b, eng::Blackboard& bb) {
  run_ = false;
  started = false;
  finished = true;
  b._state_locked = false;
  b._current_movement = {};
  b.set_velocity({});
  b.telegraph.shape = Telegraph::Shape::none;
  // Stamped at the end of the run, so the cooldown does not include the charge itself.
  bb.set(CheckAttack2101::kFireTime, Boss::now_ms());
  b.state_change();
}

// --- pound

eng::BtStatus Pound2101::tick(eng::Node* actor, eng::Blackboard& bb) {
  Boss* b = boss_of(actor);
  if (!started) {
    started = true;
    b->can_stun = false;
    b->attack_label = "pound";
    b->telegraph = {.shape = Telegraph::Shape::ring, .radius = 260};
    eng::Blackboard* board = &bb;
    if (eng::SkeletonSprite* s = b->skeleton()) {
      // Connected before the animation starts, so its event cannot be missed. The event's name is
      // not looked at: any event of the skeleton sends a ring while this is connected.
      events_ = s->animation_event.connect(this, [this, b, board](eng::TrackEntryRef, std::string) {
        const int count = board->get<bool>(Boss::kRage, false) ? 8 : 4;
        const eng::Vec2 base = b->global_position().direction_to(b->player_aim_point());
        // Four punches stand 90 degrees apart and eight, in rage, 45; the last one, at 360, flies
        // straight at the player.
        for (int i = 1; i <= count; ++i) send_punch(*b, base.rotated(eng::deg_to_rad(i * 360.0 / count)), true);
        ++rings_;
      });
    }
    const double len = end_of(*b, "attack2", TRACK::ATTACK1);
    // The end hangs on the animation's length and not on its event, so the pound also finishes
    // when no ring was sent.
    after_ms(len * 1000.0, [this] { finished = true; });
    return S::RUNNING;
  }
  if (!finished) return S::RUNNING;
  reset_flags();
  // From here on the boss gets back what the charge took: stuns, free movement, retargeting, its
  // normal speed and knockback.
  b->can_stun = true;
  b->_move_locked = false;
  if (eng::Timer* t = b->retarget_timer()) t->set_paused(false);
  b->ignore_agent_target = false;
  b->resume_move_speed();
  b->_knockback_locked = false;
  b->set_empty_animation(TRACK::ATTACK1);
  b->telegraph.shape = Telegraph::Shape::none;
  // Left connected, it would turn the strikes of the next punch into rings as well.
  events_.disconnect();
  return S::SUCCESS;
}

// --- punch

void Punch2101::swing(Boss& b) {
  // Stretches the 0.3 s swing to `attack_interval`: at 0.6 s the scale is 0.5 and the strikes fall
  // at 0.1, 0.3 and 0.5 s.
  if (eng::TrackEntryRef e = b.set_animation("attack1", false, TRACK::ATTACK1)) e->set_time_scale(0.3 / attack_interval);
}

eng::BtStatus Punch2101::tick(eng::Node* actor, eng::Blackboard& bb) {
  Boss* b = boss_of(actor);
  if (!started) {
    started = true;
    b->can_stun = false;
    b->lock_target(true);
    b->attack_label = "punch";
    b->telegraph.shape = Telegraph::Shape::line;
    eng::Blackboard* board = &bb;
    if (eng::SkeletonSprite* s = b->skeleton()) {
      events_ = s->animation_event.connect(this, [this, b, board](eng::TrackEntryRef, std::string) {
        // Aimed anew at each strike, so the punches follow the player even after the lock is
        // released.
        const eng::Vec2 aim = b->global_position().direction_to(b->player_aim_point());
        if (board->get<bool>(Boss::kRage, false)) {
          for (double deg : {-45.0, 0.0, 45.0}) send_punch(*b, aim.rotated(eng::deg_to_rad(deg)), false);
        } else {
          send_punch(*b, aim, false);
        }
        // Strikes are counted across both swings: if the second swing cuts the first off after
        // two, its own first strike ends the punch.
        if (++events_seen_ >= 3) {
          events_seen_ = 0;
          finished = true;
        }
      });
    }
    const double wind = end_of(*b, "xuli1", TRACK::ATTACK1);
    // Both run even when the punch has ended by then.
    eng::NodeRef<Boss> ref(b);
    after_ms(wind * 1000.0, [this, ref] {
      if (Boss* x = ref.get()) swing(*x);
    });
    after_ms(stop_lock_time * 1000.0, [this, ref] {
      if (Boss* x = ref.get()) {
        x->lock_target(false);
        swing(*x);
      }
    });
    return S::RUNNING;
  }
  if (!finished) return S::RUNNING;
  reset_flags();
  b->can_stun = true;
  b->set_empty_animation(TRACK::ATTACK1);
  b->telegraph.shape = Telegraph::Shape::none;
  // A swing started by a timer that is still pending now throws nothing, unless a new punch is
  // listening by then.
  events_.disconnect();
  return S::SUCCESS;
}

}  // namespace kel
