// The enemy base: spawn arguments read into the entity, the speed ramp and the speed
// attribute, the stagger pool and its protection window, knockback and pull impulses,
// a death processed once, the status overlays, and a monster that hurts by contact while
// it is still entering.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animation_player.h"
#include "engine/core/log.h"
#include "game/combat/c_round_data.h"
#include "game/combat/hitbox.h"
#include "game/combat/hurtbox.h"
#include "game/core/constant.h"
#include "game/view/enemy_look.h"
#include "game/enemies/enemy_fixture.h"

namespace enemy_test {
namespace {

using kel::Enemy;

// The fixture gives each test a fresh world with the hero at the origin on 1000 hit points. A
// probe stands at (600, 0) unless told otherwise, and a frame is run after spawning before its
// state is read.
class EnemyTest : public EnemyFixture {};

TEST_F(EnemyTest, SpawnArgumentsWithoutHitRateOrTenacityGiveTheirDefaults) {
  kel::EnemySpawnArgs a = args(120, 120);
  // An empty optional is not the same as a zero: the missing tenacity must become 1, not the 30
  // that args() would have given, and the missing hit rate 0.
  a.hit_rate.reset();
  a.tenacity_health.reset();
  a.def = 3;
  a.attack = 4.5;
  ProbeEnemy* e = probe(a);
  frame();
  const kel::C_RoleAttr* r = e->c_role_attr();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->attr.get(Attr::hit_rate), 0.0);
  EXPECT_EQ(e->tenacity_health, 1.0);
  EXPECT_EQ(r->attr.get(Attr::def), 3.0);
  EXPECT_EQ(r->hp(), 100.0);
  EXPECT_EQ(e->damage_value, 4.5);
  EXPECT_EQ(r->role_type, "normal");
}

TEST_F(EnemyTest, TheIncreaseRampStepsEachSecondUpToTheMaximumAndThenStops) {
  struct Case {
    double speed, max_speed;
    // In the first case the steps are 40: 100, 140, 180, and then 220 is cut to 200. The second
    // case starts above its maximum and drops to it at once.
    std::vector<double> by_second;  // const_speed after 0, 1, 2, ... s
  } cases[] = {
      {100, 200, {100, 140, 180, 200, 200}},
      {250, 200, {250, 200, 200}},  // above the maximum: down to it at the first step
      {200, 200, {200, 200}},
  };
  for (const Case& c : cases) {
    ProbeEnemy* e = probe(args(c.speed, c.max_speed, "increase"));
    frame();
    for (size_t s = 0; s < c.by_second.size(); ++s) {
      EXPECT_EQ(e->const_speed, c.by_second[s]) << c.speed << " at " << s << " s";
      // The agent's own maximum has to follow the ramp, or it would not match the speed the
      // monster wants to walk at.
      EXPECT_EQ(e->navigation_agent()->max_speed(), c.by_second[s]);
      seconds(1.0);
    }
    // The loop also waits a second after its last check, so a step that had been scheduled again
    // at the maximum would show up here.
    EXPECT_EQ(e->speed_ramp_timer(), 0) << "no step is pending at the maximum";
    e->queue_free();
    frame();
  }
}

TEST_F(EnemyTest, OtherBehavioursDrawAWholeSpeedBetweenTheEndsInEitherOrder) {
  for (auto [lo, hi] : {std::pair{100.0, 200.0}, std::pair{200.0, 100.0}, std::pair{150.5, 150.5}}) {
    // The speed is drawn at random, so each pair is tried twenty times. With both ends at 150.5
    // the truncated bounds meet and the draw must be exactly 150.
    for (int i = 0; i < 20; ++i) {
      ProbeEnemy* e = probe(args(lo, hi, "default"));
      frame();
      EXPECT_GE(e->const_speed, std::trunc(std::min(lo, hi)));
      EXPECT_LE(e->const_speed, std::trunc(std::max(lo, hi)));
      EXPECT_EQ(e->const_speed, std::trunc(e->const_speed));
      e->queue_free();
    }
  }
}

TEST_F(EnemyTest, TheSpeedAttributeScalesTheWalkAndOnlyRaisesTheAgentMaximum) {
  struct Case {
    // The attribute is a percentage on top of the base speed: 100 with +50 walks at 150, with -50
    // at 50. The agent's maximum rises to 150 in the first case but stays at 100 in the second.
    double bonus;
    double speed;      // wanted speed after a tick
    double agent_max;  // the agent's maximum then
  } cases[] = {{50, 150, 150}, {-50, 50, 100}, {0, 100, 100}};
  for (const Case& c : cases) {
    ProbeEnemy* e = probe(args(100, 100), {600, 0});
    frame();
    e->c_role_attr()->attr.set(Attr::speed, c.bonus);
    // The target is far enough away that the monster cannot arrive, and so slow down or stop,
    // during the check.
    e->update_target_position(eng::Vec2{2000, 0});
    frame(13);  // one logic tick
    EXPECT_NEAR(e->navigation_agent()->velocity().length(), c.speed, 1e-9) << c.bonus;
    EXPECT_NEAR(e->navigation_agent()->max_speed(), c.agent_max, 1e-9) << c.bonus;
    EXPECT_EQ(e->state(), Enemy::State::Walk);
    e->queue_free();
    frame();
  }
}

TEST_F(EnemyTest, TheLogicTicksEveryFifthOfASecondAndTheStepThatWouldPassTheTargetLandsOnIt) {
  ProbeEnemy* e = probe(args(1200, 1200), {600, 0});
  frame();
  // With a larger arrival distance the walk could end before the target, and the landing on x =
  // 570 could not be checked.
  e->navigation_agent()->set_target_desired_distance(1.0);
  e->update_target_position(eng::Vec2{570, 0});
  int frames = 0;
  // Stops at the first tick that sets a velocity; the limit of 30 frames keeps a monster that
  // never starts from hanging the test.
  while (e->navigation_agent()->velocity().is_zero_approx() && frames < 30) {
    frame();
    ++frames;
  }
  EXPECT_LE(frames, 12) << "a tick within a fifth of a second";
  EXPECT_NEAR(e->navigation_agent()->velocity().x, -1200, 1e-9);
  // From 600 the first step reaches 580. A second full step would give 560, so it is cut to 10 px
  // and ends on 570, and the third frame must not move it again.
  frame(3);  // 20 px a frame: the second step would pass the target
  EXPECT_NEAR(e->global_position().x, 570, 1e-6);
  // Twelve frames hold the next logic tick, which is what notices the arrival and turns the state
  // to Idle.
  frame(12);
  EXPECT_TRUE(e->navigation_agent()->velocity().is_zero_approx());
  EXPECT_EQ(e->state(), Enemy::State::Idle);
}

TEST_F(EnemyTest, StandStillFollowsTheNavigationPath) {
  ProbeEnemy* e = probe(args(100, 100, "stand"), {600, 0});
  frame();
  e->update_target_position(eng::Vec2{1000, 0});
  frame(13);
  EXPECT_GT(e->navigation_agent()->velocity().x, 0) << "the path gives the way while navigation is on";
  // Without navigation the direction comes from the move logic, and the one for "stand" gives
  // none. The velocity changes at the next logic tick, hence the 12 frames.
  e->auto_navigation = false;
  frame(12);
  EXPECT_TRUE(e->navigation_agent()->velocity().is_zero_approx()) << "get_movement is zero for stand";
}

TEST_F(EnemyTest, TheStaggerPoolEmptiesOnceAndRefillsASecondAfterTheStagger) {
  // Hits at given seconds; the pool is 30.
  struct Case {
    // A negative damage is a heal. In the last case the pool goes 30, 10, 25, 5 and never empties,
    // so nobody staggers and nothing is refilled.
    std::vector<std::pair<double, double>> hits;  // (seconds since the previous hit, damage)
    bool can_stun;
    int staggers;
    // For the monster that cannot be staggered, three hits of 30 take the pool from 30 to -60, and
    // it stays there because the refill belongs to the stagger.
    double pool_after;  // a second later
  } cases[] = {
      {{{0, 10}, {0.1, 10}, {0.1, 10}}, true, 1, 30},             // the third hit empties it
      {{{0, 10}, {0.1, 10}, {0.1, 10}, {0.3, 10}}, true, 1, 30},  // a fourth within the second: none
      {{{0, 30}, {1.1, 30}}, true, 2, 30},                        // after the window, a full pool again
      {{{0, 30}, {0.1, 30}, {0.1, 30}}, false, 0, -60},           // cannot be staggered: nothing refills
      {{{0, 20}, {0.1, -15}, {0.1, 20}}, true, 0, 5},             // a heal raises the pool
  };
  for (const Case& c : cases) {
    // A thousand hit points keep the monster alive through each series, so that death does not
    // interfere with the stagger.
    ProbeEnemy* e = probe(args(100, 100, {}, 1000, 30));
    frame();
    e->can_stun = c.can_stun;
    int staggers = 0;
    bool was = false;
    for (auto [wait, value] : c.hits) {
      seconds(wait);
      // A stagger is counted when the flag goes from off to on. Clearing `was` after the wait lets
      // a stagger that ended in between be followed by a new one that counts too.
      if (!e->stunned) was = false;
      hit(e, value);
      if (e->stunned && !was) ++staggers;
      was = e->stunned;
    }
    EXPECT_EQ(staggers, c.staggers);
    // Slightly more than the second that the pool needs to refill after a stagger.
    seconds(1.05);
    EXPECT_FALSE(e->stunned);
    EXPECT_EQ(e->tenacity_health, c.pool_after);
    e->queue_free();
    frame();
  }
}

TEST_F(EnemyTest, AStaggeredHitReportsItsDamageWhenTheStaggerEndsOthersAtOnce) {
  ProbeEnemy* e = probe(args(100, 100, {}, 1000, 10));
  frame();
  int reported = 0;
  e->took_damage.connect(e, [&](const kel::DamageEvent&) { ++reported; });
  // The pool of 10 falls to 6, so there is no stagger and the report comes within the call. The
  // next hit takes it to -2, and its report is held back until the stagger is over.
  hit(e, 4);
  EXPECT_EQ(reported, 1);
  hit(e, 8);  // empties the pool
  EXPECT_EQ(reported, 1);
  EXPECT_TRUE(e->skeleton()->get_current(kel::Constant::TRACK::HURT)) << "the hurt animation plays";
  seconds(0.25);
  EXPECT_EQ(reported, 2);
  EXPECT_FALSE(e->skeleton()->get_current(kel::Constant::TRACK::HURT));
}

TEST_F(EnemyTest, KnockbackAndPullAreOneFrameImpulsesUnlessLocked) {
  struct Case {
    bool pull;
    double intensity;
    bool locked;
    // A knockback of 20 gives (20 + 100) * 10 = 1200 px/s, which is 20 px in its single frame; a
    // pull of 5 gives 105 px/s, or 1.75 px.
    double expected;  // px/s added along the direction
  } cases[] = {
      {false, 20, false, (20 + 100) * 10.0},
      {true, 5, false, 5 + 100.0},
      {false, 20, true, 0},
      {true, 5, true, 0},
  };
  for (const Case& c : cases) {
    ProbeEnemy* e = probe(args(100, 100), {600, 0});
    frame();
    e->_knockback_locked = c.locked;
    // The push is at right angles to the line between monster and hero, so walking toward him
    // would not disturb the y that is measured.
    const eng::Vec2 dir{0, 1};
    if (c.pull) {
      e->set_acc(dir, c.intensity);
    } else {
      e->set_knockback(dir, c.intensity);
    }
    EXPECT_NEAR(e->acceleration.y, c.expected, 1e-9);
    const double y0 = e->global_position().y;
    frame();
    EXPECT_NEAR(e->global_position().y - y0, c.expected / 60.0, 1e-6) << "one frame of the impulse";
    EXPECT_TRUE(e->acceleration.is_zero_approx()) << "cleared after the move";
    const double y1 = e->global_position().y;
    frame();
    EXPECT_NEAR(e->global_position().y, y1, 1e-6) << "gone the next frame";
    e->queue_free();
    frame();
  }
}

TEST_F(EnemyTest, AMonsterThatIsNotProcessingIgnoresImpulses) {
  ProbeEnemy* e = probe();
  frame();
  e->set_active(false);
  // The impulse must be dropped, not kept: acceleration is cleared after a move, and a monster
  // that is not processing makes none.
  e->set_knockback({1, 0}, 50);
  EXPECT_TRUE(e->acceleration.is_zero_approx());
}

TEST_F(EnemyTest, TheKillingHitEndsTheMonsterOnceAndReportsAfterItsDeath) {
  ProbeEnemy* e = probe(args(100, 100, {}, 10));
  frame();
  std::vector<std::string> order;
  e->died.connect(e, [&](eng::Node*) { order.push_back("died"); });
  e->took_damage.connect(e, [&](const kel::DamageEvent&) { order.push_back("took_damage"); });
  // The id is copied first because the entity leaves the registry during the killing hit, while
  // the node lives on for its animation.
  const eng::EntityId id = e->entity_id;
  hit(e, 12);
  EXPECT_EQ(order, (std::vector<std::string>{"died", "took_damage"}));
  EXPECT_TRUE(e->is_destroyed);
  EXPECT_EQ(reg().find(id), nullptr);
  EXPECT_TRUE(e->hurtbox()->disabled());
  // The death animation plays out, then the node goes.
  eng::NodeRef<Enemy> ref(e);
  // The node must outlive the hit by at least half a second and be gone after a full one.
  seconds(0.5);
  EXPECT_TRUE(ref.valid());
  seconds(0.5);
  EXPECT_FALSE(ref.valid());
}

TEST_F(EnemyTest, APoisonedMonsterDyingCountsOnceAndFiresTheMatchingDeathBuffs) {
  record_handler("probe_dead");
  add_row("t-dead-poison", {{"buff_type", "enemy_dead"}, {"buff_check", "b_poison"}, {"fire_func", "probe_dead"}});
  // Neither monster carries this second mark, so the row must stay silent. It shows that a death
  // buff depends on what the victim carries.
  add_row("t-dead-other", {{"buff_type", "enemy_dead"}, {"buff_check", "b-c-100302"}, {"fire_func", "probe_dead"}});
  buffs_of(hero->entity_id).set_by_cfg({"t-dead-poison", "t-dead-other"}, hero->entity_id);
  auto& rd = round_of(hero->entity_id);
  const double before = rd.get_number("poison_k_c");
  ProbeEnemy* poisoned = probe(args(100, 100, {}, 10), {600, 0});
  // The control: it dies the same way without poison and must add neither to the counter nor to
  // the calls.
  ProbeEnemy* clean = probe(args(100, 100, {}, 10), {-600, 0});
  frame();
  buffs_of(poisoned->entity_id).add_buff(buff_of_row("b_poison", poisoned->entity_id));
  const eng::EntityId pid = poisoned->entity_id;
  hit(poisoned, 20);
  hit(poisoned, 20);  // found at 0 again: nothing more
  hit(clean, 20);
  EXPECT_EQ(rd.get_number("poison_k_c"), before + 1);
  // Three hits, two deaths and two rows come down to one call, from the hero and for the poisoned
  // monster.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].attacker, hero->entity_id);
  EXPECT_EQ(calls[0].victim, pid);
}

// A pushed monster pressed against a wall collides on every physics frame; its collision
// rows (the spring and knock-back marks) go off once and then wait out their row's
// `alive_time` before going off again.
TEST_F(EnemyTest, CollisionRowsFireOncePerTheirAliveTimeWhileTheContactLasts) {
  record_handler("probe_burst");
  add_row("t-mark", {{"buff_type", "collision"}, {"alive_time", 0.4}, {"fire_func", "probe_burst"}});
  ProbeEnemy* e = probe();
  ProbeEnemy* other = probe(args(), {-600, 0});
  frame();
  // The hero is given as the source of the mark, which is why the burst later names him as
  // attacker and the carrier as victim.
  buffs_of(e->entity_id).add_buff(buff_of_row("t-mark", e->entity_id, hero->entity_id));
  buffs_of(other->entity_id).add_buff(buff_of_row("t-mark", other->entity_id, hero->entity_id));
  struct Step {
    int frames;  // frames run before the contact frame
    size_t bursts;
  };
  e->check_fire_buff(true);
  e->check_fire_buff(true);
  EXPECT_EQ(calls.size(), 1u) << "one burst for two collisions in one frame";
  // The wait of 0.4 s is 24 frames. Counted from the first burst, the contacts fall on frames 1,
  // 11, 21, 27 and 28, so the one on 27 bursts again and the one on 28 is back inside the new
  // wait.
  for (const Step s : {Step{1, 1}, Step{10, 1}, Step{10, 1}, Step{6, 2}, Step{1, 2}}) {
    frame(s.frames);
    e->check_fire_buff(true);
    EXPECT_EQ(calls.size(), s.bursts);
  }
  other->check_fire_buff(true);
  EXPECT_EQ(calls.size(), 3u) << "the wait is each monster's own";
  EXPECT_EQ(calls.back().attacker, hero->entity_id);
  EXPECT_EQ(calls.back().victim, other->entity_id);
}

TEST_F(EnemyTest, TheOverlayShowsTheFirstStatusThatMatches) {
  struct Case {
    // The order of precedence shows in the rows: "b-t-3000440" gives "slow" alone, but "buff" wins
    // when "b-map-100003" is there as well.
    std::vector<std::string> buffs;
    std::string overlay;  // "" = stopped
  } cases[] = {
      {{"b_poison", "b-m-100010"}, "color"},
      {{"b-map-100003", "b-t-3000440"}, "buff"},
      {{"b-t-3000440"}, "slow"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    ProbeEnemy* e = probe();
    frame();
    for (const std::string& b : c.buffs) buffs_of(e->entity_id).add_buff(buff_of_row(b, e->entity_id));
    // The overlay is looked at after a logic tick has passed, and one tick takes 12 frames.
    frame(13);
    EXPECT_EQ(e->color_animation()->current_animation(), c.overlay);
    // The poison icon is separate from the overlay and depends on the poison buff alone.
    const bool poisoned = std::find(c.buffs.begin(), c.buffs.end(), "b_poison") != c.buffs.end();
    EXPECT_EQ(e->buff_poison_icon()->visible(), poisoned);
    eng::Color col;
    EXPECT_EQ(kel::EnemyLook::overlay_color(c.overlay, col), !c.overlay.empty());
    e->queue_free();
    frame();
  }
}

TEST_F(EnemyTest, WhileAppearingTheMonsterCannotBeHitButItsBodyHurtsByContact) {
  const double hp0 = attr_of(hero->entity_id).hp();
  // Placed 20 px from the hero so that the bodies overlap from the start; no movement is needed
  // for the contact.
  Enemy* e = roster(1101, args(100, 100, {}, 50, 30, 3), {0, 20});
  frame(6);
  ASSERT_TRUE(e->hurtbox()->disabled());
  EXPECT_FALSE(e->is_physics_processing());
  EXPECT_LT(attr_of(hero->entity_id).hp(), hp0) << "the armed body hitbox touched the hero";
  seconds(1.0);
  EXPECT_FALSE(e->hurtbox()->disabled());
  EXPECT_TRUE(e->is_physics_processing());
}

TEST_F(EnemyTest, TheBodyHitboxGoesOffForAFrameEachSecondSoContactHitsAgain) {
  Enemy* e = roster(1301, args(0, 0, "stand", 50, 30, 1), {0, 20});
  frame();
  // With speed 0 and movement locked the overlap never breaks, so repeated hits can come from the
  // hitbox switching off and on and not from leaving and touching again.
  e->_move_locked = true;  // stands on the hero
  int hits = 0;
  e->hitbox()->hit_target.connect(e, [&](const kel::DamageEvent&) { ++hits; });
  seconds(5.0);
  // About one hit a second for 5 s; the range allows for the time taken by entering and for where
  // the seconds fall.
  EXPECT_GE(hits, 3);
  EXPECT_LE(hits, 5);
}

TEST_F(EnemyTest, TheEntrySpeedComesBackWithoutCompoundingOrTheRamp) {
  auto* e = dynamic_cast<kel::EnemyBase*>(roster(1101, args(100, 200, "increase")));
  ASSERT_NE(e, nullptr);
  frame();
  EXPECT_EQ(e->_const_speed, 100.0);
  e->increase_move_speed(2);
  // Five times the entry speed of 100 is 500; compounding on the doubled speed would give 1000.
  // The ramp's maximum of 200 does not limit it.
  e->increase_move_speed(5);
  EXPECT_EQ(e->const_speed, 500.0) << "from the entry speed, not compounded";
  e->resume_move_speed();
  EXPECT_EQ(e->const_speed, 100.0);
  // Two ramp steps of 40 fall in this time, 100 to 180. The entry speed kept in `_const_speed` is
  // untouched by them, so the next resume goes back to 100.
  seconds(2.05);  // the ramp runs on
  EXPECT_EQ(e->const_speed, 180.0);
  e->resume_move_speed();
  EXPECT_EQ(e->const_speed, 100.0) << "what the ramp added is lost";
}

TEST_F(EnemyTest, AFrameMonsterEntersOnItsFramePlayerAndAnAttackLockHoldsTheIdleRunSwitch) {
  auto* e = dynamic_cast<kel::EnemyFrame*>(roster(1110, args(100, 100), {500, 0}));
  ASSERT_NE(e, nullptr);
  frame();
  EXPECT_EQ(e->action_player()->current_animation(), "appear");
  EXPECT_FALSE(e->skeleton()->visible());
  EXPECT_TRUE(e->hurtbox()->disabled());
  seconds(0.85);
  EXPECT_FALSE(e->hurtbox()->disabled());
  e->set_frame_animation("attack", true);
  EXPECT_TRUE(e->_state_locked);
  e->set_state(Enemy::State::Idle);
  // Idle now and Walk before make it look as if a switch of animation is due at the next tick,
  // which the lock has to hold back.
  e->last_state = Enemy::State::Walk;
  frame(13);
  EXPECT_EQ(e->action_player()->current_animation(), "attack") << "no switch while locked";
  // Together with the 13 frames above this lets the attack animation finish and release the lock;
  // the tick after that may switch again.
  seconds(0.6);
  EXPECT_FALSE(e->_state_locked);
  frame(13);
  EXPECT_NE(e->action_player()->current_animation(), "attack");
}

TEST_F(EnemyTest, ChasersCrowdRoundTheHeroWithoutStacking) {
  std::vector<Enemy*> crowd;
  for (int i = 0; i < 12; ++i) {
    // Twelve monsters evenly on a circle of 700 px start about 362 px apart. At 200 px/s they
    // could reach the centre in 3.5 s, so 8 s leave time for the crowd to settle.
    const eng::Vec2 at = eng::Vec2::from_angle(eng::kTau * i / 12) * 700.0;
    crowd.push_back(roster(1101, args(200, 200), at));
  }
  seconds(8.0);
  double nearest = 1e9, farthest = 0;
  for (size_t i = 0; i < crowd.size(); ++i) {
    farthest = std::max(farthest, crowd[i]->global_position().length());
    for (size_t j = i + 1; j < crowd.size(); ++j) {
      nearest = std::min(nearest, crowd[i]->global_position().distance_to(crowd[j]->global_position()));
    }
  }
  EXPECT_LT(farthest, 400.0) << "they came to the hero";
  // Two radii of 30 px make 60, and the limit of 55 tolerates a slight overlap while they push
  // against each other.
  EXPECT_GT(nearest, 55.0) << "the smallest pair keeps nearly their radii (30 px at least each) apart";
}

TEST_F(EnemyTest, TwoMonstersOfOneSceneOwnTheirLogicsAndTimers) {
  Enemy* a = roster(1102);
  Enemy* b = roster(1102);
  frame();
  EXPECT_NE(a->move_logic.get(), b->move_logic.get());
  EXPECT_NE(a->attack_logic.get(), b->attack_logic.get());
  EXPECT_NE(a->retarget_timer(), b->retarget_timer());
  // Each logic acts on its parent, so one shared between two instances would steer the wrong
  // monster.
  EXPECT_EQ(a->move_logic->parent, a);
  EXPECT_EQ(b->attack_logic->parent, b);
}

}  // namespace
}  // namespace enemy_test
