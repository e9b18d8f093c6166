/*
 * Builds a mid boss that throws grenades, implements its two throwing leaves and replaces the
 * usual death with a timed row of explosions. The fan throw is driven by animation events: each
 * event launches a volley and schedules the other hand's clip, until a timer ends the attack. The
 * giant throw picks its points first, marks them, and launches at those same points when its
 * wind-up is over. Grenades carry a callback for their burst, which looks the boss up again and
 * reads its rage at that moment, so a burst can differ from what applied when it was thrown.
 */
#include "game/bosses/boss_2301.h"

#include <memory>

#include "engine/bt/behavior_tree.h"

#include "engine/core/rng.h"
#include "engine/ecs/entity_registry.h"
#include "game/bosses/boss_scene.h"
#include "game/bosses/boss_shots.h"
#include "game/bosses/warning_mark.h"
#include "game/combat/challenge_service.h"
#include "game/combat/combat_context.h"
#include "game/combat/explosion.h"
#include "game/core/constant.h"
#include "game/core/gd.h"
#include "game/enemies/behaviors/common/leaves.h"

namespace kel {

namespace {

using S = eng::BtStatus;
namespace TRACK = Constant::TRACK;
Boss2301* boss_of(eng::Node* actor) { return static_cast<Boss2301*>(actor); }

bool raging(Boss& b) { return b.blackboard().get<bool>(Boss::kRage, false); }

// A grenade that fans sparkles where it bursts while the boss rages.
BossShot grenade(Boss& b, eng::Vec2 from, eng::Vec2 dir, double range, double speed) {
  // The shot may outlive the boss, so the callback holds a node reference and skips the sparkles
  // once the boss is gone.
  eng::NodeRef<Boss> ref(&b);
  return {.scene = shot_scene::hand_grenade,
          .actor = &b,
          .direction = dir,
          .position = from,
          .range = range,
          .kind = DamageEventType::ENEMY_BULLET_DAMAGE,
          .speed = speed,
          .on_end = [ref](eng::Vec2 at) {
            if (Boss* x = ref.get(); x && raging(*x)) sparkle_fan(*x, at);
          }};
}

}  // namespace

void sparkle_fan(Boss& boss, eng::Vec2 at, int count, double range) {
  const eng::Vec2 base = at.direction_to(boss.player_aim_point());
  // With count 6 the turns are 60, 120 and so on up to 360 degrees. A count of zero launches
  // nothing and never reaches the division.
  for (int i = 1; i <= count; ++i) {
    launch_shot({.scene = shot_scene::sparkle,
                 .actor = &boss,
                 .direction = base.rotated(eng::deg_to_rad(i * 360.0 / count)),
                 .position = at,
                 .range = range,
                 .kind = DamageEventType::ENEMY_BULLET_DAMAGE,
                 .deferred = true});
  }
}

Boss2301::Boss2301() : Boss("Boss2301", Tier::mid) {
  left_hand = make_child<eng::Node2D>("LeftHand");
  left_hand->set_position({-55, -70});
  right_hand = make_child<eng::Node2D>("RightHand");
  right_hand->set_position({55, -70});
  auto* root = behavior_tree_node()->make_root<eng::SelectorComposite>("Root");
  auto* rage = root->make_child<eng::SequenceComposite>("Rage");
  rage->make_child<CheckRage>();
  rage->make_child<MidRageAction>(1.3);
  auto* attack = root->make_child<eng::SequenceComposite>("Attack");
  // HasCooldown and DoneStamp are tied together only by this key string, so both must use the same
  // one. The stamp comes last in the sequence, after both throws.
  attack->make_child<HasCooldown>("AttackCooldown", 3.0);
  attack->make_child<ThrowAttack2301>();
  attack->make_child<ThrowGiant2301>();
  attack->make_child<DoneStamp>("action_done", "AttackCooldown");
}

std::unique_ptr<Enemy> Boss2301::build() {
  BossSceneDef def{.id = kId,
                     .style = {.fill = eng::Color::hex(0x6b8e3a), .outline = eng::Color::hex(0x1e2a06),
                               .outline_shape = EnemyStyle::Outline::double_ring, .radius = 60},
                     .body = {.body_radius = 44, .hurt_radius = 58}};
  def.anims = base_boss_anims();
  // The event names choose the hand: volley() uses the right one for "right_fire" and the left for
  // any other name.
  def.anims.push_back({"left_attack", 0.6, {{"fire", 0.3}}});
  def.anims.push_back({"right_attack", 0.6, {{"right_fire", 0.3}}});
  def.anims.push_back({"xuli", 1.2});
  return build_boss<Boss2301>(def);
}

// --- death chain

void Boss2301::_destroy() {
  // A second call while the chain is running must not start another set of explosions, so the flag
  // is set before died is emitted and before the chain begins.
  if (is_destroyed) return;
  is_destroyed = true;
  set_tree_enabled(false);
  set_active(false);
  set_physics_process(false);
  died.emit(this);
  start(death_chain());
}

void Boss2301::destroy() {
  // The chain has played the death; the entity's teardown only frees the node.
  queue_free();
}

eng::Task<> Boss2301::death_chain() {
  set_animation("die", false, 0);
  const eng::Vec2 from = global_position();
  const eng::Vec2 dir = aim_position.direction_to(player_aim_point());
  for (int k = 0; k < explosion_times; ++k) {
    // Start point and direction are fixed at the moment of death. With five explosions, they come
    // 0, 200, 400, 600 and 800 px along the line, at 0 to 800 ms. The callbacks use the boss
    // itself, so it has to stay until the last one has run.
    after_ms(k * kExplosionStepMs, [this, from, dir, k] {
      auto x = std::make_unique<Explosion>();
      x->setup(this, from + dir * 200.0 * k);
      x->damage_value = damage_value;
      add_effect(std::move(x), false);
    });
  }
  // For five explosions this is 5 * 200 / 1000 + 0.5 = 1.5 s, which is 0.7 s after the last one is
  // due.
  co_await wait_seconds(death_chain_seconds());
  // Removing the entity is the normal way out; if the registry no longer knows it, the node is
  // freed directly.
  if (eng::EntityRegistry* r = combat::registry(); r && r->find(entity_id)) {
    r->remove(entity_id);
  } else {
    queue_free();
  }
}

// --- throw attack

void ThrowAttack2301::volley(Boss2301& b, bool right) {
  eng::Node2D* hand = right ? b.right_hand : b.left_hand;
  const eng::Vec2 from = hand ? hand->global_position() : b.global_position();
  const eng::Vec2 aim = from.direction_to(b.player_aim_point());
  std::vector<eng::Vec2> fan;
  // Turns are in radians, so the outer grenades fly about 5.7 degrees to either side of the aim.
  for (double turn : {0.0, 0.1, -0.1}) {
    launch_shot(grenade(b, from, aim.rotated(turn), view_width(), bullet_speed));
    fan.push_back(from + aim.rotated(turn) * 600.0);
  }
  b.telegraph = {.shape = Telegraph::Shape::fan, .points = fan};
  Boss2301* raw = &b;
  // At most one follow-up throw is kept pending. Each hand's clip fires 0.3 s in and the other
  // hand starts 0.5 s later, so at normal clip speed the volleys come at 0.3, 1.1, 1.9 and 2.7 s
  // of the 3 s attack.
  cancel(next_throw_);
  next_throw_ = after_ms(fire_interval * 1000.0, [raw, right] {
    if (right) {
      raw->set_animation("left_attack", false, TRACK::ATTACK1);
    } else {
      raw->set_animation("right_attack", false, TRACK::ATTACK2);
    }
  });
}

eng::BtStatus ThrowAttack2301::tick(eng::Node* actor, eng::Blackboard&) {
  Boss2301* b = boss_of(actor);
  if (!started) {
    started = true;
    b->attack_label = "throw_attack";
    b->set_animation("left_attack", false, TRACK::ATTACK1);
    if (eng::SkeletonSprite* s = b->skeleton()) {
      events_ = s->animation_event.connect(
          this, [this, b](eng::TrackEntryRef, std::string name) { volley(*b, name == "right_fire"); });
    }
    // The timer alone ends the attack, whatever number of events has arrived.
    after_ms(attack_duration * 1000.0, [this] { finished = true; });
    return S::RUNNING;
  }
  if (!finished) return S::RUNNING;
  reset_flags();
  b->set_empty_animation(TRACK::ATTACK1);
  b->set_empty_animation(TRACK::ATTACK2);
  // A follow-up is usually still waiting here, for example the one due at 3.2 s. Without the
  // cancel it would start another throwing clip after the attack has ended.
  cancel(next_throw_);
  events_.disconnect();
  b->telegraph.shape = Telegraph::Shape::none;
  return S::SUCCESS;
}

// --- giant throw

void ThrowGiant2301::throw_giants(Boss2301& b) {
  for (size_t i = 0; i < points_.size(); ++i) {
    eng::Node2D* hand = i % 2 == 0 ? b.left_hand : b.right_hand;
    const eng::Vec2 from = hand ? hand->global_position() : b.global_position();
    const eng::Vec2 point = points_[i];
    // marks_ runs parallel to points_, so the same index gives the mark belonging to this point.
    eng::NodeRef<WarningMark> mark = i < marks_.size() ? marks_[i] : eng::NodeRef<WarningMark>{};
    eng::NodeRef<Boss> ref(&b);
    // The flag sits behind a shared pointer so that copies of the callback all see the same value;
    // a plain captured bool would be separate in each copy.
    auto once = std::make_shared<bool>(false);
    launch_shot({.scene = shot_scene::hand_grenade,
                 .actor = &b,
                 .direction = from.direction_to(point),
                 .position = from,
                 .range = from.distance_to(point),
                 .kind = DamageEventType::ENEMY_BULLET_DAMAGE,
                 .speed = bullet_speed,
                 .scale = 2.0,
                 .on_end = [ref, mark, point, once](eng::Vec2) {
                   // Only the first burst splits, and at the mark, wherever the giant burst.
                   if (*once) return;
                   *once = true;
                   // The mark is removed before the boss is looked up, so it disappears even when
                   // the boss died with the giant in the air.
                   if (WarningMark* m = mark.get()) m->queue_free();
                   Boss* x = ref.get();
                   if (!x) return;
                   const int count = raging(*x) ? 8 : 4;
                   const eng::Vec2 base = point.direction_to(x->player_aim_point());
                   // Four pieces fly 90 degrees apart, eight 45 degrees, the last toward the hero.
                   // They are made by grenade(), so in rage each piece fans six sparkles of its
                   // own: up to 48 for one giant.
                   for (int j = 1; j <= count; ++j) {
                     BossShot s = grenade(*x, point, base.rotated(eng::deg_to_rad(j * 360.0 / count)), view_width(),
                                          1000.0);
                     s.deferred = true;
                     launch_shot(std::move(s));
                   }
                 }});
  }
}

eng::BtStatus ThrowGiant2301::tick(eng::Node* actor, eng::Blackboard& bb) {
  Boss2301* b = boss_of(actor);
  if (!started) {
    started = true;
    const int count = bb.get<bool>(Boss::kRage, false) ? rage_giant_count : giant_count;
    points_.clear();
    marks_.clear();
    for (int i = 0; i < count; ++i) {
      const eng::Vec2 p = random_play_point();
      points_.push_back(p);
      auto m = std::make_unique<WarningMark>();
      m->set_position(p);
      // An entry is stored for every point, which keeps the two lists aligned.
      marks_.emplace_back(add_effect(std::move(m), true));
    }
    b->attack_label = "throw_giant";
    b->telegraph = {.shape = Telegraph::Shape::marks, .points = points_};
    b->set_animation("xuli", false, TRACK::ATTACK1);
    // The points are thrown at exactly as they were marked 1.2 s earlier. finished is set after
    // the launch, so the tick cannot clear the lists before they have been used.
    after_ms(attack_duration * 1000.0, [this, b] {
      throw_giants(*b);
      finished = true;
    });
    return S::RUNNING;
  }
  if (!finished) return S::RUNNING;
  reset_flags();
  // The shots hold their own copies of point and mark, so the lists can be emptied while giants
  // are still flying.
  points_.clear();
  marks_.clear();
  b->set_empty_animation(TRACK::ATTACK1);
  b->set_empty_animation(TRACK::ATTACK2);
  b->telegraph.shape = Telegraph::Shape::none;
  return S::SUCCESS;
}

}  // namespace kel
