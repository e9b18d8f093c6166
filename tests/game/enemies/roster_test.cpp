// The roster: every regular monster id has a scene; the swings switch their weapon off at
// their end; the flail turns exactly once whatever the frame rate; the bomber blasts once
// and dies after its fuse however often it is killed; the chain bomber's three explosions;
// and monsters made from rows, with bad ids and groups logged and skipped.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animation_player.h"
#include "engine/core/log.h"
#include "game/combat/c_round_data.h"
#include "game/combat/hitbox.h"
#include "game/core/setting.h"
#include "game/enemies/enemy_1102.h"
#include "game/enemies/enemy_1108.h"
#include "game/enemies/enemy_1202.h"
#include "game/enemies/enemy_1302.h"
#include "game/enemies/enemy_1305.h"
#include "game/enemies/enemy_1308.h"
#include "game/enemies/enemy_fixture.h"

namespace enemy_test {
namespace {

using kel::Enemy;

// Takes monsters of the roster through their swings, their deaths and their making from table
// rows, partly by running frames and partly by calling animate_fire or _process directly. A test
// that strikes a monster or starts its swing by hand calls enter() first, so that the monster is
// already in play. Where the attack logic would not start the swing itself, a test sets _is_fire
// beforehand and checks that the end of the swing clears it. The last tests call the factories
// directly and read both the monsters and the log.
class RosterTest : public EnemyFixture {
 protected:
  // Runs frames until the monster has entered (its hurtbox is on).
  void enter(Enemy* e) {
    // The limit of 120 frames turns a monster that does not enter into a failed assert instead of
    // an endless loop. That assert leaves only this helper; the calling test goes on.
    for (int i = 0; i < 120 && e->hurtbox()->disabled(); ++i) frame();
    ASSERT_FALSE(e->hurtbox()->disabled());
  }
};

TEST_F(RosterTest, EveryRegularMonsterOfTheTableHasAScene) {
  int regular = 0;
  for (const auto& [key, row] : services->setting().monsters) {
    // Regular monsters are numbered from 1: 11xx to 13xx and 11061; bosses and their
    // machines from 2 and 3.
    const bool boss_side = std::to_string(row->id)[0] != '1';
    // Checks both directions: a regular row such as 1203 must have a scene, and a boss row such as
    // 3101 must have none.
    EXPECT_EQ(eng::scenes().has(kel::enemy_scene_path(row->id)), !boss_side) << row->id;
    if (!boss_side) ++regular;
  }
  EXPECT_EQ(regular, 34);
  EXPECT_EQ(kel::enemy_roster().size(), 34u);
  for (std::int64_t id : kel::enemy_roster()) {
    Enemy* e = roster(id);
    ASSERT_NE(e, nullptr) << id;
    EXPECT_NE(e->move_logic, nullptr) << id << " walks by a logic of its scene";
  }
  // All the roster's monsters are in the room together here. Nothing is compared afterwards; the
  // point is that they run side by side.
  frame(3);
  seconds(1.0);
}

TEST_F(RosterTest, ASwingSwitchesItsWeaponOffAtItsEndEvenWithoutAFireEvent) {
  for (std::int64_t id : {1102, 1202, 1302}) {
    Enemy* e = roster(id, args(0, 0, "stand"), {800, 0});
    enter(e);
    kel::MeleeWeapon* w = nullptr;
    // The three classes each offer their own weapon(), so the casts are tried in turn; w stays
    // null if none fits.
    if (auto* a = dynamic_cast<kel::Enemy1102*>(e)) w = &a->weapon();
    if (auto* b = dynamic_cast<kel::Enemy1202*>(e)) w = &b->weapon();
    if (auto* c = dynamic_cast<kel::Enemy1302*>(e)) w = &c->weapon();
    ASSERT_NE(w, nullptr);
    // The hero is out of the band: the swing is started by hand, the weapon on before it.
    e->attack_logic->_is_fire = true;
    // Without a fire event nothing else would switch it on, and the check that it is off at the
    // end would pass without proving anything.
    w->set_on(true);
    e->skeleton()->set_animation(0, "idle", true);
    e->animate_fire();
    // Done after animate_fire, so that a listener connected during that call is removed too.
    e->skeleton()->animation_event.disconnect_all();  // no "fire" reaches it
    seconds(0.7);
    EXPECT_TRUE(w->hitbox()->disabled()) << id;
    EXPECT_FALSE(e->attack_logic->is_firing()) << id;
  }
}

TEST_F(RosterTest, TheSwingHitsTheHeroOnceFromTheFireEvent) {
  Enemy* e = roster(1102, args(0, 0, "stand", 50, 30, 4), {90, 0});
  enter(e);
  const double hp0 = attr_of(hero->entity_id).hp();
  auto* m = dynamic_cast<kel::Enemy1102*>(e);
  ASSERT_NE(m, nullptr);
  // With the body's own hitbox off, lost hit points can be put down to the weapon.
  e->hitbox()->set_disabled(true);  // only the weapon counts here
  // Keeps it at its 90 px from the hero for the whole test.
  e->_move_locked = true;
  int weapon_hits = 0;
  m->weapon().hitbox()->hit_target.connect(e, [&](const kel::DamageEvent&) { ++weapon_hits; });
  seconds(3.0);
  EXPECT_GE(weapon_hits, 1);
  EXPECT_LT(attr_of(hero->entity_id).hp(), hp0);
}

TEST_F(RosterTest, TheFlailTurnsExactlyOnceWhateverTheFrameRate) {
  for (double delta : {1.0 / 30, 1.0 / 60, 1.0 / 144, 0.37}) {
    auto* e = dynamic_cast<kel::Enemy1108*>(roster(1108, args(0, 0, "stand"), {900, 0}));
    ASSERT_NE(e, nullptr);
    enter(e);
    e->attack_logic->_is_fire = true;
    e->animate_fire();
    EXPECT_FALSE(e->can_stun) << "no stagger during the swing";
    EXPECT_FALSE(e->weapon_hitbox()->disabled());
    int steps = 0;
    while (e->swinging() && steps < 10000) {
      // Driven by hand and not by frame(), so that the step is exactly the delta under test.
      e->_process(delta);
      ++steps;
    }
    // Compared without tolerance: the last step must be cut to what is left, whatever the rounding
    // of the steps before it.
    EXPECT_EQ(e->turned_angle(), kel::Enemy1108::kTurn) << delta;
    // At 5 rad/s and 1/60 s a step is 0.0833 rad, and 2 pi takes 75.4 of them, so 76 steps; at
    // 0.37 s a step is 1.85 rad and 4 are enough. The 1e-9 keeps a quotient that rounding lifts
    // just above a whole number from costing an extra step.
    EXPECT_EQ(steps, static_cast<int>(std::ceil(kel::Enemy1108::kTurn / (5.0 * delta) - 1e-9))) << delta;
    EXPECT_TRUE(e->can_stun);
    EXPECT_TRUE(e->weapon_hitbox()->disabled());
    EXPECT_FALSE(e->attack_logic->is_firing());
    e->queue_free();
    frame();
  }
}

TEST_F(RosterTest, TheFlailHandleTurnsByTheWholeTurnWithTheLastStepCut) {
  auto* e = dynamic_cast<kel::Enemy1108*>(roster(1108, args(0, 0, "stand"), {900, 0}));
  enter(e);
  e->animate_fire();
  const double start = e->handle()->rotation();
  double before_last = start;
  while (e->swinging()) {
    // Overwritten before each step, so after the loop it holds the rotation just before the cut
    // one.
    before_last = e->handle()->rotation();
    e->_process(0.1);  // 0.5 rad a step: 12 whole steps and a cut one of 2 pi - 6
  }
  // The handle turns toward negative angles, and its rotation is not wrapped: a full turn reads as
  // 2 pi, not as 0.
  EXPECT_NEAR(start - e->handle()->rotation(), kel::Enemy1108::kTurn, 1e-9);
  EXPECT_NEAR(before_last - e->handle()->rotation(), kel::Enemy1108::kTurn - 6.0, 1e-9);
}

TEST_F(RosterTest, ABomberKilledBeforeItsAttackBlastsOnceAndDiesAfterItsFuse) {
  auto* e = dynamic_cast<kel::Enemy1305*>(roster(1305, args(0, 0, "stand", 10), {900, 0}));
  ASSERT_NE(e, nullptr);
  enter(e);
  int died = 0;
  e->died.connect(e, [&](eng::Node*) { ++died; });
  eng::NodeRef<Enemy> ref(e);
  // The poison gives the death a visible trace: the hero's poison_k_c counter rises by one for
  // each death processed.
  buffs_of(e->entity_id).add_buff(buff_of_row("b_poison", e->entity_id));
  const double kills0 = round_of(hero->entity_id).get_number("poison_k_c");
  hit(e, 20);
  EXPECT_TRUE(e->fired());
  EXPECT_TRUE(e->bomb().player->is_playing());
  EXPECT_FALSE(e->is_destroyed) << "still there during the fuse";
  // The hit and the wave clear below come in the middle of the fuse. Neither may restart it: a
  // fresh 0.8 s from here would put the death at 1.1 s, past the last check.
  seconds(0.3);
  hit(e, 5);           // hit again at 0 hit points
  e->_destroy();       // and a wave clear
  EXPECT_EQ(round_of(hero->entity_id).get_number("poison_k_c"), kills0 + 1) << "the death is processed once";
  // 0.3 + 0.45 = 0.75 s is still inside the fuse; the further 0.1 s makes 0.85 s, so the two
  // checks close in on 0.8 s from both sides.
  seconds(0.45);
  EXPECT_EQ(died, 0);
  seconds(0.1);
  EXPECT_EQ(died, 1) << "0.8 s after the blast";
  frame(2);
  EXPECT_FALSE(ref.valid()) << "no death animation";
}

TEST_F(RosterTest, TheChainBomberBlastsOnceStaysStillAndExplodesThreeTimesTowardTheHero) {
  auto* e = dynamic_cast<kel::Enemy1308*>(roster(1308, args(100, 100, {}, 30, 500, 3), {400, 0}));
  ASSERT_NE(e, nullptr);
  enter(e);
  seconds(3.0);  // it walks up and blasts once in range
  ASSERT_TRUE(e->fired());
  EXPECT_TRUE(e->_move_locked);
  const eng::Vec2 stood = e->global_position();
  seconds(3.0);
  EXPECT_EQ(e->global_position(), stood) << "stays where it blasted";
  EXPECT_TRUE(e->attack_logic->is_firing()) << "its logic stays busy: it never attacks again";

  // The hero is moved after the blast, so the chain has to follow where he stands at the death and
  // not where he stood at the attack.
  hero->set_position(stood + eng::Vec2{0, 1000});  // the line of the chain
  frame();
  int died = 0;
  e->died.connect(e, [&](eng::Node*) { ++died; });
  const eng::EntityId id = e->entity_id;
  // Start and direction are read before the killing hit, while the monster is sure to exist;
  // afterwards only the saved id is used to look for it.
  const eng::Vec2 from = e->global_position();
  const eng::Vec2 dir = e->aim_position.direction_to(hero->aim_position);
  hit(e, 1000);
  EXPECT_EQ(died, 1);
  std::vector<eng::Vec2> seen;
  // Looks at the explosions on every frame and keeps each new position once, so one that lasts
  // several frames is not counted again. The order of first sight is the order of the chain, and
  // the loop must outlast its 1.1 s.
  for (int f = 0; f < 80; ++f) {
    for (kel::Explosion* x : explosions()) {
      const eng::Vec2 p = x->global_position();
      if (std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p);
    }
    frame();
    if (f == 55) {
      EXPECT_NE(reg().find(id), nullptr) << "the entity lives until the end";
    }
  }
  ASSERT_EQ(seen.size(), 3u);
  // The explosions lie 0, 200 and 400 px along the line to the hero, the first where the monster
  // stood.
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(seen[i].x, (from + dir * (200.0 * i)).x, 1e-6);
    EXPECT_NEAR(seen[i].y, (from + dir * (200.0 * i)).y, 1e-6);
  }
  EXPECT_EQ(reg().find(id), nullptr) << "gone 1.1 s after its death";
  EXPECT_EQ(died, 1);
}

TEST_F(RosterTest, MonstersMadeFromRowsCarryTheirLevelsValues) {
  kel::SpawnRequest r{.level = 3, .rate = {.hp = 2.0, .attack = 0.5}, .player = hero, .position = {700, 0}};
  std::unique_ptr<Enemy> e = kel::make_enemy(1101, r);
  ASSERT_NE(e, nullptr);
  const kel::MonsterCfg* row = services->setting().monsters.find(kel::RowKey(1101));
  // Level 3 adds the bonus twice, once for each level above the first, and the rate multiplies the
  // sum: a row with hp 10 and bonus 5 would give (10 + 2 * 5) * 2 = 40.
  EXPECT_DOUBLE_EQ(e->_args.hp, (row->hp + 2 * row->bonus_hp) * 2.0);
  EXPECT_DOUBLE_EQ(e->_args.attack, (row->attack + 2 * row->bonus_attack) * 0.5);
  EXPECT_DOUBLE_EQ(e->_args.speed, row->speed + 2 * row->bonus_speed);
  // The drop is one of the row's values, so the test asks for membership and not for a fixed
  // number.
  EXPECT_NE(std::find(row->gold_drop.begin(), row->gold_drop.end(), static_cast<int>(e->_args.gold_drop)),
            row->gold_drop.end());
  EXPECT_EQ(e->global_position(), (eng::Vec2{700, 0}));
}

TEST_F(RosterTest, BadIdsAndGroupsAreLoggedAndTheRestSpawns) {
  eng::log::Capture cap;
  EXPECT_EQ(kel::make_enemy(424242, {}), nullptr);
  EXPECT_EQ(cap.count("monster 424242: no row in the monster table"), 1) << cap.text;
  EXPECT_EQ(kel::make_enemy(3101, {}), nullptr) << "a boss has no scene of this roster";
  // 3101 fails for another reason than 424242 and has its own message, so the two counts stay
  // apart.
  EXPECT_EQ(cap.count("no monster scene"), 1);

  auto group = std::make_shared<Json>(Json{{"id", 99001}, {"list", {1101, 424242, 1305}}, {"once", 0}});
  services->setting().put_row("group", kel::RowKey(99001), group);
  std::vector<eng::Vec2> places;
  // The place function gets the index in the group's list, not among the monsters made. The bad id
  // in the middle still uses up index 1, so 1305 lands at index 2, which is x = 200.
  auto made = kel::make_group(99001, {.player = hero, .position = {}}, [&](int i) {
    places.push_back({100.0 * i, 0});
    return places.back();
  });
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0]->_args.id, 1101);
  EXPECT_EQ(made[1]->_args.id, 1305);
  EXPECT_EQ(made[1]->global_position(), (eng::Vec2{200, 0}));
  EXPECT_EQ(cap.count("group 99001 names monster 424242"), 1) << cap.text;
  // No place function is given either: an unknown group must end before it needs one.
  EXPECT_TRUE(kel::make_group(88888, {}, {}).empty());
  EXPECT_EQ(cap.count("group 88888: no row"), 1);

  // The room takes ownership of each monster, which leaves null pointers in made.
  for (auto& m : made) room->add_child(std::move(m));
  frame(3);  // the ones that came run
}

TEST_F(RosterTest, MonsterIdListsSkipWhatIsNoNumber) {
  std::vector<std::string> bad;
  // Blanks around a number are trimmed, and an entry of blanks alone is dropped without a report;
  // "x12" is left out too but lands in bad.
  EXPECT_EQ(kel::parse_monster_ids(" 1101, 1102 ,x12, ,1305", &bad), (std::vector<std::int64_t>{1101, 1102, 1305}));
  EXPECT_EQ(bad, (std::vector<std::string>{"x12"}));
}

}  // namespace
}  // namespace enemy_test
