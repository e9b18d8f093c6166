// Followers: small companions the hero gains from follower buffs and keeps for the rest of
// the run. Each lives on the follower layer, which stage passes leave alone, until the run
// is torn down. `FollowerBase` is what the seven kinds share: the master it follows (the
// hero: its aim point and entity), the stop distance it keeps, the follow step with its
// catch-up speed, the enemies inside its detection area and the clock of its attack cycle.
//
// The follow step, every physics frame: the cycle clock grows by the frame time, the kind's
// hook runs, then, with d the distance to the master's aim point, the follower rests when
// d is within the stop distance (its speed drops to 0); beyond twice the distance its speed
// grows by 1 per frame, beyond 1.5 times by 0.5, in between it keeps its speed; it moves
// frame time x speed x d / stop distance toward the point without passing it. The growth
// is per frame, so the catch-up depends on the frame rate.
//
// A scene of a kind has: a skeletal sprite (track 0 the body, track 1 overlays such as a
// charge) with the kind's badge on it, and a detection area under the sprite whose origin
// is also the muzzle shots leave from. The kinds read their settings from the follower
// buff's argument map (`set_cfg`); a key a kind reads must be there, or the follower is
// not made.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/anim/skeleton_sprite.h"
#include "engine/core/clock.h"
#include "engine/core/handle.h"
#include "engine/core/task.h"
#include "game/combat/fighter_base.h"
#include "game/projectiles/laser_baby_bullet.h"
#include "game/view/follower_looks.h"

namespace eng {
class Area2D;
class PhysicsBody2D;
class SceneRegistry;
}  // namespace eng

namespace kel {

class FollowerBase : public eng::Node2D, public Destroyable, public BeamSource {
 public:
  explicit FollowerBase(FollowerKind kind);
  ~FollowerBase() override;

  // --- state
  eng::NodeRef<eng::Node> master_node;
  int stop_distance = 0;  // px
  double speed = 0.0;     // the catch-up factor
  // The enemies inside the detection area, in order of entry (only nodes still alive).
  std::vector<eng::NodeRef<eng::Node>> enemies;
  // Time since the last attack cycle began (whole nanoseconds, so that a cycle comes on the
  // same frame in every run).
  eng::Nanos atk_delta_ns = 0;
  double atk_delta_sum() const { return eng::to_seconds(atk_delta_ns); }

  FollowerKind kind() const { return kind_; }

  // --- operations
  // Keeps the master and the stop distance and places the follower at the master's aim
  // point + (distance, 0); before the follower enters the tree.
  void setup(eng::Node* master, int distance);
  // Copies the kind's settings from a follower buff's arguments. False, with what is wrong
  // in `problem`, when a key the kind reads is missing or not of its type (nothing is
  // copied then). The base reads nothing.
  virtual bool set_cfg(const nlohmann::ordered_json& args, std::string* problem) { return true; }
  // The kind's per-frame hook, before the follow step.
  virtual void baby_move(double delta) {}
  void _on_area_2d_body_entered(eng::PhysicsBody2D* body);
  void _on_area_2d_body_exited(eng::PhysicsBody2D* body);
  // Ends the follower (the run's teardown calls it on everything on the follower layer).
  void _destroy() override;
  virtual void destroy();

  // --- what the kinds read
  VictimNode* master() const;
  eng::Vec2 master_aim() const;
  eng::EntityId master_entity() const;
  // The detection area's origin: where shots leave from.
  eng::Vec2 beam_origin() const override;
  // The enemies in reach (dying ones included until freed), uniformly shuffled.
  std::vector<eng::Node*> shuffled_enemies();

  eng::SkeletonSprite* sprite() const { return sprite_; }
  eng::Area2D* detect_area() const { return detect_area_; }
  FollowerBadge* badge() const { return badge_; }
  // The scene's parts (the scene builder adds them before the follower enters the tree).
  void add_parts(const std::string& skeleton, double detect_radius, eng::Vec2 body_offset = {});

  void _ready() override;
  void _physics_process(double delta) override;

 protected:
  // One frame: the clock, the hook, the follow step. The melee kind replaces it whole.
  virtual void frame_update(double delta);
  void follow_step(double delta);
  // True, restarting the clock, when the cycle clock has passed `atk_cd` seconds.
  bool start_cycle(double atk_cd);
  // Moves the follower toward a world point by at most `step` px.
  void move_toward(eng::Vec2 point, double step);
  // A pause of the hub's sleep (it counts on while the game is paused).
  eng::SignalAwaiter<> wait(double seconds);
  // Sounds go through the sound bank.
  static void sound(const char* name);

  // Argument readers for `set_cfg`: false with the problem named when the key is missing
  // or of another type.
  static bool read_real(const nlohmann::ordered_json& args, const char* key, double* out, std::string* problem);
  static bool read_whole_list(const nlohmann::ordered_json& args, const char* key, std::vector<double>* out,
                              std::string* problem);

  eng::SkeletonSprite* sprite_ = nullptr;
  eng::Area2D* detect_area_ = nullptr;
  FollowerBadge* badge_ = nullptr;

 private:
  void forget_gone_enemies();
  FollowerKind kind_;
  VictimNode* master_ = nullptr;  // valid while master_node is
};

// The kinds that attack on a cycle for a share of the master's damage (laser, melee,
// poison, ranged): both settings come from the row.
class StrikingFollower : public FollowerBase {
 public:
  StrikingFollower(FollowerKind kind, double cd, double rate) : FollowerBase(kind), atk_cd(cd), damage_rate(rate) {}
  double atk_cd;       // s between attack cycles
  double damage_rate;  // share of the master's damage attribute per hit
  bool set_cfg(const nlohmann::ordered_json& args, std::string* problem) override;
};

// Instances the follower scene registered under `path`; null (logged once per path) when
// none is, or when the scene is no follower.
std::unique_ptr<FollowerBase> instance_follower(const std::string& path);
// Registers the follower scenes under their paths ("follower/laser_baby/laser_baby_follower", ...).
void register_follower_scenes(eng::SceneRegistry& registry);

}  // namespace kel
