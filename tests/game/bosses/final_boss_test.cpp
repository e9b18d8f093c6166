// The final bosses: 3007's barrage sizes and sprint, 3101's stun numbers and its final
// sparks by difficulty, the oil barrel, 31012's volleys by difficulty, 3201's splinters and
// shield machines, 3301's summons, stun window and machines that go with it, and a boss id
// without a scene.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/log.h"
#include "game/bosses/boss_3007.h"
#include "game/bosses/boss_3101.h"
#include "game/bosses/boss_3101_charge.h"
#include "game/bosses/boss_31012.h"
#include "game/bosses/boss_3201.h"
#include "game/bosses/boss_3201_shield.h"
#include "game/bosses/boss_3301.h"
#include "game/bosses/boss_fixture.h"
#include "game/bosses/oil_barrel.h"
#include "game/bosses/spray_flame.h"
#include "game/combat/hitbox.h"
#include "game/combat/collision_layers.h"
#include "game/combat/hurtbox.h"
#include "engine/physics/collision_object_2d.h"

namespace boss_test {
namespace {

// Drives the attacks of the final bosses one task at a time. A boss is spawned, taken through its
// entry and cut off from its own behaviour tree; the test then adds a task as its child, ticks it
// by hand and lets frames pass between ticks. Results are read from the recorded shots, the
// blackboard, the attributes and the nodes left in the room. The blackboard is also an input:
// tests write the rage flag there before a tick. Loops over cases reuse one world, so they destroy
// their boss and wait before the next.
class FinalBossTest : public BossFixture {
 protected:
  // The tree is switched off only once the entry is over; from then on the attacks a test sees are
  // those it starts itself. T must match the class behind the id, since the spawn goes through a
  // dynamic_cast.
  template <class T>
  T* quiet(std::int64_t id, double hp = 5000, eng::Vec2 pos = {600, 0}) {
    T* b = spawn<T>(id, hp, pos);
    enter(b);
    b->set_tree_enabled(false);
    return b;
  }
  // The boss owns the task, so the returned pointer is good only while the boss lives. Being a
  // child does not tick it: the test calls tick().
  template <class Task, class... A>
  Task* task(kel::Boss* b, A&&... a) {
    return b->add_child(std::make_unique<Task>(std::forward<A>(a)...));
  }
  void event(kel::Boss* b, const std::string& name = "fire") { b->skeleton()->animation_event.emit(nullptr, name); }
  // Position, actor and directions are set before the barrel joins the room, so whatever runs on
  // joining already sees them. The default directions, down and right, point into the room from a
  // top-left corner such as (-900, -900).
  kel::OilBarrel* barrel(kel::Boss* actor, eng::Vec2 at, eng::Vec2 d0 = {0, 1}, eng::Vec2 d1 = {1, 0}) {
    auto o = std::make_unique<kel::OilBarrel>();
    o->actor = eng::NodeRef<kel::FighterBase>(actor);
    o->dirs[0] = d0;
    o->dirs[1] = d1;
    o->set_position(at);
    return room->add_child(std::move(o));
  }
  // The 10 points do not decide what a shield machine loses: its bar drops by 20 for each hit of
  // its boss, and by nothing for a hit of another attacker.
  kel::DamageEvent hit_by(eng::EntityId attacker) {
    kel::DamageEvent e;
    e.is_hit = true;
    e.fighter = attacker;
    e.set_damage_value(10);
    return e;
  }
};

TEST_F(FinalBossTest, ABarrageFiresFiftyFourBonesCalmAndThirtySixRagingTheLastPairAtNearlyHalfASecond) {
  for (bool rage : {false, true}) {
    shots.clear();
    auto* b = quiet<kel::Boss3007>(3007);
    b->blackboard().set(kel::Boss::kRage, rage);
    auto* barrage = task<kel::BarrageAttack3007>(b);
    barrage->tick(b, b->blackboard());
    event(b, "hit");  // only "fire" events count
    EXPECT_TRUE(shots.empty());
    // The looping "attack_01" brings its own "fire" events.
    int frame_no = 0, first_event_frame = -1, last_shot_frame = -1;
    // This listener only notes the frame of the first "fire" event, the zero point from which the
    // delay of the last pair is measured.
    b->skeleton()->animation_event.connect(tree->root(), [&](eng::TrackEntryRef, std::string name) {
      if (name == "fire" && first_event_frame < 0) first_event_frame = frame_no;
    });
    for (; frame_no < 200; ++frame_no) {
      const size_t before = shots.size();
      frame();
      // Only shots within 28 frames of the first event are timed. The expected 0.45 s is 27
      // frames, so the last pair fits, and shots of later events cannot move the mark.
      if (shots.size() > before && first_event_frame >= 0 && frame_no < first_event_frame + 29) last_shot_frame = frame_no;
    }
    EXPECT_EQ(shots.size(), rage ? 36u : 54u);
    if (!rage) {
      EXPECT_NEAR((last_shot_frame - first_event_frame) / 60.0, 0.45, 2.0 / 60.0);
    }
    EXPECT_EQ(barrage->tick(b, b->blackboard()), eng::BtStatus::SUCCESS);
    EXPECT_GT(b->blackboard().get<double>("barrage", 0.0), 0.0);
    b->_destroy();
    // The wait lets the dead boss go before the next pass, which clears the shots and counts from
    // zero again.
    seconds(2.0);
  }
}

TEST_F(FinalBossTest, ASprintEndsAtItsThirdWallAndRingsEightBonesWhileItRuns) {
  auto* b = quiet<kel::Boss3007>(3007);
  auto* sprint = task<kel::SprintAttack3007>(b);
  sprint->max_run_seconds = 0.5;  // no walls in the test room: each run ends on time
  eng::BtStatus s = eng::BtStatus::RUNNING;
  for (int i = 0; i < 300 && s == eng::BtStatus::RUNNING; ++i) {
    s = sprint->tick(b, b->blackboard());
    frame();
  }
  EXPECT_EQ(s, eng::BtStatus::SUCCESS);
  // Two rings of eight make 16 bones, and 16 % 8 is 0. The remainder alone would also accept no
  // bones, so the ring count below is needed with it.
  EXPECT_EQ(count_shots(kel::shot_scene::bone) % 8, 0);
  EXPECT_EQ(sprint->rings(), 2) << "at 0 and 1 s of a 1.5 s sprint";
  const size_t after = shots.size();
  seconds(2.0);
  EXPECT_EQ(shots.size(), after) << "no ring after the sprint";
  EXPECT_FALSE(b->_move_locked);
}

TEST_F(FinalBossTest, TheStunsFixedLossKillsAtFivePercentAndLocksAtHalfWhenItCrossesIt) {
  struct Case {
    double max_hp, hp_before, hp_after;
    bool dead, raged;
  } cases[] = {
      {1000, 1000, 950, false, false},
      {1000, 50, 0, true, false},   // at floor(max x 0.05): dead
      {1000, 49, 0, true, false},
      {1000, 530, 500, false, true},  // 530 - 50 crosses half: locked at 500
      {1001, 550, 500, false, true},
  };
  for (const Case& c : cases) {
    auto* b = quiet<kel::Boss3101>(3101, c.max_hp);
    // The attribute is written directly, not through a hit, so the lock at half does not react.
    // That is how a boss can stand at 50 of 1000 without having raged.
    b->c_role_attr()->attr.set(Attr::hp, c.hp_before);
    // The loss is a share of the maximum, rounded down: floor(1001 x 0.05) is 50, so 550 becomes
    // 500, which is also floor(1001 x 0.5), and the boss rages. With 49 left the result is 0, not
    // -1.
    b->take_fixed_damage(0.05);
    EXPECT_EQ(b->hp(), c.hp_after) << c.max_hp << " " << c.hp_before;
    EXPECT_EQ(b->is_destroyed, c.dead);
    EXPECT_EQ(b->raged, c.raged);
    b->_destroy();
    seconds(2.0);
  }
}

TEST_F(FinalBossTest, TheFinalExplosionFansSparksByDifficultyFromEveryBarrelNotYetGoingOff) {
  struct Case {
    std::int64_t id;
    int diff;
    bool rage;
    int sparks_per_barrel;
  } cases[] = {
      {3101, 1, false, 3}, {3101, 2, false, 4}, {3101, 3, false, 5}, {3101, 5, false, 5}, {3101, 5, true, 5},
      {31012, 3, false, 4}, {31012, 3, true, 5}, {3101, 9, false, 5}, {3101, 9, true, 8},
  };
  for (const Case& c : cases) {
    shots.clear();
    // The difficulty has to be set before the boss exists, because a boss looks up its override
    // row once and keeps it.
    services->challenge().initial_status()["diff"] = c.diff;
    auto* b = quiet<kel::Boss3101>(c.id);
    b->blackboard().set(kel::Boss::kRage, c.rage);
    auto list = std::make_shared<kel::BarrelList>();
    for (eng::Vec2 at : {eng::Vec2{-900, -900}, eng::Vec2{900, -900}, eng::Vec2{-900, 900}}) {
      list->emplace_back(barrel(b, at));
    }
    kel::OilBarrel* hit_one = (*list)[0].get();
    // One of the three barrels goes off beforehand without sparks, so two are left to fan them. At
    // difficulty 3 a calm 3101 gives 2 x 5 = 10 sparks.
    hit_one->explosion();  // the barrel the charge ran into: it keeps its spark-less blast
    b->blackboard().set("barrels", list);
    auto* all = task<kel::ExplodeAllBarrel>(b);
    eng::BtStatus s = all->tick(b, b->blackboard());
    if (c.rage) {
      EXPECT_EQ(s, eng::BtStatus::RUNNING) << "a raging boss charges once more first";
      EXPECT_EQ(count_shots(kel::shot_scene::sparkle), 0);
      s = all->tick(b, b->blackboard());
    }
    EXPECT_EQ(s, eng::BtStatus::SUCCESS);
    seconds(0.4);
    EXPECT_EQ(count_shots(kel::shot_scene::sparkle), 2 * c.sparks_per_barrel) << c.id << "-" << c.diff;
    b->_destroy();
    seconds(2.0);
  }
}

TEST_F(FinalBossTest, ABarrelExplodesOnceAndFansItsSparksOverTheQuarterTurnIntoTheRoom) {
  auto* b = quiet<kel::Boss3101>(3101);
  struct Case {
    int count;
    std::vector<double> degrees;  // of the sparks, the first corner direction at 90
  } cases[] = {
      {1, {}},  // toward the centre
      {2, {90, 0}},
      {5, {90, 0, 67.5, 45, 22.5}},
  };
  for (const Case& c : cases) {
    kel::OilBarrel* o = barrel(b, {-900, -900});
    o->diffusion_count = c.count;
    std::vector<eng::Vec2> d = o->spark_directions(b->room_center());
    ASSERT_EQ(d.size(), static_cast<size_t>(c.count));
    if (c.count == 1) {
      EXPECT_LT(d[0].distance_to(o->global_position().direction_to(b->room_center())), 1e-9);
    }
    for (size_t i = 0; i < c.degrees.size(); ++i) EXPECT_NEAR(eng::rad_to_deg(d[i].angle()), c.degrees[i], 1e-9);
    o->queue_free();
  }
  shots.clear();
  kel::OilBarrel* o = barrel(b, {900, 900});
  int destroyed = 0;
  o->destroyed.connect(tree->root(), [&](kel::OilBarrel*) { ++destroyed; });
  o->diffusion_spark = true;
  o->diffusion_count = 5;
  o->explosion();
  // The second call must change nothing: five sparks rather than ten, and one destroyed signal.
  o->explosion();
  seconds(1.0);
  EXPECT_EQ(count_shots(kel::shot_scene::sparkle), 5);
  EXPECT_EQ(destroyed, 1);
  kel::OilBarrel* quiet_one = barrel(b, {900, -900});
  quiet_one->explosion();
  seconds(1.0);
  EXPECT_EQ(count_shots(kel::shot_scene::sparkle), 5) << "a barrel set off without sparks fans none";
}

TEST_F(FinalBossTest, SewageVolleysByDifficultyCalmAndRagingAndNoneWhileStunned) {
  const int calm[] = {2, 3, 4, 4, 4};
  const int raging[] = {3, 4, 5, 6, 6};
  for (int diff = 1; diff <= 5; ++diff) {
    services->challenge().initial_status()["diff"] = diff;
    // One boss serves both the calm and the raging volley, so the rage flag is read at each volley
    // and not fixed at the spawn.
    auto* b = quiet<kel::Boss31012>(31012);
    for (bool rage : {false, true}) {
      shots.clear();
      b->blackboard().set(kel::Boss::kRage, rage);
      b->volley();
      EXPECT_EQ(count_shots(kel::shot_scene::sewage_bomb), rage ? raging[diff - 1] : calm[diff - 1]) << diff;
      for (size_t i = 0; i < shots.size(); ++i) {
        // Shot i belongs to warning point i, and its range is exactly the distance to that point,
        // so the bomb comes down where the warning was shown.
        EXPECT_EQ(shots[i].range, shots[i].position.distance_to(b->warning_points[i]));
        EXPECT_EQ(shots[i].speed, 1000.0);
      }
    }
    shots.clear();
    // The rage flag is still set from the last pass, so this also shows that a stun stops a raging
    // boss's volley.
    b->_stun_state = true;
    b->volley();
    EXPECT_TRUE(shots.empty());
    b->_destroy();
    seconds(2.0);
  }
}

TEST_F(FinalBossTest, The31012FlamesNeverHurt) {
  auto* b = quiet<kel::Boss31012>(31012);
  for (kel::SprayFlame* f : b->flames) {
    EXPECT_TRUE(f->emitting());
    EXPECT_TRUE(f->hitbox()->disabled());
  }
  // The counterpart: 3101's flames do have a working hitbox, so the disabled one above is
  // particular to 31012 and not the state of every flame.
  auto* c = quiet<kel::Boss3101>(3101, 5000, {-600, 0});
  for (kel::SprayFlame* f : c->flames) EXPECT_FALSE(f->hitbox()->disabled());
}

TEST_F(FinalBossTest, AHeavyBoneBurstsIntoFourSplintersOrEightIfTheBossRagesWhenItEnds) {
  auto* b = quiet<kel::Boss3201>(3201);
  auto* fire = task<kel::FireBoneBullet3201>(b);
  fire->tick(b, b->blackboard());
  seconds(2.2);
  ASSERT_EQ(count_shots(kel::shot_scene::bone_02), 2);
  // The heavy bones are copied out because shots is cleared before their on_end callbacks are
  // called by hand. The splinters are then the only shots counted.
  std::vector<kel::BossShot> bones;
  for (const kel::BossShot& s : shots) {
    if (std::string(s.scene) == kel::shot_scene::bone_02) bones.push_back(s);
  }
  EXPECT_NEAR(bones[0].target->distance_to(hero->global_position()), 100.0, 1e-6);
  shots.clear();
  bones[0].on_end({0, 0});
  frame();
  EXPECT_EQ(count_shots(kel::shot_scene::bone), 4);
  b->blackboard().set(kel::Boss::kRage, true);  // the rage came while the bone flew
  shots.clear();
  bones[1].on_end({0, 0});
  EXPECT_EQ(count_shots(kel::shot_scene::bone), 8);
  EXPECT_NEAR(eng::rad_to_deg(shots.back().direction.angle()), 45.0, 1e-9);
}

// Four hits of the boss leave the bar at 100 - 4 x 20 = 20, and the fifth empties it. Twenty hits
// of the hero, or of no one, leave it at 100.
TEST_F(FinalBossTest, AShieldMachineBreaksAtTheFifthHitOfItsBossAndNeverFromOthers) {
  auto* b = quiet<kel::Boss3201>(3201);
  struct Case {
    const char* who;
    eng::EntityId attacker;
    int hits;
    bool broken;
  } cases[] = {
      {"the boss, four hits", b->entity_id, 4, false},
      {"the boss, five hits", b->entity_id, 5, true},
      {"the hero", hero->entity_id, 20, false},
      {"nobody (a dodge)", eng::kNoEntity, 20, false},
  };
  for (const Case& c : cases) {
    auto m = std::make_unique<kel::ShieldMachine>();
    m->actor = eng::NodeRef<kel::FighterBase>(b);
    kel::ShieldMachine* raw = room->add_child(std::move(m));
    frame();
    int destroyed = 0;
    raw->destroyed.connect(tree->root(), [&](kel::ShieldMachine*) { ++destroyed; });
    for (int i = 0; i < c.hits; ++i) raw->take_damage(hit_by(c.attacker));
    EXPECT_EQ(raw->is_destroyed, c.broken) << c.who;
    EXPECT_EQ(destroyed, c.broken ? 1 : 0) << c.who;
    EXPECT_DOUBLE_EQ(raw->bar_value(), c.broken ? 0.0 : 100.0 - (c.attacker == b->entity_id ? 20.0 * c.hits : 0.0))
        << c.who;
    // A machine that survived its hits is removed by hand, so each case starts with a new one and
    // a full bar.
    if (!c.broken) raw->_destroy();
    seconds(1.0);
  }
}

TEST_F(FinalBossTest, ShieldMachinesGoWithTheirBossAlsoWhileTheyAppear) {
  auto* b = quiet<kel::Boss3201>(3201);
  auto m = std::make_unique<kel::ShieldMachine>();
  m->actor = eng::NodeRef<kel::FighterBase>(b);
  kel::ShieldMachine* raw = room->add_child(std::move(m));
  frame();
  ASSERT_FALSE(raw->charging()) << "still appearing";
  // The reference tells whether the node still exists, which the raw pointer could not once the
  // machine is freed.
  eng::NodeRef<kel::ShieldMachine> ref(raw);
  hit(b, 10000);
  seconds(1.0);
  EXPECT_FALSE(ref.valid());
}

TEST_F(FinalBossTest, TheShieldPhaseSummonsTwoOrFourMachinesAndEndsOnTheTimeoutWithoutAStun) {
  for (bool rage : {false, true}) {
    auto* b = quiet<kel::Boss3201>(3201);
    b->blackboard().set(kel::Boss::kRage, rage);
    auto* summon = task<kel::SummonShield>(b);
    eng::BtStatus s = eng::BtStatus::RUNNING;
    // Summoning takes many ticks, so tick and frame alternate until it succeeds. The 240 frames, 4
    // s, only keep a stuck task from hanging the test.
    for (int i = 0; i < 240 && s == eng::BtStatus::RUNNING; ++i) {
      s = summon->tick(b, b->blackboard());
      frame();
    }
    ASSERT_EQ(s, eng::BtStatus::SUCCESS);
    ASSERT_EQ(summon->machines().size(), rage ? 4u : 2u);
    for (const auto& r : summon->machines()) {
      EXPECT_NEAR(r.get()->global_position().distance_to(b->global_position()), 150.0, 1e-6);
    }
    EXPECT_TRUE(b->shielded);
    EXPECT_NEAR(b->c_role_attr()->attr.get(Attr::damage_reduce), 0.8, 1e-9);
    // Nobody hits the machines in these 8 s, so the shield ends by its timeout: the machines go
    // and the flag is set that makes the stun action succeed at once.
    seconds(8.0);
    EXPECT_TRUE(b->blackboard().get<bool>("shield_timeout_broken", false));
    EXPECT_TRUE(tree->get_nodes_in_group("ShieldMachine").empty());
    auto* stun = task<kel::StunAction3201>(b);
    EXPECT_EQ(stun->tick(b, b->blackboard()), eng::BtStatus::SUCCESS) << "no stun after the timeout";
    b->_destroy();
    seconds(2.0);
  }
}

TEST_F(FinalBossTest, The3301SummonPlacesDistinctMachinesOnItsPlatesAndTheyGoWithTheBoss) {
  for (bool rage : {false, true}) {
    auto* b = quiet<kel::Boss3301>(3301);
    EXPECT_TRUE(b->hurtbox()->disabled()) << "out of reach outside a stun";
    b->blackboard().set(kel::Boss::kRage, rage);
    auto* summon = task<kel::SummonMachinery>(b);
    eng::BtStatus s = eng::BtStatus::RUNNING;
    for (int i = 0; i < 240 && s == eng::BtStatus::RUNNING; ++i) {
      s = summon->tick(b, b->blackboard());
      frame();
    }
    ASSERT_EQ(s, eng::BtStatus::SUCCESS);
    std::vector<eng::Node*> machines = tree->get_nodes_in_group("ENEMY");
    std::set<std::string> kinds;
    std::set<double> xs;
    for (eng::Node* n : machines) {
      if (n == b) continue;
      kinds.insert(static_cast<kel::Boss*>(n)->_args.name);
      // The set holds y coordinates, despite its name. Machines side by side share one y, so the
      // calm pair leaves a single entry.
      xs.insert(static_cast<kel::Boss*>(n)->global_position().y);
    }
    EXPECT_EQ(kinds.size(), rage ? 4u : 2u) << "never two of a kind";
    EXPECT_EQ(summon->tick(b, b->blackboard()), eng::BtStatus::FAILURE) << "no summon while machines live";
    if (!rage) {
      // Plates 2 and 3 lie side by side below the boss.
      EXPECT_EQ(xs.size(), 1u);
    }
    // The hurtbox is disabled here, so the damage is handed to the boss directly. The empty group
    // afterwards is also what the raging pass needs, as it counts every enemy but its boss.
    hit(b, 100000);  // damage past the hurtbox: the machines go too
    seconds(2.0);
    EXPECT_EQ(tree->get_nodes_in_group("ENEMY").size(), 0u);
  }
}

TEST_F(FinalBossTest, TheLastMachineStartsTheStunTheOnlyWindowForHits) {
  auto* b = spawn<kel::Boss3301>(3301, 5000);
  // The tree stays on in this test, since the boss itself must summon its machines and start the
  // stun when they are gone.
  enter(b);
  // The group includes the boss, so three members mean two machines.
  for (int i = 0; i < 300 && tree->get_nodes_in_group("ENEMY").size() < 3; ++i) frame();
  std::vector<eng::Node*> all = tree->get_nodes_in_group("ENEMY");
  ASSERT_EQ(all.size(), 3u);
  for (eng::Node* n : all) {
    if (n != b) static_cast<kel::Boss*>(n)->_destroy();
  }
  EXPECT_TRUE(b->will_stun);
  bool opened = false;
  for (int i = 0; i < 120 && !opened; ++i) {
    frame();
    opened = !b->hurtbox()->disabled();
  }
  EXPECT_TRUE(opened);
  EXPECT_TRUE(b->_stun_state);
  EXPECT_EQ(b->c_role_attr()->attr.get(Attr::def), b->_args.def - 55);
  // By now the stun has run out, and all it changed is back: the hurtbox is off and the 55 points
  // of defence are restored.
  seconds(6.5);
  EXPECT_TRUE(b->hurtbox()->disabled());
  EXPECT_FALSE(b->will_stun);
  EXPECT_EQ(b->c_role_attr()->attr.get(Attr::def), b->_args.def);
}

TEST_F(FinalBossTest, ABossIdWithoutASceneSpawnsNothingAndSaysSo) {
  eng::log::Capture cap;
  kel::SpawnRequest r{.player = hero, .position = {}};
  EXPECT_EQ(kel::make_enemy(33011, r), nullptr) << "a machine row has no monster scene of its own";
  EXPECT_EQ(cap.count("no monster scene"), 1);
}

}  // namespace
}  // namespace boss_test

#include "game/bosses/machines_3301.h"
#include "game/projectiles/enemy/enemy_projectile_scenes.h"

namespace boss_test {
namespace {

// Registers the enemy projectile scenes on top of the boss world, so that a fired shot can fly and
// hit something. The tests above get by with the recorded shots and callbacks.
class BossShotTest : public FinalBossTest {
 protected:
  void SetUp() override {
    FinalBossTest::SetUp();
    kel::register_enemy_projectile_scenes(eng::scenes());
  }
};

TEST_F(BossShotTest, TheBossesOwnBonesWearAShieldMachineDownAndTheHerosDoNot) {
  auto* b = quiet<kel::Boss3201>(3201);
  auto m = std::make_unique<kel::ShieldMachine>();
  m->actor = eng::NodeRef<kel::FighterBase>(b);
  m->set_position({900, 0});
  kel::ShieldMachine* raw = room->add_child(std::move(m));
  frame();
  for (int i = 0; i < 5; ++i) {
    // Each bone starts 200 units left of the machine and flies right, with half a second to
    // arrive. Five hits at 20 each empty the bar.
    b->fire_with_dir({1, 0}, {700, 0});
    seconds(0.5);
  }
  EXPECT_TRUE(raw->is_destroyed) << "five of the boss's bones";
}

TEST_F(BossShotTest, AWreckingBallOutOnItsThrowGoesWithItsMachine) {
  std::unique_ptr<kel::Enemy> e = kel::build_wrecking_ball();
  auto* m = static_cast<kel::Machine3301*>(add(std::move(e), boss_args(33014), {600, 0}));
  enter(m);
  m->set_tree_enabled(false);
  auto* bump = m->add_child(std::make_unique<kel::BallBump>());
  bump->tick(m, m->blackboard());
  seconds(1.3);
  // The reference is copied before the machine dies, because m must not be read once it may have
  // been freed.
  eng::NodeRef<eng::Node> ball = m->ball;
  ASSERT_TRUE(ball.valid()) << "the ball is out";
  EXPECT_TRUE(m->hurtbox()->disabled()) << "no hurtbox while the ball is out";
  m->_destroy();
  frame(2);
  EXPECT_FALSE(ball.valid());
}

}  // namespace
}  // namespace boss_test

namespace boss_test {
namespace {

TEST_F(FinalBossTest, TheModeCooldownFailsFirstThenOpensThirteenToSixteenSecondsLaterUntilStamped) {
  auto* b = quiet<kel::Boss3101>(3101);
  for (int run = 0; run < 5; ++run) {
    // The stamp lives on the boss's blackboard, not in the task, so it would outlast the old task
    // and spoil the next run. Five runs are made because the length is drawn at random.
    b->blackboard().erase("AttackMode2Cooldown");
    auto* cd = b->add_child(std::make_unique<kel::RandomCooldown>("AttackMode2Cooldown"));
    const int drawn = cd->current_cooldown();
    EXPECT_GE(drawn, 13);
    EXPECT_LE(drawn, 16);
    EXPECT_EQ(cd->tick(b, b->blackboard()), eng::BtStatus::FAILURE);
    EXPECT_TRUE(b->blackboard().has("AttackMode2Cooldown"));
    // The first tick failed and set the stamp, and time runs from there. With 13 drawn, the check
    // at 12.9 s still fails and the one at 13.1 s succeeds.
    seconds(drawn - 0.1);
    EXPECT_EQ(cd->tick(b, b->blackboard()), eng::BtStatus::FAILURE) << drawn;
    seconds(0.2);
    EXPECT_EQ(cd->tick(b, b->blackboard()), eng::BtStatus::SUCCESS) << drawn;
    seconds(4.0);
    EXPECT_EQ(cd->tick(b, b->blackboard()), eng::BtStatus::SUCCESS) << "no stamp yet: it stays open";
    cd->queue_free();
  }
}

// A charge ends at the first wall or barrel it meets, by their names, and tells which.
TEST_F(FinalBossTest, AChargeTellsAWallFromABarrelAndNamesTheBarrelItHit) {
  struct Case {
    bool barrel;
    int bump_type;
  } cases[] = {{false, 1}, {true, 2}};
  for (const Case& c : cases) {
    auto* b = quiet<kel::Boss3101>(3101);  // it enters at the room centre, (0, 0)
    eng::Node* target = nullptr;
    if (c.barrel) {
      target = barrel(b, {400, -40});
    } else {
      // The charge tells what it hit by the node's name, so "EastWall" matters here as much as the
      // collision layer.
      auto wall = std::make_unique<eng::StaticBody2D>("EastWall");
      wall->set_collision_layer(kel::CollisionLayer::WALL);
      wall->make_child<eng::CollisionShape2D>("Shape", eng::RectangleShape2D{{40, 800}});
      wall->set_position({400, 0});
      target = room->add_child(std::move(wall));
    }
    frame();
    b->lock_target_dir = {1, 0};
    auto* bump = b->add_child(std::make_unique<kel::Bump>());
    eng::BtStatus s = eng::BtStatus::RUNNING;
    for (int i = 0; i < 600 && s == eng::BtStatus::RUNNING; ++i) {
      s = bump->tick(b, b->blackboard());
      frame();
    }
    EXPECT_EQ(s, eng::BtStatus::SUCCESS);
    EXPECT_EQ(b->blackboard().get<int64_t>("bump_type", 0), c.bump_type);
    // A missing entry falls back to an empty reference, whose null differs from the target, so a
    // charge that recorded nothing fails here.
    EXPECT_EQ(b->blackboard().get<eng::NodeRef<eng::Node>>("bump_target", {}).get(), target);
    EXPECT_LT(b->global_position().x, 400) << "stopped at it";
    // The obstacle has to go too, or the next case would have both the wall and the barrel at x =
    // 400.
    target->queue_free();
    b->_destroy();
    seconds(2.0);
  }
}

}  // namespace
}  // namespace boss_test

#include "game/combat/battle_util.h"

namespace boss_test {
namespace {

TEST_F(FinalBossTest, TheShieldLeavesAFifthOfAHitAndTheStunMakesItOnePointSevenTimes) {
  auto* b = quiet<kel::Boss3201>(3201, 1e9);
  // With no defence and a fixed attack of 1000, the shield and the stun are what changes between
  // measurements, so ratios to the plain hit show their effect.
  b->c_role_attr()->attr.set(Attr::def, 0);
  attr_of(hero->entity_id).attr.set(Attr::melee_damage, 1000);
  kel::Hitbox box;
  box.setup({.fighter_entity_id = hero->entity_id,
             .damage_type = "melee_damage",
             .damage_event_type = kel::DamageEventType::EXTEND_DAMAGE});
  auto dealt = [&] {
    kel::BattleFighter f{b->entity_id, b->c_role_attr(), b, b};
    std::optional<kel::DamageEvent> e = kel::BattleUtil::damage(box, f, true, true);
    // A hit that yields no event counts as -1, which fails the check on the plain hit and every
    // ratio below.
    return e ? e->damage_value() : -1.0;
  };
  const double plain = dealt();
  ASSERT_GT(plain, 0);
  auto* summon = b->add_child(std::make_unique<kel::SummonShield>());
  summon->tick(b, b->blackboard());
  frame();
  // The shield sets a damage reduction of 0.8, so 1 - 0.8 = 0.2 of the plain hit remains.
  EXPECT_NEAR(dealt() / plain, 0.2, 0.002) << "shielded";
  b->clear_damage_reduce();
  // With the timeout flag set the stun action would succeed at once without stunning, so the flag
  // is cleared before it is ticked.
  b->blackboard().erase("shield_timeout_broken");
  auto* stun = b->add_child(std::make_unique<kel::StunAction3201>());
  stun->tick(b, b->blackboard());
  EXPECT_NEAR(dealt() / plain, 1.7, 0.002) << "stunned";
  seconds(6.1);
  // The tree is off, so the stun ends only when its task is ticked again after the time has
  // passed.
  stun->tick(b, b->blackboard());
  EXPECT_EQ(b->c_role_attr()->attr.get(Attr::def), 0) << "the armour comes back after the stun";
  EXPECT_NEAR(dealt() / plain, 1.0, 0.002);
}

}  // namespace
}  // namespace boss_test
