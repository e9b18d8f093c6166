// A navigation agent: the child of a moving node (a monster's body) that finds the way to
// a target and, among other agents, a velocity that does not run into them. It reads its
// parent's global position and moves nothing itself: its owner submits the velocity it
// wants (set_velocity, as often as it thinks), and every physics step the world answers
// with velocity_computed(safe_velocity), on which the owner moves its body. With avoidance
// off the answer is the wanted velocity, no faster than max_speed.
//
// Paths are kept up lazily by the queries (is_navigation_finished, get_next_path_position).
// In a region without obstacles the path is the (clamped) target itself. Otherwise the
// path's end follows the target while the path's last leg still sees where it went, and
// the path is remade only when that leg is blocked and the target has moved more than a
// grid cell since the path last fitted it, when the agent strays more than
// path_max_distance from the path, or when the walkable region changes.
#pragma once

#include <type_traits>
#include <vector>

#include "engine/core/ancestor_chain.h"
#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/nav/safe_velocity_receiver.h"

namespace eng {

class NavigationWorld;

class NavigationAgent2D : public Node {
 public:
  explicit NavigationAgent2D(std::string name = "NavigationAgent2D");
  ~NavigationAgent2D() override;

  // Emitted by the world every physics step, after the avoidance pass (after the
  // receiver, if one is set).
  Signal<Vec2> velocity_computed;
  // The parent, taking every answer before the signal's listeners do, as the first of them
  // would (null: none). Any change of parent drops it; a node that is not the parent is
  // refused with a log line.
  template <typename Owner>
    requires std::is_base_of_v<Node, Owner> && std::is_base_of_v<SafeVelocityReceiver, Owner>
  void set_velocity_receiver(Owner* parent_node) {
    set_receiver(parent_node, parent_node);
  }
  SafeVelocityReceiver* velocity_receiver() const { return receiver_; }

  // --- target and path
  // Where to go (global pixels); clamped into the world's region for the path. No
  // target has been set: navigation counts as finished.
  Vec2 target_position() const { return target_; }
  void set_target_position(Vec2 p);
  // Finished within this distance of the path's end (px).
  double target_desired_distance() const { return target_desired_distance_; }
  void set_target_desired_distance(double px);
  // A corner of the path counts as passed within this distance (px).
  double path_desired_distance() const { return path_desired_distance_; }
  void set_path_desired_distance(double px);
  // Pushed further than this from the path, the agent makes a new one (px).
  double path_max_distance() const { return path_max_distance_; }
  void set_path_max_distance(double px);

  bool is_navigation_finished();
  // The corner to head for now: the target itself on a straight path, the own position
  // while no target is set.
  Vec2 get_next_path_position();
  // Whether the path ends within target_desired_distance of the target (a target outside
  // the region, inside an obstacle or walled off is not).
  bool is_target_reachable();
  // Straight-line distance from the agent to the target as set.
  double distance_to_target() const;
  // The path's corners, the start left out, and the index of the next one.
  const std::vector<Vec2>& current_path() const { return path_; }
  int current_path_index() const { return static_cast<int>(index_); }

  // --- avoidance
  bool avoidance_enabled() const { return avoidance_; }
  void set_avoidance_enabled(bool on) { avoidance_ = on; }
  // The velocity the owner wants; kept until it submits another.
  Vec2 velocity() const { return wanted_; }
  void set_velocity(Vec2 v);
  double max_speed() const { return max_speed_; }
  void set_max_speed(double px_per_s);
  double radius() const { return radius_; }
  void set_radius(double px);
  // Agents further than this are not avoided (px); of those nearer, the max_neighbors
  // nearest are.
  double neighbor_distance() const { return neighbor_distance_; }
  void set_neighbor_distance(double px);
  // At most kMostNeighbors: more planes than that only cost time.
  static constexpr int kMostNeighbors = 64;
  int max_neighbors() const { return max_neighbors_; }
  void set_max_neighbors(int n);
  // How far ahead (s) meetings with other agents are avoided: longer is smoother and
  // more cautious, shorter lets agents come closer before they turn.
  double time_horizon() const { return time_horizon_; }
  void set_time_horizon(double seconds);

  // The world the agent is in (null outside a tree), and its creation-order id there.
  NavigationWorld* navigation_world() const { return world_; }
  uint32_t navigation_id() const { return id_; }
  // The parent's global position (the agent's own place).
  Vec2 owner_position() const;

 private:
  friend class NavigationWorld;

  void parent_changed() override { receiver_ = nullptr; }
  void set_receiver(const Node* node, SafeVelocityReceiver* receiver);
  void on_enter_tree();
  void on_exit_tree();
  void update_path();
  // Replaces a parameter by a finite value of at least `lo`, logging what was wrong.
  double checked(const char* what, double v, double lo) const;

  // Declared in the order a step reads them (after the signal): what delivering an answer
  // reads (the owner heads for the target on the world's step), then what the snapshot
  // reads (the place, what the agent wants, how it avoids, who takes the answer). A crowd
  // reads them for every agent, and scattered among the path's fields they took more lines.
  NavigationWorld* world_ = nullptr;
  Vec2 target_;
  AncestorChain owner_chain_;  // from the parent up, while in the tree
  bool avoidance_ = false;
  int max_neighbors_ = 10;
  Vec2 wanted_;
  double max_speed_ = 100.0;
  double radius_ = 10.0;
  double neighbor_distance_ = 500.0;
  double time_horizon_ = 1.0;
  SafeVelocityReceiver* receiver_ = nullptr;

  uint32_t slot_ = 0;
  uint32_t id_ = 0;

  bool has_target_ = false;
  double target_desired_distance_ = 10.0;
  double path_desired_distance_ = 20.0;
  double path_max_distance_ = 100.0;
  std::vector<Vec2> path_;
  size_t index_ = 0;
  Vec2 path_target_;       // the target the path was made for
  Vec2 end_target_;        // the target the path's end was last moved for
  Vec2 leg_start_;         // where the current leg of the path began
  uint32_t path_version_ = 0;  // of the walkable region the path was made on; 0 = no path
  Vec2 updated_at_;            // where the agent stood, and its target, at the last update
  Vec2 updated_for_;
  bool finished_ = true;
};

}  // namespace eng
