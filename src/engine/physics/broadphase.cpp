#include "engine/physics/broadphase.h"

#include <algorithm>

namespace eng::geom {

uint32_t CellIndex::find_or_add(uint64_t key, uint32_t value) {
  if ((size_ + 1) * 2 > slots_.size()) grow();  // at most half full
  for (size_t i = slot_of(key);; i = (i + 1) & mask_) {
    Slot& s = slots_[i];
    if (s.val == kNone) {
      s = {key, value};
      ++size_;
      return value;
    }
    if (s.key == key) return s.val;
  }
}

void CellIndex::grow() {
  std::vector<Slot> old = std::move(slots_);
  const size_t cap = old.empty() ? 64 : old.size() * 2;
  slots_.assign(cap, Slot{});
  mask_ = cap - 1;
  size_ = 0;
  for (const Slot& s : old) {
    if (s.val != kNone) find_or_add(s.key, s.val);
  }
}

Grid::Grid(double cell_size) : cell_(cell_size > 0.0 ? cell_size : kDefaultCellSize), inv_cell_(1.0 / cell_) { new_layout(); }

void Grid::new_layout() {
  static uint64_t serial = 0;
  layout_ = ++serial;
}

Grid::Cell* Grid::twin_of(Cell& c, Grid& other) const {
  // A twin found stays until the cells are renumbered; none found, until a cell is made.
  if (c.twin_layout != other.layout_ || (c.twin == CellIndex::kNone && c.twin_made != other.made_)) {
    c.twin = other.index_.find(key(c.x, c.y));
    c.twin_layout = other.layout_;
    c.twin_made = other.made_;
  }
  return c.twin == CellIndex::kNone ? nullptr : &other.cells_[c.twin];
}


uint32_t Grid::next_stamp() {
  if (++stamp_ == 0) {
    std::fill(stamps_.begin(), stamps_.end(), 0u);
    stamp_ = 1;
  }
  return stamp_;
}

Grid::Cell* Grid::find_cell(int32_t x, int32_t y) {
  const uint32_t i = index_.find(key(x, y));
  return i == CellIndex::kNone ? nullptr : &cells_[i];
}

uint32_t Grid::cell_at(int32_t x, int32_t y) {
  const auto fresh = static_cast<uint32_t>(cells_.size());
  const uint32_t i = index_.find_or_add(key(x, y), fresh);
  if (i == fresh) {
    cells_.push_back(Cell{x, y, {}});
    ++made_;
    return i;
  }
  if (cells_[i].items.empty()) --empty_cells_;
  return i;
}

void Grid::link(uint32_t id, Entry& e) {
  double span = (static_cast<double>(e.x1) - e.x0 + 1) * (static_cast<double>(e.y1) - e.y0 + 1);
  e.big = span > kMaxCells;
  e.place = CellIndex::kNone;
  if (e.big) {
    e.place = static_cast<uint32_t>(big_.size());
    big_.push_back(id);
    return;
  }
  for (int32_t y = e.y0; y <= e.y1; ++y) {
    for (int32_t x = e.x0; x <= e.x1; ++x) {
      const uint32_t at = cell_at(x, y);
      join(id, cells_[at], e.watch, e.seen);
      if (e.x0 == e.x1 && e.y0 == e.y1) e.place = at;
    }
  }
}

void Grid::unlink(uint32_t id, Entry& e) {
  if (e.big) {
    uint32_t last = big_.back();
    big_[e.place] = last;
    entries_[last].place = e.place;
    big_.pop_back();
    e.big = false;
    e.place = CellIndex::kNone;
    return;
  }
  if (e.place != CellIndex::kNone) {
    leave(id, cells_[e.place], e.watch != 0);
    return;
  }
  for (int32_t y = e.y0; y <= e.y1; ++y) {
    for (int32_t x = e.x0; x <= e.x1; ++x) leave_cell(id, x, y, e.watch != 0);
  }
}

void Grid::leave_cell(uint32_t id, int32_t x, int32_t y, bool watching) {
  if (Cell* c = find_cell(x, y)) leave(id, *c, watching);
}

void Grid::leave(uint32_t id, Cell& c, bool watching) {
  auto it = std::find(c.items.begin(), c.items.end(), id);
  if (it == c.items.end()) return;
  *it = c.items.back();
  c.items.pop_back();
  c.watchers -= watching;
  c.masks_stale = true;
  if (c.items.empty()) ++empty_cells_;
}

void Grid::remask(const Entry& e) {
  // Bits may have gone as well as come: the cells find theirs again.
  if (e.big) return;
  if (e.place != CellIndex::kNone) {
    cells_[e.place].masks_stale = true;
    return;
  }
  for (int32_t y = e.y0; y <= e.y1; ++y) {
    for (int32_t x = e.x0; x <= e.x1; ++x) {
      if (Cell* c = find_cell(x, y)) c->masks_stale = true;
    }
  }
}

void Grid::count_watcher(int32_t x, int32_t y, int by) {
  if (Cell* c = find_cell(x, y)) c->watchers = static_cast<uint32_t>(static_cast<int>(c->watchers) + by);
}

void Grid::refile(uint32_t id, const Aabb& box, uint32_t watch, uint32_t seen) {
  if (id >= entries_.size()) {
    entries_.resize(id + 1);
    stamps_.resize(id + 1, 0u);
  }
  Entry& e = entries_[id];
  // New bits: the cells it is in find theirs again (before it leaves any of them).
  if (e.used && (watch != e.watch || seen != e.seen)) remask(e);
  int32_t x0 = coord(box.lo.x), y0 = coord(box.lo.y), x1 = coord(box.hi.x), y1 = coord(box.hi.y);
  e.box = box;
  e.seen = seen;
  const bool was_watching = e.watch != 0, watching = watch != 0;
  const bool same_cells = e.used && x0 == e.x0 && y0 == e.y0 && x1 == e.x1 && y1 == e.y1;
  if (same_cells && watching == was_watching) {
    e.watch = watch;
    return;
  }
  if (x0 == x1 && y0 == y1 && e.place != CellIndex::kNone && e.used && !e.big && watching == was_watching) {
    // From one cell to another one (a box that jumped): what the general case below does
    // for it, without its loops.
    leave(id, cells_[e.place], was_watching);
    const uint32_t at = cell_at(x0, y0);
    join(id, cells_[at], watch, seen);
    e.watch = watch;
    e.place = at;
    e.x0 = e.x1 = x0;
    e.y0 = e.y1 = y0;
    compact();
    return;
  }
  const double span = (static_cast<double>(x1) - x0 + 1) * (static_cast<double>(y1) - y0 + 1);
  if (same_cells || (e.used && !e.big && span <= kMaxCells)) {
    // A box that moved on by a cell or two keeps most of its cells: only the cells it
    // left and the ones it reached change (and the ones it kept, when it starts or stops
    // watching).
    auto inside = [](int32_t x, int32_t y, int32_t ax0, int32_t ay0, int32_t ax1, int32_t ay1) {
      return x >= ax0 && x <= ax1 && y >= ay0 && y <= ay1;
    };
    e.watch = watch;
    if (e.big) return;  // same cells: a big box is in none
    const int turned = watching == was_watching ? 0 : (watching ? 1 : -1);
    if (e.place != CellIndex::kNone) {
      // One cell, known without a look-up.
      Cell& c = cells_[e.place];
      if (!inside(e.x0, e.y0, x0, y0, x1, y1)) {
        leave(id, c, was_watching);
      } else if (turned) {
        c.watchers = static_cast<uint32_t>(static_cast<int>(c.watchers) + turned);
      }
    } else {
      for (int32_t y = e.y0; y <= e.y1; ++y) {
        for (int32_t x = e.x0; x <= e.x1; ++x) {
          if (!inside(x, y, x0, y0, x1, y1)) {
            leave_cell(id, x, y, was_watching);
          } else if (turned) {
            count_watcher(x, y, turned);
          }
        }
      }
    }
    if (same_cells) return;
    const bool one = x0 == x1 && y0 == y1;
    uint32_t kept = e.place;  // the one cell, when it was in one and still is
    if (one && !inside(x0, y0, e.x0, e.y0, e.x1, e.y1)) kept = CellIndex::kNone;
    for (int32_t y = y0; y <= y1; ++y) {
      for (int32_t x = x0; x <= x1; ++x) {
        if (inside(x, y, e.x0, e.y0, e.x1, e.y1)) continue;
        const uint32_t at = cell_at(x, y);
        join(id, cells_[at], watch, seen);
        kept = at;
      }
    }
    // A box that shrank into one of its cells finds that cell's number once.
    e.place = !one ? CellIndex::kNone : (kept != CellIndex::kNone ? kept : index_.find(key(x0, y0)));
    e.x0 = x0;
    e.y0 = y0;
    e.x1 = x1;
    e.y1 = y1;
    compact();
    return;
  }
  if (e.used) {
    unlink(id, e);  // with the watch bits it was filed with
  } else {
    e.used = true;
    ++count_;
  }
  e.watch = watch;
  e.x0 = x0;
  e.y0 = y0;
  e.x1 = x1;
  e.y1 = y1;
  link(id, e);
  compact();
}

void Grid::remove(uint32_t id) {
  if (!contains(id)) return;
  Entry& e = entries_[id];
  unlink(id, e);
  e.used = false;
  e.place = CellIndex::kNone;
  e.x1 = e.x0 - 1;
  --count_;
  compact();
}

// Cells left empty by moving boxes are dropped once they make up most of the grid, so a
// world whose objects wander off does not keep every cell they ever crossed.
void Grid::compact() {
  if (empty_cells_ < 256 || empty_cells_ * 2 < cells_.size()) return;
  std::erase_if(cells_, [](const Cell& c) { return c.items.empty(); });
  index_.clear();
  for (uint32_t i = 0; i < cells_.size(); ++i) index_.find_or_add(key(cells_[i].x, cells_[i].y), i);
  for (Entry& e : entries_) {
    if (!e.big && e.place != CellIndex::kNone) e.place = index_.find(key(e.x0, e.y0));
  }
  empty_cells_ = 0;
  new_layout();
}

void Grid::set_cell_size(double size) {
  if (!(size > 0.0) || size == cell_) return;
  cell_ = size;
  inv_cell_ = 1.0 / size;
  cells_.clear();
  index_.clear();
  big_.clear();
  empty_cells_ = 0;
  new_layout();
  for (uint32_t id = 0; id < entries_.size(); ++id) {
    Entry& e = entries_[id];
    if (!e.used) continue;
    e.x0 = coord(e.box.lo.x);
    e.y0 = coord(e.box.lo.y);
    e.x1 = coord(e.box.hi.x);
    e.y1 = coord(e.box.hi.y);
    link(id, e);
  }
}

}  // namespace eng::geom
