// A run whose first level places every map hazard: the level row of the run's chapter and
// difficulty is replaced by one whose map-weapon entries name all eight (each after a
// delay, so each comes with a warning), and the real battle scene plays it headless with
// its real hero. Each hazard must enter on its row's layer and work on its own: the cutter
// flies, the emitter fires, the nuclear pipe leaks and the hero plugs it with a cover he
// carried over, a barrel the hero touches blows up and sets the oil pool beside it alight,
// the steam pipe vents, the drone crosses and leaves.
#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "autoplay.h"
#include "e2e/playground_run.h"
#include "game/battle/dream_scape.h"
#include "game/battle/monster_spawner.h"
#include "game/core/event_bus.h"
#include "game/core/gd.h"
#include "game/core/setting.h"
#include "game/enemies/enemy_11061.h"
#include "game/enemies/enemy_1202.h"
#include "game/enemies/enemy_1207.h"
#include "game/enemies/enemy_1304.h"
#include "game/enemies/enemy_1306.h"
#include "game/enemies/fake_operator.h"
#include "game/enemies/hazards/bomb_barrel.h"
#include "game/enemies/hazards/disc_cutter.h"
#include "game/enemies/hazards/laser_emitter.h"
#include "game/enemies/hazards/nuclear_pipe.h"
#include "game/enemies/hazards/nuclear_water.h"
#include "game/enemies/hazards/oil_fire_pool.h"
#include "game/enemies/hazards/pipe_cover.h"
#include "game/enemies/hazards/steam_pipe.h"
#include "game/enemies/hazards/uav.h"
#include "game/player/player.h"

namespace {

constexpr double kDelay = 10.0;  // s before the batch; the entries repeat after as long again

template <class T>
std::vector<T*> all_of(eng::Node* n) {
  std::vector<T*> out;
  std::vector<eng::Node*> open = {n};
  while (!open.empty()) {
    eng::Node* at = open.back();
    open.pop_back();
    if (auto* t = dynamic_cast<T*>(at); t && !at->is_queued_for_deletion()) out.push_back(t);
    for (const auto& c : at->children()) open.push_back(c.get());
  }
  return out;
}

class HazardRun : public testing::Test {
 protected:
  // The run on the fixture row, played until every hazard has entered; false (with a
  // failure) when it does not get there.
  // `waves` are the row's wave entries and `rate` its factors on the monsters it sends.
  bool start(const std::function<void()>& before_batch = {},
             nlohmann::ordered_json waves = nlohmann::ordered_json::array(),
             nlohmann::ordered_json rate = {1.0, 1.0}) {
    game = e2e::start_game(dir, 7, {"--run", "--chapter=1", "--difficulty=1"});
    if (!game) return fail("no game");
    game->frame();
    scene = dynamic_cast<kel::DreamScape*>(game->tree().current_scene());
    if (!scene || !scene->generator() || !scene->player()) return fail("no battle scene");
    spawner = scene->generator();
    hero = scene->player();
    // The run's tables are made as it starts; its first level is then started again on the
    // fixture row. Ids of `weapon_detail`: 1 barrel, 2 cutter, 3 emitter, 4 nuclear pipe,
    // 5 oil pool, 6 steam pipe, 7 drone, 8 pipe cover; one of each, damage 5, and the
    // monsters of `waves` only.
    nlohmann::ordered_json row = {{"level", 1}, {"time", 120.0}, {"config", std::move(waves)},
                                  {"map_weapon", nlohmann::ordered_json::array()}, {"rate", std::move(rate)}};
    for (int id = 1; id <= 8; ++id) row["map_weapon"].push_back({id, kDelay, {1, 1}, 5.0});
    kel::LevelRows* by_diff = game->services().setting().levels.find(kel::RowKey(1));
    kel::RowTable<kel::LevelCfg>* levels = by_diff ? by_diff->find(1) : nullptr;
    if (!levels || spawner->level != 1) return fail("no level table for the run");
    levels->put(kel::RowKey(1), row);
    if (before_batch) before_batch();
    spawner->clear_waves(false);
    spawner->init();
    for (int f = 0; spawner->hazards_warned() == 0 && f < 60 * (kDelay + 2); ++f) frames(1);
    EXPECT_EQ(spawner->hazards_warned(), 8u) << "one warning per hazard, after the entry's delay";
    EXPECT_TRUE(all_of<kel::MapHazard>(game->tree().root()).empty()) << "nothing enters under its warning";
    frames(static_cast<int>(kel::SpawnWarning::kShowTime * 60) + 2);
    EXPECT_EQ(spawner->hazards_warned(), 0u);
    const kel::Gd& g = game->services().gd();
    eng::Node* under = g.under_effect_layer.get();
    eng::Node* over = g.effectlayer.get();
    barrel = one<kel::BombBarrel>(over);
    cutter = one<kel::DiscCutter>(over);
    emitter = one<kel::LaserEmitter>(over);
    pipe = one<kel::NuclearPipe>(over);
    pool = one<kel::OilFirePool>(under);
    steam = one<kel::SteamPipe>(over);
    drone = one<kel::Uav>(over);
    cover = one<kel::PipeCover>(under);
    return barrel && cutter && emitter && pipe && pool && steam && drone && cover;
  }
  bool fail(const char* why) {
    ADD_FAILURE() << why;
    return false;
  }
  template <class T>
  T* one(eng::Node* layer) {
    std::vector<T*> found = all_of<T>(game->tree().root());
    EXPECT_EQ(found.size(), 1u) << T::kScene;
    if (found.empty()) return nullptr;
    EXPECT_EQ(found[0]->parent(), layer) << T::kScene << " on its row's layer";
    return found[0];
  }
  // The one live node of kind T in the game.
  template <class T>
  T* only() {
    std::vector<T*> found = all_of<T>(game->tree().root());
    EXPECT_EQ(found.size(), 1u) << typeid(T).name();
    return found.size() == 1 ? found[0] : nullptr;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      pilot.keep_alive(*scene);
      game->frame();
    }
  }

  test_support::TempDir dir;
  std::unique_ptr<kel::Runtime> game;
  kel::DreamScape* scene = nullptr;
  kel::MonsterSpawner* spawner = nullptr;
  kel::Player* hero = nullptr;
  sim::AutoPilot pilot;
  kel::BombBarrel* barrel = nullptr;
  kel::DiscCutter* cutter = nullptr;
  kel::LaserEmitter* emitter = nullptr;
  kel::NuclearPipe* pipe = nullptr;
  kel::OilFirePool* pool = nullptr;
  kel::SteamPipe* steam = nullptr;
  kel::Uav* drone = nullptr;
  kel::PipeCover* cover = nullptr;
};

TEST_F(HazardRun, ALevelThatPlacesEveryHazardWarnsOfEachAndEachWorksOnItsOwn) {
  ASSERT_TRUE(start());
  const eng::Vec2 hero_home = hero->global_position();
  eng::NodeRef<kel::Uav> drone_ref(drone);
  eng::NodeRef<kel::BombBarrel> barrel_ref(barrel);

  // The hero stays clear of the barrel and the cover until the test sends him.
  const eng::Vec2 cutter_at = cutter->global_position();
  const eng::Vec2 drone_at = drone->global_position();
  frames(80);
  EXPECT_TRUE(drone->crossing()) << "set off after its 1 s wait";
  EXPECT_NE(drone->global_position(), drone_at);
  frames(60);
  EXPECT_NE(cutter->global_position(), cutter_at) << "flying after its 2 s pause";
  ASSERT_NE(pipe->water(), nullptr) << "leaking since 1.5 s";
  const int steps = pipe->water()->steps();

  // The hero picks the cover up and carries it into the pipe's mouth.
  hero->set_global_position(cover->global_position());
  frames(2);
  ASSERT_EQ(cover->master_node(), hero) << "picked up by walking over it";
  hero->set_global_position(pipe->fire_pos() + eng::Vec2{0, kel::PipeCover::kCarryHeight});
  frames(180);
  EXPECT_EQ(pipe->state(), kel::NuclearPipe::State::plugged) << "the leak is plugged";
  EXPECT_FALSE(kel::PipeCover::carrying(*hero));
  const int plugged_steps = pipe->water()->steps();
  EXPECT_GE(plugged_steps, steps);

  // The barrel set beside the pool: the hero's touch lights it, its blast lights the pool.
  barrel->set_global_position(pool->global_position() + eng::Vec2{150, 0});
  hero->set_global_position(barrel->global_position());
  frames(2);
  EXPECT_TRUE(barrel->is_fire());
  hero->set_global_position(hero_home);
  bool pool_burned = false;
  for (int i = 0; i < 60 * 4 && !pool_burned; ++i) {
    frames(1);
    pool_burned = pool->on_fire();
  }
  EXPECT_TRUE(pool_burned) << "the blast's oil fire, 150 px away";
  EXPECT_FALSE(barrel_ref.valid()) << "the barrel ended after its blast";

  // By now (about 9 s in) the emitter has fired and the steam pipe has shown its plume.
  frames(20);
  EXPECT_GE(emitter->volleys(), 1);
  EXPECT_NE(steam->steam_phase(), kel::SteamPipe::Steam::idle) << steam->global_position().x;
  EXPECT_FALSE(drone_ref.valid()) << "the drone crossed 3600 px and left";
  EXPECT_EQ(pipe->water()->steps(), plugged_steps) << "plugged: the water stands";
}

// The same run with a stand-in operator of each group on the field (the operator monsters
// answer the same calls): each hazard that has an operator claims its own and works with it.
TEST_F(HazardRun, EachHazardWithAnOperatorGroupClaimsItsOwnAndWorksWithIt) {
  const char* groups[] = {kel::DiscCutter::kManGroup, kel::LaserEmitter::kManGroup, kel::NuclearPipe::kManGroup,
                          kel::SteamPipe::kManGroup, kel::Uav::kManGroup};
  std::vector<enemy_test::FakeOperator*> men;
  ASSERT_TRUE(start([&] {
    for (size_t i = 0; i < 5; ++i) {
      auto m = std::make_unique<enemy_test::FakeOperator>(groups[i], hero->entity_id);
      m->set_global_position(hero->global_position() + eng::Vec2{-400.0 + 200.0 * static_cast<double>(i), 500});
      men.push_back(scene->add_child(std::move(m)));
    }
  }));
  enemy_test::FakeOperator* cutter_man = men[0];
  enemy_test::FakeOperator* laser_man = men[1];
  enemy_test::FakeOperator* nuclear_man = men[2];
  enemy_test::FakeOperator* cream_man = men[3];
  enemy_test::FakeOperator* uav_man = men[4];
  frames(2);
  ASSERT_TRUE(laser_man->has_target);
  ASSERT_EQ(laser_man->walks.size(), 1u);
  EXPECT_EQ(laser_man->walks[0], emitter->global_position());
  ASSERT_TRUE(cream_man->has_target);
  ASSERT_EQ(cream_man->walks.size(), 1u);
  EXPECT_EQ(cream_man->walks[0], steam->fire_pos());
  EXPECT_FALSE(nuclear_man->has_target) << "a leaking pipe calls nobody";
  laser_man->target_position_arrived.emit();
  cream_man->target_position_arrived.emit();
  EXPECT_TRUE(emitter->on());
  EXPECT_EQ(steam->state(), kel::SteamPipe::State::manned);

  // The hero plugs the pipe; its man walks over and hammers the cover off.
  hero->set_global_position(cover->global_position());
  frames(2);
  ASSERT_EQ(cover->master_node(), hero);
  hero->set_global_position(pipe->fire_pos() + eng::Vec2{0, kel::PipeCover::kCarryHeight});
  frames(180);
  ASSERT_EQ(pipe->state(), kel::NuclearPipe::State::walking);
  EXPECT_TRUE(nuclear_man->has_target);
  EXPECT_EQ(nuclear_man->walks.back(), pipe->hit_pos());
  nuclear_man->target_position_arrived.emit();
  frames(121);
  EXPECT_EQ(pipe->state(), kel::NuclearPipe::State::leaking) << "hammered open after 2 s";
  EXPECT_FALSE(nuclear_man->has_target) << "back to fighting";

  EXPECT_GE(steam->volleys(), 1) << "a manned pipe fires cream";
  EXPECT_FALSE(steam->steam_shown()) << "and never steams";
  EXPECT_NE(emitter->rotation(), 0.0) << "a manned emitter turns";
  EXPECT_EQ(drone->state(), kel::Uav::State::carrying);
  EXPECT_EQ(uav_man->parent(), drone) << "the rider hangs under it";
  EXPECT_EQ(uav_man->holds, 1);
  // From the bounds across the room to him, at 1000 px/s.
  for (int i = 0; i < 60 * 6 && cutter_man->catches == 0; ++i) frames(1);
  EXPECT_EQ(cutter_man->catches, 1) << "the cutter came back to its man at the bounds";
  EXPECT_EQ(cutter->man_state(), kel::DiscCutter::ManState::held);
  cutter_man->throwed_cutter.emit();
  EXPECT_EQ(cutter->man_state(), kel::DiscCutter::ManState::free_flight) << "thrown";
  EXPECT_GT(cutter->direction().dot((hero->victim_aim_position() - cutter->global_position()).normalized()), 0.999)
      << "at the hero";
}

// The same run with the real operator monsters, sent by the level row itself as one wave
// a second in (their hit points raised so that the hero's guns leave them to their work):
// each hazard with an operator group claims its own and works with him.
TEST_F(HazardRun, TheLevelsOwnOperatorMonstersComeOutAndWorkTheirHazards) {
  constexpr std::int64_t kCrew = 990001;
  ASSERT_TRUE(start(
      [&] {
        game->services().setting().groups.put(
            kel::RowKey(kCrew), {{"id", kCrew}, {"list", {1202, 1306, 11061, 1207, 1304}}, {"once", 1}});
      },
      {{kCrew, 1.0}}, {100000.0, 0.01}));
  auto* cutter_man = only<kel::Enemy1202>();
  auto* laser_man = only<kel::Enemy1306>();
  auto* nuclear_man = only<kel::Enemy11061>();
  auto* cream_man = only<kel::Enemy1207>();
  auto* uav_man = only<kel::Enemy1304>();
  ASSERT_TRUE(cutter_man && laser_man && nuclear_man && cream_man && uav_man);
  frames(2);
  EXPECT_TRUE(laser_man->has_target);
  EXPECT_TRUE(cream_man->has_target);
  EXPECT_FALSE(nuclear_man->has_target) << "a leaking pipe calls nobody";

  // The hero plugs the pipe; its man is called once it stands plugged.
  const eng::Vec2 hero_home = hero->global_position();
  hero->set_global_position(cover->global_position());
  frames(2);
  ASSERT_EQ(cover->master_node(), hero);
  hero->set_global_position(pipe->fire_pos() + eng::Vec2{0, kel::PipeCover::kCarryHeight});
  frames(180);
  ASSERT_NE(pipe->state(), kel::NuclearPipe::State::leaking) << "plugged";
  hero->set_global_position(hero_home);

  // Everything at once, for as long as the slowest walk takes.
  bool laser_on = false, cream_fired = false, drone_carried = false, caught = false, thrown = false,
       hammered = false, reopened = false, steamed_while_manned = false;
  for (int f = 0; f < 60 * 30; ++f) {
    frames(1);
    laser_on = laser_on || emitter->on();
    if (steam->state() == kel::SteamPipe::State::manned) {
      steamed_while_manned = steamed_while_manned || steam->steam_shown();
      cream_fired = cream_fired || steam->volleys() > 0;
    }
    drone_carried = drone_carried || (drone->state() == kel::Uav::State::carrying && uav_man->held());
    caught = caught || cutter_man->catching_cutter;
    thrown = thrown || (caught && !cutter_man->catching_cutter &&
                        cutter->man_state() == kel::DiscCutter::ManState::free_flight);
    hammered = hammered || nuclear_man->hammering();
    reopened = reopened || (hammered && pipe->state() == kel::NuclearPipe::State::leaking);
    if (laser_on && cream_fired && drone_carried && thrown && reopened) break;
  }
  EXPECT_TRUE(laser_on) << "the laser man walked over and works the emitter";
  EXPECT_TRUE(cream_fired) << "the cream man filled the steam pipe and it fired";
  EXPECT_FALSE(steamed_while_manned);
  EXPECT_TRUE(drone_carried) << "the drone picked up its rider";
  EXPECT_TRUE(caught) << "the cutter came back to its man";
  EXPECT_TRUE(thrown) << "and he threw it";
  EXPECT_TRUE(hammered) << "the pipe man hammered at the cover";
  EXPECT_TRUE(reopened) << "and knocked it off";
  EXPECT_FALSE(nuclear_man->has_target) << "back to fighting";
  EXPECT_FALSE(nuclear_man->away());
  if (drone_carried) {
    EXPECT_DOUBLE_EQ(uav_man->c_role_attr()->get_attr(kel::Attr::melee_damage), drone->damage)
        << "the rider hurts with the drone's damage";
  }
}

}  // namespace
