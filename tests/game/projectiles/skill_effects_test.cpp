// The skill effects on their own, each set up as its spawner does and left to run: when it
// strikes, how often, whom, and when it ends (its entity with it).
#include <gtest/gtest.h>

#include "engine/physics/collision_object_2d.h"
#include "game/combat/aura_effect.h"
#include "game/combat/collision_layers.h"
#include "game/combat/hitbox.h"
#include "game/core/event_bus.h"
#include "game/projectiles/black_hole.h"
#include "game/projectiles/blood_bag.h"
#include "game/projectiles/bomb.h"
#include "game/projectiles/buff_area.h"
#include "game/projectiles/coin_bullet.h"
#include "game/projectiles/coin_drop.h"
#include "game/projectiles/crazy_shoot.h"
#include "game/projectiles/egg_bomb.h"
#include "game/projectiles/invisible_bullet.h"
#include "game/projectiles/mushroom.h"
#include "game/projectiles/omnislash.h"
#include "game/projectiles/poison_jacket.h"
#include "game/projectiles/poison_nova.h"
#include "game/projectiles/shadow_line.h"
#include "game/projectiles/shock_wave.h"
#include "game/weapons/fight_fixture.h"

using namespace fight_test;
using namespace kel;

namespace {

class SkillEffectsTest : public FightFixture {
 protected:
  void SetUp() override {
    FightFixture::SetUp();
    hero = make_player(attrs({{Attr::melee_damage, 30},
                              {Attr::poison_damage, 40},
                              {Attr::max_hp, 200},
                              {Attr::hit_rate, 100},
                              {Attr::knockback_distance, 100}}),
                       {-3000, -3000});
  }
  // A sturdy monster whose body the detection areas see.
  TestFighter* mob(eng::Vec2 at, double dodge = 0) {
    TestFighter* m = make_monster(attrs({{Attr::hp, 1000}, {Attr::max_hp, 1000}, {Attr::dodge, dodge}}), "normal", at);
    m->set_collision_layer(CollisionLayer::ENEMY_BODY);
    m->make_child<eng::CollisionShape2D>("Body", eng::CircleShape2D{30});
    return m;
  }
  double hp(TestFighter* m) { return attr_of(m->entity_id).hp(); }
  template <class T>
  eng::NodeRef<T> add(std::unique_ptr<T> n, eng::Node* parent = nullptr) {
    return eng::NodeRef<T>((parent ? parent : gd().effectlayer.get())->add_child(std::move(n)));
  }
  template <class T>
  int live() {
    int n = 0;
    for (eng::Node2D* layer : {gd().effectlayer.get(), gd().under_effect_layer.get()}) {
      for (const auto& c : layer->children()) {
        auto* t = dynamic_cast<T*>(c.get());
        n += t && !t->is_queued_for_deletion() ? 1 : 0;
      }
    }
    return n;
  }
  TestFighter* hero = nullptr;
};

// A bag of alive time 3 s bursts at 2.5 s into a blast worth its rate times the healing
// gathered (with the attacker's damage rate); the looks follow the healing at each 0.2 s
// check.
TEST_F(SkillEffectsTest, ABloodBagBurstsHalfASecondEarlyWithTheHealingItGathered) {
  attr_of(hero->entity_id).attr.set(Attr::damage_rate, 10);
  const struct {
    double gain;
    int state;
    const char* look;
    double damage;
  } cases[] = {{0, 0, "", 0}, {15, 1, "half", 33}, {25, 2, "full", 55}};
  for (const auto& c : cases) {
    round_of(hero->entity_id).set_type_v("hp_over_add", 100);
    // It rests where it is: 80 px left of and above the node it follows.
    eng::Node2D* master = room->make_child<eng::Node2D>();
    master->set_position({880, 80});
    TestFighter* target = mob({800, 0});
    std::unique_ptr<BloodBag> bag = build_blood_bag();
    bag->setup(hero->entity_id, 100, 2.0, 3.0, master);
    bag->set_position({800, 0});
    eng::NodeRef<BloodBag> ref = add(std::move(bag));
    EXPECT_DOUBLE_EQ(ref.get()->alive_time, 2.5);
    round_of(hero->entity_id).set_type_v("hp_over_add", 100 + c.gain);
    frame(13);  // past the first check at 0.2 s
    EXPECT_EQ(ref.get()->state, c.state) << c.gain;
    EXPECT_EQ(ref.get()->track1, c.look) << c.gain;
    frame(149 - 13);
    ASSERT_TRUE(ref.valid()) << "not yet at 2.483 s";
    frame(1);
    EXPECT_FALSE(ref.valid() && !ref.get()->is_queued_for_deletion()) << "burst at 2.5 s";
    frame(3);
    EXPECT_EQ(hp(target), 1000 - c.damage) << c.gain;
    frame(60);
    reg().remove(target->entity_id);
    master->queue_free();
  }
}

TEST_F(SkillEffectsTest, ATimedPoolEndsWithItsTimeAndAKeptOneStaysUntilItsOwnerFreesIt) {
  for (const auto type : {Pool::PoolType::TIME, Pool::PoolType::KEEP}) {
    std::unique_ptr<Pool> pool = build_pool();
    pool->setup({0, 0}, hero->entity_id, 2.0, {"b_poison"}, type, 2.0);
    eng::NodeRef<Pool> ref = add(std::move(pool));
    EXPECT_EQ(ref.get()->hitbox()->desc.damage_event_type, DamageEventType::BUFF_HOST);
    EXPECT_EQ(ref.get()->hitbox()->desc.damage_type, "fire_damage");
    EXPECT_EQ(ref.get()->hitbox()->desc.bullet_entity_id, eng::kNoEntity) << "hits never come back to it";
    // The owner switches the same area to body damage.
    ref.get()->set_hitbox(DamageEventType::ENEMY_BODY_DAMAGE);
    EXPECT_EQ(ref.get()->hitbox()->desc.damage_event_type, DamageEventType::ENEMY_BODY_DAMAGE);
    seconds(1.9);
    EXPECT_TRUE(ref.valid());
    seconds(0.2);
    EXPECT_EQ(ref.valid(), type == Pool::PoolType::KEEP);
    if (ref.valid()) ref.get()->queue_free();
    frame();
  }
}

// The egg waits until a monster touches it, then a fire strikes whoever stands in it at
// once and again every 0.4 s: ten times in 4 s. A blast strikes once.
TEST_F(SkillEffectsTest, AnEggHatchesAFireThatStrikesTenTimesInFourSeconds) {
  std::unique_ptr<EggBomb> egg = build_egg_bomb();
  egg->setup(4.0, hero->entity_id, "melee_damage", 0.4, 0.1, {0, 0});
  eng::NodeRef<EggBomb> ref = add(std::move(egg));
  EXPECT_EQ(ref.get()->track0, "appear");
  EXPECT_DOUBLE_EQ(ref.get()->track0_speed, 0.8);
  seconds(3);
  EXPECT_TRUE(ref.valid()) << "no time limit before a touch";
  EXPECT_EQ(live<ChickenFire>(), 0);
  TestFighter* m = mob({20, 0});
  frame(2);
  EXPECT_TRUE(ref.get()->is_bomb);
  EXPECT_EQ(ref.get()->track0, "attack");
  EXPECT_EQ(live<ChickenFire>(), 1);
  mob({-20, 0});  // a second touch makes no second fire
  seconds(4.2);
  EXPECT_EQ(m->taken.size(), 10u);
  EXPECT_EQ(hp(m), 1000 - 10 * 3);
  EXPECT_EQ(live<ChickenFire>(), 0);
  EXPECT_FALSE(ref.valid()) << "the egg goes with its fire's time";
}

TEST_F(SkillEffectsTest, AShockWaveStrikesAtAFifthOfASecondAndPushesOneAndAHalfTimesTheKnockback) {
  TestFighter* m = mob({50, 0});
  std::unique_ptr<ShockWave> wave = build_shock_wave();
  wave->setup({0, 0}, hero->entity_id, "melee_damage", 2.0, hero->entity_id);
  eng::NodeRef<ShockWave> ref = add(std::move(wave));
  seconds(0.15);
  EXPECT_TRUE(m->taken.empty()) << "not at once";
  seconds(0.15);
  ASSERT_EQ(m->taken.size(), 1u);
  EXPECT_EQ(hp(m), 1000 - 60);
  ASSERT_EQ(m->pushes.size(), 1u);
  EXPECT_DOUBLE_EQ(m->pushes[0].second, 150);
  seconds(0.4);
  EXPECT_EQ(m->taken.size(), 1u);
  EXPECT_FALSE(ref.valid()) << "it ends with its animation";
}

// The nova casts on whom its buff box met and strikes its first victim, then flies on
// unseen; one that meets nobody flies its whole distance armed.
TEST_F(SkillEffectsTest, APoisonNovaStrikesOneEnemyAndPoisonsThoseItMetBefore) {
  TestFighter* first = mob({300, 0});
  TestFighter* behind = mob({600, 0});
  std::unique_ptr<PoisonNova> nova = build_poison_nova();
  nova->setup({1, 0}, {0, 0}, hero->entity_id, "poison_damage", 0.5, 1000, {"b_poison"});
  eng::NodeRef<PoisonNova> ref = add(std::move(nova));
  seconds(1.0);
  EXPECT_EQ(first->taken.size(), 1u);
  EXPECT_TRUE(buffs_of(first->entity_id).has("b_poison"));
  EXPECT_TRUE(behind->taken.empty());
  EXPECT_FALSE(buffs_of(behind->entity_id).has("b_poison"));
  ASSERT_TRUE(ref.valid());
  EXPECT_FALSE(ref.get()->visible());
  seconds(0.3);
  EXPECT_FALSE(ref.valid()) << "1000 px at 800 px/s";

  std::unique_ptr<PoisonNova> lone = build_poison_nova();
  lone->setup({0, 1}, {0, 0}, hero->entity_id, "poison_damage", 0.5, 1000, {"b_poison"});
  eng::NodeRef<PoisonNova> lref = add(std::move(lone));
  seconds(1.2);
  ASSERT_TRUE(lref.valid());
  EXPECT_FALSE(lref.get()->hitbox()->disabled());
  EXPECT_FALSE(lref.get()->buff_hitbox()->disabled());
  EXPECT_TRUE(lref.get()->visible());
}

TEST_F(SkillEffectsTest, ABlackHolePullsWithStrengthFiveWhateverItsIntensity) {
  TestFighter* inside = mob({200, 0});
  TestFighter* outside = mob({1200, 0});
  std::unique_ptr<BlackHole> hole = build_black_hole();
  hole->setup(1.0, 16);
  eng::NodeRef<BlackHole> ref = add(std::move(hole), gd().under_effect_layer.get());
  frame(10);
  ASSERT_FALSE(inside->pulls.empty());
  EXPECT_DOUBLE_EQ(inside->pulls.back().second, 5);
  EXPECT_NEAR(inside->pulls.back().first.x, -1, 1e-9) << "toward its centre";
  EXPECT_TRUE(outside->pulls.empty());
  EXPECT_TRUE(inside->taken.empty()) << "it deals nothing";
  // A monster that walks out is pulled no more.
  inside->set_position({1500, 0});
  frame(2);
  const size_t pulls = inside->pulls.size();
  frame(5);
  EXPECT_EQ(inside->pulls.size(), pulls);
  seconds(1.0);
  EXPECT_FALSE(ref.valid());
}

TEST_F(SkillEffectsTest, ABigCoinStrikesWhoIsUnderItBetweenItsFourthAndSixthTenthOfASecond) {
  TestFighter* m = mob({0, 0});
  std::unique_ptr<CoinDrop> coin = build_coin_drop();
  coin->setup(hero->entity_id, eng::kNoEntity, "melee_damage", {0, 0});
  coin->set_hitbox_cfg(DamageEventType::EXTEND_DAMAGE, 1.0);
  eng::NodeRef<CoinDrop> ref = add(std::move(coin));
  EXPECT_EQ(ref.get()->track0, "attack");
  EXPECT_DOUBLE_EQ(ref.get()->track0_speed, 3.0);
  seconds(0.38);
  EXPECT_TRUE(m->taken.empty());
  seconds(0.2);
  EXPECT_EQ(m->taken.size(), 1u);
  seconds(0.05);
  EXPECT_FALSE(ref.valid());
}

// Contacts are counted 0.05 s after they happen, misses too; the slash ends once it has
// counted more than its slash count. With one enemy in reach it turns back through it.
TEST_F(SkillEffectsTest, AnOmnislashTurnsBackThroughItsOnlyEnemyAndEndsAfterSlashCountPlusOneContacts) {
  const struct {
    int slashes;
    bool misses;
  } cases[] = {{2, false}, {10, false}, {3, true}};
  for (const auto& c : cases) {
    TestFighter* m = mob({300, 0});
    attr_of(hero->entity_id).attr.set(Attr::hit_rate, c.misses ? -1000 : 100);
    std::unique_ptr<Omnislash> slash = build_omnislash();
    slash->setup({0, 0}, hero->entity_id, "melee_damage", 1.0, c.slashes);
    eng::NodeRef<Omnislash> ref = add(std::move(slash));
    frame(1);
    EXPECT_GT(ref.get()->dir.x, 0.99) << "aimed at the enemy";
    seconds(3);
    EXPECT_FALSE(ref.valid()) << c.slashes;
    EXPECT_EQ(m->taken.size(), static_cast<size_t>(c.slashes + 1)) << c.slashes;
    EXPECT_EQ(hp(m), c.misses ? 1000 : 1000 - 30 * (c.slashes + 1)) << c.slashes;
    reg().remove(m->entity_id);
    m->queue_free();
    frame();
  }
  // Nobody within 800 px: it ends on its first frame.
  TestFighter* far = mob({900, 0});
  std::unique_ptr<Omnislash> slash = build_omnislash();
  slash->setup({0, 0}, hero->entity_id, "melee_damage", 1.0, 10);
  eng::NodeRef<Omnislash> ref = add(std::move(slash));
  frame(2);
  EXPECT_FALSE(ref.valid());
  EXPECT_TRUE(far->taken.empty());
}

// An enemy lying across the line is struck when it first meets it and once a second after;
// one that only sweeps past is struck once.
TEST_F(SkillEffectsTest, AShadowLineStrikesWhatLiesAcrossItOnceASecond) {
  hero->set_position({600, 0});
  std::unique_ptr<ShadowLine> made = build_shadow_line();
  made->set_position({0, 0});
  ShadowLine* line = gd().under_effect_layer->add_child(std::move(made));
  const eng::EntityId id = line->setup(hero->entity_id, "max_hp", 0.25);
  EXPECT_EQ(id, line->entity_id);
  TestFighter* across = mob({300, 0});
  TestFighter* sweeping = mob({200, 400});
  frame(3);
  EXPECT_EQ(across->taken.size(), 1u);
  EXPECT_EQ(hp(across), 1000 - 50);
  EXPECT_EQ(line->hero_end(), (eng::Vec2{600, 0}));
  // The sweeping one crosses the line in a few frames and walks away.
  for (int i = 0; i < 8; ++i) {
    sweeping->translate({0, -100});
    frame();
  }
  seconds(2.0);
  EXPECT_EQ(across->taken.size(), 3u) << "at first and at each of two re-arms";
  EXPECT_EQ(sweeping->taken.size(), 1u);
  // The hero walks on: the line follows.
  hero->set_position({600, 300});
  frame(2);
  EXPECT_EQ(line->hero_end(), (eng::Vec2{600, 300}));
}

TEST_F(SkillEffectsTest, TheFourCrazySlashesArmATenthOfASecondApartAndTheHolderGoesAtTwoSeconds) {
  CrazyShoots* holder = hero->add_child(build_crazy_shoots());
  eng::NodeRef<CrazyShoots> ref(holder);
  holder->setup(hero->entity_id, eng::kNoEntity, "melee_damage", DamageEventType::EXTEND_DAMAGE, 1.5);
  EXPECT_EQ(holder->position(), (eng::Vec2{0, -100}));
  // Slash k comes on on frame 6k (0.1 x k s), while the next still waits.
  frame(5);
  EXPECT_FALSE(holder->shot(0)->striking);
  for (int k = 1; k <= 4; ++k) {
    frame(k == 1 ? 1 : 6);
    ASSERT_TRUE(holder->shot(k - 1)) << k;
    EXPECT_TRUE(holder->shot(k - 1)->striking) << "at " << 0.1 * k << " s";
    if (k < 4) {
      EXPECT_FALSE(holder->shot(k)->striking) << k + 1;
    }
    EXPECT_EQ(holder->shot(k - 1)->hitbox()->desc.damage_const_rate, 1.5);
    EXPECT_EQ(holder->shot(k - 1)->hitbox()->desc.damage_event_type, DamageEventType::EXTEND_DAMAGE);
  }
  seconds(1.5);
  EXPECT_TRUE(ref.valid());
  seconds(0.1);
  EXPECT_FALSE(ref.valid());
}

TEST_F(SkillEffectsTest, AnInvisibleBurstPushesNobodyAndLastsWhatItsSpawnerSays) {
  for (double alive : {0.2, 3.0}) {
    TestFighter* m = mob({0, 0});
    std::unique_ptr<InvisibleBullet> burst = build_invisible_bullet();
    burst->setup({0, 0}, hero->entity_id, "melee_damage", 1.0);
    burst->alive_time = alive;
    eng::NodeRef<InvisibleBullet> ref = add(std::move(burst));
    seconds(alive - 0.05);
    EXPECT_TRUE(ref.valid()) << alive;
    EXPECT_EQ(m->taken.size(), 1u);
    EXPECT_TRUE(m->pushes.empty());
    EXPECT_EQ(m->flashes, std::vector<std::string>{"melee_damage"});
    seconds(0.1);
    EXPECT_FALSE(ref.valid()) << alive;
    reg().remove(m->entity_id);
    m->queue_free();
    frame();
  }
}

// The glow of the random grant sits on the hero's aim point wherever it moves, for the
// time its spawner gives it.
TEST_F(SkillEffectsTest, AFiveForceGlowFollowsTheHerosAimPointForItsTime) {
  eng::NodeRef<AuraEffect> glow(spawn_aura(hero, AuraEffect::Kind::five_force, 10.0, five_force_tint("def")));
  ASSERT_TRUE(glow.valid());
  EXPECT_EQ(glow.get()->parent(), gd().effectlayer.get());
  EXPECT_EQ(glow.get()->tint, five_force_tint("def"));
  for (const eng::Vec2 at : {eng::Vec2{-2000, -2500}, eng::Vec2{-1000, -800}}) {
    hero->set_position(at);  // its aim point follows on the next physics frame
    seconds(4.9);
    ASSERT_TRUE(glow.valid());
    EXPECT_EQ(glow.get()->global_position(), at);
  }
  seconds(0.3);
  EXPECT_FALSE(glow.valid()) << "gone after 10 s";
}

// A touch sets it off, in battle or not; the blast is as large as the mushroom and carries
// its bomb buffs (none: a plain blast with its damage).
TEST_F(SkillEffectsTest, AMushroomTurnsIntoABlastOfItsOwnSizeAtTheFirstTouch) {
  const struct {
    double scale;
    std::vector<std::string> buffs;
    bool battle;
  } cases[] = {{2.0, {"b_poison"}, true}, {1.0, {}, true}, {1.0, {"b_poison"}, false}};
  for (const auto& c : cases) {
    challenge().battle_status = c.battle;
    std::unique_ptr<Mushroom> m = build_mushroom();
    m->setup({0, 0}, hero->entity_id, "poison_damage", 1.0, c.buffs, 100, c.scale);
    eng::NodeRef<Mushroom> ref = add(std::move(m));
    EXPECT_EQ(ref.get()->track0, (std::vector<std::string>{"appear", "idle"}));
    seconds(1);
    EXPECT_EQ(live<BuffBomb>(), 0) << "armed, waiting";
    EXPECT_TRUE(ref.valid() && !ref.get()->destroyed) << "no touch yet";
    TestFighter* t = mob({10, 0});
    frame(2);
    EXPECT_FALSE(ref.valid() && !ref.get()->destroyed);
    ASSERT_EQ(live<BuffBomb>(), 1);
    for (const auto& ch : gd().effectlayer->children()) {
      if (auto* b = dynamic_cast<BuffBomb*>(ch.get())) {
        EXPECT_DOUBLE_EQ(b->scale().x, c.scale);
        EXPECT_EQ(b->buffs, c.buffs);
      }
    }
    frame(3);
    EXPECT_EQ(hp(t), c.battle ? 1000 - 40 : 1000) << "no contact is resolved between stages";
    seconds(1);
    reg().remove(t->entity_id);
    t->queue_free();
    frame();
  }
}

TEST_F(SkillEffectsTest, APoisonJacketRidesOnTheHeroAndCastsWithItsFractionAsAPercent) {
  TestFighter* m = mob({-3000, -3080});
  std::unique_ptr<PoisonJacket> jacket = build_poison_jacket();
  jacket->setup(3.0, hero->entity_id, "poison_damage", 0.4, 0.5, {"b_poison"}, 0.25);
  eng::NodeRef<PoisonJacket> ref = add(std::move(jacket), hero);
  EXPECT_EQ(ref.get()->position(), (eng::Vec2{0, -80}));
  EXPECT_EQ(ref.get()->buff_hitbox()->desc.const_prob_rate, 25);
  EXPECT_EQ(ref.get()->buff_hitbox()->desc.buffs, std::vector<std::string>{"b_poison"});
  EXPECT_EQ(ref.get()->hitbox()->desc.knockback_rate, 0.0);
  seconds(1.0);
  // At once and at the re-arms of 0.4 and 0.8 s.
  EXPECT_EQ(m->taken.size(), 3u);
  EXPECT_TRUE(m->pushes.empty());
  seconds(2.1);
  EXPECT_FALSE(ref.valid());
}

// It strikes everything on its way, ends past 500 px and comes back as gold worth nothing.
TEST_F(SkillEffectsTest, ACoinBulletEndsAfterFiveHundredPixelsAsAGoldPickupWorthNothing) {
  TestFighter* a = mob({150, 0});
  TestFighter* b = mob({350, 0});
  const double gold = round_of(hero->entity_id).money();
  int gold_signals = 0;
  services->event_bus().gold_changed.connect(room, [&] { ++gold_signals; });
  std::unique_ptr<CoinBullet> coin = build_coin_bullet();
  coin->setup({1, 0}, hero->entity_id, eng::kNoEntity, "melee_damage", {0, 0}, 1.0);
  eng::NodeRef<CoinBullet> ref = add(std::move(coin));
  eng::Vec2 last;
  while (ref.valid() && !ref.get()->destroyed) {
    last = ref.get()->position();
    frame();
  }
  EXPECT_GE(last.x, 400);
  EXPECT_LT(last.x, 500);
  EXPECT_EQ(a->taken.size(), 1u);
  EXPECT_EQ(b->taken.size(), 1u);
  EXPECT_EQ(round_of(hero->entity_id).money(), gold);
  EXPECT_EQ(gold_signals, 1);
}

}  // namespace
