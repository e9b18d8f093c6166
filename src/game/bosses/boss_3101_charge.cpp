/*
 * Builds the charge mode as one sequence and supplies its tasks: summon barrels, aim, dash, then
 * act on what the dash hit. The tasks pass results through the blackboard: Bump writes the kind
 * and the body it met, BumpCheck picks the wall or barrel branch from the kind, and the barrel
 * list is shared by pointer. Several tasks can restart the inner Charge sequence, which repeats
 * the aim and the dash without a new cooldown, walk or summon. Tasks that lock movement or physics
 * undo it themselves when they end, so a new exit path has to do the same.
 */
#include "game/bosses/boss_3101_charge.h"

#include <algorithm>

#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/physics/collision_object_2d.h"
#include "game/bosses/boss_3101.h"
#include "game/bosses/oil_barrel.h"
#include "game/combat/challenge_service.h"
#include "game/combat/combat_context.h"
#include "game/core/constant.h"
#include "game/core/effect_service.h"
#include "game/core/music_res.h"
#include "game/core/services.h"

namespace kel {

namespace {

using S = eng::BtStatus;
namespace TRACK = Constant::TRACK;
Boss3101* boss_of(eng::Node* actor) { return static_cast<Boss3101*>(actor); }

const eng::BlackboardKey kBarrels{"barrels"};
const eng::BlackboardKey kBumpType{"bump_type"};
const eng::BlackboardKey kBumpTarget{"bump_target"};
// Two separate counters for the raging boss: NoStun counts barrel hits in this one,
// ExplodeAllBarrel counts its own turns in the next. They live on the board, so they last through
// a restart of the charge.
const eng::BlackboardKey kCollideBarrel{"collide_barrel_count"};
const eng::BlackboardKey kCollide{"collide_count"};
// Used by both the cooldown at the start of the mode and the stamp at its end. The two must share
// this key, or the cooldown would not see when the mode finished.
constexpr const char* kModeStamp = "AttackMode2Cooldown";

bool raging(eng::Blackboard& bb) { return bb.get<bool>(Boss::kRage, false); }

// Always SUCCESS: when the barrel branch fails, the mode goes on to the final explosion.
class GoOn : public eng::ActionLeaf {
 public:
  GoOn() : eng::ActionLeaf("go_on") {}
  S tick(eng::Node*, eng::Blackboard&) override { return S::SUCCESS; }
};

class Follow : public eng::ActionLeaf {
 public:
  Follow() : eng::ActionLeaf("follow") {}
  S tick(eng::Node* actor, eng::Blackboard&) override {
    Boss* b = static_cast<Boss*>(actor);
    b->resume_movement();
    b->attack_label.clear();
    return S::SUCCESS;
  }
};

// The bounds are put in order first, so a configured range below the fixed bound is still a valid
// interval.
int64_t whole_between(int a, int b) { return eng::global_rng().randi_range(std::min(a, b), std::max(a, b)); }

}  // namespace

// Null until the summon task has first put its list on the board, so callers test the result.
BarrelListPtr barrels_of(eng::Blackboard& bb) { return bb.get<BarrelListPtr>(kBarrels, nullptr); }

eng::SequenceComposite* add_charge_mode(eng::Node& parent, bool second) {
  auto* mode = parent.make_child<eng::SequenceComposite>("Mode");
  mode->make_child<RandomCooldown>(kModeStamp);
  mode->make_child<MoveToPoint>("move2center", MoveToPoint::Target::room_center, 3.0, true);
  mode->make_child<SummonOilBarrel>(second);
  // This is the node the restarts return to. The cooldown, the walk to the centre and the summon
  // stay outside it, so a repeated charge uses the barrels that are left.
  auto* charge = mode->make_child<eng::SequenceComposite>("Charge");
  charge->make_child<AimLock>("xuli");
  charge->make_child<Bump>();
  // Wall is tried first, then barrel. GoOn comes last so that a failing branch does not fail the
  // whole charge and the explosion step is still reached.
  auto* outcome = charge->make_child<eng::SelectorComposite>("Outcome");
  auto* wall = outcome->make_child<eng::SequenceComposite>("Wall");
  wall->make_child<BumpCheck>(1);
  wall->make_child<CollideAction>();
  wall->make_child<StunAction3101>()->restart_node = charge;
  auto* barrel = outcome->make_child<eng::SequenceComposite>("Barrel");
  barrel->make_child<BumpCheck>(2);
  barrel->make_child<ExplodeOneBarrel>();
  barrel->make_child<NoStun>()->restart_node = charge;
  outcome->make_child<GoOn>();
  charge->make_child<ExplodeAllBarrel>()->restart_node = charge;
  // Puts movement back to normal before the stamp's mode is left, whichever path the charge took.
  mode->make_child<DoneStamp>("action_done", kModeStamp, [](Boss& b) {
    b.resume_move_speed();
    b._knockback_locked = false;
    b.acceleration = {};
    b.auto_navigation = true;
    b.do_not_modify_velocity = false;
  });
  mode->make_child<Follow>();
  return mode;
}

// One place near each corner, with two directions that point into the room. With corners (0,0) and
// (1000,1000) and a range of 300, the first barrel lies at x 55 to 300 and y 165 to 300, the last
// at x 700 to 945 and y 700 to 835.
std::vector<BarrelPlace> barrel_places(eng::Vec2 lo, eng::Vec2 hi, int range) {
  auto a = [&] { return static_cast<double>(whole_between(55, range)); };
  auto b = [&] { return static_cast<double>(whole_between(165, range)); };
  std::vector<BarrelPlace> out;
  out.push_back({{lo.x + a(), lo.y + b()}, {{0, 1}, {1, 0}}});
  out.push_back({{hi.x - a(), lo.y + b()}, {{-1, 0}, {0, 1}}});
  out.push_back({{lo.x + a(), hi.y - b()}, {{1, 0}, {0, -1}}});
  out.push_back({{hi.x - a(), hi.y - b()}, {{0, -1}, {-1, 0}}});
  return out;
}

// --- summon

eng::BtStatus SummonOilBarrel::tick(eng::Node* actor, eng::Blackboard& bb) {
  Boss3101* b = boss_of(actor);
  if (!started) {
    started = true;
    // The board gets the pointer, not a copy, so later tasks see barrels disappear as they are
    // destroyed.
    bb.set(kBarrels, list_);
    b->attack_label = name();
    start(summon(b, &bb));
    return S::RUNNING;
  }
  if (!finished) return S::RUNNING;
  reset_flags();
  b->set_physics_process(true);
  b->_knockback_locked = false;
  return S::SUCCESS;
}

eng::Task<> SummonOilBarrel::summon(Boss3101* b, eng::Blackboard*) {
  if (second_) {
    b->set_full_zoom();
    b->active_zoom_camera(true);
    b->set_physics_process(false);
  }
  eng::TrackEntryRef e = b->set_animation("zhaohuan", false, 0);
  // The barrels come between two halves of the animation's length: 0.6 s before and 0.6 s after
  // for a length of 1.2 s. The random pauses between barrels add up to 1.2 s more.
  const double half = (e ? e->animation_end() : 1.0) / 2.0;
  co_await eng::tree_sleep(*tree(), half, false);
  ChallengeService* c = combat::challenge();
  // Without a challenge service, a square reaching 800 to each side of the boss stands in for the
  // room.
  const eng::Vec2 lo = c ? c->min_pos() : b->global_position() - eng::Vec2{800, 800};
  const eng::Vec2 hi = c ? c->max_pos() : b->global_position() + eng::Vec2{800, 800};
  std::vector<eng::Vec2> points;
  for (const BarrelPlace& p : barrel_places(lo, hi, barrel_distance_range)) {
    auto barrel = std::make_unique<OilBarrel>(second_);
    barrel->dirs[0] = p.dirs[0];
    barrel->dirs[1] = p.dirs[1];
    barrel->actor = eng::NodeRef<FighterBase>(b);
    barrel->damage_const_rate = barrel_damage_const_rate;
    BarrelListPtr list = list_;
    // A destroyed barrel removes itself from the list, along with references that are already
    // dead. The stun task relies on this when it asks whether the list is empty.
    barrel->destroyed.connect(this, [list](OilBarrel* gone) {
      list->erase(std::remove_if(list->begin(), list->end(),
                                 [gone](const eng::NodeRef<OilBarrel>& r) { return !r.get() || r.get() == gone; }),
                  list->end());
    });
    list_->emplace_back(barrel.get());
    co_await eng::tree_sleep(*tree(), eng::global_rng().randf_range(0.0, 0.3), false);
    barrel->set_position(p.point);
    // The room takes ownership if there is one, otherwise the effect layer does. The pointer is
    // moved away here, so the barrel must not be touched through it afterwards.
    eng::Node* room_objects = c && c->current_room.get() ? c->current_room.get()->objects() : nullptr;
    if (room_objects) {
      room_objects->add_child(std::move(barrel));
    } else {
      add_to_effect_layer(std::move(barrel), false);
    }
    points.push_back(p.point);
  }
  b->telegraph = {.shape = Telegraph::Shape::marks, .points = points};
  co_await eng::tree_sleep(*tree(), half, false);
  b->telegraph.shape = Telegraph::Shape::none;
  finished = true;
  b->state_change();
}

// --- bump

void Bump::end(Boss3101& b, eng::Blackboard& bb, int type, eng::Node* collider) {
  dashing_ = false;
  finished = true;
  // Remembers the body just hit. The boss may still be resting against it when the next dash
  // begins, and tick must not take that contact for a new hit.
  touching_ = true;
  last_collider_ = eng::NodeRef<eng::Node>(collider);
  b.can_stun = true;
  // Undoes the pause set when the dash began, so the boss looks for targets again.
  if (eng::Timer* t = b.retarget_timer()) t->set_paused(false);
  b.stop_impact();
  b.resume_move_speed();
  b.ignore_agent_target = false;
  b._knockback_locked = false;
  b.do_not_modify_velocity = false;
  b.stand();
  bb.set(kBumpType, static_cast<int64_t>(type));
  // The collider's scene owner: the barrel itself is the body.
  bb.set(kBumpTarget, eng::NodeRef<eng::Node>(collider));
  b.state_change();
  b.stop_flame_rotate();
  b.telegraph.shape = Telegraph::Shape::none;
  if (Services* s = services_if_any()) s->effect().camera_shakes(60, 1, 10, 4, 0.1);
}

eng::BtStatus Bump::tick(eng::Node* actor, eng::Blackboard& bb) {
  Boss3101* b = boss_of(actor);
  // Tested first: a dash that ended in an earlier tick reports success here, after its result is
  // on the board.
  if (finished) {
    reset_flags();
    return S::SUCCESS;
  }
  if (!started) {
    started = true;
    // touching_ is deliberately not cleared along with this, since it carries the last contact
    // over from the previous dash.
    dashing_ = false;
    b->can_stun = false;
    b->do_not_modify_velocity = true;
    b->_knockback_locked = true;
    if (raging(bb)) b->start_flame_rotate();
    b->set_animation("chongci", true, TRACK::BASE);
    b->increase_move_speed(2);
    b->attack_label = "bump";
    b->telegraph = {.shape = Telegraph::Shape::line, .dir = b->lock_target_dir};
    if (Services* s = services_if_any()) s->music_res().battle_sound_play("sound_boss_1_speed", b->global_position());
    // For 600 ms the boss winds up at the lower speed step; then the impact starts and it dashes.
    // Retargeting is paused so that the locked direction holds.
    after_ms(600.0, [this, b] {
      dashing_ = true;
      dash_started_ = Boss::now_ms();
      b->start_impact();
      b->increase_move_speed(5);
      b->move_now(b->lock_target_dir);
      if (eng::Timer* t = b->retarget_timer()) t->set_paused(true);
      b->ignore_agent_target = true;
    });
  }
  std::optional<eng::KinematicCollision2D> c = b->get_last_slide_collision();
  eng::Node* collider = c ? c->get_collider() : nullptr;
  if (!collider) {
    // Free of contact, so hitting the same body later counts again.
    touching_ = false;
    // A dash that meets nothing for too long ends as at a wall.
    if (dashing_ && Boss::now_ms() - dash_started_ >= max_dash_seconds * 1000.0) end(*b, bb, 1, nullptr);
    return S::RUNNING;
  }
  if (touching_ && collider == last_collider_.get()) return S::RUNNING;
  touching_ = false;
  const BumpKind k = bump_kind(collider, true);
  if (k != BumpKind::none) end(*b, bb, static_cast<int>(k), collider);
  return S::RUNNING;
}

eng::BtStatus BumpCheck::tick(eng::Node*, eng::Blackboard& bb) {
  // A bit test: a stored 1 passes the wall check (1 & 1) and fails the barrel check (1 & 2), and a
  // missing value of 0 fails both.
  return (bb.get<int64_t>(kBumpType, 0) & bump_type) != 0 ? S::SUCCESS : S::FAILURE;
}

// --- crash and stun

eng::BtStatus CollideAction::tick(eng::Node* actor, eng::Blackboard&) {
  Boss3101* b = boss_of(actor);
  if (!started) {
    started = true;
    b->set_physics_process(false);
    b->stand();
    b->attack_label = "collide";
    start(crash(b));
    return S::RUNNING;
  }
  if (!finished) return S::RUNNING;
  reset_flags();
  b->set_empty_animation(TRACK::HEAD);
  b->set_physics_process(true);
  return S::SUCCESS;
}

eng::Task<> CollideAction::crash(Boss3101* b) {
  eng::TrackEntryRef e = b->set_animation("zhuangqiang", false, TRACK::POSE1);
  co_await eng::tree_sleep(*tree(), e ? e->animation_end() : 0.5, false);
  eng::TrackEntryRef h = b->set_animation("routou", false, TRACK::HEAD);
  double len = 0.5;
  if (h) {
    len = h->animation_end();
    // The animation plays at half speed while the wait below uses its unscaled length, so a 1.0 s
    // animation is cleared after 1 s with half of it shown.
    h->set_time_scale(0.5);
  }
  co_await eng::tree_sleep(*tree(), len, false);
  finished = true;
  b->set_empty_animation(TRACK::POSE1);
  b->set_empty_animation(TRACK::HEAD);
}

eng::BtStatus StunAction3101::tick(eng::Node* actor, eng::Blackboard& bb) {
  Boss3101* b = boss_of(actor);
  if (!started) {
    started = true;
    // Paired with clear_reduce at the end of the stun.
    b->add_reduce(reduce_def);
    b->set_physics_process(false);
    b->stand();
    b->do_not_modify_velocity = true;
    b->toggle_stun(true);
    b->take_fixed_damage(max_hp_percent_damage);
    after_ms(stun_time * 1000.0, [this] { finished = true; });
    return S::RUNNING;
  }
  if (!finished) return S::RUNNING;
  reset_flags();
  b->clear_reduce();
  b->toggle_stun(false);
  // The fixed damage or a hit during the stun may have destroyed the boss, and then its physics
  // must stay off.
  b->set_physics_process(!b->is_destroyed);
  b->do_not_modify_velocity = false;
  BarrelListPtr list = barrels_of(bb);
  // While barrels remain the boss charges again. With none left the branch succeeds and the
  // sequence goes on to ExplodeAllBarrel.
  if (list && !list->empty()) return restart();
  return S::SUCCESS;
}

// --- barrels

eng::BtStatus ExplodeOneBarrel::tick(eng::Node*, eng::Blackboard& bb) {
  eng::NodeRef<eng::Node> target = bb.get<eng::NodeRef<eng::Node>>(kBumpTarget, {});
  // The reference may be dead by now or name another body. The cast then gives null and the step
  // still succeeds.
  if (auto* barrel = dynamic_cast<OilBarrel*>(target.get())) {
    barrel->diffusion_spark = false;
    barrel->explosion();
  }
  return S::SUCCESS;
}

eng::BtStatus NoStun::tick(eng::Node*, eng::Blackboard& bb) {
  // Failure here is a way on, not an error: GoOn then succeeds and the remaining barrels get their
  // turn. When raging, the first barrel hit makes n 1 and restarts the charge; the second makes it
  // 2, resets the counter and fails.
  if (!raging(bb)) return S::FAILURE;
  const int64_t n = bb.get<int64_t>(kCollideBarrel, 0) + 1;
  if (n >= 2) {
    bb.set(kCollideBarrel, int64_t{0});
    return S::FAILURE;
  }
  bb.set(kCollideBarrel, n);
  return restart();
}

eng::BtStatus ExplodeAllBarrel::tick(eng::Node* actor, eng::Blackboard& bb) {
  Boss3101* b = boss_of(actor);
  diffusion_count = static_cast<int>(b->get_override_value("diffusion_count", diffusion_count));
  rage_diffusion_count = static_cast<int>(b->get_override_value("rage_diffusion_count", rage_diffusion_count));
  auto set_off = [&](int sparks) {
    BarrelListPtr list = barrels_of(bb);
    if (!list) return;
    const BarrelList copy = *list;  // explosions change the list
    for (const eng::NodeRef<OilBarrel>& r : copy) {
      // Barrels already exploding are passed over, so the one just rammed keeps its sparks
      // switched off.
      if (OilBarrel* barrel = r.get(); barrel && !barrel->exploding()) {
        barrel->diffusion_count = sparks;
        barrel->diffusion_spark = true;
        barrel->explosion();
      }
    }
  };
  if (!raging(bb)) {
    set_off(diffusion_count);
    return S::SUCCESS;
  }
  // When raging, the first arrival leaves the barrels standing and restarts the charge; the second
  // sets them off and resets the counter. If the dashes hit nothing but barrels, that makes four:
  // two for NoStun, a restart, and two more.
  const int64_t n = bb.get<int64_t>(kCollide, 0) + 1;
  if (n >= 2) {
    set_off(rage_diffusion_count);
    bb.set(kCollide, int64_t{0});
    return S::SUCCESS;
  }
  bb.set(kCollide, n);
  return restart();
}

}  // namespace kel
