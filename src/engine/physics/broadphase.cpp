#include "engine/physics/broadphase.h"

#include <algorithm>

namespace eng::geom {

Grid::Grid(double cell_size) : cell_(cell_size > 0.0 ? cell_size : 128.0), inv_cell_(1.0 / cell_) {}


uint32_t Grid::next_stamp() {
  if (++stamp_ == 0) {
    for (Entry& e : entries_) e.stamp = 0;
    stamp_ = 1;
  }
  return stamp_;
}

Grid::Cell* Grid::find_cell(int32_t x, int32_t y) {
  auto it = index_.find(key(x, y));
  return it == index_.end() ? nullptr : &cells_[it->second];
}

Grid::Cell& Grid::cell_at(int32_t x, int32_t y) {
  auto [it, fresh] = index_.try_emplace(key(x, y), static_cast<uint32_t>(cells_.size()));
  if (fresh) {
    cells_.push_back(Cell{x, y, {}});
    return cells_.back();
  }
  Cell& c = cells_[it->second];
  if (c.items.empty()) --empty_cells_;
  return c;
}

void Grid::link(uint32_t id, Entry& e) {
  double span = (static_cast<double>(e.x1) - e.x0 + 1) * (static_cast<double>(e.y1) - e.y0 + 1);
  e.big = span > kMaxCells;
  if (e.big) {
    e.big_index = static_cast<uint32_t>(big_.size());
    big_.push_back(id);
    return;
  }
  for (int32_t y = e.y0; y <= e.y1; ++y) {
    for (int32_t x = e.x0; x <= e.x1; ++x) cell_at(x, y).items.push_back(id);
  }
}

void Grid::unlink(uint32_t id, Entry& e) {
  if (e.big) {
    uint32_t last = big_.back();
    big_[e.big_index] = last;
    entries_[last].big_index = e.big_index;
    big_.pop_back();
    e.big = false;
    return;
  }
  for (int32_t y = e.y0; y <= e.y1; ++y) {
    for (int32_t x = e.x0; x <= e.x1; ++x) {
      Cell* c = find_cell(x, y);
      if (!c) continue;
      auto it = std::find(c->items.begin(), c->items.end(), id);
      if (it == c->items.end()) continue;
      *it = c->items.back();
      c->items.pop_back();
      if (c->items.empty()) ++empty_cells_;
    }
  }
}

void Grid::set(uint32_t id, const Aabb& box, uint32_t watch, uint32_t seen) {
  if (id >= entries_.size()) entries_.resize(id + 1);
  Entry& e = entries_[id];
  int32_t x0 = coord(box.lo.x), y0 = coord(box.lo.y), x1 = coord(box.hi.x), y1 = coord(box.hi.y);
  e.box = box;
  e.watch = watch;
  e.seen = seen;
  if (e.used && x0 == e.x0 && y0 == e.y0 && x1 == e.x1 && y1 == e.y1) return;
  if (e.used) {
    unlink(id, e);
  } else {
    e.used = true;
    ++count_;
  }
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
  for (uint32_t i = 0; i < cells_.size(); ++i) index_.emplace(key(cells_[i].x, cells_[i].y), i);
  empty_cells_ = 0;
}

void Grid::set_cell_size(double size) {
  if (!(size > 0.0) || size == cell_) return;
  cell_ = size;
  inv_cell_ = 1.0 / size;
  cells_.clear();
  index_.clear();
  big_.clear();
  empty_cells_ = 0;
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
