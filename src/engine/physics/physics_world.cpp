#include "engine/physics/physics_world.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <span>

#include "engine/core/log.h"
#include "engine/core/main_loop.h"
#include "engine/core/scene_tree.h"
#include "engine/core/tree_registry.h"
#include "engine/physics/area_2d.h"
#include "engine/physics/ray_cast_2d.h"

namespace eng {

PhysicsWorld& PhysicsWorld::of(SceneTree& tree) {
  return TreeRegistry<PhysicsWorld>::of(tree, [&] { return std::unique_ptr<PhysicsWorld>(new PhysicsWorld(&tree)); });
}

PhysicsWorld* PhysicsWorld::find(const SceneTree& tree) { return TreeRegistry<PhysicsWorld>::find(tree); }

PhysicsWorld::PhysicsWorld(SceneTree* tree) : tree_(tree), root_(tree->root()->ref()) {}

PhysicsWorld::~PhysicsWorld() {
  for (ObjectRec& r : objects_) {
    if (!r.obj) continue;
    r.obj->world_ = nullptr;
    r.obj->id_ = 0;
    for (CollisionShape2D* s : r.obj->shapes_) s->proxy_ = UINT32_MAX;
  }
  for (RayCast2D* r : rays_) r->world_ = nullptr;
}

void PhysicsWorld::attach(MainLoop& loop) {
  if (&loop.tree() != tree_) {
    log_error("PhysicsWorld::attach: the main loop runs another tree");
    return;
  }
  before_ = loop.physics_step_before.connect([this](double d) {
    step_delta_ = d;
    begin_step();
  });
  after_ = loop.physics_step_after.connect([this](double d) {
    step_delta_ = d;
    step();
  });
}

void PhysicsWorld::detach() {
  before_.disconnect();
  after_.disconnect();
}

// --- membership

void PhysicsWorld::add_object(CollisionObject2D* o) {
  uint32_t slot;
  if (!free_slots_.empty()) {
    slot = free_slots_.back();
    free_slots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(objects_.size());
    objects_.emplace_back();
    waiting_.push_back(0);
    place_recs_.emplace_back();
    ranges_.emplace_back();
  }
  ObjectRec& r = objects_[slot];
  r = ObjectRec{};
  waiting_[slot] = o->kind_ == Kind::Area ? 0 : kBody;
  place_recs_[slot] = PlaceRec{.obj = o};
  ranges_[slot] = {};
  r.obj = o;
  r.ref = NodeRef<CollisionObject2D>(o);
  r.id = ++next_id_;
  r.kind = o->kind_;
  o->world_ = this;
  o->slot_ = slot;
  o->id_ = r.id;
  ++live_objects_;
  if (o->kind_ == Kind::Area && static_cast<Area2D*>(o)->continuous_) set_continuous(static_cast<Area2D*>(o), true);
  for (CollisionShape2D* s : o->shapes_) add_proxy(s);
  object_changed(o);
}

void PhysicsWorld::remove_object(CollisionObject2D* o) {
  if (o->world_ != this) return;
  for (CollisionShape2D* s : o->shapes_) release_proxy(s);
  if (o->kind_ == Kind::Area) set_continuous(static_cast<Area2D*>(o), false);
  ObjectRec& r = objects_[o->slot_];
  r.obj = nullptr;
  waiting_[o->slot_] = 0;
  place_recs_[o->slot_] = PlaceRec{};
  ranges_[o->slot_] = {};
  pending_free_.push_back(o->slot_);
  o->world_ = nullptr;
  o->id_ = 0;
  --live_objects_;
}

void PhysicsWorld::add_proxy(CollisionShape2D* s) {
  if (s->proxy_ != UINT32_MAX) return;
  uint32_t idx;
  if (!free_proxies_.empty()) {
    idx = free_proxies_.back();
    free_proxies_.pop_back();
  } else {
    idx = static_cast<uint32_t>(proxies_.size());
    proxies_.emplace_back();
  }
  Proxy& p = proxies_[idx];
  p.shape = s;
  p.slot = s->owner_->slot_;
  p.grid = s->owner_->kind_ == Kind::Area ? 0 : 1;
  p.use_swept = false;
  p.kept = Proxy::Kept::no;
  p.last_at = Proxy::LastAt::none;
  s->proxy_ = idx;
  place_recs_[p.slot].settled = false;
  refresh_object(p.slot, false);
}

void PhysicsWorld::release_proxy(CollisionShape2D* s) {
  if (s->proxy_ == UINT32_MAX) return;
  uint32_t idx = s->proxy_;
  Proxy& p = proxies_[idx];
  grids_[p.grid].remove(idx);
  place_recs_[p.slot].settled = false;
  p.shape = nullptr;
  p.last_at = Proxy::LastAt::none;
  free_proxies_.push_back(idx);
  s->proxy_ = UINT32_MAX;
}

void PhysicsWorld::add_ray(RayCast2D* r) {
  if (r->world_ == this) return;
  rays_.push_back(r);
  r->world_ = this;
}

void PhysicsWorld::remove_ray(RayCast2D* r) {
  std::erase(rays_, r);
  r->world_ = nullptr;
}

// --- placement

void PhysicsWorld::object_changed(CollisionObject2D* o) {
  ObjectRec& r = objects_[o->slot_];
  if (r.obj != o) return;
  place_recs_[o->slot_].settled = false;
  waiting_[o->slot_] |= kQueued;
}

void PhysicsWorld::set_continuous(Area2D* a, bool on) {
  if (a->world_ != this) return;
  ObjectRec& r = objects_[a->slot_];
  const bool listed = r.continuous_index != UINT32_MAX;
  if (on == listed) return;
  if (on) {
    r.continuous_index = static_cast<uint32_t>(continuous_.size());
    continuous_.push_back(a->slot_);
    waiting_[a->slot_] |= kContinuous;
  } else {
    waiting_[a->slot_] &= static_cast<uint8_t>(~kContinuous);
    const uint32_t last = continuous_.back();
    continuous_[r.continuous_index] = last;
    objects_[last].continuous_index = r.continuous_index;
    continuous_.pop_back();
    r.continuous_index = UINT32_MAX;
  }
  object_changed(a);
}

void PhysicsWorld::ensure_fresh(bool areas, bool bodies) {
  bool a = areas && areas_stale_, b = bodies && bodies_stale_;
  if (!a && !b) return;
  refresh(a, b, false);
  if (a) areas_stale_ = false;
  if (b) bodies_stale_ = false;
}

void PhysicsWorld::refresh(bool areas, bool bodies, bool pass) {
  // In slot order, so that the records are read one after the other; which order the
  // objects are placed in changes nothing else. A step places its continuous areas too.
  const uint8_t due = pass ? (kQueued | kContinuous) : kQueued;
  const bool both = areas && bodies;
  const uint8_t kind = bodies ? kBody : 0;
  const auto wanted = [&](uint8_t w) { return (w & due) && (both || (w & kBody) == kind); };
  const size_t n = waiting_.size();
  queued_.clear();
  size_t slot = 0;
  for (; slot + 8 <= n; slot += 8) {
    uint64_t word;
    std::memcpy(&word, &waiting_[slot], 8);
    if (!(word & (0x0101010101010101ull * due))) continue;  // eight that stand still
    for (size_t k = slot; k < slot + 8; ++k) {
      if (wanted(waiting_[k])) queued_.push_back(static_cast<uint32_t>(k));
    }
  }
  for (; slot < n; ++slot) {
    if (wanted(waiting_[slot])) queued_.push_back(static_cast<uint32_t>(slot));
  }
  for (const uint32_t k : queued_) refresh_object(k, pass);
}

namespace {
bool same_bits(Vec2 a, Vec2 b) {
  return std::bit_cast<uint64_t>(a.x) == std::bit_cast<uint64_t>(b.x) &&
         std::bit_cast<uint64_t>(a.y) == std::bit_cast<uint64_t>(b.y);
}
// The basis Node2D::get_transform() gives a node without rotation and with unit scale:
// its y axis is (-sin 0, cos 0) = (-0.0, 1).
constexpr Vec2 kUnturnedX{1.0, 0.0}, kUnturnedY{-0.0, 1.0};
bool unturned(const Transform2D& t) { return same_bits(t.x, kUnturnedX) && same_bits(t.y, kUnturnedY); }
}  // namespace

void PhysicsWorld::refresh_object(uint32_t slot, bool pass) {
  PlaceRec& pl = place_recs_[slot];
  CollisionObject2D* o = pl.obj;
  if (!o) return;
  waiting_[slot] &= static_cast<uint8_t>(~kQueued);
  if (pl.settled) {
    const bool continuous = (waiting_[slot] & kContinuous) != 0;
    // Its shape stands unturned at shape_at: the same product the full placing below
    // multiplies out for it (the same operands, bit for bit).
    const Transform2D t = o->get_global_transform();
    const Transform2D local{kUnturnedX, kUnturnedY, pl.shape_at};
    place_shape(proxies_[pl.proxy], pl.proxy, t * local, false, continuous, pass);
    return;
  }
  ObjectRec& rec = objects_[slot];
  rec.watch_epoch = o->watch_epoch_;
  rec.seen_epoch = o->seen_epoch_;
  // Read even without shapes: a fresh transform is what makes the next move report.
  const Transform2D t = o->get_global_transform();
  if (o->shapes_.empty()) return;
  uint32_t watch = 0, seen = o->layer_;
  bool continuous = false;
  if (o->kind_ == Kind::Area) {
    auto* a = static_cast<Area2D*>(o);
    watch = a->monitoring_ ? o->mask_ : 0;
    seen = a->monitorable_ ? o->layer_ : 0;
    continuous = a->continuous_;
  }
  for (CollisionShape2D* s : o->shapes_) {
    if (s->proxy_ == UINT32_MAX) continue;
    Proxy& p = proxies_[s->proxy_];
    p.watch = watch;
    p.seen = seen;
    // The shape's own transform under its owner's, leaving the shape's cache alone: the
    // shape tells its owner of its own changes whether or not it was ever read.
    const Transform2D local = s->Node2D::get_transform();
    place_shape(p, s->proxy_, t * local, s->disabled_, continuous, pass);
    if (o->shapes_.size() == 1 && !s->disabled_ && unturned(local)) {
      pl.shape_at = local.origin;
      pl.proxy = s->proxy_;
      pl.settled = true;
    }
  }
}

void PhysicsWorld::place_shape(Proxy& p, uint32_t idx, const Transform2D& xform, bool disabled, bool continuous,
                               bool pass) {
  p.use_swept = false;
  if (!continuous) {
    // Placed where it is, never swept.
    if (!disabled) place_proxy(p, xform, p.convex);
    if (disabled || p.convex.empty()) {
      grids_[p.grid].remove(idx);
      if (pass) p.last_at = Proxy::LastAt::none;
      return;
    }
    // No longer continuous: the path starts over if it becomes continuous again.
    p.last_at = Proxy::LastAt::none;
    grids_[p.grid].set(idx, p.convex.box, p.watch, p.seen);
    return;
  }
  // A continuous area swept from the place that `convex` still holds is placed aside
  // first, and that place is swept from.
  const bool from_convex = pass && p.last_at == Proxy::LastAt::convex;
  geom::Convex& placed = from_convex ? placing_ : p.convex;
  if (!disabled) {
    // Placed between two steps: the place at the last step is kept apart.
    if (!pass && p.last_at == Proxy::LastAt::convex) {
      p.last = p.convex;
      p.last_at = Proxy::LastAt::apart;
    }
    place_proxy(p, xform, placed);
  }
  const bool off = disabled || placed.empty();
  if (pass && p.last_at != Proxy::LastAt::none && !off) {
    geom::sweep(p.last_at == Proxy::LastAt::apart ? p.last : p.convex, placed, p.swept);
    p.use_swept = true;
  }
  if (from_convex && !disabled) p.convex = placed;
  if (off) {
    grids_[p.grid].remove(idx);
    if (pass) p.last_at = Proxy::LastAt::none;
    return;
  }
  if (pass) p.last_at = Proxy::LastAt::convex;
  grids_[p.grid].set(idx, p.use_swept ? p.swept.box : p.convex.box, p.watch, p.seen);
}

void PhysicsWorld::place_proxy(Proxy& p, const Transform2D& xform, geom::Convex& c) {
  // Bit for bit the same basis (a -0.0 would round differently from a +0.0): only then
  // are the kept offsets what place() would compute.
  const bool same_basis = same_bits(xform.x, p.kept_x) && same_bits(xform.y, p.kept_y);
  if (!same_basis) {
    // A new basis (a shot that turns every step): placed straight away, since offsets
    // made now would be used once. They are made when the basis comes again. Both give
    // the same points: offset + origin is the sum place() computes.
    p.kept = Proxy::Kept::no;
    p.kept_x = xform.x;
    p.kept_y = xform.y;
    p.shape->shape_.place(xform, c);
    return;
  }
  if (p.kept == Proxy::Kept::no) {
    const Shape2D& shape = p.shape->shape_;
    if (!shape.place_offsets(xform.x, xform.y, p.offsets)) {
      shape.place(xform, c);
      return;
    }
    // Kept placements set the radius only here: it stays in `convex` until the next one.
    c.radius = p.offsets.radius;
    const bool point =
        p.offsets.pts.size() == 1 && !p.offsets.is_box && same_bits(p.offsets.pts[0], Vec2{-0.0, -0.0});
    p.kept = point ? Proxy::Kept::point : Proxy::Kept::offsets;
  } else if (&c != &p.convex) {
    c.radius = p.convex.radius;
  }
  if (p.kept == Proxy::Kept::point) {
    // -0.0 + v is v, bit for bit.
    c.is_box = false;
    c.pts.resize(1);
    c.pts[0] = xform.origin;
  } else {
    const geom::Points& off = p.offsets.pts;
    c.is_box = p.offsets.is_box;
    c.pts.resize(off.size());
    for (size_t i = 0; i < off.size(); ++i) c.pts[i] = off[i] + xform.origin;
  }
  if (!c.update_box()) c.pts.clear();
}

// --- the step

void PhysicsWorld::begin_step() {
  if (!root_.valid() || tree_->is_paused()) return;
  // Nodes may have moved anything since the last step.
  areas_stale_ = bodies_stale_ = true;
  for (size_t i = 0; i < rays_.size(); ++i) {
    RayCast2D* r = rays_[i];
    if (r->enabled_ && r->can_process()) r->force_raycast_update();
  }
}

void PhysicsWorld::step() {
  if (in_step_) {
    log_error("PhysicsWorld::step called from inside a step");
    return;
  }
  if (!root_.valid() || tree_->is_paused()) return;  // a dead tree's world waits to be dropped
  in_step_ = true;
  ++steps_;
  const size_t leaving = pending_free_.size();

  refresh(true, true, true);
  areas_stale_ = bodies_stale_ = false;

  // Overlaps now, as (watcher, other) slot pairs in no particular order.
  raw_.clear();
  const auto found = [&](uint32_t ia, uint32_t ib) {
    const Proxy& a = proxies_[ia];
    const Proxy& b = proxies_[ib];
    if (a.slot == b.slot) return;
    const bool ab = (a.watch & b.seen) != 0, ba = (b.watch & a.seen) != 0;
    if (!ab && !ba) return;
    const geom::Convex& sa = a.use_swept ? a.swept : a.convex;
    const geom::Convex& sb = b.use_swept ? b.swept : b.convex;
    if (!geom::overlap(sa, sb)) return;
    if (ab) raw_.push_back({a.slot, b.slot});
    if (ba) raw_.push_back({b.slot, a.slot});
  };
  // Bodies watch nothing: no pair of two bodies is ever wanted.
  grids_[0].for_each_pair(found);
  grids_[0].for_each_pair_with(grids_[1], found);

  // Grouped by watcher and, within a group, by the other's slot: two stable counting
  // sorts over the slots. Within one step a slot names one object (a slot is reused only
  // after every list naming it is gone), so slots can order the comparison; what is
  // handed out is ordered by id.
  const size_t nslots = objects_.size();
  group_start_.assign(nslots + 1, 0);
  for (const RawPair& r : raw_) ++group_start_[r.other + 1];
  for (size_t k = 0; k < nslots; ++k) group_start_[k + 1] += group_start_[k];
  raw_sorted_.resize(raw_.size());
  for (const RawPair& r : raw_) raw_sorted_[group_start_[r.other]++] = r;
  group_start_.assign(nslots + 1, 0);
  for (const RawPair& r : raw_sorted_) ++group_start_[r.watcher + 1];
  for (size_t k = 0; k < nslots; ++k) group_start_[k + 1] += group_start_[k];
  std::vector<uint32_t>& cur_begin = slot_scratch_;
  cur_begin.assign(group_start_.begin(), group_start_.end());
  std::vector<Pair>& cur = scratch_;
  cur.resize(raw_sorted_.size());
  for (const RawPair& r : raw_sorted_) {
    const ObjectRec& o = objects_[r.other];
    cur[group_start_[r.watcher]++] = {o.id, r.other, objects_[r.watcher].watch_epoch + o.seen_epoch, false};
  }
  // Shapes overlapping in several places give the same pair more than once.
  {
    size_t write = 0;
    for (size_t k = 0; k < nslots; ++k) {
      const uint32_t b = cur_begin[k], e = cur_begin[k + 1];
      cur_begin[k] = static_cast<uint32_t>(write);
      for (uint32_t i = b; i < e; ++i) {
        if (write > cur_begin[k] && cur[write - 1].other == cur[i].other) continue;
        cur[write++] = cur[i];
      }
    }
    cur_begin[nslots] = static_cast<uint32_t>(write);
    cur.resize(write);
  }

  // What changed since the last step, watcher by watcher.
  exits_.clear();
  enters_.clear();
  for (uint32_t k = 0; k < nslots; ++k) {
    PairRange& range = ranges_[k];
    const uint32_t pb = range.begin, pe = range.end, cb = cur_begin[k], ce = cur_begin[k + 1];
    range = {cb, ce};
    if (pb == pe && cb == ce) continue;  // no overlaps then nor now
    const ObjectRec& w = objects_[k];
    if (!w.obj) continue;  // a departed watcher hears nothing
    auto exit_of = [&](const Pair& p) {
      if (p.announced) exits_.push_back({k, w.id, p.other, p.other_id, 0, objects_[p.other].kind});
    };
    auto enter_of = [&](uint32_t index) {
      const Pair& p = cur[index];
      enters_.push_back({k, w.id, p.other, p.other_id, index, objects_[p.other].kind});
    };
    uint32_t i = pb, j = cb;
    while (i < pe || j < ce) {
      if (j == ce || (i < pe && pairs_[i].other < cur[j].other)) {
        exit_of(pairs_[i++]);
      } else if (i == pe || cur[j].other < pairs_[i].other) {
        enter_of(j++);
      } else {
        if (pairs_[i].epoch != cur[j].epoch) {
          // Switched off and on again since the last step: the overlap starts over.
          exit_of(pairs_[i]);
          enter_of(j);
        } else {
          cur[j].announced = pairs_[i].announced;
        }
        ++i;
        ++j;
      }
    }
  }
  pairs_.swap(scratch_);
  // Slots are not in id order: the (few) changes are.
  const auto by_ids = [](const Event& x, const Event& y) {
    return x.watcher_id < y.watcher_id || (x.watcher_id == y.watcher_id && x.other_id < y.other_id);
  };
  for (std::vector<Event>* events : {&exits_, &enters_}) {
    if (!std::is_sorted(events->begin(), events->end(), by_ids)) std::sort(events->begin(), events->end(), by_ids);
  }

  // Handlers may add, move and free objects: the lists are copies, and every event looks
  // its objects up again.
  std::vector<Event> exits, enters;
  exits.swap(exits_);
  enters.swap(enters_);
  for (const Event& e : exits) deliver(e, false);
  for (const Event& e : enters) deliver(e, true);
  exits.clear();
  enters.clear();
  exits_.swap(exits);
  enters_.swap(enters);

  // Objects that had left before this step are named by no list any more.
  for (size_t k = 0; k < leaving; ++k) {
    uint32_t slot = pending_free_[k];
    objects_[slot] = ObjectRec{};
    waiting_[slot] = 0;
    place_recs_[slot] = PlaceRec{};
    free_slots_.push_back(slot);
  }
  pending_free_.erase(pending_free_.begin(), pending_free_.begin() + static_cast<std::ptrdiff_t>(leaving));
  areas_stale_ = bodies_stale_ = true;
  in_step_ = false;
}

void PhysicsWorld::deliver(const Event& e, bool enter) {
  const ObjectRec& w = objects_[e.watcher];
  if (!w.obj || w.id != e.watcher_id) return;  // the watcher left meanwhile
  auto* area = static_cast<Area2D*>(w.obj);
  const ObjectRec& o = objects_[e.other];
  CollisionObject2D* other = (o.obj && o.id == e.other_id) ? o.obj : o.ref.get();
  if (enter) {
    if (!other) return;  // freed before it could be announced; its end will not be either
    pairs_[e.index].announced = true;
    if (e.other_kind == Kind::Area) {
      area->area_entered.emit(static_cast<Area2D*>(other));
    } else {
      area->body_entered.emit(static_cast<PhysicsBody2D*>(other));
    }
  } else if (e.other_kind == Kind::Area) {
    area->area_exited.emit(static_cast<Area2D*>(other));
  } else {
    area->body_exited.emit(static_cast<PhysicsBody2D*>(other));
  }
}

std::vector<CollisionObject2D*> PhysicsWorld::overlapping(const Area2D* area, bool areas) const {
  std::vector<CollisionObject2D*> out;
  if (area->world_ != this) return out;
  const PairRange& w = ranges_[area->slot_];
  for (uint32_t k = w.begin; k < w.end; ++k) {
    const Pair& p = pairs_[k];
    const ObjectRec& o = objects_[p.other];
    if (!o.obj || o.id != p.other_id) continue;
    if ((o.kind == Kind::Area) == areas) out.push_back(o.obj);
  }
  std::sort(out.begin(), out.end(), [](const CollisionObject2D* a, const CollisionObject2D* b) { return a->id_ < b->id_; });
  return out;
}

bool PhysicsWorld::overlaps(const Area2D* area, const CollisionObject2D* other) const {
  if (area->world_ != this || other->world_ != this) return false;
  const PairRange& w = ranges_[area->slot_];
  auto begin = pairs_.begin() + w.begin, end = pairs_.begin() + w.end;
  auto it = std::lower_bound(begin, end, other->slot_, [](const Pair& p, uint32_t slot) { return p.other < slot; });
  return it != end && it->other == other->slot_ && it->other_id == other->id_;
}

// --- queries

bool PhysicsWorld::accepts(const Proxy& p, uint32_t mask, const ExcludeList& exclude, bool areas, bool bodies) const {
  const CollisionObject2D* o = objects_[p.slot].obj;
  if (!o || !p.shape || p.shape->disabled_) return false;
  if (o->kind_ == Kind::Area ? !areas : !bodies) return false;
  if ((o->layer_ & mask) == 0) return false;
  return std::find(exclude.begin(), exclude.end(), o) == exclude.end();
}

std::optional<RayResult> PhysicsWorld::intersect_ray(Vec2 from, Vec2 to, uint32_t mask, const ExcludeList& exclude,
                                                     bool areas, bool bodies, bool hit_from_inside) {
  ensure_fresh(areas, bodies);
  std::optional<RayResult> best;
  double best_t = 2.0;
  int best_shape = -1;
  const auto visit = [&](uint32_t idx) {
    const Proxy& p = proxies_[idx];
    if (!accepts(p, mask, exclude, areas, bodies)) return best_t;
    std::optional<geom::RayHit> h = geom::ray(p.convex, from, to, hit_from_inside);
    if (!h) return best_t;
    const ObjectRec& r = objects_[p.slot];
    int shape = p.shape->shape_index();
    bool better = !best || h->t < best_t ||
                  (h->t == best_t && (r.id < best->collider_id || (r.id == best->collider_id && shape < best_shape)));
    if (better) {
      best_t = h->t;
      best_shape = shape;
      best = RayResult{h->point, h->normal, r.ref, r.id, shape};
    }
    return best_t;
  };
  // The nearest of both kinds: ties are settled by id, whichever grid is walked first.
  if (bodies) grids_[1].cast(from, to, visit);
  if (areas) grids_[0].cast(from, to, visit);
  return best;
}

std::vector<ShapeResult> PhysicsWorld::finish_results(std::vector<Candidate>& found, size_t max_results) const {
  std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
    return a.id < b.id || (a.id == b.id && a.shape < b.shape);
  });
  std::vector<ShapeResult> out;
  for (const Candidate& c : found) {
    if (!out.empty() && out.back().collider_id == c.id) continue;
    if (max_results && out.size() >= max_results) break;
    out.push_back({objects_[proxies_[c.proxy].slot].ref, c.id, c.shape});
  }
  return out;
}

std::vector<ShapeResult> PhysicsWorld::intersect_point(Vec2 point, uint32_t mask, const ExcludeList& exclude, bool areas,
                                                       bool bodies, size_t max_results) {
  ensure_fresh(areas, bodies);
  std::vector<Candidate> found;
  const auto visit = [&](uint32_t idx) {
    const Proxy& p = proxies_[idx];
    if (!accepts(p, mask, exclude, areas, bodies) || !geom::contains(p.convex, point)) return;
    found.push_back({idx, objects_[p.slot].id, p.shape->shape_index()});
  };
  if (areas) grids_[0].query({point, point}, visit);
  if (bodies) grids_[1].query({point, point}, visit);
  return finish_results(found, max_results);
}

std::vector<ShapeResult> PhysicsWorld::intersect_shape(const Shape2D& shape, const Transform2D& xform, uint32_t mask,
                                                       const ExcludeList& exclude, bool areas, bool bodies,
                                                       size_t max_results) {
  ensure_fresh(areas, bodies);
  geom::Convex probe;
  shape.place(xform, probe);
  std::vector<Candidate> found;
  if (probe.empty()) return {};
  const auto visit = [&](uint32_t idx) {
    const Proxy& p = proxies_[idx];
    if (!accepts(p, mask, exclude, areas, bodies) || !geom::overlap(probe, p.convex)) return;
    found.push_back({idx, objects_[p.slot].id, p.shape->shape_index()});
  };
  if (areas) grids_[0].query(probe.box, visit);
  if (bodies) grids_[1].query(probe.box, visit);
  return finish_results(found, max_results);
}

// --- body motion

std::optional<KinematicCollision2D> PhysicsWorld::body_motion(PhysicsBody2D* body, const Transform2D* from, Vec2 motion,
                                                              double margin, Vec2& moved) {
  moved = motion;
  ensure_fresh(false, true);
  // A body that has not moved or changed since it was last placed has its shapes where
  // its proxies hold them, placed from the same transforms: those are read, not placed
  // again.
  const bool placed = !from && !(waiting_[body->slot_] & kQueued);
  const Transform2D t = from ? *from : body->get_global_transform();
  body_shapes_.resize(body->shapes_.size());
  body_parts_.resize(body->shapes_.size());
  size_t n = 0;
  geom::Aabb box{};
  const PlaceRec& settled = place_recs_[body->slot_];
  if (placed && settled.settled) {
    // Its one shape, enabled, is where its proxy holds it: neither the shape list nor the
    // shape is read.
    const geom::Convex* c = &proxies_[settled.proxy].convex;
    if (c->empty()) return std::nullopt;
    body_parts_[n++] = c;
    box = c->box;
  }
  for (CollisionShape2D* s : n ? std::span<CollisionShape2D* const>{} : std::span{body->shapes_}) {
    if (s->disabled_) continue;
    const geom::Convex* c = &body_shapes_[n];
    if (placed && s->proxy_ != UINT32_MAX) {
      c = &proxies_[s->proxy_].convex;
    } else {
      s->shape_.place(t * s->Node2D::get_transform(), body_shapes_[n]);
    }
    if (c->empty()) continue;
    body_parts_[n] = c;
    box = n == 0 ? c->box : box.merged(c->box);
    ++n;
  }
  if (n == 0) return std::nullopt;  // nothing to collide with: the motion is free
  // Recovery may push the body a little beyond its motion; the slack keeps what it
  // might meet there among the candidates.
  const geom::Aabb reach = box.merged(box.moved(motion)).grown(2.0 * margin + 1.0);

  candidates_.clear();
  grids_[1].query(reach, [&](uint32_t idx) {
    // The owner through the shape, whose line the switch is read from anyway: a proxy in
    // the grid belongs to an object in the world.
    const CollisionShape2D* s = proxies_[idx].shape;
    if (!s || s->disabled_) return;
    const CollisionObject2D* o = s->owner_;
    if (o == body) return;
    if ((body->mask_ & o->layer_) == 0) return;
    if (body->has_collision_exception_with(o)) return;
    if (static_cast<const PhysicsBody2D*>(o)->has_collision_exception_with(body)) return;
    // The id beside the shape list that shape_index() reads.
    candidates_.push_back({idx, o->id_, s->shape_index()});
  });
  std::sort(candidates_.begin(), candidates_.end(), [](const Candidate& a, const Candidate& b) {
    return a.id < b.id || (a.id == b.id && a.shape < b.shape);
  });

  // Out of anything the body already sinks into, to `margin` away from it.
  Vec2 offset;
  for (int round = 0; round < 4; ++round) {
    bool pushed = false;
    for (size_t k = 0; k < n; ++k) {
      for (const Candidate& c : candidates_) {
        geom::Separation s = geom::separation(*body_parts_[k], offset, proxies_[c.proxy].convex);
        if (s.distance < 0.0) {
          offset -= s.normal * (margin - s.distance);
          pushed = true;
        }
      }
    }
    if (!pushed) break;
  }

  // Then along the motion, to the first contact.
  std::optional<geom::Impact> best;
  const Candidate* hit = nullptr;
  if (!motion.is_zero_approx()) {
    for (size_t k = 0; k < n; ++k) {
      for (const Candidate& c : candidates_) {
        std::optional<geom::Impact> im = geom::cast(*body_parts_[k], offset, motion, proxies_[c.proxy].convex, margin);
        if (im && (!best || im->t < best->t)) {
          best = im;
          hit = &c;
        }
      }
    }
  }
  const double t_hit = best ? best->t : 1.0;
  moved = offset + motion * t_hit;
  if (!best) return std::nullopt;
  const ObjectRec& r = objects_[proxies_[hit->proxy].slot];
  KinematicCollision2D out;
  out.collider = r.ref;
  out.collider_id = r.id;
  out.collider_shape = hit->shape;
  out.position = best->sep.point_b;
  out.normal = -best->sep.normal;
  out.travel = moved;
  out.remainder = motion * (1.0 - t_hit);
  return out;
}

}  // namespace eng
