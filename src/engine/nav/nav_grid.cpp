/*
 * Answers where an agent may stand, what it can see and which way it should go, on a grid of free
 * and blocked cells laid over the region. Changes to obstacles only update the list; queries bring
 * the grid up to date through ensure_raster before they read it. find_path first tries the
 * straight segment, then searches the cells, drops the points that sight makes needless and moves
 * the remaining corners closer to the obstacles. The searches share scratch arrays held by the
 * object, so even a query changes its state and two must not run at once.
 */
#include "engine/nav/nav_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"

namespace eng {
namespace {

// More cells than this and the grid coarsens: a room is never that fine-grained.
constexpr size_t kMaxCells = size_t{1} << 20;
constexpr double kSqrt2 = 1.4142135623730951;
constexpr size_t kReservedSearchCells = 8192;

bool finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Cell-to-cell cost on the eight-neighbour grid, in cells.
double octile(int dc, int dr) {
  dc = std::abs(dc);
  dr = std::abs(dr);
  // For 3 columns and 1 row this gives 0.414 + 3 = 3.414: one diagonal step and two straight ones.
  return (kSqrt2 - 1.0) * std::min(dc, dr) + std::max(dc, dr);
}

// Calls f(c, r) for every cell at Chebyshev distance `ring` from (c0, r0) inside the grid;
// false when the ring lies wholly outside it (and so does every wider one).
template <typename F>
bool for_ring(int c0, int r0, int ring, int cols, int rows, F&& f) {
  bool any = false;
  auto visit = [&](int c, int r) {
    if (c < 0 || r < 0 || c >= cols || r >= rows) return;
    any = true;
    f(c, r);
  };
  if (ring == 0) {
    visit(c0, r0);
    return any;
  }
  for (int c = c0 - ring; c <= c0 + ring; ++c) {
    visit(c, r0 - ring);
    visit(c, r0 + ring);
  }
  // Starts and ends one row in, because the corners were visited with the top and bottom rows.
  for (int r = r0 - ring + 1; r <= r0 + ring - 1; ++r) {
    visit(c0 - ring, r);
    visit(c0 + ring, r);
  }
  return any;
}

}  // namespace

bool NavGrid::configure(const NavRegion& region) {
  const Rect2& b = region.bounds;
  if (!finite(b.position) || !finite(b.size) || !(b.size.x > 0.0) || !(b.size.y > 0.0)) {
    log_error(cat("NavGrid: the region (", b.position.x, ", ", b.position.y, ") size (", b.size.x, ", ", b.size.y,
                  ") is empty or not finite; the previous region stays"));
    return false;
  }
  if (!std::isfinite(region.cell_size) || !(region.cell_size > 0.0) || !std::isfinite(region.obstacle_margin) ||
      region.obstacle_margin < 0.0) {
    log_error(cat("NavGrid: cell size ", region.cell_size, " and obstacle margin ", region.obstacle_margin,
                  " must be finite, the cell size positive and the margin not negative; the previous region stays"));
    return false;
  }
  region_ = region;
  double cols = std::ceil(b.size.x / region_.cell_size);
  double rows = std::ceil(b.size.y / region_.cell_size);
  // Compared as doubles, before the counts are cast to int, which a huge region could overflow.
  if (cols * rows > static_cast<double>(kMaxCells)) {
    // The factor 1.01 leaves about 2% of the cells spare for rounding up. A region of 100000 by
    // 100000 px gets cells of about 98.6 px, so 1014 by 1014, or 1028196 cells, below the limit of
    // 1048576.
    region_.cell_size = std::sqrt(b.size.x * b.size.y / static_cast<double>(kMaxCells)) * 1.01;
    log_warning(cat("NavGrid: cells of ", region.cell_size, " px make too fine a grid for this region; using ",
                    region_.cell_size, " px"));
    cols = std::ceil(b.size.x / region_.cell_size);
    rows = std::ceil(b.size.y / region_.cell_size);
  }
  cols_ = std::max(1, static_cast<int>(cols));
  rows_ = std::max(1, static_cast<int>(rows));
  const size_t n = static_cast<size_t>(cols_) * rows_;
  blocked_.assign(n, 0);
  g_.assign(n, 0.0);
  parent_.assign(n, 0);
  seen_.assign(n, 0);
  closed_.assign(n, 0);
  // search raises the stamp before using it, so the zeros just written never match and no cell
  // starts out as seen.
  stamp_ = 0;
  // Room for the searches of a room-sized grid up front, so paths made later allocate nothing.
  const size_t room = std::min(n, kReservedSearchCells);
  open_.reserve(room);
  chain_.reserve(room);
  points_.reserve(room);
  has_region_ = true;
  changed();
  return true;
}

void NavGrid::clear() {
  if (!has_region_) return;
  has_region_ = false;
  changed();
}

int NavGrid::add_obstacle(std::span<const Vec2> points) {
  if (points.size() < 2 || !std::all_of(points.begin(), points.end(), finite)) {
    log_error(cat("NavGrid: an obstacle needs at least two finite points (got ", points.size(), "); ignored"));
    return 0;
  }
  // Ids count upwards and are not handed out again after a removal; 0 is what a refused obstacle
  // returns.
  Obstacle o{++next_id_, std::vector<Vec2>(points.begin(), points.end())};
  geom::convex_hull(o.points);
  obstacles_.push_back(std::move(o));
  changed();
  return next_id_;
}

int NavGrid::add_obstacle(const Rect2& rect) {
  if (!finite(rect.position) || !finite(rect.size) || !(rect.size.x > 0.0) || !(rect.size.y > 0.0)) {
    log_error(cat("NavGrid: an obstacle rectangle of size (", rect.size.x, ", ", rect.size.y,
                  ") is empty or not finite; ignored"));
    return 0;
  }
  const Vec2 a = rect.position, b = rect.end();
  const Vec2 corners[] = {a, {b.x, a.y}, b, {a.x, b.y}};
  return add_obstacle(corners);
}

bool NavGrid::remove_obstacle(int id) {
  auto it = std::find_if(obstacles_.begin(), obstacles_.end(), [id](const Obstacle& o) { return o.id == id; });
  if (it == obstacles_.end()) return false;
  obstacles_.erase(it);
  changed();
  return true;
}

void NavGrid::clear_obstacles() {
  if (obstacles_.empty()) return;
  obstacles_.clear();
  changed();
}

int NavGrid::col_of(double x) const {
  // Clamped so that a point on the far border has a cell: 100 px across in cells of 10 px gives
  // column 10, which becomes 9. Points outside get an edge cell too, so a caller that cares must
  // test the bounds itself.
  return clamp(static_cast<int>(std::floor((x - region_.bounds.position.x) / region_.cell_size)), 0, cols_ - 1);
}

int NavGrid::row_of(double y) const {
  return clamp(static_cast<int>(std::floor((y - region_.bounds.position.y) / region_.cell_size)), 0, rows_ - 1);
}

Rect2 NavGrid::cell_rect(uint32_t cell) const {
  const double cs = region_.cell_size;
  const int c = static_cast<int>(cell % static_cast<uint32_t>(cols_));
  const int r = static_cast<int>(cell / static_cast<uint32_t>(cols_));
  return {region_.bounds.position + Vec2{c * cs, r * cs}, {cs, cs}};
}

Vec2 NavGrid::cell_point(uint32_t cell, Vec2 near) const {
  // Kept a hair inside the cell, so the point is found in this cell and not its neighbour.
  const Rect2 cr = cell_rect(cell);
  const double inset = region_.cell_size * 1e-4;
  // The last column and row can hang over the region, so the cell is cut to the bounds: at a width
  // of 105 with cells of 10, the last one covers 100 to 110 but its points stop just short of 105.
  const Vec2 lo{std::max(cr.position.x, region_.bounds.position.x) + inset,
                std::max(cr.position.y, region_.bounds.position.y) + inset};
  const Vec2 hi{std::min(cr.end().x, region_.bounds.end().x) - inset,
                std::min(cr.end().y, region_.bounds.end().y) - inset};
  // If the part left inside is thinner than two insets, hi falls below lo; the max keeps the clamp
  // range valid.
  return {clamp(near.x, lo.x, std::max(lo.x, hi.x)), clamp(near.y, lo.y, std::max(lo.y, hi.y))};
}

void NavGrid::rasterise() {
  raster_dirty_ = false;
  if (!has_region_) return;
  // The grid is rebuilt from nothing, since a removed obstacle may have shared cells with others.
  std::fill(blocked_.begin(), blocked_.end(), uint8_t{0});
  const double cs = region_.cell_size;
  const Vec2 o = region_.bounds.position;
  cell_shape_.radius = 0.0;
  cell_shape_.is_box = true;
  cell_shape_.pts.resize(4);
  for (const Obstacle& ob : obstacles_) {
    grown_.radius = region_.obstacle_margin;
    grown_.is_box = false;
    grown_.pts.clear();
    for (Vec2 p : ob.points) grown_.pts.push_back(p);
    // Must follow the new points and radius, because the cell range below is read from the box.
    grown_.update_box();
    // Cells under the grown box, where they exist.
    const int c0 = std::max(0, static_cast<int>(std::floor((grown_.box.lo.x - o.x) / cs)));
    const int r0 = std::max(0, static_cast<int>(std::floor((grown_.box.lo.y - o.y) / cs)));
    // An obstacle wholly outside leaves an empty range: a right edge at -5 px with cells of 10
    // gives c1 = -1 against c0 = 0, and the loops do nothing.
    const int c1 = std::min(cols_ - 1, static_cast<int>(std::floor((grown_.box.hi.x - o.x) / cs)));
    const int r1 = std::min(rows_ - 1, static_cast<int>(std::floor((grown_.box.hi.y - o.y) / cs)));
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c) {
        uint8_t& cell = blocked_[static_cast<size_t>(r) * cols_ + c];
        if (cell) continue;
        const Vec2 a = o + Vec2{c * cs, r * cs};
        const Vec2 b = a + Vec2{cs, cs};
        cell_shape_.pts[0] = a;
        cell_shape_.pts[1] = {b.x, a.y};
        cell_shape_.pts[2] = b;
        cell_shape_.pts[3] = {a.x, b.y};
        cell_shape_.update_box();
        // A cell is blocked as a whole even when only part of it overlaps the grown obstacle.
        if (geom::overlap(cell_shape_, grown_)) cell = 1;
      }
    }
  }
}

bool NavGrid::is_walkable(Vec2 p) {
  if (!has_region_) return true;
  const Rect2& b = region_.bounds;
  // The bounds are tested here because col_of and row_of would move an outside point into an edge
  // cell. Written as a negated test, it also refuses NaN.
  if (!(p.x >= b.position.x && p.y >= b.position.y && p.x <= b.end().x && p.y <= b.end().y)) return false;
  if (obstacles_.empty()) return true;
  ensure_raster();
  return !blocked(col_of(p.x), row_of(p.y));
}

bool NavGrid::line_of_sight(Vec2 from, Vec2 to) {
  if (!has_obstacles()) return true;
  ensure_raster();
  const Vec2 a = clamp_point(from), b = clamp_point(to);
  int x = col_of(a.x), y = row_of(a.y);
  const int ex = col_of(b.x), ey = row_of(b.y);
  if (blocked(x, y)) return false;
  // Walk the cells the segment crosses (in grid units), passing a corner touches both
  // cells beside it.
  const double cs = region_.cell_size;
  const Vec2 o = region_.bounds.position;
  const double ax = (a.x - o.x) / cs, ay = (a.y - o.y) / cs;
  const double dx = (b.x - o.x) / cs - ax, dy = (b.y - o.y) / cs - ay;
  // Taken from the cells and not from dx and dy: two different columns mean that dx is not zero,
  // so the divisions below are sound.
  const int sx = ex > x ? 1 : (ex < x ? -1 : 0);
  const int sy = ey > y ? 1 : (ey < y ? -1 : 0);
  constexpr double kNever = std::numeric_limits<double>::infinity();
  // tx and ty are the fractions of the segment at which it crosses the next column and row border.
  // From ax = 0.5 with dx = 2 the first crossing is at (1 - 0.5) / 2 = 0.25, and tdx = 0.5 puts
  // the next at 0.75.
  double tx = sx ? ((sx > 0 ? x + 1 : x) - ax) / dx : kNever;
  double ty = sy ? ((sy > 0 ? y + 1 : y) - ay) / dy : kNever;
  const double tdx = sx ? sx / dx : kNever;
  const double tdy = sy ? sy / dy : kNever;
  // The walk ends by counting cell steps, not by comparing fractions, so rounding can't carry it
  // past the end cell.
  int left = std::abs(ex - x) + std::abs(ey - y);
  while (left > 0) {
    // An axis that has reached its end cell is not stepped again, whatever the fractions say.
    // Neither flag is set only when both axes still have to move and the crossings are equal.
    const bool step_x = x != ex && (tx < ty || y == ey);
    const bool step_y = y != ey && (ty < tx || x == ex);
    if (!step_x && !step_y) {
      // Exactly through a corner.
      if (blocked(x + sx, y) || blocked(x, y + sy)) return false;
      x += sx;
      y += sy;
      tx += tdx;
      ty += tdy;
      left -= 2;
    } else if (step_x) {
      x += sx;
      tx += tdx;
      --left;
    } else {
      y += sy;
      ty += tdy;
      --left;
    }
    if (blocked(x, y)) return false;
  }
  return true;
}

// Searches outward in square rings and returns UINT32_MAX when every cell is blocked. It reads the
// grid as it stands, so callers must run ensure_raster first.
uint32_t NavGrid::nearest_free(Vec2 p) const {
  const int c0 = col_of(p.x), r0 = row_of(p.y);
  const double cs = region_.cell_size;
  uint32_t best = UINT32_MAX;
  double best_d = std::numeric_limits<double>::infinity();
  for (int ring = 0;; ++ring) {
    // Nothing in this ring is nearer than (ring - 1) cells.
    if (best != UINT32_MAX && ring >= 1) {
      // A find in ring 1 does not end the search: a diagonal cell there can be up to 1.41 cells
      // away, while a cell of ring 2 can be as near as 1.
      const double lb = (ring - 1) * cs;
      if (lb * lb > best_d) break;
    }
    const bool any = for_ring(c0, r0, ring, cols_, rows_, [&](int c, int r) {
      if (blocked(c, r)) return;
      const uint32_t cell = static_cast<uint32_t>(r * cols_ + c);
      const double d = p.distance_squared_to(cell_point(cell, p));
      // Equal distances go to the lower cell number, so the result does not depend on the order of
      // visits.
      if (d < best_d || (d == best_d && cell < best)) {
        best_d = d;
        best = cell;
      }
    });
    if (!any) break;
  }
  return best;
}

// A* from start to goal over free cells. It leaves the cells in chain_, start first, and returns
// whether the goal was reached; if not, the chain leads to the reached cell closest to it. The
// start must be free, as it is not tested here.
bool NavGrid::search(uint32_t start, uint32_t goal) {
  // An entry of seen_ or closed_ counts only when it equals the current stamp, which spares
  // clearing the arrays for each search. When the counter wraps to 0, old marks could match again,
  // so they are really cleared.
  if (++stamp_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0u);
    std::fill(closed_.begin(), closed_.end(), 0u);
    stamp_ = 1;
  }
  const uint32_t cols = static_cast<uint32_t>(cols_);
  const int gc = static_cast<int>(goal % cols), gr = static_cast<int>(goal / cols);
  auto h = [&](uint32_t cell) {
    return octile(static_cast<int>(cell % cols) - gc, static_cast<int>(cell / cols) - gr);
  };
  // A min-heap on f; equal f goes to the lower cell, so the search never depends on the
  // order of equal entries.
  auto later = [](const Open& a, const Open& b) { return a.f > b.f || (a.f == b.f && a.cell > b.cell); };
  open_.clear();
  g_[start] = 0.0;
  // The start is its own parent; the walk back along the chain ends there.
  parent_[start] = start;
  seen_[start] = stamp_;
  open_.push_back({h(start), start});
  uint32_t nearest = start;
  double nearest_h = h(start);
  bool found = false;
  // The first four are the straight steps and the last four the diagonals. The tests for k >= 4
  // below depend on this order.
  static constexpr int kDc[8] = {1, -1, 0, 0, 1, 1, -1, -1};
  static constexpr int kDr[8] = {0, 0, 1, -1, 1, -1, 1, -1};
  while (!open_.empty()) {
    std::pop_heap(open_.begin(), open_.end(), later);
    const uint32_t cell = open_.back().cell;
    open_.pop_back();
    // A better route pushes a second entry instead of changing the first, so a cell can come out
    // again after it was closed.
    if (closed_[cell] == stamp_) continue;
    closed_[cell] = stamp_;
    const double hc = h(cell);
    // Remembers the closed cell with the lowest estimate to the goal, in case the goal can't be
    // reached.
    if (hc < nearest_h || (hc == nearest_h && cell < nearest)) {
      nearest_h = hc;
      nearest = cell;
    }
    if (cell == goal) {
      found = true;
      break;
    }
    const int c = static_cast<int>(cell % cols), r = static_cast<int>(cell / cols);
    for (int k = 0; k < 8; ++k) {
      const int nc = c + kDc[k], nr = r + kDr[k];
      if (nc < 0 || nr < 0 || nc >= cols_ || nr >= rows_ || blocked(nc, nr)) continue;
      if (k >= 4 && (blocked(nc, r) || blocked(c, nr))) continue;  // no cutting a blocked corner
      const uint32_t next = static_cast<uint32_t>(nr * cols_ + nc);
      if (closed_[next] == stamp_) continue;
      const double ng = g_[cell] + (k >= 4 ? kSqrt2 : 1.0);
      // g_ may still hold a value from an earlier search, so the stamp is tested before the cost
      // is compared.
      if (seen_[next] == stamp_ && ng >= g_[next]) continue;
      seen_[next] = stamp_;
      g_[next] = ng;
      parent_[next] = cell;
      open_.push_back({ng + h(next), next});
      std::push_heap(open_.begin(), open_.end(), later);
    }
  }
  chain_.clear();
  for (uint32_t cell = found ? goal : nearest;; cell = parent_[cell]) {
    chain_.push_back(cell);
    if (cell == start) break;
  }
  std::reverse(chain_.begin(), chain_.end());
  return found;
}

Vec2 NavGrid::nearest_walkable(Vec2 p) {
  const Vec2 c = clamp_point(p);
  if (!has_obstacles()) return c;
  ensure_raster();
  if (!blocked(col_of(c.x), row_of(c.y))) return c;
  const uint32_t cell = nearest_free(c);
  // With every cell blocked there is nowhere better to go, and the clamped point is returned
  // although it is not walkable.
  return cell == UINT32_MAX ? c : cell_point(cell, c);
}

// Fills out with the points to walk to, without the starting point. False means the path does not
// end exactly at to: the target was moved, or only a nearer cell could be reached. out stays empty
// only when the start is blocked and no cell is free.
bool NavGrid::find_path(Vec2 from, Vec2 to, std::vector<Vec2>& out) {
  out.clear();
  const Vec2 a = clamp_point(from);
  // An end in an obstacle's margin moves to the nearest free point first: often in sight.
  Vec2 b = nearest_walkable(to);
  bool exact = b == to;
  if (line_of_sight(a, b)) {
    out.push_back(b);
    return exact;
  }
  points_.clear();
  points_.push_back(a);
  uint32_t start = cell_of(a);
  if (blocked(col_of(a.x), row_of(a.y))) {
    // Pressed into an obstacle's margin: leave by the nearest free cell.
    start = nearest_free(a);
    if (start == UINT32_MAX) return false;
    // This point leads out of the margin and stays in the path, since line_of_sight from a blocked
    // start is false.
    points_.push_back(cell_point(start, a));
  }
  if (!search(start, cell_of(b))) {
    exact = false;
    // The path now ends in the last cell reached, at the point of it nearest to the wanted end.
    b = cell_point(chain_.back(), b);
  }
  // The first and last cells are left out because the exact points stand for them. Centres are
  // clamped since an edge cell's centre can lie outside: at a width of 102 with cells of 10, the
  // last centre is 105.
  for (size_t i = 1; i + 1 < chain_.size(); ++i) points_.push_back(clamp_point(cell_rect(chain_[i]).center()));
  points_.push_back(b);
  // Pull the string: from each kept corner, on to the furthest point it sees (found by
  // doubling the stride, then halving it; adjacent cells always see each other).
  const size_t last = points_.size() - 1;
  for (size_t anchor = 0; anchor < last;) {
    // The next point is accepted without a test, so each round moves forward. bad starts one past
    // the end, so when the last point is seen the halving below has nothing to do.
    size_t good = anchor + 1, bad = last + 1;
    for (size_t stride = 1; good < last;) {
      // With last = 10 and anchor 0, the points tried are 2, 4, 8 and 10. If 8 is out of sight,
      // good is 4 and bad is 8, and the halving goes on with 6.
      const size_t j = std::min(good + stride, last);
      if (!line_of_sight(points_[anchor], points_[j])) {
        bad = j;
        break;
      }
      good = j;
      stride *= 2;
    }
    while (bad - good > 1) {
      const size_t mid = good + (bad - good) / 2;
      if (line_of_sight(points_[anchor], points_[mid])) {
        good = mid;
      } else {
        bad = mid;
      }
    }
    out.push_back(points_[good]);
    anchor = good;
  }
  tighten(a, out);
  return exact;
}

// The last point is not moved, so the path still ends where find_path put it. Corners are handled
// in order, and each leg is tested from the previous corner's new place.
void NavGrid::tighten(Vec2 from, std::vector<Vec2>& path) {
  // Corners sit at cell centres, up to half a cell wide of the obstacle they turn round:
  // slide each towards the chord of its neighbours while both legs stay clear.
  constexpr int kHalvings = 6;
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    const Vec2 prev = i == 0 ? from : path[i - 1], next = path[i + 1];
    const Vec2 chord = next - prev;
    const double len_sq = chord.length_squared();
    // When both neighbours coincide there is no chord to project on, and the division below would
    // be by zero.
    if (len_sq <= 0.0) continue;
    const Vec2 p = path[i];
    // The point of the chord nearest to the corner, kept between the two neighbours.
    const Vec2 goal = prev + chord * clamp((p - prev).dot(chord) / len_sq, 0.0, 1.0);
    double ok = 0.0, bad = 1.0;
    for (int k = 0; k < kHalvings; ++k) {
      const double mid = (ok + bad) * 0.5;
      const Vec2 m = p + (goal - p) * mid;
      if (line_of_sight(prev, m) && line_of_sight(m, next)) {
        ok = mid;
      } else {
        bad = mid;
      }
    }
    // ok is the furthest share of the way found clear, and 0 leaves the corner where it was. If
    // the way is clear up to 0.7, the six halvings end at 0.6875; if all of it is clear, at 63/64.
    path[i] = p + (goal - p) * ok;
  }
}

}  // namespace eng
