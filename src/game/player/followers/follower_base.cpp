/*
 * Gives every follower its shared frame: `_physics_process` calls the virtual `frame_update`,
 * which advances the cycle clock, runs the kind's hook and then takes the follow step. The
 * detection area's signals, connected in `_ready`, maintain the `enemies` list, and the kinds pick
 * targets from it through `shuffled_enemies`. `add_parts` has to run before the follower enters
 * the tree, since `_ready` connects only an area that already exists. A missing or freed master is
 * tolerated: the aim point then falls back to the follower's own position, so it rests where it
 * stands.
 */
#include "game/player/followers/follower_base.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/core/scene_registry.h"
#include "engine/core/scene_tree.h"
#include "engine/physics/area_2d.h"
#include "engine/physics/collision_object_2d.h"
#include "game/combat/collision_layers.h"
#include "game/combat/combat_context.h"
#include "game/core/gd.h"
#include "game/core/music_res.h"
#include "game/core/services.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

// The sprite's body stands this far above the node's origin.
constexpr double kBodyLift = -30.0;

}  // namespace

FollowerBase::FollowerBase(FollowerKind kind) : eng::Node2D(follower_kind_name(kind)), kind_(kind) {}

FollowerBase::~FollowerBase() = default;

// The badge and the area are children of the sprite, not of the follower, so `body_offset` shifts
// them along with the body, and `beam_origin` with them.
void FollowerBase::add_parts(const std::string& skeleton, double detect_radius, eng::Vec2 body_offset) {
  sprite_ = make_child<eng::SkeletonSprite>("SkeletonSprite");
  sprite_->set_skeleton_data_res(skeleton);
  sprite_->set_position(body_offset);
  badge_ = sprite_->make_child<FollowerBadge>(kind_);
  badge_->set_position({0, kBodyLift});
  auto area = std::make_unique<eng::Area2D>("Area2D");
  area->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{detect_radius});
  area->set_position({0, kBodyLift});
  // The area sits on no layer and cannot be monitored, so it only watches: it reports enemy bodies
  // and is not itself something for other areas to detect.
  area->set_collision_layer(0);
  area->set_collision_mask(CollisionLayer::ENEMY_BODY);
  area->set_monitorable(false);
  detect_area_ = sprite_->add_child(std::move(area));
}

void FollowerBase::setup(eng::Node* master, int distance) {
  master_node = eng::NodeRef<eng::Node>(master);
  // A master that is not a `VictimNode` leaves this null, and the follower then behaves as if it
  // had none.
  master_ = dynamic_cast<VictimNode*>(master);
  stop_distance = distance;
  set_position(master_aim() + eng::Vec2{static_cast<double>(distance), 0.0});
}

// The raw pointer is not cleared when the master is freed, so the handle is asked on each call
// before the pointer is handed out.
VictimNode* FollowerBase::master() const { return master_node.valid() ? master_ : nullptr; }

eng::Vec2 FollowerBase::master_aim() const {
  VictimNode* m = master();
  return m ? m->victim_aim_position() : global_position();
}

eng::EntityId FollowerBase::master_entity() const {
  VictimNode* m = master();
  return m ? m->victim_entity_id() : eng::kNoEntity;
}

eng::Vec2 FollowerBase::beam_origin() const {
  return detect_area_ ? detect_area_->global_position() : global_position();
}

void FollowerBase::_ready() {
  if (detect_area_) {
    detect_area_->body_entered.connect(this, [this](eng::PhysicsBody2D* b) { _on_area_2d_body_entered(b); });
    detect_area_->body_exited.connect(this, [this](eng::PhysicsBody2D* b) { _on_area_2d_body_exited(b); });
  }
  if (sprite_) sprite_->set_animation(0, "idle", true);
}

// --- the detection area

void FollowerBase::_on_area_2d_body_entered(eng::PhysicsBody2D* body) {
  if (!body || !body->is_in_group("ENEMY")) return;
  enemies.emplace_back(body);
}

void FollowerBase::_on_area_2d_body_exited(eng::PhysicsBody2D* body) {
  // A freed body leaves with a null pointer: its handle has gone invalid.
  const eng::Node* gone = body;
  // The sweep also drops the other handles that have gone invalid, so one exit can remove several
  // entries.
  std::erase_if(enemies, [gone](const eng::NodeRef<eng::Node>& r) { return !r.valid() || r.get() == gone; });
}

void FollowerBase::forget_gone_enemies() {
  std::erase_if(enemies, [](const eng::NodeRef<eng::Node>& r) { return !r.valid(); });
}

// Works on a copy, so `enemies` keeps its order of entry. The shuffle walks from the end and swaps
// each place with a random one at or before it: three enemies take a draw from 0 to 2, then one
// from 0 to 1, giving 3 x 2 = 6 equally likely orders. An empty list or a single enemy uses no
// random draw. The pointers are good for the moment only; a kind that waits must keep a handle
// instead.
std::vector<eng::Node*> FollowerBase::shuffled_enemies() {
  forget_gone_enemies();
  std::vector<eng::Node*> out;
  out.reserve(enemies.size());
  for (const auto& r : enemies) out.push_back(r.get());
  eng::Rng& rng = eng::global_rng();
  for (size_t i = out.size(); i > 1; --i) {
    const auto j = static_cast<size_t>(rng.randi_range(0, static_cast<int64_t>(i) - 1));
    std::swap(out[i - 1], out[j]);
  }
  return out;
}

// --- every frame

void FollowerBase::_physics_process(double delta) {
  frame_update(delta);
  // The badge shows busy for as long as track 1 holds an animation, so a kind that plays a charge
  // there decides with `clear_track(1)` when that ends.
  if (badge_ && sprite_) badge_->busy = sprite_->get_current(1) != nullptr;
}

void FollowerBase::frame_update(double delta) {
  // The clock grows before the hook runs, so the current frame's time already counts when the hook
  // calls `start_cycle`.
  atk_delta_ns += eng::to_nanos(delta);
  baby_move(delta);
  follow_step(delta);
}

void FollowerBase::follow_step(double delta) {
  const eng::Vec2 target = master_aim();
  const double d = global_position().distance_to(target);
  const double stop = static_cast<double>(stop_distance);
  // Resting sets the speed to 0, and between 1 and 1.5 stop distances nothing raises it again.
  // With a stop distance of 100, a resting follower stays put while the hero is 140 px away and
  // sets off only beyond 150; one already moving keeps its speed until it is within 100.
  if (d <= stop) {
    speed = 0.0;
    return;
  }
  if (d > 2.0 * stop) {
    speed += 1.0;
  } else if (d > 1.5 * stop) {
    speed += 0.5;
  }
  // The last factor makes a distant follower faster: at a stop distance of 100, a distance of 250
  // and a speed of 40, it moves at 40 x 2.5 = 100 px/s.
  move_toward(target, delta * speed * d / stop);
}

void FollowerBase::move_toward(eng::Vec2 point, double step) {
  const eng::Vec2 here = global_position();
  const double d = here.distance_to(point);
  // Landing exactly on the point when the step covers the rest prevents overshooting and swinging
  // back and forth. The test for 0 keeps the division below from dividing by zero.
  if (d <= step || d == 0.0) {
    set_global_position(point);
    return;
  }
  set_global_position(here + (point - here) / d * step);
}

bool FollowerBase::start_cycle(double atk_cd) {
  // The clock must go past the cooldown, not just reach it: with 0.5 s frames and a cooldown of 2,
  // the cycle starts at 2.5 s. The reset to 0 drops the excess instead of carrying it over, so a
  // true result must be used at once; asking again in the same frame gives false.
  if (atk_delta_ns <= eng::to_nanos(atk_cd)) return false;
  atk_delta_ns = 0;
  return true;
}

eng::SignalAwaiter<> FollowerBase::wait(double seconds) {
  if (Gd* g = gd_if_any()) return g->sleep(seconds);
  // Without the hub the scene tree's own timer is used, which requires the follower to be in the
  // tree.
  return eng::tree_sleep(*tree(), seconds, true);
}

void FollowerBase::sound(const char* name) {
  if (Services* s = services_if_any()) s->music_res().ui_sound_play(name);
}

// --- the end

void FollowerBase::_destroy() { destroy(); }

void FollowerBase::destroy() {
  // The guard makes repeated calls harmless, as when a follower is ended twice in one frame.
  if (!is_queued_for_deletion()) queue_free();
}

// --- settings

bool FollowerBase::read_real(const Json& args, const char* key, double* out, std::string* problem) {
  auto it = args.find(key);
  // Whole numbers pass as well as fractions. On failure `out` is left untouched.
  if (it == args.end() || !it->is_number()) {
    if (problem) *problem = eng::cat("'", key, "' is ", it == args.end() ? "missing" : "not a number");
    return false;
  }
  *out = it->get<double>();
  return true;
}

// The elements may be fractions too. All of them are checked before `out` is cleared, so one bad
// element leaves the old list in place. An empty list is accepted, and callers have to cope with
// it.
bool FollowerBase::read_whole_list(const Json& args, const char* key, std::vector<double>* out, std::string* problem) {
  auto it = args.find(key);
  bool ok = it != args.end() && it->is_array();
  if (ok) {
    for (const Json& v : *it) ok = ok && v.is_number();
  }
  if (!ok) {
    if (problem) *problem = eng::cat("'", key, "' is ", it == args.end() ? "missing" : "not a list of numbers");
    return false;
  }
  out->clear();
  for (const Json& v : *it) out->push_back(v.get<double>());
  return true;
}

bool StrikingFollower::set_cfg(const Json& args, std::string* problem) {
  double cd = 0, rate = 0;
  // Both values go into locals first, so a bad `damage_rate` does not leave a new `atk_cd` behind.
  if (!read_real(args, "atk_cd", &cd, problem) || !read_real(args, "damage_rate", &rate, problem)) return false;
  atk_cd = cd;
  damage_rate = rate;
  return true;
}

// --- scenes

std::unique_ptr<FollowerBase> instance_follower(const std::string& path) {
  static std::set<std::string> told;
  std::unique_ptr<eng::Node> n = eng::scenes().has(path) ? eng::scenes().instantiate(path) : nullptr;
  auto* f = dynamic_cast<FollowerBase*>(n.get());
  if (!f) {
    if (told.insert(path).second) {
      eng::log_error(eng::cat("no follower scene at '", path, "': the follower is not made"));
    }
    return nullptr;
  }
  // Ownership passes from `n` to the returned pointer only once the cast has succeeded; on the
  // failure path `n` still owns the node and frees it.
  n.release();
  return std::unique_ptr<FollowerBase>(f);
}

}  // namespace kel
