// Uniform grid broadphase: every box is listed in each square cell it touches; cells are
// found through a hash of their coordinates, so the world has no fixed extent. Work per
// pass grows with the number of boxes and their neighbours, not with its square. A box
// keeps its cells until it crosses a cell border, so objects that move a little each
// step cost almost nothing to update. Boxes wider than kMaxCells cells go to a short
// list that is checked against everything instead of filling the grid.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/geometry.h"

namespace eng::geom {

// Cell coordinates to cell numbers: open addressing with linear probing. Cells are only
// ever added between full rebuilds, so there is nothing to delete.
class CellIndex {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;
  uint32_t find(uint64_t key) const {
    if (slots_.empty()) return kNone;
    for (size_t i = slot_of(key);; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.val == kNone) return kNone;
      if (s.key == key) return s.val;
    }
  }
  // The number filed under `key`, filing `value` there first when there is none.
  uint32_t find_or_add(uint64_t key, uint32_t value);
  void clear() {
    slots_.clear();
    size_ = 0;
    mask_ = 0;
  }

 private:
  size_t slot_of(uint64_t k) const {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdull;
    k ^= k >> 33;
    return static_cast<size_t>(k) & mask_;
  }
  void grow();

  // Key and number side by side: a probe reads one place, not two arrays.
  struct Slot {
    uint64_t key = 0;
    uint32_t val = kNone;  // kNone: a free place
  };
  std::vector<Slot> slots_;
  size_t size_ = 0;
  size_t mask_ = 0;
};

class Grid {
 public:
  static constexpr int kMaxCells = 1024;

  // A few times the size of a shot or a fighter (16 to 100 px): a moving shot stays in
  // its cell for several steps, and a cell still holds only a handful of boxes.
  static constexpr double kDefaultCellSize = 192.0;

  explicit Grid(double cell_size = kDefaultCellSize);

  double cell_size() const { return cell_; }
  // Re-files every box under the new cell size.
  void set_cell_size(double size);

  // Adds the box with this id or moves it; ids are small integers chosen by the caller.
  // Two boxes make a pair only when one's `watch` bits meet the other's `seen` bits.
  void set(uint32_t id, const Aabb& box, uint32_t watch = ~0u, uint32_t seen = ~0u) {
    // Most moves stay within the cells the box is filed in: settled here, inline, and
    // only the others go through the full update.
    if (id < entries_.size()) {
      Entry& e = entries_[id];
      if (e.used && watch == e.watch && seen == e.seen && within_cells(e, box)) {
        e.box = box;
        return;
      }
    }
    refile(id, box, watch, seen);
  }
  void remove(uint32_t id);
  bool contains(uint32_t id) const { return id < entries_.size() && entries_[id].used; }
  const Aabb& box(uint32_t id) const { return entries_[id].box; }
  size_t size() const { return count_; }

  // Calls f(a, b) once for every two boxes that overlap and can see each other (in no
  // particular order).
  template <typename F>
  void for_each_pair(F&& f);
  // Calls f(a, b) once for every box a of this grid and b of `other` (of the same cell
  // size) that overlap and can see each other.
  template <typename F>
  void for_each_pair_with(Grid& other, F&& f);
  // Calls f(id) once for every box that overlaps `box`.
  template <typename F>
  void query(const Aabb& box, F&& f);
  // Walks the cells along the segment from -> to in order and calls f(id) once for every
  // box met; f returns the nearest hit so far as a fraction of the segment (or more than
  // 1 when none), and the walk stops at the first cell that starts beyond it.
  template <typename F>
  void cast(Vec2 from, Vec2 to, F&& f);

 private:
  // One line per box: what placing it and the pair pass read, and nothing else.
  struct alignas(64) Entry {
    Aabb box;
    int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    uint32_t watch = ~0u;
    uint32_t seen = ~0u;
    // A big box: its place in big_. Any other: its cell's number in cells_ when it lies in
    // that one cell (most boxes do), so that leaving it needs no look-up; kNone otherwise.
    uint32_t place = CellIndex::kNone;
    bool used = false;
    bool big = false;
  };
  struct Cell {
    int32_t x = 0, y = 0;
    std::vector<uint32_t> items;
    uint32_t watchers = 0;  // items with watch bits: a cell without any yields no pair
    // The items' watch and seen bits together, so that the pair pass can pass over a cell
    // whose boxes look for none of each other without reading them. A box that leaves
    // only marks them stale: they are found again when next needed.
    uint32_t watched = 0;
    uint32_t seen = 0;
    bool masks_stale = false;
    // The cell at the same place in the grid last paired with (for_each_pair_with), as
    // of that grid's layout twin_layout (and, for kNone, of its twin_made-th new cell).
    uint32_t twin = CellIndex::kNone;
    uint64_t twin_layout = 0;
    uint64_t twin_made = 0;
  };
  struct Item {
    Aabb box;
    int32_t x0, y0;
    uint32_t id;
    uint32_t watch, seen;
  };

  // The cell number along one axis: floor(v / cell), kept within +-2^30.
  int32_t coord(double v) const {
    constexpr double limit = 1073741824.0;
    double c = v * inv_cell_;
    if (!(c > -limit)) return static_cast<int32_t>(-limit);  // also NaN
    if (c > limit) return static_cast<int32_t>(limit);
    // floor without a libm call: truncate, then step down for negative fractions
    int32_t i = static_cast<int32_t>(c);
    return i - static_cast<int32_t>(c < static_cast<double>(i));
  }
  // Whether the box lies in the cells e is filed in. x0 <= v / cell < x0 + 1 holds
  // exactly when coord(v) is x0 (also at the clamp limits; NaN fails it), so this test
  // settles it without working out the cells.
  bool within_cells(const Entry& e, const Aabb& box) const {
    const auto within = [](double c, int32_t lo) { return c >= lo && c < static_cast<double>(lo) + 1.0; };
    return within(box.lo.x * inv_cell_, e.x0) && within(box.lo.y * inv_cell_, e.y0) &&
           within(box.hi.x * inv_cell_, e.x1) && within(box.hi.y * inv_cell_, e.y1);
  }
  void refile(uint32_t id, const Aabb& box, uint32_t watch, uint32_t seen);
  // Files the box in the cell, its bits with the cell's.
  void join(uint32_t id, Cell& c, uint32_t watch, uint32_t seen) {
    c.items.push_back(id);
    c.watchers += watch != 0;
    c.watched |= watch;
    c.seen |= seen;
  }
  // The cell's bits, found again when a box left it since.
  void fresh_masks(Cell& c) const {
    if (!c.masks_stale) return;
    c.watched = c.seen = 0;
    for (const uint32_t id : c.items) {
      c.watched |= entries_[id].watch;
      c.seen |= entries_[id].seen;
    }
    c.masks_stale = false;
  }
  static uint64_t key(int32_t x, int32_t y) { return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y); }
  // The number of the cell at x, y in cells_, made when there is none.
  uint32_t cell_at(int32_t x, int32_t y);
  Cell* find_cell(int32_t x, int32_t y);
  void unlink(uint32_t id, Entry& e);
  void leave_cell(uint32_t id, int32_t x, int32_t y, bool watching);
  void leave(uint32_t id, Cell& c, bool watching);
  // The cell of `other` at c's place, looked up once per layout of `other`.
  Cell* twin_of(Cell& c, Grid& other) const;
  void count_watcher(int32_t x, int32_t y, int by);
  // The watch or seen bits of a box that stays in its cells changed.
  void remask(const Entry& e);
  void link(uint32_t id, Entry& e);
  void compact();
  uint32_t next_stamp();

  double cell_;
  double inv_cell_;
  std::vector<Entry> entries_;
  std::vector<uint32_t> stamps_;  // by id: the last query or cast that visited the box
  std::vector<Cell> cells_;
  CellIndex index_;
  std::vector<uint32_t> big_;
  std::vector<Item> scratch_;
  std::vector<std::pair<uint32_t, uint32_t>> pairs_;
  size_t count_ = 0;
  size_t empty_cells_ = 0;
  uint32_t stamp_ = 0;
  // Changes whenever the cells are renumbered. Drawn from one counter for all grids
  // (never 0), so a twin found in one grid is never taken for another's.
  uint64_t layout_ = 0;
  uint64_t made_ = 0;  // cells made so far: a cell missing there may be there now
  void new_layout();
};

template <typename F>
void Grid::for_each_pair(F&& f) {
  std::vector<Item>& items = scratch_;
  for (Cell& c : cells_) {
    const size_t n = c.items.size();
    if (n < 2 || c.watchers == 0) continue;  // walls among walls: nobody to tell
    // A copy of the cell's boxes, sorted by left edge: each box is then only compared with
    // those that start before it ends. The cell keeps that order, so next time the
    // insertion sort finds its items almost sorted.
    // Shots among shots: no box here looks for what any box here is.
    fresh_masks(c);
    if ((c.watched & c.seen) == 0) continue;
    items.resize(n);
    for (size_t i = 0; i < n; ++i) {
      const Entry& e = entries_[c.items[i]];
      Item it{e.box, e.x0, e.y0, c.items[i], e.watch, e.seen};
      size_t k = i;
      while (k > 0 && items[k - 1].box.lo.x > it.box.lo.x) {
        items[k] = items[k - 1];
        --k;
      }
      items[k] = it;
    }
    for (size_t i = 0; i < n; ++i) c.items[i] = items[i].id;
    // Candidates go to a buffer without a branch per comparison: with boxes that move
    // every step, branches here are mispredicted about every other time.
    size_t found = 0;
    for (size_t i = 0; i + 1 < n; ++i) {
      const Item& a = items[i];
      size_t end = i + 1;
      while (end < n && items[end].box.lo.x <= a.box.hi.x) ++end;
      if (pairs_.size() < found + (end - i)) pairs_.resize(2 * (found + (end - i)));
      for (size_t j = i + 1; j < end; ++j) {
        const Item& b = items[j];
        // The other axis, whether either can see the other, and whether this is the cell
        // that reports the pair: the one holding the corner where their overlap begins
        // (a pair sharing several cells is reported once).
        const int take = int(b.box.lo.y <= a.box.hi.y) & int(a.box.lo.y <= b.box.hi.y) &
                         int(((a.watch & b.seen) | (b.watch & a.seen)) != 0) & int(std::max(a.x0, b.x0) == c.x) &
                         int(std::max(a.y0, b.y0) == c.y);
        pairs_[found] = {a.id, b.id};
        found += static_cast<size_t>(take);
      }
    }
    for (size_t k = 0; k < found; ++k) f(pairs_[k].first, pairs_[k].second);
  }
  for (size_t k = 0; k < big_.size(); ++k) {
    const uint32_t bid = big_[k];
    const Entry& be = entries_[bid];
    for (uint32_t id = 0; id < entries_.size(); ++id) {
      const Entry& e = entries_[id];
      if (!e.used || id == bid) continue;
      if (e.big && e.place < k) continue;  // that pair was reported from the other side
      if (((be.watch & e.seen) | (e.watch & be.seen)) == 0) continue;
      if (be.box.overlaps(e.box)) f(bid, id);
    }
  }
}

template <typename F>
void Grid::for_each_pair_with(Grid& other, F&& f) {
  const auto sees = [](const Entry& a, const Entry& b) { return ((a.watch & b.seen) | (b.watch & a.seen)) != 0; };
  for (Cell& c : cells_) {
    if (c.items.empty()) continue;
    Cell* oc = twin_of(c, other);
    if (!oc || oc->items.empty() || (c.watchers == 0 && oc->watchers == 0)) continue;
    // Hurt boxes over bodies: none of the one cell looks for what any of the other is.
    fresh_masks(c);
    other.fresh_masks(*oc);
    if (((c.watched & oc->seen) | (oc->watched & c.seen)) == 0) continue;
    for (const uint32_t ia : c.items) {
      const Entry& a = entries_[ia];
      for (const uint32_t ib : oc->items) {
        const Entry& b = other.entries_[ib];
        // Reported by the cell holding the corner where their overlap begins, as above.
        if (!a.box.overlaps(b.box) || !sees(a, b) || std::max(a.x0, b.x0) != c.x || std::max(a.y0, b.y0) != c.y) {
          continue;
        }
        f(ia, ib);
      }
    }
  }
  for (const uint32_t bid : big_) {
    const Entry& be = entries_[bid];
    for (uint32_t id = 0; id < other.entries_.size(); ++id) {
      const Entry& e = other.entries_[id];
      if (e.used && sees(be, e) && be.box.overlaps(e.box)) f(bid, id);
    }
  }
  for (const uint32_t bid : other.big_) {
    const Entry& be = other.entries_[bid];
    for (uint32_t id = 0; id < entries_.size(); ++id) {
      const Entry& e = entries_[id];
      // Big ones of both grids were paired just above.
      if (e.used && !e.big && sees(e, be) && e.box.overlaps(be.box)) f(id, bid);
    }
  }
}

template <typename F>
void Grid::query(const Aabb& box, F&& f) {
  const uint32_t stamp = next_stamp();
  auto visit = [&](uint32_t id) {
    if (stamps_[id] == stamp) return;
    stamps_[id] = stamp;
    if (entries_[id].box.overlaps(box)) f(id);
  };
  for (uint32_t id : big_) visit(id);
  int32_t x0 = coord(box.lo.x), y0 = coord(box.lo.y), x1 = coord(box.hi.x), y1 = coord(box.hi.y);
  double span = (static_cast<double>(x1) - x0 + 1) * (static_cast<double>(y1) - y0 + 1);
  if (span > static_cast<double>(cells_.size())) {
    for (const Cell& c : cells_) {
      if (c.x < x0 || c.x > x1 || c.y < y0 || c.y > y1) continue;
      for (uint32_t id : c.items) visit(id);
    }
    return;
  }
  for (int32_t y = y0; y <= y1; ++y) {
    for (int32_t x = x0; x <= x1; ++x) {
      if (Cell* c = find_cell(x, y)) {
        for (uint32_t id : c->items) visit(id);
      }
    }
  }
}

template <typename F>
void Grid::cast(Vec2 from, Vec2 to, F&& f) {
  const uint32_t stamp = next_stamp();
  double best = 2.0;
  auto visit = [&](uint32_t id) {
    if (stamps_[id] == stamp) return;
    stamps_[id] = stamp;
    best = f(id);
  };
  for (uint32_t id : big_) visit(id);
  int32_t cx = coord(from.x), cy = coord(from.y);
  const int32_t ex = coord(to.x), ey = coord(to.y);
  Vec2 d = to - from;
  const int32_t sx = d.x > 0 ? 1 : (d.x < 0 ? -1 : 0), sy = d.y > 0 ? 1 : (d.y < 0 ? -1 : 0);
  constexpr double inf = 1e300;
  double tmx = sx == 0 ? inf : ((cx + (sx > 0 ? 1 : 0)) * cell_ - from.x) / d.x;
  double tmy = sy == 0 ? inf : ((cy + (sy > 0 ? 1 : 0)) * cell_ - from.y) / d.y;
  const double tdx = sx == 0 ? inf : cell_ / std::abs(d.x), tdy = sy == 0 ? inf : cell_ / std::abs(d.y);
  double t_enter = 0.0;
  int64_t steps = static_cast<int64_t>(std::abs(static_cast<int64_t>(ex) - cx)) + std::abs(static_cast<int64_t>(ey) - cy) + 1;
  for (int64_t s = 0; s < steps; ++s) {
    if (t_enter > best) break;
    if (Cell* c = find_cell(cx, cy)) {
      for (uint32_t id : c->items) visit(id);
    }
    if (cx == ex && cy == ey) break;
    if (tmx < tmy) {
      t_enter = tmx;
      tmx += tdx;
      cx += sx;
    } else {
      t_enter = tmy;
      tmy += tdy;
      cy += sy;
    }
  }
}

}  // namespace eng::geom
