/*
 * Builds a final boss that wanders between random points and breaks off for a barrage of bones or
 * a series of sprints, with one rage change. The tree tries rage, sprint, barrage and wandering in
 * that order, and each attack stamps its finishing time on the blackboard for its own cooldown
 * check. The blackboard also holds the rage flag and the base speed: the sprint derives its speed
 * from that base and returns to it, and rage raises the base itself, so the two changes do not
 * undo each other. Movement while wandering comes from a logic object handed to the boss.
 */
#include "game/bosses/boss_3007.h"

#include "engine/anim/animation_player.h"
#include "engine/bt/behavior_tree.h"
#include "engine/core/rng.h"
#include "engine/physics/collision_object_2d.h"
#include "game/bosses/boss_scene.h"
#include "game/bosses/boss_shots.h"
#include "game/combat/hitbox.h"
#include "game/core/constant.h"
#include "game/enemies/behaviors/common/leaves.h"

namespace kel {

namespace {

using S = eng::BtStatus;
Boss3007* boss_of(eng::Node* actor) { return static_cast<Boss3007*>(actor); }
// These names must match the strings given to HasCooldown in the constructor, since the attacks
// write their stamps under them.
const eng::BlackboardKey kBarrage{"barrage"};
const eng::BlackboardKey kSprint{"sprint"};

}  // namespace

Boss3007::Boss3007() : Boss("Boss3007", Tier::final) {
  has_lock = false;
  bar_floored = true;
  // The wander steers it between attacks; the navigation path would only chase the hero.
  auto_navigation = false;
  muzzles[0] = make_child<eng::Node2D>("MuzzlSlotL");
  muzzles[0]->set_position({-60, -60});
  muzzles[1] = make_child<eng::Node2D>("MuzzlSlotR");
  muzzles[1]->set_position({60, -60});
  fire_position = make_child<eng::Node2D>("FirePosition");
  fire_position->set_position({0, -50});
  // Order is priority: when both cooldowns are over, the sprint goes before the barrage. The
  // wander always succeeds, so it must stay last or the branches after it would never be reached.
  auto* root = behavior_tree_node()->make_root<eng::SelectorComposite>("Root");
  auto* rage = root->make_child<eng::SequenceComposite>("Rage");
  rage->make_child<CheckRageThreshold>(0.4);
  rage->make_child<RageAction3007>();
  auto* sprint = root->make_child<eng::SequenceComposite>("Sprint");
  sprint->make_child<HasCooldown>("sprint", 10.0);
  sprint->make_child<SprintAttack3007>();
  auto* barrage = root->make_child<eng::SequenceComposite>("Barrage");
  barrage->make_child<HasCooldown>("barrage", 10.0);
  barrage->make_child<BarrageAttack3007>();
  root->make_child<RandomMove3007>();
}

std::unique_ptr<Enemy> Boss3007::build() {
  BossSceneDef def{.id = kId,
                     .style = {.fill = eng::Color::hex(0xe8e0c8), .outline = eng::Color::hex(0x5a4a2a),
                               .outline_shape = EnemyStyle::Outline::dashed, .radius = 70},
                     .body = {.body_radius = 50, .hurt_radius = 66}};
  def.anims = base_boss_anims();
  // The barrage loops this clip, so at normal speed its "fire" events come at 0.25, 0.75, 1.25 s
  // and so on.
  def.anims.push_back({"attack_01", 0.5, {{"fire", 0.25}}});
  def.anims.push_back({"attack_02", 0.8});
  return build_boss<Boss3007>(def);
}

eng::Task<> Boss3007::entry() {
  open_boss_bar();
  set_position(room_center() - eng::Vec2{0, 700});
  write_entry_speeds();
  // The body shape stays off until the entrance is over, so nothing blocks the way in from 700 px
  // above the room's centre. The tree is enabled last, which keeps attacks out of the entrance.
  if (body_shape()) body_shape()->set_disabled(true);
  entering_ = true;
  // It stays hurtable and keeps walking while it appears.
  co_await appear_then_run();
  if (body_shape()) body_shape()->set_disabled(false);
  entering_ = false;
  entered_ = true;
  show_boss_bar();
  set_tree_enabled(true);
}

void Boss3007::fire(int index, std::optional<eng::Vec2> pos) {
  // An index other than 0 or 1 falls back to the left muzzle. A given pos moves only the starting
  // point; the direction is still taken from the muzzle to the hero.
  eng::Node2D* m = muzzles[index < 0 || index > 1 ? 0 : index];
  const eng::Vec2 from = m ? m->global_position() : global_position();
  launch_shot({.scene = shot_scene::bone,
               .actor = this,
               .direction = from.direction_to(player_point()),
               .position = pos.value_or(from),
               .range = kBoneRange,
               .kind = DamageEventType::ENEMY_BULLET_DAMAGE});
}

void Boss3007::fire_with_dir(eng::Vec2 dir, eng::Vec2 pos) {
  launch_shot({.scene = shot_scene::bone, .actor = this, .direction = dir, .position = pos, .range = kBoneRange});
}

// --- barrage

void BarrageAttack3007::on_fire(Boss3007& b, eng::Blackboard& bb) {
  ++events_seen_;
  b.look_target();
  eng::NodeRef<Boss3007> ref(&b);
  eng::Blackboard* board = &bb;
  double volley_at = 0.0;
  for (int v = 0; v < attack_round; ++v) {
    // The step grows with v, so volleys start at 0, 1, 3 and 6 times round_time_interval, not at
    // even gaps. Each "fire" event schedules a full set of attack_round volleys.
    volley_at += v * round_time_interval;
    double pair_at = 0.0;
    // The pairs of a volley: how many is read when the volley starts.
    after_ms(volley_at * 1000.0, [this, ref, board, pair_at]() mutable {
      if (!ref.get()) return;
      const int n = board->get<bool>(Boss::kRage, false) ? round_bullet_rage : round_bullet;
      for (int p = 0; p < n; ++p) {
        pair_at += p * pair_interval;
        after_ms(pair_at * 1000.0, [ref] {
          if (Boss3007* x = ref.get(); x && !x->is_destroyed) {
            x->fire(0);
            x->fire(1);
          }
        });
      }
    });
  }
  // The attack ends by events counted, not by time: after attack_round of them the look lock and
  // the looping clip are released and no further event is heard.
  if (events_seen_ >= attack_round) {
    finished = true;
    b._look_locked = false;
    b.set_empty_animation(1);
    events_.disconnect();
  }
}

eng::BtStatus BarrageAttack3007::tick(eng::Node* actor, eng::Blackboard& bb) {
  Boss3007* b = boss_of(actor);
  if (!started) {
    started = true;
    events_seen_ = 0;
    b->_look_locked = true;
    b->look_target();
    b->set_animation("attack_01", true, 1);
    b->attack_label = "barrage";
    eng::Vec2 l = b->player_point();
    b->telegraph = {.shape = Telegraph::Shape::fan, .points = {l}};
    eng::Blackboard* board = &bb;
    if (eng::SkeletonSprite* s = b->skeleton()) {
      events_ = s->animation_event.connect(this, [this, b, board](eng::TrackEntryRef, std::string name) {
        if (name == "fire") on_fire(*b, *board);
      });
    }
    return S::RUNNING;
  }
  if (!finished) return S::RUNNING;
  reset_flags();
  b->telegraph.shape = Telegraph::Shape::none;
  // Stamped on the finishing tick, so the barrage's own length does not use up its cooldown.
  bb.set(kBarrage, Boss::now_ms());
  return S::SUCCESS;
}

// --- sprint

void SprintAttack3007::next_run(Boss3007& b, eng::Blackboard& bb) {
  // Each call ends the previous run and starts the next. With a maximum of 3, the first three
  // calls start runs and the fourth lands here to restore the boss.
  if (runs_ >= sprint_max_count) {
    runs_ = 0;
    sprinting_ = false;
    finished = true;
    b.can_stun = true;
    b._move_locked = false;
    b._knockback_locked = false;
    // The base speed is read from the blackboard rather than divided back out of the tripled one,
    // so a speed raised by rage is kept.
    b.const_speed = bb.get<double>(Boss::kConstSpeed, b.const_speed);
    if (eng::SkeletonSprite* s = b.skeleton()) {
      if (eng::TrackEntryRef e = s->get_current(0)) e->set_time_scale(1.0);
    }
    b.telegraph.shape = Telegraph::Shape::none;
    b.state_change();
    bb.set(kSprint, Boss::now_ms());
    return;
  }
  ++runs_;
  run_started_ = Boss::now_ms();
  const eng::Vec2 dir = b.global_position().direction_to(b.player_point());
  b.move_now(dir);
  b.telegraph = {.shape = Telegraph::Shape::line, .dir = dir};
}

void SprintAttack3007::ring(Boss3007& b, eng::Blackboard& bb) {
  // Each ring schedules the next, and this check is what stops the chain: when the sprint is over,
  // the pending timer returns here without a new one.
  if (!sprinting_) return;
  ++rings_;
  const eng::Vec2 from = b.fire_position ? b.fire_position->global_position() : b.global_position();
  // The ring is laid out from straight up, not from the hero. With fire_count at 8 the bones would
  // be 45 degrees apart, the last one pointing up. Rage is read again after each ring, so it
  // changes the very next wait.
  for (int i = 1; i <= fire_count; ++i) b.fire_with_dir(eng::Vec2{0, -1}.rotated(eng::deg_to_rad(i * 360.0 / fire_count)), from);
  const double wait = bb.get<bool>(Boss::kRage, false) ? fire_interval_rage : fire_interval;
  eng::Blackboard* board = &bb;
  after_ms(wait * 1000.0, [this, &b, board] { ring(b, *board); });
}

eng::BtStatus SprintAttack3007::tick(eng::Node* actor, eng::Blackboard& bb) {
  Boss3007* b = boss_of(actor);
  if (finished) {
    reset_flags();
    return S::SUCCESS;
  }
  if (!started) {
    started = true;
    sprinting_ = true;
    touching_ = false;
    b->can_stun = false;
    b->_knockback_locked = true;
    if (eng::TrackEntryRef e = b->set_animation("run", true, 0)) e->set_time_scale(2.0);
    b->const_speed = bb.get<double>(Boss::kConstSpeed, b->const_speed) * 3.0;
    b->attack_label = "sprint";
    next_run(*b, bb);
    ring(*b, bb);
  }
  // A wall ends a run; the wall it ended at counts again only once the boss is free of it.
  std::optional<eng::KinematicCollision2D> c = b->get_last_slide_collision();
  const bool wall = c && bump_kind(c->get_collider(), false) == BumpKind::wall;
  // Contact is cleared as soon as no wall is touched, so hitting the same wall again ends a run.
  // The time limit applies even during contact, so a boss pressed against a wall still gets its
  // next run.
  if (!wall) touching_ = false;
  const bool late = Boss::now_ms() - run_started_ >= max_run_seconds * 1000.0;
  if ((wall && !touching_) || late) {
    touching_ = wall;
    next_run(*b, bb);
  }
  return S::RUNNING;
}

// --- wander

eng::Vec2 RandomMoveLogic::get_movement() {
  if (!parent) return {};
  // A new target is drawn only when there is none or the old one has been reached. The bounds are
  // cut to whole numbers first, so 100.7 counts as 100.
  if (!target || vectors_approx_equal(parent->global_position(), *target, EQUALITY_PRECISION)) {
    eng::Rng& r = eng::global_rng();
    target = eng::Vec2{static_cast<double>(r.randi_range(static_cast<int64_t>(parent->_min_pos.x),
                                                         static_cast<int64_t>(parent->_max_pos.x))),
                       static_cast<double>(r.randi_range(static_cast<int64_t>(parent->_min_pos.y),
                                                         static_cast<int64_t>(parent->_max_pos.y)))};
  }
  // The result is the whole remaining offset, not a unit vector: from (100, 100) to (400, 500) it
  // is (300, 400).
  return *target - parent->global_position();
}

eng::BtStatus RandomMove3007::tick(eng::Node* actor, eng::Blackboard&) {
  Boss3007* b = boss_of(actor);
  // The boss owns the logic; logic_ only serves to recognise it. If something else has replaced
  // it, a new one is installed, otherwise the current target is kept from tick to tick.
  if (!logic_ || b->move_logic.get() != logic_) {
    auto l = std::make_unique<RandomMoveLogic>();
    l->init(b);
    logic_ = l.get();
    b->move_logic = std::move(l);
  }
  b->attack_label.clear();
  // Succeeding at once lets the tree try the attacks again on a later pass, while the logic goes
  // on steering the boss.
  return S::SUCCESS;
}

// --- rage

eng::BtStatus RageAction3007::tick(eng::Node* actor, eng::Blackboard& bb) {
  Boss3007* b = boss_of(actor);
  if (!started) {
    started = true;
    b->stand();
    if (b->hitbox()) b->hitbox()->set_disabled(true);
    b->set_focus_priority(25);
    b->attack_label = "rage";
    state_ = b->state_changed.connect(
        this, [b](Enemy::State) { b->set_animation("attack_02", false, 0); }, eng::CONNECT_ONE_SHOT);
    eng::Blackboard* board = &bb;
    after_ms(1000.0, [this, b, board] {
      b->_move_locked = false;
      finished = true;
      b->set_focus_priority(0);
      const double speed = board->get<double>(Boss::kConstSpeed, b->const_speed) * rage_speed_ratio;
      b->const_speed = speed;
      // The raised speed goes to the blackboard as well as the boss, because the sprint reads its
      // base there. With a ratio of 1.5, a base of 100 would become 150 and a sprint would run at
      // 450.
      board->set(Boss::kConstSpeed, speed);
      // The flag is set only after the 1 s wind-up, so bones fired before that still follow the
      // calm counts and intervals.
      board->set(Boss::kRage, true);
      if (eng::AnimationPlayer* a = b->effect_animation()) a->play("rage");
    });
    return S::RUNNING;
  }
  if (!finished) return S::RUNNING;
  reset_flags();
  return S::SUCCESS;
}

}  // namespace kel
