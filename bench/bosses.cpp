// Frame cost of the busiest boss phases with a crowd: boss 3301 raging with its four
// machines (the crane hook charging and splashing hooks, the pile driver's blocks, the
// bucket's swings, the wrecking ball's throws, the boss's hook fans) or boss 3201 raging in
// its shield phase (four shield machines, the grenade barrage from both arms and the rage
// ring), plus N monsters of the roster (1101, the plain chaser) round a hero who walks a
// circle through a 2400 x 2400 room. One iteration is one whole frame of the game loop; the
// phase is under way and the crowd gathered before timing starts. Target: under 0.3 ms at
// 60 monsters on one core; 2x and 4x show the growth.
//   BM_Boss3301Machines/N   3301, rage, four machines, N monsters
//   BM_Boss3201Shield/N     3201, rage, shield phase with four machines, N monsters (360
//                           frames, all inside the phase's 8 s)
// Counters: allocs (heap allocations per frame), shots (boss shots thrown per frame, each
// then in flight as its monster projectile), in_flight (projectiles on the effect layer at
// the end), machines (machines alive at the end).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "alloc_count.h"
#include "engine/bt/behavior_tree.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/core/scene_registry.h"
#include "engine/core/scene_tree.h"
#include "engine/ecs/entity_registry.h"
#include "engine/nav/navigation_world.h"
#include "engine/physics/collision_object_2d.h"
#include "game/bosses/boss.h"
#include "game/bosses/boss_3201_shield.h"
#include "game/bosses/boss_scenes.h"
#include "game/bosses/boss_shots.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/combat/challenge_service.h"
#include "game/combat/fighter_base.h"
#include "game/combat/hurtbox.h"
#include "game/core/gd.h"
#include "game/core/services.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_scenes.h"
#include "game/enemies/enemy_spawn.h"
#include "game/projectiles/enemy/enemy_projectile_scenes.h"
#include "support/game_world.h"

namespace {

using namespace kel;

constexpr double kStep = 1.0 / 60.0;
constexpr eng::Vec2 kRoom{2400, 2400};

double fastest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

class Room : public RoomBase {
 public:
  Room() : RoomBase("Room") {
    viewport = kRoom;
    objects_ = make_child<eng::Node2D>("Objects");
  }
  eng::Node* objects() override { return objects_; }

 private:
  eng::Node2D* objects_ = nullptr;
};

class Hero : public FighterBase {
 public:
  Hero() : FighterBase("Player") { add_to_group("PLAYER"); }
  void take_damage(const DamageEvent&, bool) override {}
};

long g_shots = 0;

struct Fight : test_support::GameWorld {
  Hero* hero = nullptr;
  Boss* boss = nullptr;
  double angle = 0.0;

  Fight(std::int64_t boss_id, int monsters) {
    eng::log::set_console(false);
    open();
    services->start();
    services->challenge().battle_status = true;
    register_enemy_scenes(eng::scenes());
    register_boss_scenes(eng::scenes());
    register_enemy_projectile_scenes(eng::scenes());
    set_shot_watch([](const BossShot&) { ++g_shots; });
    loop->iteration(kStep);
    auto* room = tree->root()->add_child(std::make_unique<Room>());
    services->challenge().current_room = eng::NodeRef<RoomBase>(room);
    eng::NavigationWorld::of(*tree).map().configure({.bounds = {{100, 100}, kRoom - eng::Vec2{200, 200}}});

    hero = room->add_child(std::make_unique<Hero>());
    hero->set_position(kRoom / 2.0 + eng::Vec2{0, 600});
    auto box = std::make_unique<Hurtbox>("Hurtbox", true);
    box->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{40});
    hero->add_child(std::move(box))->set_owner(hero);
    PlayerAttr a;
    a.set(Attr::hp, 1e12);
    a.set(Attr::max_hp, 1e12);
    auto ra = std::make_unique<C_RoleAttr>(a);
    ra->role_type = "player";
    eng::EntityRegistry& reg = services->entities();
    hero->entity_id = reg.create(std::move(ra), std::make_unique<C_RoundData>(), std::make_unique<C_Buff>());
    reg.bind_node(hero->entity_id, hero);
    services->challenge().set_player_id(hero->entity_id);

    std::unique_ptr<Enemy> b = make_enemy(boss_id, {.player = hero, .position = kRoom / 2.0});
    b->_args.hp = 1e12;
    boss = static_cast<Boss*>(room->add_child(std::move(b)));
    for (int i = 0; i < 240 && !boss->entered(); ++i) loop->iteration(kStep);
    // Raging from the start: the busiest variant of every attack.
    boss->enter_rage_mode();
    boss->blackboard().set(Boss::kRage, true);

    eng::Rng rng{20241231};
    for (int i = 0; i < monsters; ++i) {
      const eng::Vec2 at{rng.randf_range(150, kRoom.x - 150), rng.randf_range(150, kRoom.y - 150)};
      std::unique_ptr<Enemy> e = make_enemy(1101, {.player = hero, .position = at});
      e->_args.hp = 1e12;
      room->add_child(std::move(e));
    }
    // The crowd gathered and the machines out (the shield phase comes 13 to 16 s in).
    for (int i = 0; i < 300 || (machines() < 4 && i < 1500); ++i) frame();
  }
  ~Fight() {
    set_shot_watch(nullptr);
    close();
    eng::log::set_console(true);
  }

  void frame() {
    angle += 0.4 * kStep;
    hero->set_position(kRoom / 2.0 + eng::Vec2::from_angle(angle) * 600.0);
    loop->iteration(kStep);
  }

  int machines() const {
    int n = 0;
    for (eng::Node* e : tree->get_nodes_in_group("ENEMY")) {
      n += e != boss && dynamic_cast<Boss*>(e) ? 1 : 0;
    }
    return n + static_cast<int>(tree->get_nodes_in_group("ShieldMachine").size());
  }
};

void boss_frames(benchmark::State& state, std::int64_t id) {
  Fight f(id, static_cast<int>(state.range(0)));
  const uint64_t allocs0 = bench_alloc::count();
  const long shots0 = g_shots;
  for (auto _ : state) f.frame();
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(bench_alloc::count() - allocs0) / frames);
  state.counters["shots"] = benchmark::Counter(static_cast<double>(g_shots - shots0) / frames);
  state.counters["machines"] = benchmark::Counter(f.machines());
  eng::Node2D* layer = f.services->gd().effectlayer.get();
  state.counters["in_flight"] = benchmark::Counter(layer ? static_cast<double>(layer->children().size()) : 0.0);
  state.SetComplexityN(state.range(0));
}

void BM_Boss3301Machines(benchmark::State& state) { boss_frames(state, 3301); }
void BM_Boss3201Shield(benchmark::State& state) { boss_frames(state, 3201); }

BENCHMARK(BM_Boss3301Machines)
    ->Arg(60)
    ->Arg(120)
    ->Arg(240)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest)
    ->Complexity(benchmark::oN);
// The shield phase lasts 8 s of game time from its summon: the timed frames stay inside it.
BENCHMARK(BM_Boss3201Shield)
    ->Iterations(360)
    ->Arg(60)
    ->Arg(120)
    ->Arg(240)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
