// The navigation world of a scene tree: its walkable region (map()) and every
// NavigationAgent2D in the tree. Agents join the world of their tree when they enter it
// and leave when they exit, as physics objects do with their physics world.
//
// step(delta) runs once per physics step; attach(loop) puts it at the head of the step
// (physics_step_before), which gives every step this order:
//   1. avoidance: a safe velocity for every agent, from where the agents are now, the
//      velocities they want (submitted during the previous step) and how far each really
//      moved in the previous step. Agents avoid agents only: walls are the physics'
//      business (bodies slide along them);
//   2. the answer to every agent in creation order (its receiving parent, then
//      velocity_computed): owners move their bodies;
//   3. the nodes' physics step: owners think and submit new wanted velocities;
//   4. the physics world's step: overlaps at the bodies' new places.
// Attached before the physics world, its ray casts (cast at the head of the step too) see
// the bodies where they moved; attached after it, where they stood before.
//
// Every safe velocity is computed from one snapshot before any is delivered, so no result
// depends on the order agents are visited in or on what an owner does on delivery. Owners
// may free agents (their own or others) on delivery: a freed agent is skipped. Agents
// added meanwhile take part from the next step. Nothing steps while the tree is paused,
// and an agent that cannot process (a disabled branch) is neither answered nor avoided.
//
// Neighbours come from a uniform grid of the avoiding agents, rebuilt each step. Each
// agent scans it row by row outwards over the disc that can still hold a nearer agent,
// starting with a disc just wider than its k-th neighbour's distance of the step before
// (when that disc holds k agents they are the k nearest of all, else the whole
// neighbor_distance is searched), so the cost grows with the number of agents, not its
// square, however tightly they crowd. All working storage is kept between steps.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/signal.h"
#include "engine/nav/nav_grid.h"
#include "engine/nav/orca.h"

namespace eng {

class MainLoop;
class NavigationAgent2D;
class Node;
class SafeVelocityReceiver;
class SceneTree;

class NavigationWorld {
 public:
  // The world of this tree, made the first time anyone asks (an agent entering the tree
  // does). A world lives as long as its tree.
  static NavigationWorld& of(SceneTree& tree);
  static NavigationWorld* find(const SceneTree& tree);

  ~NavigationWorld();
  NavigationWorld(const NavigationWorld&) = delete;
  NavigationWorld& operator=(const NavigationWorld&) = delete;

  SceneTree* tree() const { return root_.valid() ? tree_ : nullptr; }

  void attach(MainLoop& loop);
  void detach();
  bool is_attached() const { return before_.connected(); }
  // Length of the last step, 1/60 s before the first.
  double step_delta() const { return step_delta_; }

  // The walkable region and its obstacles, shared by every agent of the world.
  NavGrid& map() { return map_; }
  const NavGrid& map() const { return map_; }

  void step(double delta);
  uint64_t step_count() const { return steps_; }
  size_t agent_count() const { return live_agents_; }

 private:
  friend class NavigationAgent2D;

  struct AgentRec {
    NavigationAgent2D* agent = nullptr;  // null once it left
    uint32_t id = 0;
    Vec2 last_position;
    bool has_last = false;
    bool stepped = false;  // answered in this step
    // Its receiving parent, taken with the snapshot: the agent's own lines are not read
    // again to deliver (a freed agent is still skipped).
    SafeVelocityReceiver* receiver = nullptr;
    Vec2 safe;
    double kth_sq = 0.0;  // squared distance of its k-th neighbour last step; 0 = none
    bool warned = false;  // its bad place was logged
  };
  // What the avoidance pass reads of an agent, copied once per step.
  struct Snapshot {
    nav::Mover mover;
    Vec2 preferred;
    double max_speed;
    double neighbor_distance;
    double time_horizon;
    uint32_t max_neighbors;
    uint32_t rec;
    uint32_t cell;
    uint32_t item;  // its own entry in items_
    double hint_sq;  // squared radius that likely holds its k nearest; 0 = no idea
    uint32_t inbox;  // its newest entry in shared_ (kNoShared: none)
    // Set by a later agent about to take its planes: the entry this one left it.
    uint32_t left_for;
    uint32_t left_entry;
  };
  // A pair's change worked out by the agent at `from` for a later one (see avoid).
  struct Shared {
    nav::PairChange change;
    uint32_t from;
    uint32_t next;  // the receiver's entry before this one
  };
  static constexpr uint32_t kNoShared = UINT32_MAX;
  // An avoiding agent filed in the neighbour grid.
  struct Item {
    Vec2 position;
    uint32_t id;  // id and snap in Near's order: a found one is copied in one move
    uint32_t snap;
  };
  struct Near {
    double dist_sq;
    uint32_t id;
    uint32_t snap;
  };

  explicit NavigationWorld(SceneTree* tree);

  void add_agent(NavigationAgent2D* a);
  void remove_agent(NavigationAgent2D* a);
  void compact();
  void build_grid();
  void cell_at(Vec2 p, int& c, int& r) const;
  size_t cell_of(Vec2 p) const;
  // The nearest max_neighbors within sqrt(limit_sq) at the head of near_ (equal distances
  // by id), in the order the search left them: the order of the grid scan, partly shuffled
  // each time the gathered candidates were cut down to the nearest. The half-planes are
  // solved in this order, so the safe velocities depend on it to the last bit; true when
  // it found that many.
  bool find_neighbors(uint32_t self_index, double limit_sq);
  static double keep_nearest_of(Near* near, size_t n, size_t k);
  Vec2 avoid(uint32_t self_index, double delta);

  SceneTree* tree_;
  NodeRef<Node> root_;  // the tree's root: invalid once the tree is gone
  NavGrid map_;
  std::vector<AgentRec> recs_;  // in creation order
  size_t live_agents_ = 0;
  bool has_holes_ = false;
  uint32_t next_id_ = 0;

  // Working storage of the avoidance pass.
  std::vector<Snapshot> snaps_;
  std::vector<uint32_t> cell_start_;
  std::vector<uint32_t> cell_fill_;
  std::vector<Item> items_;  // by cell
  Vec2 grid_origin_;
  double grid_cell_ = 1.0;
  int grid_cols_ = 0;
  int grid_rows_ = 0;
  std::vector<Near> near_;  // room for the most that any agent gathers
  size_t near_count_ = 0;   // how many of them the last search found
  std::vector<nav::HalfPlane> planes_;
  std::vector<Shared> shared_;  // room for every agent to pass on one a neighbour
  uint32_t shared_count_ = 0;
  std::vector<nav::HalfPlane> scratch_;

  ScopedConnection before_;
  double step_delta_ = 1.0 / 60.0;
  uint64_t steps_ = 0;
  bool in_step_ = false;
};

}  // namespace eng
