// Cost of the physics world's overlap pass: N areas (circles of 8 to 40 px and some
// boxes) wandering in a room at up to 600 px/s, each step moving every area, re-reading
// its position, finding the overlaps and comparing them with the step before.
//
//   BM_OverlapPass/N            in the 1080 x 1920 room: denser with every doubling
//   BM_OverlapPassSpread/N      the room grows with N: same density, so the cost per
//                               area should stay flat (linear growth overall)
// The second argument picks who watches whom: 0 every area sees every other (the worst
// case), 1 a game-like mix (hurtboxes watching hitboxes, pickups watched by the hero's
// collector).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "alloc_count.h"
#include "engine/core/canvas_item.h"
#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"
#include "engine/physics/physics.h"

namespace {

using namespace eng;

struct Crowd {
  SceneTree tree;
  Node2D* room = tree.root()->make_child<Node2D>("Room");
  PhysicsWorld& world = PhysicsWorld::of(tree);
  std::vector<Area2D*> areas;
  std::vector<Vec2> velocity;
  Vec2 size;
  Rng rng{20240611};

  Crowd(int n, Vec2 room_size, bool game_mix) : size(room_size) {
    for (int i = 0; i < n; ++i) {
      auto a = std::make_unique<Area2D>();
      a->set_position({rng.randf_range(0, size.x), rng.randf_range(0, size.y)});
      Shape2D shape = i % 5 == 0 ? Shape2D(RectangleShape2D{{rng.randf_range(16, 60), rng.randf_range(16, 60)}})
                                 : Shape2D(CircleShape2D{rng.randf_range(8, 40)});
      a->make_child<CollisionShape2D>("Shape", shape);
      if (game_mix) {
        // Layers: 1 enemy hurtboxes, 2 player hitboxes, 3 enemy hitboxes, 4 pickups.
        int kind = i % 10;
        if (kind < 4) {
          a->set_collision_layer(1);
          a->set_collision_mask(2);
        } else if (kind < 8) {
          a->set_collision_layer(2);
          a->set_collision_mask(0);
          a->set_monitoring(false);
        } else if (kind < 9) {
          a->set_collision_layer(4);
          a->set_collision_mask(0);
          a->set_monitoring(false);
        } else {
          a->set_collision_layer(8);
          a->set_collision_mask(4);
        }
      }
      areas.push_back(room->add_child(std::move(a)));
      velocity.push_back(Vec2::from_angle(rng.randf_range(0, kTau)) * rng.randf_range(0, 600.0 / 60.0));
    }
  }

  void move() {
    for (size_t i = 0; i < areas.size(); ++i) {
      Vec2 p = areas[i]->position() + velocity[i];
      Vec2& v = velocity[i];
      if (p.x < 0 || p.x > size.x) v.x = -v.x;
      if (p.y < 0 || p.y > size.y) v.y = -v.y;
      areas[i]->set_position(p);
    }
  }
};

void run(benchmark::State& state, Vec2 room) {
  const int n = static_cast<int>(state.range(0));
  Crowd crowd(n, room, state.range(1) == 1);
  for (int i = 0; i < 10; ++i) {
    crowd.move();
    crowd.world.step();
  }
  size_t overlaps = 0;
  const uint64_t allocs = bench_alloc::count();
  for (auto _ : state) {
    crowd.move();
    crowd.world.step();
    overlaps += crowd.world.overlap_count();
  }
  state.counters["allocs_per_step"] =
      static_cast<double>(bench_alloc::count() - allocs) / static_cast<double>(state.iterations());
  state.counters["overlaps"] = benchmark::Counter(static_cast<double>(overlaps) / state.iterations());
  state.counters["per_area"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                                              benchmark::Counter::kInvert);
}

void BM_OverlapPass(benchmark::State& state) { run(state, {1080, 1920}); }

void BM_OverlapPassSpread(benchmark::State& state) {
  double k = std::sqrt(state.range(0) / 2000.0);
  run(state, Vec2{1080, 1920} * k);
}

BENCHMARK(BM_OverlapPass)->ArgsProduct({{2000, 4000, 8000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlapPassSpread)->ArgsProduct({{2000, 4000, 8000}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
