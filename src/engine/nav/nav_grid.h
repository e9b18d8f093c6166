// The walkable region of a navigation world: a rectangle that agent centres stay in, and
// obstacles (rectangles or convex polygons) grown by a margin and rasterised into square
// cells. A cell is blocked when any part of it touches a grown obstacle, so a segment that
// crosses only free cells keeps at least the margin from every obstacle. A path is the
// straight segment when nothing blocks it, else A* over the cells (eight neighbours, no
// corner cutting), pulled taut through the corners that line of sight allows.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/geometry.h"

namespace eng {

struct NavRegion {
  Rect2 bounds;                   // where agent centres may be: the room inset by the agents' size
  double cell_size = 32.0;        // px: coarse is enough, line of sight straightens the paths
  double obstacle_margin = 24.0;  // px an obstacle grows by: about an agent's radius
};

class NavGrid {
 public:
  // false, with a log line, for a region that is empty, not finite or has no positive
  // cell size; the previous region stays then.
  bool configure(const NavRegion& region);
  // No region: everything is walkable and nothing is clamped. Obstacles are kept.
  void clear();
  bool has_region() const { return has_region_; }
  const NavRegion& region() const { return region_; }

  // The convex hull of the points (at least three, finite) or a rectangle; the id (from 1)
  // serves remove_obstacle. Bad input gives 0 and a log line.
  int add_obstacle(std::span<const Vec2> points);
  int add_obstacle(const Rect2& rect);
  bool remove_obstacle(int id);
  void clear_obstacles();
  size_t obstacle_count() const { return obstacles_.size(); }
  // Whether anything inside the region can block a path (else every path is straight).
  bool has_obstacles() const { return has_region_ && !obstacles_.empty(); }
  // Changes whenever what is walkable changes, so paths made before can be dropped.
  uint32_t version() const { return version_; }

  // The nearest point of the region (the point itself without a region).
  Vec2 clamp_point(Vec2 p) const { return has_region_ ? region_.bounds.clamp_point(p) : p; }
  // Inside the region and not in a blocked cell.
  bool is_walkable(Vec2 p);
  // The point itself when walkable, else the nearest free point (clamped into the region,
  // out of an obstacle's margin).
  Vec2 nearest_walkable(Vec2 p);
  // Whether the segment (both ends clamped into the region) crosses only free cells.
  bool line_of_sight(Vec2 from, Vec2 to);
  // The corners of a path from `from` to `to` (both clamped), `from` left out and the end
  // reached last. Returns whether that end is `to`; when `to` is blocked or cut off the path
  // ends at the nearest point that can be reached. Reuses out's storage.
  bool find_path(Vec2 from, Vec2 to, std::vector<Vec2>& out);

 private:
  struct Obstacle {
    int id;
    std::vector<Vec2> points;  // hull, positive order
  };
  struct Open {
    double f;
    uint32_t cell;
  };

  void rasterise();
  void ensure_raster() {
    if (raster_dirty_) rasterise();
  }
  int col_of(double x) const;
  int row_of(double y) const;
  uint32_t cell_of(Vec2 p) const { return static_cast<uint32_t>(row_of(p.y) * cols_ + col_of(p.x)); }
  bool blocked(int c, int r) const { return blocked_[static_cast<size_t>(r) * cols_ + c] != 0; }
  Rect2 cell_rect(uint32_t cell) const;
  Vec2 cell_point(uint32_t cell, Vec2 near) const;  // the point of the cell (in the region) nearest to `near`
  // The free cell nearest to p, or UINT32_MAX when every cell is blocked.
  uint32_t nearest_free(Vec2 p) const;
  // A* from start to goal into chain_ (start first); false when goal is cut off (the
  // chain then ends at the cell seen nearest to it).
  bool search(uint32_t start, uint32_t goal);
  void tighten(Vec2 from, std::vector<Vec2>& path);
  void changed() {
    ++version_;
    raster_dirty_ = true;
  }

  NavRegion region_;
  bool has_region_ = false;
  int cols_ = 0;
  int rows_ = 0;
  std::vector<Obstacle> obstacles_;
  int next_id_ = 0;
  uint32_t version_ = 1;
  bool raster_dirty_ = true;
  std::vector<uint8_t> blocked_;
  geom::Convex grown_;  // scratch for rasterising
  geom::Convex cell_shape_;

  // A* working room, kept between searches: a cell counts as seen / closed when its stamp
  // equals the search's.
  std::vector<double> g_;
  std::vector<uint32_t> parent_;
  std::vector<uint32_t> seen_;
  std::vector<uint32_t> closed_;
  std::vector<Open> open_;
  std::vector<uint32_t> chain_;
  std::vector<Vec2> points_;
  uint32_t stamp_ = 0;
};

}  // namespace eng
