// The wave spawner in a room with a hero that does not die: the frame cycle's cadence, the
// alive cap, the affix roll, the placement on a side and the spawn arguments of a level.
#include "game/battle/monster_spawner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "game/app/runtime.h"
#include "game/battle/playgrounds/arena.h"
#include "game/battle/room.h"
#include "game/combat/challenge_service.h"
#include "game/core/gd.h"
#include "game/enemies/affix.h"
#include "game/enemies/enemy.h"
#include "game/enemies/hazards/map_hazard.h"
#include "game/run/round_data_util.h"
#include "game/combat/c_role_attr.h"
#include "support/game_fixture.h"

namespace {

using kel::MonsterSpawner;

// open() builds a fresh scene and leaves room, hero and spawner pointing into it. The tree owns
// those nodes, so a test that loops over cases must not keep a pointer from one open() to the
// next.
class SpawnerTest : public test_support::GameFixture {
 protected:
  // The game's scenes are registered before start(), so they are known by the time a test opens a
  // room.
  void SetUp() override {
    GameFixture::SetUp();
    kel::register_game_scenes();
    start();
  }

  // A scene with a room in play and a hero at its centre; the spawner joins it for the
  // run's chapter and difficulty.
  MonsterSpawner* open(int difficulty = 1, int level = 1) {
    // The run's status is written before activate(), so the room is activated with the chapter and
    // difficulty the test asked for.
    nlohmann::ordered_json& st = services->challenge().initial_status();
    st["chapter"] = 1;
    st["diff"] = difficulty;
    st["innerworld"] = false;
    auto scene = std::make_unique<eng::Node2D>("Scene");
    room = scene->make_child<kel::Room>(1);
    hero = scene->make_child<kel::TrainingTarget>(kel::TrainingTarget::Stats{"H", "normal", 1e9, 0, 0});
    hero->set_position(room->center());
    tree->set_current_scene(std::move(scene));
    services->challenge().activate(room);
    frame();
    // The spawner is filled in while the test still owns it and joins the tree last, so its level,
    // hero and factory are in place before any tree callback runs on it.
    auto s = std::make_unique<MonsterSpawner>();
    s->level = level;
    s->player_ref = eng::NodeRef<kel::FighterBase>(hero);
    // Counting the calls lets the affix test compare affixes made with affixes carried.
    s->affix_factory = [this] {
      ++affixes_made;
      return std::make_unique<kel::Affix>();
    };
    spawner = tree->current_scene()->add_child(std::move(s));
    return spawner;
  }

  kel::Room* room = nullptr;
  kel::TrainingTarget* hero = nullptr;
  MonsterSpawner* spawner = nullptr;
  int affixes_made = 0;
};

// Group 111005 is five 1110s arriving together.
constexpr std::int64_t kFiveGroup = 111005;

// A cycle is eight frames long: a monster is prepared on its fourth frame and entries fall at its
// end. Five monsters are thus prepared on frames 4, 12, 20, 28 and 36, and each enters at a
// cycle's end after its own warning.
TEST_F(SpawnerTest, FiveMonstersArePreparedOnFiveCyclesAndEnterOnlyAtACyclesEighthFrame) {
  open();
  spawner->wave_arrives(kFiveGroup);
  ASSERT_EQ(spawner->queued(), 5u);
  size_t entered = 0;
  for (int f = 1; f <= 200; ++f) {
    frame();
    int prepared = 0;
    // Monster k is due by frame 8k + 4. At frame 12 that holds for k = 0 and k = 1, so two are
    // prepared and three must still be queued; at frame 11 it holds for k = 0 alone.
    for (int k = 0; k < 5; ++k) prepared += 8 * k + 4 <= f ? 1 : 0;
    ASSERT_EQ(spawner->queued(), static_cast<size_t>(5 - prepared)) << "frame " << f;
    // A change in size marks an entry. Looking on every frame shows that the counter has just
    // wrapped to 0 and that two monsters do not share a cycle.
    if (spawner->enemies.size() != entered) {
      EXPECT_EQ(spawner->current_delay(), 0) << "an entry at frame " << f << " off the cycle's end";
      EXPECT_EQ(spawner->enemies.size(), entered + 1) << "one entry per cycle";
      entered = spawner->enemies.size();
    }
  }
  EXPECT_EQ(entered, 5u) << "each entered once its warning ended";
  EXPECT_EQ(spawner->warned(), 0u);
  EXPECT_EQ(spawner->waiting(), 0u);
}

TEST_F(SpawnerTest, ASlowFrameDoesNotCountForTheCycle) {
  open();
  spawner->wave_arrives(kFiveGroup);
  // Three frames stop just short of the fourth, where a monster is prepared. If the 0.04 s
  // iteration counted, the queue would drop to four right there instead of one frame later.
  frame(3);
  ASSERT_EQ(spawner->current_delay(), 3);
  loop->iteration(0.04);
  EXPECT_EQ(spawner->current_delay(), 3);
  EXPECT_EQ(spawner->queued(), 5u) << "the slow frame prepared nothing";
  frame();
  EXPECT_EQ(spawner->current_delay(), 4);
  EXPECT_EQ(spawner->queued(), 4u);
}

TEST_F(SpawnerTest, TheAliveCapPausesTheWaveTimersAndTheFirstDeathResumesThem) {
  open();
  // A group of five against a cap of three: three enter, and the other two go through preparation
  // and warning but stay outside.
  spawner->max_monster_count = 3;
  spawner->init();
  ASSERT_FALSE(spawner->wave_timers().empty());
  spawner->wave_arrives(kFiveGroup);
  seconds(3.0);
  ASSERT_EQ(spawner->enemies.size(), 3u);
  EXPECT_TRUE(spawner->spawn_stopped());
  EXPECT_EQ(spawner->waiting(), 2u) << "queued monsters are still prepared and warned, and wait";
  // The remaining times are kept and compared a second later. The pause has to freeze the timers
  // rather than restart them, so that a wave resumes with the time it had left.
  std::vector<double> left;
  for (eng::Timer* t : spawner->wave_timers()) {
    EXPECT_TRUE(t->is_paused());
    left.push_back(t->time_left());
  }
  seconds(1.0);
  for (size_t i = 0; i < left.size(); ++i) EXPECT_DOUBLE_EQ(spawner->wave_timers()[i]->time_left(), left[i]);
  EXPECT_EQ(spawner->enemies.size(), 3u) << "no entry while capped";

  // One death brings the count to two, which lifts the stop and resumes the timers within the
  // call, before another frame runs. One of the two waiting monsters then enters and the cap
  // closes again.
  spawner->enemies.front().get()->_destroy();
  EXPECT_FALSE(spawner->spawn_stopped());
  for (eng::Timer* t : spawner->wave_timers()) EXPECT_FALSE(t->is_paused());
  seconds(0.5);
  EXPECT_EQ(spawner->enemies.size(), 3u) << "one waiting monster came in and the cap holds again";
  EXPECT_TRUE(spawner->spawn_stopped());
}

TEST_F(SpawnerTest, AffixesComeOnlyFromLevel11AtDifficulty4WithinTheBudget) {
  // The first three rows each break one condition: level 10, difficulty 3, budget 0. The last two
  // meet all three, and the last has a budget small enough for 80 spawns to run into.
  const struct {
    int level;
    int difficulty;
    int budget;
    bool any;
  } cases[] = {{10, 5, 7, false}, {11, 3, 7, false}, {11, 4, 0, false}, {11, 4, 7, true}, {15, 5, 2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " difficulty " << c.difficulty << " budget " << c.budget);
    affixes_made = 0;
    open(c.difficulty, c.level);
    spawner->init();
    spawner->set_affix_enemy_count(c.budget);
    int carried = 0;
    // The roll is random, so a single spawn would prove little. Over 80, the rows without affixes
    // must stay at zero and the others must reach at least one.
    for (int i = 0; i < 80; ++i) {
      kel::Enemy* e = spawner->instantiateMonster(1101, room->center());
      ASSERT_NE(e, nullptr);
      carried += e->affix ? 1 : 0;
    }
    EXPECT_EQ(carried > 0, c.any);
    // An affix made but not given to a monster would set these two counts apart.
    EXPECT_EQ(carried, affixes_made);
    EXPECT_LE(spawner->affix_enemy_gen_count(), c.budget) << "the budget bounds the affixed monsters alive";
    spawner->clear_waves(false);
  }
}

TEST_F(SpawnerTest, AGroupPointLiesOnTheDrawnSideClampedIntoTheBounds) {
  open();
  const eng::Vec2 lo{200, 300};
  const eng::Vec2 hi{2872, 2772};
  using S = MonsterSpawner::Side;
  // The point lies at least 500 px from the hero on the drawn side and is then clamped. With the
  // hero at y 2500, TOP ends at 2000; at y 2600, BOTTOM would start at 3100 and is held at 2772.
  // The other axis ranges over the full bounds.
  const struct {
    S side;
    eng::Vec2 hero;
    eng::Vec2 min;  // the point's range
    eng::Vec2 max;
  } cases[] = {
      {S::TOP, {1536, 2500}, {200, 300}, {2872, 2000}},
      {S::TOP, {1536, 600}, {200, 300}, {2872, 300}},  // 300 below the top: on the bound
      {S::BOTTOM, {1536, 600}, {200, 1100}, {2872, 2772}},
      {S::BOTTOM, {1536, 2600}, {200, 2772}, {2872, 2772}},
      {S::LEFT, {2000, 1500}, {200, 300}, {1500, 2772}},
      {S::RIGHT, {1000, 1500}, {1500, 300}, {2872, 2772}},
      {S::RIGHT, {2700, 1500}, {2872, 300}, {2872, 2772}},
  };
  for (const auto& c : cases) {
    hero->set_global_position(c.hero);
    // The point is drawn at random, so each row is sampled many times against its range.
    for (int i = 0; i < 200; ++i) {
      const eng::Vec2 p = spawner->rand_pos_on_side(c.side, MonsterSpawner::SPAWN_DISTANCE, lo, hi);
      ASSERT_TRUE(p.x >= c.min.x && p.x <= c.max.x && p.y >= c.min.y && p.y <= c.max.y)
          << "side " << static_cast<int>(c.side) << " hero " << c.hero.x << "," << c.hero.y << " gave " << p.x << ","
          << p.y;
      ASSERT_EQ(p.x, std::floor(p.x)) << "whole numbers";
    }
  }
}

TEST_F(SpawnerTest, SpawnArgumentsScaleWithTheLevelAndTheLevelsFactors) {
  // Base values grow by a fixed step for each level above the first, then hp and attack take the
  // level's factor; speed takes no factor. Level 20 at difficulty 1 gives hp (7 + 47.5) * 1.2 =
  // 65.4, attack 12.4 * 1.15 = 14.26 and speed 170 + 57 = 227.
  const struct {
    int difficulty;
    int level;
    double hp, attack, speed;
  } cases[] = {
      {1, 1, 7.0, 1.0, 170.0},
      {1, 20, (7.0 + 2.5 * 19) * 1.2, (1.0 + 0.6 * 19) * 1.15, 170.0 + 3.0 * 19},
      {5, 11, (7.0 + 2.5 * 10) * 1.79, (1.0 + 0.6 * 10) * 1.52, 170.0 + 3.0 * 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << " level " << c.level);
    open(c.difficulty, c.level);
    spawner->init();
    kel::Enemy* e = spawner->instantiateMonster(1101, room->center());
    ASSERT_NE(e, nullptr);
    EXPECT_NEAR(e->_args.hp, c.hp, 1e-9);
    EXPECT_NEAR(e->_args.attack, c.attack, 1e-9);
    EXPECT_NEAR(e->_args.speed, c.speed, 1e-9);
    EXPECT_EQ(e->_args.max_speed, 300.0) << "not scaled";
    EXPECT_TRUE(e->_args.gold_drop == 1.0 || e->_args.gold_drop == 2.0);
    EXPECT_EQ(e->_args.exp_drop, 1.0);
    // The offset is bounded on each axis separately, so the farthest point is a corner of the
    // square, sqrt(2) times the distance from its centre.
    EXPECT_LE((e->position() - room->center()).length(), std::sqrt(2.0) * spawner->grounp_random_distance + 1e-9);
    EXPECT_TRUE(spawner->unlocked_monsters.count(1101));
    spawner->clear_waves(false);
  }
}

TEST_F(SpawnerTest, ClearingTheFieldDiscardsEveryMonsterNotYetInAndEndsTheOthersWithoutTheirDeaths) {
  open();
  spawner->init();
  spawner->wave_arrives(kFiveGroup);
  seconds(1.3);  // some in, some warned, some queued
  ASSERT_GT(spawner->enemies.size(), 0u);
  ASSERT_GT(spawner->queued() + spawner->warned(), 0u);
  // The references are copied first because clear_waves() empties the spawner's own list. A
  // reference whose node is already gone yields null, which the loop below accepts.
  std::vector<eng::NodeRef<kel::Enemy>> field = spawner->enemies;
  spawner->clear_waves(false);
  EXPECT_TRUE(spawner->enemies.empty());
  EXPECT_EQ(spawner->queued() + spawner->warned() + spawner->waiting(), 0u);
  EXPECT_TRUE(spawner->wave_timers().empty());
  for (const auto& ref : field) {
    if (kel::Enemy* e = ref.get()) {
      EXPECT_TRUE(e->is_destroyed);
    }
  }
  // Long enough for a warning or a queued monster that survived the clear to show itself as an
  // entry.
  seconds(3.0);
  EXPECT_TRUE(spawner->enemies.empty()) << "nothing discarded came in later";
}

TEST_F(SpawnerTest, AGroupMarkedOnceArrivesOnceAndOthersRepeat) {
  open(1, 20);  // level 20 of chapter 1: the boss group once, the others repeating
  spawner->init();
  EXPECT_TRUE(spawner->boss_level);
  EXPECT_TRUE(spawner->timeup_timer()->is_stopped()) << "a boss level has no stage timer";
  int once = 0, repeating = 0;
  // The conditional picks which counter is incremented, so the two sums together cover every wave
  // timer.
  for (eng::Timer* t : spawner->wave_timers()) (t->one_shot() ? once : repeating)++;
  EXPECT_EQ(once, 1);
  EXPECT_EQ(repeating, 4);
}

}  // namespace

// --- hazard batches

namespace {

// Walks the tree depth first, parent before children, and appends to the list. Hazards added later
// under the same parent therefore come after the earlier ones.
void collect_hazards(eng::Node* n, std::vector<kel::MapHazard*>& out) {
  if (auto* h = dynamic_cast<kel::MapHazard*>(n)) out.push_back(h);
  for (const auto& c : n->children()) collect_hazards(c.get(), out);
}

class HazardBatchTest : public SpawnerTest {
 protected:
  // Searches from the root, so a hazard is found whichever layer it was put on. The pointers are
  // good until the tree next frees nodes, so tests call this again instead of keeping a list.
  std::vector<kel::MapHazard*> placed() {
    std::vector<kel::MapHazard*> out;
    collect_hazards(tree->root(), out);
    return out;
  }
  static kel::MapWeaponEntry entry(std::int64_t id, double delay, int least, int greatest, double damage = 30) {
    return {.hazard_id = id, .delay = delay, .least_count = least, .greatest_count = greatest, .damage = damage};
  }
  // The disc cutter's row: scene of the cutter, placed 200 px further in, on the effect layer.
  static constexpr std::int64_t kCutter = 2;
};

TEST_F(HazardBatchTest, ABatchWithoutDelayPlacesItsDrawnCountAtOnceWithTheUnscaledDamage) {
  // A high level and difficulty, so that any scaling of the damage would show against the plain
  // 30.
  open(5, 15);
  const eng::Vec2 hero_at = hero->global_position();
  const kel::ChallengeService& c = services->challenge();
  const eng::Vec2 lo = c.min_pos() + eng::Vec2{200, 200};
  const eng::Vec2 hi = c.max_pos() - eng::Vec2{200, 200};
  // A fixed count, a range, a range given backwards and none at all. {3, 1} must behave like {1,
  // 3}, which is why the checks below take the min and max of the pair.
  const int counts[][2] = {{2, 2}, {1, 3}, {3, 1}, {0, 0}};
  for (const auto& n : counts) {
    SCOPED_TRACE(testing::Message() << n[0] << ".." << n[1]);
    const size_t before = placed().size();
    spawner->place_hazards(entry(kCutter, 0, n[0], n[1]));
    const std::vector<kel::MapHazard*> all = placed();
    const size_t added = all.size() - before;
    EXPECT_GE(added, static_cast<size_t>(std::min(n[0], n[1])));
    EXPECT_LE(added, static_cast<size_t>(std::max(n[0], n[1])));
    EXPECT_EQ(spawner->hazards_warned(), 0u) << "no warning without a delay";
    // Earlier rows' hazards stay in the scene, so the new ones are those from index before
    // onwards.
    for (size_t i = before; i < all.size(); ++i) {
      kel::MapHazard* h = all[i];
      ASSERT_TRUE(h->is_inside_tree());
      const eng::Vec2 p = h->global_position();
      EXPECT_GE(p.x, lo.x);
      EXPECT_LE(p.x, hi.x);
      EXPECT_GE(p.y, lo.y);
      EXPECT_LE(p.y, hi.y);
      EXPECT_GT((p - hero_at).length(), 0.0);
      EXPECT_DOUBLE_EQ(services->entities().get<kel::C_RoleAttr>(h->entity_id)->attr.get(kel::Attr::melee_damage), 30)
          << "neither the level's rate nor the difficulty touches it";
    }
  }
}

TEST_F(HazardBatchTest, ADelayedBatchWaitsForItsWarningAndIsDiscardedOutOfBattleOrByTheClear) {
  const struct {
    const char* what;
    int end;  // 0: nothing, 1: battle off, 2: game over, 3: the clear
    bool enters;
  } cases[] = {{"in battle", 0, true}, {"between stages", 1, false}, {"after a reset", 2, false},
               {"cleared meanwhile", 3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    open();
    services->challenge().battle_status = true;
    const size_t before = placed().size();
    // Counted before the batch is ordered, so an entity made for a hazard that is later discarded
    // would show as a surplus.
    const size_t entities = static_cast<size_t>(services->entities().size());
    spawner->place_hazards(entry(kCutter, 5, 2, 2));
    EXPECT_EQ(spawner->hazards_warned(), 2u);
    EXPECT_EQ(placed().size(), before) << "nothing enters under the warning";
    // Ten frames put the change in the middle of the warning; whether the hazard may enter is then
    // settled by the state at the warning's end.
    frame(10);
    if (c.end == 1) services->challenge().battle_status = false;
    if (c.end == 2) spawner->game_over = true;
    if (c.end == 3) spawner->clear_waves(false);
    seconds(kel::SpawnWarning::kShowTime + 0.2);
    EXPECT_EQ(spawner->hazards_warned(), 0u);
    EXPECT_EQ(placed().size(), before + (c.enters ? 2 : 0));
    if (!c.enters) {
      EXPECT_EQ(static_cast<size_t>(services->entities().size()), entities) << "the discarded leave no entity";
    }
  }
}

TEST_F(HazardBatchTest, AnEntryNamingAMissingHazardPlacesNothing) {
  open();
  const size_t before = placed().size();
  // Both ways in are tried, at once and after a delay, since an unknown id must neither place a
  // hazard nor leave a warning behind.
  for (int i = 0; i < 3; ++i) {
    spawner->place_hazards(entry(424242, 0, 2, 2));
    spawner->place_hazards(entry(424242, 3, 2, 2));
  }
  EXPECT_EQ(placed().size(), before);
  EXPECT_EQ(spawner->hazards_warned(), 0u);
}

TEST_F(HazardBatchTest, TheStagePassTearsPlacedHazardsDownOnTheirLayer) {
  open();
  kel::Gd& g = services->gd();
  auto* scene = tree->current_scene();
  // The scene from open() has no effect layers, so they are made here and handed to the globals
  // before anything is placed on them.
  g.under_effect_layer = eng::NodeRef<eng::Node2D>(scene->make_child<eng::Node2D>("UnderEffectLayer"));
  g.effectlayer = eng::NodeRef<eng::Node2D>(scene->make_child<eng::Node2D>("EffectLayer"));
  spawner->place_hazards(entry(kCutter, 0, 2, 2));
  ASSERT_EQ(placed().size(), 2u);
  EXPECT_EQ(placed().front()->parent(), g.effectlayer.get()) << "the row's layer index 1";
  // The id is taken while the hazard still exists; afterwards it is the one means left to ask
  // whether the entity went with the node.
  const eng::EntityId id = placed().front()->entity_id;
  kel::RoundDataUtil::clear_effect();  // what the stage pass does with the layers
  frame(2);
  EXPECT_TRUE(placed().empty());
  EXPECT_EQ(services->entities().find(id), nullptr);
}

TEST_F(SpawnerTest, AStageEndedBeforeItsTimeIsNotEndedAgainByItsTimer) {
  open(1, 1);
  spawner->init();
  ASSERT_FALSE(spawner->timeup_timer()->is_stopped());
  int ends = 0;
  spawner->level_timeup.connect(spawner, [&ends] { ++ends; });
  // Ends the stage by hand while its timer is still running. Waiting one second past the full
  // stage time gives that timer the chance to fire, and the count must stay at one.
  spawner->_on_timeup();
  seconds(spawner->level_time() + 1.0);
  EXPECT_EQ(ends, 1);
}

}  // namespace
