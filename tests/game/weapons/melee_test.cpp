// The melee weapons: the katana finds targets within the range it is handed and sweeps its
// blade across the aim line, with an extra slash every cd of its own attacks under its buff;
// the extra slash is an extension hit that ends 0.6 s after it entered; the syringe stabs
// along the aim; the nipper and the rod keep their hitbox on for each attack's whole time,
// strike what is inside again at a new attack, grow their search with their scale and show
// nothing for a dodged hit; a carrier that does not end by age stays until it is ended.
#include <gtest/gtest.h>

#include <set>

#include "engine/physics/collision_object_2d.h"
#include "fight_fixture.h"
#include "game/combat/hitbox.h"
#include "game/projectiles/melee_bullet.h"
#include "game/weapons/katana.h"
#include "game/weapons/nipper.h"
#include "game/weapons/rod.h"
#include "game/weapons/syringe.h"

using namespace fight_test;
using namespace kel;

namespace {

// weapon() mounts a weapon on the hero, and most tests then call atk() and step frames by hand,
// since blades move and end frame by frame. Strikes are found among the children of the room or of
// the effect layer.
class MeleeTest : public FightFixture {
 protected:
  void SetUp() override {
    FightFixture::SetUp();
    hero = make_player(attrs({{Attr::hit_rate, 100}}));
  }
  WeaponBase* weapon(const std::string& path, Json attr, const Json& over = Json::object()) {
    // attr is a copy, so the default can be written into it; a test that wants the fire cycle
    // passes its own cd.
    if (!attr.contains("cd")) attr["cd"] = 1000.0;  // the test attacks; the fire cycle does not
    return mount(add_weapon_row("w-test-melee-" + std::to_string(++rows_), path, attr, over), hero->entity_id);
  }
  // Entity ids of the strikes of a kind seen on a node's children so far.
  template <typename T>
  void watch(eng::Node* parent, std::set<eng::EntityId>& seen) {
    for (const auto& c : parent->children()) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && t->entity_id != eng::kNoEntity) seen.insert(t->entity_id);
    }
  }
  int rows_ = 0;
  TestFighter* hero = nullptr;
};

TEST_F(MeleeTest, TheKatanaTakesTheRangeItIsHandedAndAttacksWithinIt) {
  WeaponBase* k = weapon("weapons/katana/katana", {{"cd", 0.5}, {"atk_range", 300.0}, {"weapon_damage", 10.0},
                                                   {"alive_time", 0.2}, {"scale", 1.0}, {"bullet_scale", 1.0}});
  TestFighter* near = sturdy({150, 0});
  // No atk() here: with a cd of 0.5 s the fire cycle itself has to find the enemy and attack at
  // least twice.
  seconds(1.5);
  EXPECT_EQ(k->shape_radius, 300) << "the katana has no radius of its own";
  EXPECT_GE(weapon_of(k->entity_id).atk_counter, 2);
  EXPECT_FALSE(near->taken.empty());
}

TEST_F(MeleeTest, TheKatanasBladeSweeps200PxAcrossTheAimLineFromOneSideOfTheHand) {
  WeaponBase* k = weapon("weapons/katana/katana", {{"atk_range", 300.0}, {"weapon_damage", 10.0},
                                                   {"alive_time", 0.2}, {"scale", 1.2}, {"bullet_scale", 1.5}});
  TestFighter* mob = sturdy({200, 0});
  k->atk(mob);
  // The row's scale goes to the katana and bullet_scale to the blade. The blade is a child of the
  // room, so the two do not multiply.
  EXPECT_EQ(k->scale(), (eng::Vec2{1.2, 1.2}));
  std::vector<MeleeBulletBase*> blades;
  for (const auto& c : room->children()) {
    if (auto* b = dynamic_cast<MeleeBulletBase*>(c.get())) blades.push_back(b);
  }
  ASSERT_EQ(blades.size(), 1u) << "the blade rides on the katana's parent";
  MeleeBulletBase* blade = blades.front();
  EXPECT_EQ(blade->scale(), (eng::Vec2{1.5, 1.5}));
  EXPECT_NEAR(blade->rotation(), 0.0, 1e-9) << "turned to the aim";
  // The aim is +x: a quarter turn counter-clockwise is up the screen.
  EXPECT_NEAR(blade->position().x, 0, 1e-9);
  // The stroke starts 100 px to one side and ends 100 px to the other, which makes the 200 px.
  EXPECT_NEAR(blade->position().y, 100, 1e-9);
  EXPECT_EQ(blade->speed, 1500);
  EXPECT_EQ(blade->bullet()->distance, 300) << "the row's range reaches only the record";
  EXPECT_EQ(blade->hitbox()->desc.weapon_entity_id, k->entity_id);
  // The blade is expected to end within the test, so it is checked through a reference before each
  // later use.
  eng::NodeRef<MeleeBulletBase> ref(blade);
  // At 1500 px/s a frame covers 25 px, so 200 px take 8 frames. After 10 the blade has stopped
  // but, with 0.2 s or 12 frames to live, still exists.
  frame(10);
  ASSERT_TRUE(ref.valid());
  EXPECT_NEAR(blade->position().y, -100, 25.0) << "200 px across, to the other side";
  EXPECT_LE(blade->distance, 0);
  const eng::Vec2 stopped = blade->position();
  frame();
  EXPECT_EQ(blade->position(), stopped) << "its budget is spent";
  // 15 frames in all, past the 12 of its life.
  frame(4);
  EXPECT_FALSE(ref.valid()) << "ended by age";
  EXPECT_EQ(mob->taken.size(), 1u) << "the sweep crosses the enemy once";
}

TEST_F(MeleeTest, AnExtraSlashComesEveryCdAttacksOfTheKatanasOwn) {
  const struct {
    const char* row;
    int cd;
  } cases[] = {{"b-w-100091", 8}, {"b-w-100092", 7}, {"b-w-100093", 6}, {"b-w-100094", 5}, {"b-w-100095", 4}};
  for (const auto& c : cases) {
    // An interval under one tick: one attack per tick.
    WeaponBase* k = weapon("weapons/katana/katana",
                           {{"cd", 0.01}, {"atk_range", 300.0}, {"alive_time", 0.05}, {"scale", 1.0}, {"bullet_scale", 1.0}},
                           {{"buffs", Json::array({c.row})}});
    TestFighter* mob = sturdy({150, 0});
    std::set<eng::EntityId> blades, slashes;
    // Runs one attack past the second slash, to 17 blades for a cd of 8. The limit of 240 frames
    // ends the loop if attacks fail to come.
    for (int f = 0; f < 60 * 4 && static_cast<int>(blades.size()) < 2 * c.cd + 1; ++f) {
      frame();
      watch<MeleeBulletBase>(room, blades);
      watch<KatanaMore>(gd().effectlayer.get(), slashes);
      // None before the cd-th attack of its own, one more after the 2cd-th.
      if (static_cast<int>(blades.size()) == c.cd - 1) {
        EXPECT_EQ(slashes.size(), 0u) << c.row;
      }
      // Shows that the slash does not count towards its own rhythm. With a cd of 8, a first slash
      // at attack 8 that counted as one would bring the next at attack 15, and two would be seen
      // here instead of one.
      if (static_cast<int>(blades.size()) == 2 * c.cd - 1) {
        EXPECT_EQ(slashes.size(), 1u) << c.row;
      }
    }
    ASSERT_EQ(static_cast<int>(blades.size()), 2 * c.cd + 1) << c.row;
    EXPECT_EQ(slashes.size(), 2u) << c.row << ": on attacks " << c.cd << " and " << 2 * c.cd;
    // The weapon's counter does include the slashes: 17 attacks and 2 slashes make 19 for a cd of
    // 8.
    EXPECT_EQ(weapon_of(k->entity_id).atk_counter, 2 * c.cd + 1 + 2) << c.row << ": each slash counts as an attack";
    k->weapon_free();
    take_away({mob});
    // 40 frames are longer than the 0.6 s a slash lives, so none is left over to be counted in the
    // next case.
    frame(40);
  }
}

TEST_F(MeleeTest, TheExtraSlashIsAnExtensionHitThatSlidesDownAndEndsAfter06Seconds) {
  attr_of(hero->entity_id).attr.set(Attr::dodge, 20);
  attr_of(hero->entity_id).attr.set(Attr::crit_rate, 100);
  TestFighter* mob = sturdy({0, 0});
  // Built directly, without a katana, so the slash can be timed from its first frame and has no
  // weapon entity behind it.
  std::unique_ptr<KatanaMore> slash = build_katana_more();
  slash->setup({1.5, 1.5}, mob->aim_position + eng::Vec2{100, -80}, hero->entity_id, 1.0, "dodge");
  KatanaMore* s = gd().effectlayer->add_child(std::move(slash));
  eng::NodeRef<KatanaMore> ref(s);
  // The movement is read from the collision shape, since that is what slides; its position is
  // local to its parent, so 35 frames give 175 px whatever the slash's scale.
  auto* shape = s->hitbox()->find_child_of_type<eng::CollisionShape2D>(false);
  const eng::Vec2 start = shape->position();
  EXPECT_EQ(s->hitbox()->desc.damage_event_type, DamageEventType::EXTEND_DAMAGE);
  EXPECT_EQ(s->hitbox()->desc.weapon_entity_id, eng::kNoEntity);
  // 35 frames are 0.583 s, just short of 0.6; the two that follow make 0.617 s.
  frame(35);
  ASSERT_TRUE(ref.valid());
  EXPECT_NEAR(shape->position().y - start.y, 35 * 5.0, 1e-9) << "5 px per frame in its own frame";
  frame(2);
  EXPECT_FALSE(ref.valid()) << "ended once 0.6 s had passed";
  ASSERT_EQ(mob->taken.size(), 1u) << "its edge swept through the enemy once";
  EXPECT_FALSE(mob->taken[0].is_crit);
  // The damage comes from the attribute named in setup(): a rate of 1.0 times the dodge of 20. The
  // crit chance of 100 set above has no part in it.
  EXPECT_EQ(mob->taken[0].damage_value(), 20) << "1 x the wearer's dodge";
}

TEST_F(MeleeTest, TheSyringeSearches200PxAndStabsAlongTheAim) {
  auto* sy = dynamic_cast<Syringe*>(
      weapon("weapons/syringe/syringe", {{"atk_range", 200.0}, {"weapon_damage", 7.0}, {"alive_time", 0.15}}));
  ASSERT_NE(sy, nullptr);
  EXPECT_EQ(sy->shape_radius, 200);
  sy->set_range(900);
  EXPECT_EQ(sy->shape_radius, 200) << "it takes no range";
  // Placed on +y, so that turning to the aim shows as a quarter turn.
  TestFighter* mob = sturdy({0, 150});
  sy->atk(mob);
  MeleeBulletBase* stab = nullptr;
  for (const auto& c : room->children()) {
    if (auto* b = dynamic_cast<MeleeBulletBase*>(c.get())) stab = b;
  }
  ASSERT_NE(stab, nullptr);
  EXPECT_EQ(stab->scale(), (eng::Vec2{0.5, 0.4}));
  EXPECT_EQ(stab->speed, 4000);
  EXPECT_EQ(stab->distance, 200);
  EXPECT_NEAR(stab->rotation(), eng::kPi / 2, 1e-9);
  // At 4000 px/s a frame covers about 67 px, so 200 px are done after 3 frames. The tolerance of
  // 70 allows for one frame's step.
  frame(4);
  EXPECT_NEAR(stab->position().y, 200, 70.0);
  EXPECT_NEAR(stab->position().x, 0, 1e-6);
  // 12 frames in all, or 0.2 s, outlast the stab's 0.15 s, so the single hit is its full count.
  frame(8);
  EXPECT_EQ(mob->taken.size(), 1u);
}

// Adds the weapons whose hitbox is part of the weapon itself. An attack opens a timed window on
// that hitbox instead of sending out a blade, so the tests watch hitbox() and open_windows().
class SlotStrikeTest : public MeleeTest {
 protected:
  SlotStrikeWeapon* strike(const std::string& path, double alive = 0.25, double scale = 1.0) {
    auto* w = dynamic_cast<SlotStrikeWeapon*>(
        weapon(path, {{"weapon_damage", 9.0}, {"alive_time", alive}, {"scale", scale}, {"hit_rate", 100.0}}));
    EXPECT_NE(w, nullptr);
    return w;
  }
};

TEST_F(SlotStrikeTest, EachAttackKeepsTheHitboxOnForItsOwnTimeAndStrikesWhatItHoldsAgain) {
  // Attacks in seconds from the first, each 0.25 s long; hits on an enemy that stands in the
  // hitbox throughout.
  const struct {
    const char* name;
    std::vector<double> attacks;
    double off_after;
    size_t hits;
  } cases[] = {
      {"one attack", {0}, 0.25, 1},
      {"a second attack inside the first window", {0, 0.15}, 0.40, 2},
      {"a second attack after the window", {0, 0.5}, 0.75, 2},
  };
  for (const char* path : {"weapons/nipper/nipper", "weapons/rod/rod"}) {
    for (const auto& c : cases) {
      SlotStrikeWeapon* w = strike(path);
      TestFighter* mob = sturdy({70, 0});
      // The enemy stands 70 px away and the weapon is turned to it up front, so that it is inside
      // the hitbox from the first window on.
      w->look(mob->aim_position);
      frame();
      const int off = static_cast<int>(std::lround(c.off_after * 60));
      for (int f = 0; f < off + 12; ++f) {
        for (double a : c.attacks) {
          // The attack comes before the frame is stepped, so the window is already open when the
          // state is read after that frame.
          if (f == static_cast<int>(std::lround(a * 60))) w->atk(mob);
        }
        frame();
        if (f < off - 2) {
          const double t = f / 60.0;
          bool inside = false;
          // The last two frames of a window are left out, because rounding may move its end. With
          // attacks at 0 and 0.15 the windows overlap, so the hitbox must stay on when the first
          // one runs out at 0.25. The gap between separate windows is not checked.
          for (double a : c.attacks) inside = inside || (t >= a && t < a + 0.25 - 2.0 / 60);
          if (inside) {
            EXPECT_FALSE(w->hitbox()->disabled()) << path << ", " << c.name << ": on at " << t;
          }
        }
      }
      EXPECT_TRUE(w->hitbox()->disabled()) << path << ", " << c.name << ": off after the last attack's time";
      EXPECT_EQ(w->open_windows(), 0);
      EXPECT_EQ(mob->taken.size(), c.hits) << path << ", " << c.name;
      w->weapon_free();
      take_away({mob});
      frame();
    }
  }
}

TEST_F(SlotStrikeTest, TheSearchGrowsWithTheScaleFromTheFirstAttackOn) {
  for (const char* path : {"weapons/nipper/nipper", "weapons/rod/rod"}) {
    SlotStrikeWeapon* w = strike(path, 0.25, 1.2);
    EXPECT_EQ(w->shape_radius, 500) << path;
    w->set_range(800);
    EXPECT_EQ(w->shape_radius, 500) << path << ": it takes no range";
    TestFighter* mob = sturdy({100, 0});
    w->atk(mob);
    // 500 x 1.2. Before this first attack the radius was still 500, so the scale is applied by
    // attacking, not by mounting.
    EXPECT_NEAR(w->shape_radius, 600, 1e-9) << path;
    EXPECT_DOUBLE_EQ(w->const_scale, 1.2);
    w->weapon_free();
    take_away({mob});
    frame();
  }
}

TEST_F(SlotStrikeTest, TheNipperLooksAtItsTargetTheRodDoesNot) {
  SlotStrikeWeapon* nipper = strike("weapons/nipper/nipper");
  SlotStrikeWeapon* rod = strike("weapons/rod/rod");
  // Off the x axis on purpose: towards an enemy on +x the rotation would be 0 whether or not the
  // weapon turned.
  TestFighter* mob = sturdy({0, 100});
  nipper->atk(mob);
  rod->atk(mob);
  EXPECT_NE(nipper->rotation(), 0.0);
  EXPECT_EQ(rod->rotation(), 0.0);
}

TEST_F(SlotStrikeTest, ADodgedHitShowsNoFlash) {
  const struct {
    double dodge;
    size_t flashes;
  } cases[] = {{0, 1}, {100, 0}};
  for (const auto& c : cases) {
    SlotStrikeWeapon* w = strike("weapons/nipper/nipper");
    // Both hit rates are set to 0, the weapon's and the hero's, so that the enemy's dodge of 100
    // is not offset.
    weapon_of(w->entity_id).attr.set(WeaponAttr::hit_rate, 0);
    attr_of(hero->entity_id).attr.set(Attr::hit_rate, 0);
    TestFighter* mob = make_monster(attrs({{Attr::hp, 1e9}, {Attr::max_hp, 1e9}, {Attr::dodge, c.dodge}}), "normal",
                                    {70, 0});
    // With hit rates of 0 the undodged case is made certain by must_hit. It is set back below
    // because the hero is shared by both cases.
    if (c.dodge == 0) attr_of(hero->entity_id).attr.set(Attr::must_hit, 1);
    w->atk(mob);
    frame(5);
    // A dodged hit still arrives as an event, so both cases count one; only the flash tells them
    // apart.
    ASSERT_EQ(mob->taken.size(), 1u) << c.dodge;
    EXPECT_EQ(mob->flashes.size(), c.flashes) << c.dodge;
    attr_of(hero->entity_id).attr.set(Attr::must_hit, 0);
    w->weapon_free();
    take_away({mob});
    frame();
  }
}

TEST_F(MeleeTest, ACarrierThatDoesNotEndByAgeStaysWhereItWasPutAndHitsWhatEnters) {
  std::unique_ptr<MeleeBulletBase> c = build_melee_bullet_base();
  c->setup({1, 0}, {}, 0, 0.1, hero->entity_id, eng::kNoEntity, "melee_damage");
  // Set before the carrier enters the tree, so its age cannot end it in its first frames.
  c->is_time_destroy = false;
  attr_of(hero->entity_id).attr.set(Attr::melee_damage, 5);
  MeleeBulletBase* carrier = room->add_child(std::move(c));
  eng::NodeRef<MeleeBulletBase> ref(carrier);
  seconds(1.0);
  ASSERT_TRUE(ref.valid());
  EXPECT_EQ(carrier->position(), eng::Vec2{});
  // The enemy appears only after a whole second, so the hit shows that the hitbox is still working
  // and not merely that the node exists.
  TestFighter* mob = sturdy({110, 0});
  frame(2);
  EXPECT_EQ(mob->taken.size(), 1u);
  carrier->_destroy();
  frame();
  EXPECT_FALSE(ref.valid());
}

}  // namespace
