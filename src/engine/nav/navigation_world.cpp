#include "engine/nav/navigation_world.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>

#include "engine/core/log.h"
#include "engine/core/main_loop.h"
#include "engine/core/scene_tree.h"
#include "engine/core/tree_registry.h"
#include "engine/nav/navigation_agent_2d.h"

namespace eng {
namespace {

// The neighbour grid holds about one packed agent per cell, and never many more cells
// than agents (agents spread over a huge area get coarser cells instead).
constexpr double kMinNeighborCell = 16.0;
constexpr size_t kCellsPerAgent = 4;
constexpr size_t kMinCells = 1024;
// A neighbour search gathers up to this many candidates per neighbour wanted before it
// sorts out the nearest.
constexpr size_t kGatherPerNeighbor = 4;

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

NavigationWorld& NavigationWorld::of(SceneTree& tree) {
  return TreeRegistry<NavigationWorld>::of(tree,
                                           [&] { return std::unique_ptr<NavigationWorld>(new NavigationWorld(&tree)); });
}

NavigationWorld* NavigationWorld::find(const SceneTree& tree) { return TreeRegistry<NavigationWorld>::find(tree); }

NavigationWorld::NavigationWorld(SceneTree* tree) : tree_(tree), root_(tree->root()->ref()) {}

NavigationWorld::~NavigationWorld() {
  for (AgentRec& r : recs_) {
    if (!r.agent) continue;
    r.agent->world_ = nullptr;
    r.agent->id_ = 0;
  }
}

void NavigationWorld::attach(MainLoop& loop) {
  if (&loop.tree() != tree_) {
    log_error("NavigationWorld::attach: the main loop runs another tree");
    return;
  }
  before_ = loop.physics_step_before.connect([this](double d) { step(d); });
}

void NavigationWorld::detach() { before_.disconnect(); }

// --- membership

void NavigationWorld::add_agent(NavigationAgent2D* a) {
  AgentRec r;
  r.agent = a;
  r.id = ++next_id_;
  a->world_ = this;
  a->slot_ = static_cast<uint32_t>(recs_.size());
  a->id_ = r.id;
  recs_.push_back(r);
  ++live_agents_;
}

void NavigationWorld::remove_agent(NavigationAgent2D* a) {
  if (a->world_ != this) return;
  // The record stays (as a hole) until the next step starts: a step that is delivering
  // may still be walking the list.
  recs_[a->slot_].agent = nullptr;
  a->world_ = nullptr;
  a->id_ = 0;
  --live_agents_;
  has_holes_ = true;
}

void NavigationWorld::compact() {
  size_t j = 0;
  for (size_t i = 0; i < recs_.size(); ++i) {
    if (!recs_[i].agent) continue;
    if (i != j) recs_[j] = recs_[i];
    recs_[j].agent->slot_ = static_cast<uint32_t>(j);
    ++j;
  }
  recs_.resize(j);
  has_holes_ = false;
}

// --- the step

void NavigationWorld::step(double delta) {
  if (in_step_) {
    log_error("NavigationWorld::step called from inside a step");
    return;
  }
  if (!root_.valid() || tree_->is_paused()) return;
  if (!std::isfinite(delta) || !(delta > 0.0)) {
    log_error(cat("NavigationWorld::step: a step of ", delta, " s is not a positive time; skipped"));
    return;
  }
  in_step_ = true;
  step_delta_ = delta;
  ++steps_;
  if (has_holes_) compact();

  // Snapshot: where every agent is, what it wants, how fast it really went.
  snaps_.clear();
  uint32_t most_neighbors = 0;
  double fastest = 0.0;
  for (uint32_t i = 0; i < recs_.size(); ++i) {
    AgentRec& r = recs_[i];
    NavigationAgent2D* a = r.agent;
    r.stepped = a->can_process();
    r.receiver = a->velocity_receiver();
    if (!r.stepped) {
      r.has_last = false;
      continue;
    }
    // An agent left out of avoidance is answered with what it wants, no faster than it
    // may go; the others get their answers from the pass.
    const auto unavoided = [&] { r.safe = a->wanted_.limit_length(a->max_speed_); };
    const Vec2 pos = a->owner_position();
    if (!finite(pos)) {
      // Left out of avoidance; said once, not every step.
      if (!r.warned) log_error(cat("NavigationAgent2D '", a->name(), "': its owner has no finite place; not avoided"));
      r.warned = true;
      r.has_last = false;
      unavoided();
      continue;
    }
    const Vec2 moved = r.has_last ? (pos - r.last_position) / delta : Vec2{};
    r.last_position = pos;
    r.has_last = true;
    if (!a->avoidance_ || a->owner_chain_.empty()) {
      unavoided();
      continue;
    }
    Snapshot s;
    // A jump (a teleport, a knockback) is not a speed the agent keeps.
    s.mover = {pos, moved.limit_length(a->max_speed_), a->radius_, r.id};
    s.preferred = a->wanted_;
    s.max_speed = a->max_speed_;
    s.neighbor_distance = a->neighbor_distance_;
    s.time_horizon = a->time_horizon_;
    s.max_neighbors = static_cast<uint32_t>(a->max_neighbors_);
    s.rec = i;
    s.hint_sq = r.kth_sq;
    s.inbox = kNoShared;
    s.left_for = kNoShared;
    most_neighbors = std::max(most_neighbors, s.max_neighbors);
    fastest = std::max(fastest, s.max_speed);
    snaps_.push_back(s);
  }
  // Last step's k-th neighbour distance, grown by what two agents can close in a step:
  // where to look first.
  for (Snapshot& s : snaps_) {
    if (s.hint_sq > 0.0) s.hint_sq = std::pow(std::sqrt(s.hint_sq) + 2.0 * fastest * delta + 1.0, 2);
  }

  // Avoidance, every answer from the snapshot alone.
  build_grid();
  near_.resize(kGatherPerNeighbor * most_neighbors);
  planes_.resize(most_neighbors);
  shared_.resize(snaps_.size() * most_neighbors);
  shared_count_ = 0;
  for (uint32_t i = 0; i < snaps_.size(); ++i) {
    Vec2 v = avoid(i, delta);
    if (!finite(v)) v = Vec2{};
    recs_[snaps_[i].rec].safe = v;
  }

  // Delivery in creation order. Owners may free agents or add new ones meanwhile: the
  // list is read afresh at every index and holes are skipped.
  const size_t n = recs_.size();
  for (size_t i = 0; i < n; ++i) {
    NavigationAgent2D* a = recs_[i].agent;
    if (!a || !recs_[i].stepped) continue;
    const Vec2 v = recs_[i].safe;
    if (SafeVelocityReceiver* owner = recs_[i].receiver) {
      owner->on_safe_velocity(v);
      a = recs_[i].agent;  // the owner may have freed it
      if (!a) continue;
    }
    a->velocity_computed.emit(v);
  }
  in_step_ = false;
}

void NavigationWorld::build_grid() {
  grid_cols_ = grid_rows_ = 0;
  if (snaps_.empty()) return;
  Vec2 lo = snaps_[0].mover.position, hi = lo;
  double max_r = 0.0;
  for (const Snapshot& s : snaps_) {
    const Vec2 p = s.mover.position;
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    max_r = std::max(max_r, s.mover.radius);
  }
  double cell = std::max(2.0 * max_r, kMinNeighborCell);
  const double most = static_cast<double>(std::max(kMinCells, kCellsPerAgent * snaps_.size()));
  auto cells_for = [&](double c) {
    return (std::floor((hi.x - lo.x) / c) + 1.0) * (std::floor((hi.y - lo.y) / c) + 1.0);
  };
  while (cells_for(cell) > most) cell *= 2.0;
  grid_origin_ = lo;
  grid_cell_ = cell;
  grid_cols_ = static_cast<int>(std::floor((hi.x - lo.x) / cell)) + 1;
  grid_rows_ = static_cast<int>(std::floor((hi.y - lo.y) / cell)) + 1;
  const size_t cells = static_cast<size_t>(grid_cols_) * grid_rows_;

  // Counting sort by cell, so that a cell's agents, and a row's, lie side by side; within
  // a cell they stay in creation order.
  cell_start_.assign(cells + 1, 0);
  for (Snapshot& s : snaps_) {
    s.cell = static_cast<uint32_t>(cell_of(s.mover.position));
    ++cell_start_[s.cell + 1];
  }
  for (size_t c = 0; c < cells; ++c) cell_start_[c + 1] += cell_start_[c];
  cell_fill_.assign(cell_start_.begin(), cell_start_.end() - 1);
  items_.resize(snaps_.size());
  for (uint32_t i = 0; i < snaps_.size(); ++i) {
    Snapshot& s = snaps_[i];
    s.item = cell_fill_[s.cell]++;
    items_[s.item] = {s.mover.position, s.mover.id, i};
  }
}

void NavigationWorld::cell_at(Vec2 p, int& c, int& r) const {
  c = clamp(static_cast<int>((p.x - grid_origin_.x) / grid_cell_), 0, grid_cols_ - 1);
  r = clamp(static_cast<int>((p.y - grid_origin_.y) / grid_cell_), 0, grid_rows_ - 1);
}

size_t NavigationWorld::cell_of(Vec2 p) const {
  int c, r;
  cell_at(p, c, r);
  return static_cast<size_t>(r) * grid_cols_ + c;
}

// The k nearest of the n gathered (equal distances by id) moved to the head; the k-th's
// distance, the new bound of the search.
[[gnu::noinline]] double NavigationWorld::keep_nearest_of(Near* near, size_t n, size_t k) {
  const auto before = [](const Near& a, const Near& b) {
    return a.dist_sq < b.dist_sq || (a.dist_sq == b.dist_sq && a.id < b.id);
  };
  std::nth_element(near, near + (k - 1), near + n, before);
  return near[k - 1].dist_sq;
}

bool NavigationWorld::find_neighbors(uint32_t self_index, double limit_sq) {
  near_count_ = 0;
  const Snapshot& self = snaps_[self_index];
  const size_t k = self.max_neighbors;
  if (k == 0 || !(limit_sq > 0.0)) return false;
  const Vec2 p = self.mover.position;
  int c0, r0;
  cell_at(p, c0, r0);
  // Candidates within `worst` gather in near_ (in grid order, which follows the positions
  // and then creation order); when there are too many, only the k nearest are kept and
  // `worst` shrinks to the k-th's distance.
  // They are written straight into near_'s room (sized at the step's start for the most
  // that any agent gathers) and counted in a local; the cut runs out of line and hands back
  // the new bound, so the count and the bound stay in registers.
  Near* const out = near_.data();
  size_t n = 0;
  double worst = limit_sq;
  const auto keep_nearest = [&] {
    worst = keep_nearest_of(out, n, k);
    n = k;
  };
  const size_t cap = kGatherPerNeighbor * k;
  const Item* const items = items_.data();
  const auto gather = [&](size_t from, size_t to) {
    for (size_t at = from; at < to; ++at) {
      const Item& it = items[at];
      const double d = p.distance_squared_to(it.position);
      if (d > worst) continue;
      out[n++] = {d, it.id, it.snap};
      if (n == cap) keep_nearest();
    }
  };
  // A run of the own row's items, the agent's own entry left out (split around rather than
  // tested for at every item); other rows cannot hold it.
  const size_t own = self.item;
  const auto take = [&](size_t from, size_t to) __attribute__((always_inline)) {
    if (own >= from && own < to) {
      gather(from, own);
      gather(own + 1, to);
    } else {
      gather(from, to);
    }
  };
  // Row by row outwards from the own row (r0, r0 - 1, r0 + 1, r0 - 2, ...), each row only
  // across the columns that can still hold an agent nearer than `worst`: a disc, narrowing
  // as nearer agents turn up. A side stops at the first row wholly beyond `worst`.
  const double inv_cell = 1.0 / grid_cell_;
  const double row_top = grid_origin_.y + r0 * grid_cell_;  // top edge of the own row
  // Row r, dy below or above p; false when the row lies wholly beyond `worst`.
  const auto scan_row = [&](int r, double dy, bool own_row) __attribute__((always_inline)) {
    const double room = worst - dy * dy;
    if (room < 0.0) return false;
    const double w = std::sqrt(room);
    // Truncation serves as floor here: whatever it rounds up below zero is clamped to 0.
    const int c_lo = std::max(0, static_cast<int>((p.x - w - grid_origin_.x) * inv_cell));
    const int c_hi = std::min(grid_cols_ - 1, static_cast<int>((p.x + w - grid_origin_.x) * inv_cell));
    if (c_lo <= c_hi) {
      const size_t base = static_cast<size_t>(r) * grid_cols_;
      if (own_row) {
        take(cell_start_[base + c_lo], cell_start_[base + c_hi + 1]);
      } else {
        gather(cell_start_[base + c_lo], cell_start_[base + c_hi + 1]);
      }
    }
    return true;
  };
  scan_row(r0, 0.0, true);  // never beyond: worst is not negative
  // The d-th row above and below; false once beyond the grid or beyond `worst`. Both
  // sides take turns (above first) until one stops; the other then goes on alone.
  const auto above = [&](int d) __attribute__((always_inline)) {
    return r0 - d >= 0 && scan_row(r0 - d, p.y - (row_top - (d - 1) * grid_cell_), false);
  };
  const auto below = [&](int d) __attribute__((always_inline)) {
    return r0 + d < grid_rows_ && scan_row(r0 + d, row_top + d * grid_cell_ - p.y, false);
  };
  for (int d = 1;; ++d) {
    if (!above(d)) {
      while (below(d)) ++d;
      break;
    }
    if (!below(d)) {
      while (above(++d)) {
      }
      break;
    }
  }
  if (n > k) keep_nearest();
  near_count_ = n;
  return n == k;
}

Vec2 NavigationWorld::avoid(uint32_t self_index, double delta) {
  const Snapshot& self = snaps_[self_index];
  const double range_sq = self.neighbor_distance * self.neighbor_distance;
  // Try the hint first: when k agents lie within it, they are the k nearest of all, since
  // the search saw every agent inside it. Otherwise search the whole range.
  const bool hinted = self.hint_sq > 0.0 && self.hint_sq < range_sq;
  if (!(hinted && find_neighbors(self_index, self.hint_sq))) find_neighbors(self_index, range_sq);
  const std::span<const Near> near(near_.data(), near_count_);
  double kth_sq = 0.0;
  if (near.size() == self.max_neighbors) {
    for (const Near& n : near) kth_sq = std::max(kth_sq, n.dist_sq);
  }
  recs_[self.rec].kth_sq = kth_sq;
  // One half-plane a neighbour, in near_'s order, into room sized at the step's start.
  // Most neighbours have this agent among theirs too, so a pair is worked out once: by
  // the first of the two in the pass, which leaves the change in the other's inbox (when
  // both look as far ahead); the other takes it mirrored, the same to the bit.
  nav::HalfPlane* const planes = planes_.data();
  const double inv_h = 1.0 / self.time_horizon;
  const double inv_step = 1.0 / delta;
  // Each entry is marked on the agent that left it, so a neighbour's is found at once.
  for (uint32_t e = self.inbox; e != kNoShared; e = shared_[e].next) {
    Snapshot& from = snaps_[shared_[e].from];
    from.left_for = self_index;
    from.left_entry = e;
  }
  for (size_t i = 0; i < near.size(); ++i) {
    const uint32_t o = near[i].snap;
    Snapshot& other = snaps_[o];
    if (other.left_for == self_index) {  // only an earlier agent left it anything
      planes[i] = nav::mirrored(shared_[other.left_entry].change, self.mover.velocity);
      continue;
    }
    const nav::PairChange c = nav::pair_change(self.mover, other.mover, inv_h, inv_step);
    planes[i] = {self.mover.velocity + c.half_change, c.direction};
    if (o > self_index && other.time_horizon == self.time_horizon) {
      shared_[shared_count_] = {c, self_index, other.inbox};
      other.inbox = shared_count_++;
    }
  }
  return nav::solve_velocity({planes, near.size()}, self.max_speed, self.preferred, scratch_);
}

}  // namespace eng
