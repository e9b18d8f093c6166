// The physics world of a scene tree: every area, body and ray cast of the tree, a grid
// broadphase over their shapes, the overlap pass and the queries.
//
// A fixed step has two halves. begin_step() (ahead of the nodes' physics step) casts the
// enabled RayCast2D nodes; step() (right after it) reads every object's global position,
// finds the overlaps, compares them with those of the step before and delivers the
// changes as Area2D signals. attach(loop) connects both halves to a MainLoop; tests and
// tools without one call them by hand. Nothing steps while the tree is paused: overlaps
// keep their state and are compared again after the pause.
//
// Queries and body motions during a step see other objects where they were at the
// start of that step (re-read once, the first time a step asks), except bodies moved by
// move_and_collide / move_and_slide, which are seen at once where they went.
//
// Only what changed is placed again: an object tells the world when its transform, a
// shape or a switch changes, and waits in a list until the next read; objects that stand
// still (static bodies, resting areas) cost nothing per step. Continuous areas are placed
// at every step, since their path since the last one is part of their extent. Areas and
// bodies sit in two grids of the same cell size, so that a body's motion and a query for
// one kind only visit that kind.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/signal.h"
#include "engine/physics/broadphase.h"
#include "engine/physics/collision_object_2d.h"
#include "engine/physics/physics_body_2d.h"

namespace eng {

class Area2D;
class MainLoop;
class RayCast2D;
class SceneTree;

struct RayResult {
  Vec2 position;
  Vec2 normal;  // zero for a hit from inside
  NodeRef<CollisionObject2D> collider;
  uint32_t collider_id = 0;
  int shape = -1;
  CollisionObject2D* get_collider() const { return collider.get(); }
};

// One object found by a point or shape query (its first matching shape).
struct ShapeResult {
  NodeRef<CollisionObject2D> collider;
  uint32_t collider_id = 0;
  int shape = -1;
  CollisionObject2D* get_collider() const { return collider.get(); }
};

using ExcludeList = std::vector<const CollisionObject2D*>;

class PhysicsWorld {
 public:
  // The world of this tree, made the first time anyone asks (an object entering the tree
  // does). A world lives as long as its tree.
  static PhysicsWorld& of(SceneTree& tree);
  static PhysicsWorld* find(const SceneTree& tree);

  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  SceneTree* tree() const { return root_.valid() ? tree_ : nullptr; }

  void attach(MainLoop& loop);
  void detach();
  bool is_attached() const { return after_.connected(); }
  // Length of the fixed step: the one the main loop last ran, 1/60 s before that.
  double step_delta() const { return step_delta_; }

  double cell_size() const { return grids_[0].cell_size(); }
  void set_cell_size(double px) {
    for (geom::Grid& g : grids_) g.set_cell_size(px);
  }

  void begin_step();
  void step();
  // The same with the step's length (what a frame pipeline calls each fixed step).
  void begin_step(double delta) {
    step_delta_ = delta;
    begin_step();
  }
  void step(double delta) {
    step_delta_ = delta;
    step();
  }
  uint64_t step_count() const { return steps_; }

  // The nearest object on the segment from -> to; ties go to the lower id.
  std::optional<RayResult> intersect_ray(Vec2 from, Vec2 to, uint32_t mask = UINT32_MAX,
                                         const ExcludeList& exclude = {}, bool areas = false, bool bodies = true,
                                         bool hit_from_inside = false);
  // Objects whose shapes hold the point / overlap the shape, by id; max_results 0 = all.
  std::vector<ShapeResult> intersect_point(Vec2 point, uint32_t mask = UINT32_MAX, const ExcludeList& exclude = {},
                                           bool areas = false, bool bodies = true, size_t max_results = 0);
  std::vector<ShapeResult> intersect_shape(const Shape2D& shape, const Transform2D& xform, uint32_t mask = UINT32_MAX,
                                           const ExcludeList& exclude = {}, bool areas = false, bool bodies = true,
                                           size_t max_results = 0);

  size_t object_count() const { return live_objects_; }
  // Watcher-to-object overlaps found by the last step.
  size_t overlap_count() const { return pairs_.size(); }

 private:
  friend class CollisionObject2D;
  friend class CollisionShape2D;
  friend class Area2D;
  friend class PhysicsBody2D;
  friend class CharacterBody2D;
  friend class RayCast2D;

  using Kind = CollisionObject2D::Kind;

  struct ObjectRec {
    CollisionObject2D* obj = nullptr;  // null once the object left
    NodeRef<CollisionObject2D> ref;    // still answers whether a departed object lives
    uint32_t id = 0;
    Kind kind = Kind::Area;
    uint32_t watch_epoch = 0;  // the object's, as of the last refresh
    uint32_t seen_epoch = 0;
    uint32_t continuous_index = UINT32_MAX;  // its entry in continuous_, for continuous areas
  };
  // What placing a moved object again reads, by slot in place_recs_: apart from the record,
  // two to a line, and walked in slot order.
  struct alignas(32) PlaceRec {
    CollisionObject2D* obj = nullptr;  // null once the object left
    // Settled: the object has one shape, enabled, unturned and unscaled at shape_at, and
    // nothing but the object's transform changed since it was last placed. Such an
    // object is placed again from this and its proxy alone, without reading its shape or
    // its switches (proxy: that shape's).
    Vec2 shape_at;
    uint32_t proxy = UINT32_MAX;
    bool settled = false;
  };
  // By slot, in waiting_: what a move during the nodes' step writes and what the refresh
  // looks through, without the object's record.
  static constexpr uint8_t kQueued = 1;      // changed since it was last placed
  static constexpr uint8_t kContinuous = 2;  // a continuous area, placed at every step anyway
  static constexpr uint8_t kBody = 4;        // a body (an area otherwise)
  // One shape in a grid. What each step reads comes first and fills the first line up to
  // the placed shape's radius, so that a circle's place (its box, count and point) fills
  // the second: a shot in flight costs two lines here, not three or four.
  struct alignas(64) Proxy {
    uint32_t slot = 0;
    uint32_t watch = 0;  // mask bits while the owner monitors
    uint32_t seen = 0;   // layer bits while the owner can be seen
    uint8_t grid = 0;    // in grids_: 0 an area's shape, 1 a body's
    bool use_swept = false;  // this pass tests `swept`
    // A shape that moves without turning (a shot in flight) is placed again by adding its
    // new origin to `offsets`, its placement with basis kept_x, kept_y at the origin,
    // instead of placing the shape afresh (from its second placing with that basis on).
    // A circle's is one point at (-0, -0): that one is not read at all (Kept::point), and
    // the radius stays what it was.
    enum class Kept : uint8_t { no, offsets, point };
    Kept kept = Kept::no;
    // Continuous areas: where the place at the last step is, if known: `convex` itself, or
    // `last` when the shape was placed again between two steps, so that a shot placed once
    // a step reads and copies no third shape.
    enum class LastAt : uint8_t { none, convex, apart };
    LastAt last_at = LastAt::none;
    // Here rather than with the cold fields: a turning shot reads it at every step.
    CollisionShape2D* shape = nullptr;  // null: a free proxy
    Vec2 kept_x, kept_y;
    geom::Convex convex;
    geom::Convex swept;  // continuous areas: the path since the last step
    // Cold: read when the shape changes, and by a continuous area placed between two
    // steps.
    geom::Convex offsets;
    geom::Convex last;
  };
  // An object's overlaps as a watcher, in pairs_: by slot in ranges_, apart from the
  // records, since the step walks every slot's range and few have any.
  struct PairRange {
    uint32_t begin = 0;
    uint32_t end = 0;
  };
  // One overlap of a watching area, kept in pairs_ grouped by the watcher's slot and, within
  // the group, by the other object's slot.
  struct Pair {
    uint32_t other_id = 0;
    uint32_t other = 0;  // slot
    uint32_t epoch = 0;
    bool announced = false;  // its begin was delivered, so its end will be
  };
  struct RawPair {
    uint32_t watcher;
    uint32_t other;
  };
  struct Event {
    uint32_t watcher, watcher_id, other, other_id, index;
    Kind other_kind;
  };
  struct Candidate {
    uint32_t proxy;
    uint32_t id;
    int shape;
  };

  explicit PhysicsWorld(SceneTree* tree);

  void add_object(CollisionObject2D* o);
  void remove_object(CollisionObject2D* o);
  void add_proxy(CollisionShape2D* s);
  void release_proxy(CollisionShape2D* s);
  void add_ray(RayCast2D* r);
  void remove_ray(RayCast2D* r);
  void object_changed(CollisionObject2D* o);
  // Only the object's transform changed.
  void object_moved(CollisionObject2D* o) {
    // An object that names this world holds its slot (leaving the world clears world_).
    waiting_[o->slot_] |= kQueued;
  }
  // A shape moved under its owner, which is queued already.
  void shape_moved(CollisionObject2D* o) { place_recs_[o->slot_].settled = false; }
  void set_continuous(Area2D* a, bool on);
  void ensure_fresh(bool areas, bool bodies);
  void refresh(bool areas, bool bodies, bool pass);
  void refresh_object(uint32_t slot, bool pass);
  // Places one shape of an object (its proxy p, at index idx) with the shape's global
  // transform, sweeps it when continuous and files it in its grid.
  void place_shape(Proxy& p, uint32_t idx, const Transform2D& xform, bool disabled, bool continuous, bool pass);
  // Places the proxy's shape into `out` (its `convex`, or a scratch shape that keeps the
  // one placed before).
  void place_proxy(Proxy& p, const Transform2D& xform, geom::Convex& out);
  // The shape itself changed: its kept placement is no use any more.
  void shape_changed(const CollisionShape2D* s) {
    if (s->proxy_ != UINT32_MAX) proxies_[s->proxy_].kept = Proxy::Kept::no;
  }
  void body_moved(CollisionObject2D* body) { refresh_object(body->slot_, false); }
  bool accepts(const Proxy& p, uint32_t mask, const ExcludeList& exclude, bool areas, bool bodies) const;
  void deliver(const Event& e, bool enter);
  std::vector<CollisionObject2D*> overlapping(const Area2D* area, bool areas) const;
  bool overlaps(const Area2D* area, const CollisionObject2D* other) const;
  std::optional<KinematicCollision2D> body_motion(PhysicsBody2D* body, const Transform2D* from, Vec2 motion,
                                                  double margin, Vec2& moved);
  std::vector<ShapeResult> finish_results(std::vector<Candidate>& found, size_t max_results) const;

  SceneTree* tree_;
  NodeRef<Node> root_;  // the tree's root: invalid once the tree is gone
  // Areas' shapes and bodies' shapes apart: a body's motion meets bodies only, so it never
  // visits the crowd of hit and hurt boxes around it.
  geom::Grid grids_[2];
  std::vector<ObjectRec> objects_;
  std::vector<uint8_t> waiting_;  // kQueued, kContinuous, kBody by slot
  std::vector<PlaceRec> place_recs_;
  std::vector<PairRange> ranges_;
  std::vector<uint32_t> free_slots_;
  std::vector<uint32_t> pending_free_;  // left the world; still named by the pair list
  std::vector<Proxy> proxies_;
  std::vector<uint32_t> free_proxies_;
  std::vector<uint32_t> queued_;  // the slots one refresh places, in slot order
  std::vector<uint32_t> continuous_;  // slots of the continuous areas
  std::vector<RayCast2D*> rays_;
  std::vector<Pair> pairs_;  // overlaps after the last step
  std::vector<Pair> scratch_;
  std::vector<RawPair> raw_;
  std::vector<RawPair> raw_sorted_;
  std::vector<uint32_t> group_start_;
  std::vector<uint32_t> slot_scratch_;
  std::vector<Event> exits_;
  std::vector<Event> enters_;
  std::vector<geom::Convex> body_shapes_;
  std::vector<const geom::Convex*> body_parts_;  // a moving body's shapes, placed or kept
  geom::Convex placing_;  // a continuous area's new place, while its old one is swept from
  std::vector<Candidate> candidates_;
  ScopedConnection before_;
  ScopedConnection after_;
  double step_delta_ = 1.0 / 60.0;
  uint64_t steps_ = 0;
  uint32_t next_id_ = 0;
  size_t live_objects_ = 0;
  bool areas_stale_ = true;
  bool bodies_stale_ = true;
  bool in_step_ = false;
};

}  // namespace eng
