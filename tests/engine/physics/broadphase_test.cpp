#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/rng.h"
#include "engine/physics/broadphase.h"

using namespace eng;
using geom::Aabb;

namespace {

using PairSet = std::set<std::pair<uint32_t, uint32_t>>;

PairSet grid_pairs(geom::Grid& g) {
  PairSet out;
  g.for_each_pair([&](uint32_t a, uint32_t b) {
    auto p = std::minmax(a, b);
    EXPECT_TRUE(out.insert({p.first, p.second}).second) << "pair " << a << "," << b << " reported twice";
  });
  return out;
}

// Every box is seen on bit 0; the ones with watch bit 0 set look (walls do not).
PairSet brute_pairs(const std::vector<Aabb>& boxes, const std::vector<bool>& live, const std::vector<bool>& watching) {
  PairSet out;
  for (uint32_t i = 0; i < boxes.size(); ++i) {
    for (uint32_t j = i + 1; j < boxes.size(); ++j) {
      if (live[i] && live[j] && (watching[i] || watching[j]) && boxes[i].overlaps(boxes[j])) out.insert({i, j});
    }
  }
  return out;
}

Aabb random_box(Rng& r) {
  // Mostly small boxes, some spanning many cells, a few wider than the grid takes.
  double w = r.randf_range(0.0, 1.0) < 0.9 ? r.randf_range(0, 60) : r.randf_range(100, 600);
  double h = r.randf_range(0.0, 1.0) < 0.97 ? r.randf_range(0, 60) : 9000.0;
  Vec2 lo{r.randf_range(-500, 1500), r.randf_range(-500, 1500)};
  return {lo, lo + Vec2{w, h}};
}

// Pairs and queries agree with checking every box against every other, while boxes move,
// vanish and come back, start and stop watching, and across a change of cell size.
TEST(Grid, MatchesBruteForceWhileBoxesMove) {
  Rng r(42);
  geom::Grid g(64.0);
  const uint32_t n = 300;
  std::vector<Aabb> boxes(n);
  std::vector<bool> live(n, true);
  std::vector<bool> watching(n);
  auto file = [&](uint32_t i) { g.set(i, boxes[i], watching[i] ? 1u : 0u, 1u); };
  for (uint32_t i = 0; i < n; ++i) {
    boxes[i] = random_box(r);
    watching[i] = r.randf() < 0.6;
    file(i);
  }
  for (int round = 0; round < 12; ++round) {
    if (round == 6) g.set_cell_size(100.0);
    ASSERT_EQ(grid_pairs(g), brute_pairs(boxes, live, watching)) << "round " << round;
    for (int q = 0; q < 20; ++q) {
      Aabb probe = random_box(r);
      std::set<uint32_t> got, want;
      g.query(probe, [&](uint32_t id) { EXPECT_TRUE(got.insert(id).second); });
      for (uint32_t i = 0; i < n; ++i) {
        if (live[i] && boxes[i].overlaps(probe)) want.insert(i);
      }
      ASSERT_EQ(got, want) << "round " << round;
    }
    for (uint32_t i = 0; i < n; ++i) {
      double roll = r.randf_range(0.0, 1.0);
      if (roll < 0.05) {
        live[i] = !live[i];
        if (live[i]) {
          file(i);
        } else {
          g.remove(i);
        }
      } else if (live[i] && roll < 0.15) {
        watching[i] = !watching[i];  // in place, or on the move
        if (roll < 0.1) boxes[i] = boxes[i].moved({r.randf_range(-40, 40), r.randf_range(-40, 40)});
        file(i);
      } else if (live[i]) {
        Vec2 step{r.randf_range(-40, 40), r.randf_range(-40, 40)};
        boxes[i] = boxes[i].moved(step);
        file(i);
      }
    }
  }
  EXPECT_EQ(g.size(), static_cast<size_t>(std::count(live.begin(), live.end(), true)));
}

// Two grids of the same cell size (the physics world's areas and bodies): the pairs across
// them agree with checking every box of one against every box of the other, each pair once,
// with big boxes on either side and both, while boxes move and across a change of cell size.
TEST(Grid, PairsAcrossTwoGridsMatchBruteForce) {
  Rng r(9);
  geom::Grid grids[2] = {geom::Grid(64.0), geom::Grid(64.0)};
  const uint32_t n = 300;  // even ids in the first grid, odd ones in the second
  std::vector<Aabb> boxes(n);
  std::vector<bool> watching(n);
  for (uint32_t i = 0; i < n; ++i) {
    boxes[i] = random_box(r);
    watching[i] = r.randf() < (i % 2 ? 0.1 : 0.6);
  }
  // Two boxes too big for the cells in each grid, one of them watching.
  for (uint32_t i = 0; i < 4; ++i) {
    boxes[i] = {Vec2{-400.0 + 300 * i, -400}, Vec2{2500.0 + 300 * i, 2500}};
    watching[i] = i < 2;
  }
  for (int round = 0; round < 8; ++round) {
    if (round == 4) {
      for (geom::Grid& g : grids) g.set_cell_size(100.0);
    }
    for (uint32_t i = 0; i < n; ++i) grids[i % 2].set(i, boxes[i], watching[i] ? 1u : 0u, 1u);
    PairSet got, want;
    grids[0].for_each_pair_with(grids[1], [&](uint32_t a, uint32_t b) {
      EXPECT_TRUE(a % 2 == 0 && b % 2 == 1) << "pair " << a << "," << b << " from the wrong grids";
      EXPECT_TRUE(got.insert({a, b}).second) << "pair " << a << "," << b << " reported twice";
    });
    for (uint32_t a = 0; a < n; a += 2) {
      for (uint32_t b = 1; b < n; b += 2) {
        if ((watching[a] || watching[b]) && boxes[a].overlaps(boxes[b])) want.insert({a, b});
      }
    }
    ASSERT_EQ(got, want) << "round " << round;
    for (Aabb& b : boxes) b = b.moved({r.randf_range(-40, 40), r.randf_range(-40, 40)});
  }
}

// Boxes whose watch and seen bits change, standing still, moving within their cells or on
// to others: a pair holds exactly when one box's watch bits meet the other's seen bits,
// within a grid and across two, never by the bits a box had before.
TEST(Grid, PairsFollowChangedBits) {
  Rng r(5);
  geom::Grid grids[2] = {geom::Grid(64.0), geom::Grid(64.0)};
  const uint32_t n = 240;  // even ids in the first grid, odd ones in the second
  std::vector<Aabb> boxes(n);
  std::vector<uint32_t> watch(n), seen(n);
  const auto bits = [&] { return static_cast<uint32_t>(r.randi_range(0, 3)); };
  for (uint32_t i = 0; i < n; ++i) {
    // Crowded: a few cells, several boxes each.
    const Vec2 lo{r.randf_range(0, 250), r.randf_range(0, 250)};
    boxes[i] = {lo, lo + Vec2{r.randf_range(2, 40), r.randf_range(2, 40)}};
    watch[i] = bits();
    seen[i] = bits();
  }
  const auto sees = [&](uint32_t a, uint32_t b) { return ((watch[a] & seen[b]) | (watch[b] & seen[a])) != 0; };
  for (int round = 0; round < 10; ++round) {
    for (uint32_t i = 0; i < n; ++i) grids[i % 2].set(i, boxes[i], watch[i], seen[i]);
    PairSet within, across, want_within, want_across;
    grids[0].for_each_pair([&](uint32_t a, uint32_t b) { within.insert(std::minmax(a, b)); });
    grids[0].for_each_pair_with(grids[1], [&](uint32_t a, uint32_t b) { across.insert({a, b}); });
    for (uint32_t a = 0; a < n; a += 2) {
      for (uint32_t b = 0; b < n; ++b) {
        if (a == b || !sees(a, b) || !boxes[a].overlaps(boxes[b])) continue;
        if (b % 2 == 1) {
          want_across.insert({a, b});
        } else if (a < b) {
          want_within.insert({a, b});
        }
      }
    }
    ASSERT_EQ(within, want_within) << "round " << round;
    ASSERT_EQ(across, want_across) << "round " << round;
    for (uint32_t i = 0; i < n; ++i) {
      const double roll = r.randf();
      if (roll < 0.3) {
        watch[i] = bits();
        seen[i] = bits();
      }
      // Half stand still; the rest move a little (mostly within their cells) or a lot.
      if (roll > 0.5) boxes[i] = boxes[i].moved(roll < 0.9 ? Vec2{r.randf_range(-3, 3), r.randf_range(-3, 3)}
                                                             : Vec2{r.randf_range(-70, 70), r.randf_range(-70, 70)});
    }
  }
}

// Boxes drifting off a cell or more every round, as shots do: the cells they leave are
// dropped and the rest renumbered again and again, and the cells of the second grid are
// made and dropped under the first one's. Pairs within the first grid and across both
// still agree with brute force, and a box removed after all that is gone.
TEST(Grid, PairsHoldWhileBoxesWanderOffAndCellsAreRenumbered) {
  Rng r(5);
  geom::Grid grids[2] = {geom::Grid(64.0), geom::Grid(64.0)};
  const uint32_t n = 600;  // even ids in the first grid, odd ones in the second
  std::vector<Aabb> boxes(n);
  std::vector<bool> watching(n), live(n, true);
  for (uint32_t i = 0; i < n; ++i) {
    const Vec2 lo{r.randf_range(0, 3000), r.randf_range(0, 3000)};
    boxes[i] = {lo, lo + Vec2{r.randf_range(0, 40), r.randf_range(0, 40)}};
    watching[i] = i % 2 == 0 && r.randf() < 0.7;
  }
  for (int round = 0; round < 24; ++round) {
    for (uint32_t i = 0; i < n; ++i) {
      if (live[i]) grids[i % 2].set(i, boxes[i], watching[i] ? 1u : 0u, 1u);
    }
    PairSet within, within_want, across, across_want;
    grids[0].for_each_pair([&](uint32_t a, uint32_t b) { within.insert(std::minmax(a, b)); });
    grids[0].for_each_pair_with(grids[1], [&](uint32_t a, uint32_t b) { across.insert({a, b}); });
    for (uint32_t a = 0; a < n; a += 2) {
      for (uint32_t b = 0; b < n; ++b) {
        if (a == b || !live[a] || !live[b] || !(watching[a] || watching[b]) || !boxes[a].overlaps(boxes[b])) continue;
        if (b % 2) {
          across_want.insert({a, b});
        } else if (a < b) {
          within_want.insert({a, b});
        }
      }
    }
    ASSERT_EQ(within, within_want) << "round " << round;
    ASSERT_EQ(across, across_want) << "round " << round;
    // Every box moves on by one to three cells; now and then one leaves for good.
    const Vec2 drift{r.randf_range(64, 192), r.randf_range(-192, 192)};
    for (uint32_t i = 0; i < n; ++i) {
      boxes[i] = boxes[i].moved(drift);
      if (live[i] && r.randf() < 0.02) {
        live[i] = false;
        grids[i % 2].remove(i);
      }
    }
  }
  size_t left = 0;
  for (uint32_t i = 0; i < n; ++i) left += live[i] && grids[i % 2].contains(i);
  EXPECT_EQ(left, static_cast<size_t>(std::count(live.begin(), live.end(), true)));
}

bool segment_hits_box(Vec2 a, Vec2 b, const Aabb& box) {
  double t0 = 0, t1 = 1;
  Vec2 d = b - a;
  for (int axis = 0; axis < 2; ++axis) {
    double p = axis ? a.y : a.x, dd = axis ? d.y : d.x;
    double lo = axis ? box.lo.y : box.lo.x, hi = axis ? box.hi.y : box.hi.x;
    if (dd == 0) {
      if (p < lo || p > hi) return false;
      continue;
    }
    double ta = (lo - p) / dd, tb = (hi - p) / dd;
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

TEST(Grid, CastVisitsEveryBoxTheSegmentCrosses) {
  Rng r(7);
  geom::Grid g(50.0);
  std::vector<Aabb> boxes;
  for (uint32_t i = 0; i < 400; ++i) {
    boxes.push_back(random_box(r));
    g.set(i, boxes.back());
  }
  for (int k = 0; k < 100; ++k) {
    Vec2 a{r.randf_range(-600, 1600), r.randf_range(-600, 1600)};
    Vec2 b = k % 10 == 0 ? Vec2{a.x, a.y + 700} : Vec2{r.randf_range(-600, 1600), r.randf_range(-600, 1600)};
    std::set<uint32_t> seen;
    g.cast(a, b, [&](uint32_t id) {
      EXPECT_TRUE(seen.insert(id).second);
      return 2.0;  // no hit: walk the whole segment
    });
    for (uint32_t i = 0; i < boxes.size(); ++i) {
      if (segment_hits_box(a, b, boxes[i])) {
        EXPECT_TRUE(seen.count(i)) << "box " << i << " missed by cast " << k;
      }
    }
  }
}

}  // namespace
