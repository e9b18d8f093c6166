// The run data service with a hero: experience with its rate and the level thresholds,
// gold in and out, the level-up choices (the draw, the cards, the refresh price), the
// attribute display, wearing items, the weapon damage shown, moving the hero into a panel,
// and the reset.
#include <gtest/gtest.h>

#include <set>

#include "game/core/event_bus.h"
#include "game/core/music_res.h"
#include "game/core/setting.h"
#include "game/view/placeholders.h"
#include "hero_fixture.h"

using namespace hero_test;

namespace {

class RunDataTest : public HeroFixture {
 protected:
  // A small experience table: levels begin at these totals.
  void exp_table(std::initializer_list<double> thresholds) {
    // This changes the table in the live settings, so the tests call it before the hero is built,
    // and the hero starts at a level of the small table.
    CfgTable& t = services->setting().exp;
    t.data.clear();
    int level = 0;
    for (double v : thresholds) {
      ++level;
      // Row keys count from 1. With {0, 10, 20, 30}, level 2 begins at a total of 10 and level 4,
      // the last, at 30.
      t.data.assign(RowKey(level), std::make_shared<Json>(Json{{"level", level}, {"exp", v}}));
    }
  }
  int count_effects(Player* p) {
    int n = 0;
    for (const auto& c : p->children()) n += dynamic_cast<LevelUpEffect*>(c.get()) ? 1 : 0;
    return n;
  }
};

TEST_F(RunDataTest, ExperienceIsRaisedByTheExpRate) {
  // The second level is far away, so no level-up gets between the gain and the bar.
  exp_table({0, 1000});
  Player* p = make_hero("1002");
  attr_of(p->entity_id).attr.set(Attr::exp_rate, 50);
  data().add_exp(10);
  EXPECT_DOUBLE_EQ(round_of(p->entity_id).get_number("exp"), 15);
  // exp_range holds the start of the level, its end and the experience shown. A rate of 50 adds
  // half again, so 10 becomes 15.
  EXPECT_DOUBLE_EQ(data().exp_range[2], 15);
}

TEST_F(RunDataTest, CrossingTwoThresholdsGivesTwoPointsOneSoundOneSignalAndOneEffect) {
  exp_table({0, 10, 20, 30});
  Player* p = make_hero("1002");
  std::vector<int> levels;
  int exp_signals = 0;
  services->event_bus().level_changed.connect([&](int l) { levels.push_back(l); });
  services->event_bus().exp_changed.connect([&] { ++exp_signals; });
  data().add_exp(5);
  EXPECT_EQ(exp_signals, 1) << "no level-up: the bar moves at once";
  // The total goes from 5 to 25 and passes both 10 and 20. The level rises from 1 to 3 in one
  // call, with two points but a single signal carrying the final level.
  data().add_exp(20);
  EXPECT_EQ(data().level, 3);
  EXPECT_EQ(data().upgrade_point, 2);
  EXPECT_EQ(levels, (std::vector<int>{3}));
  EXPECT_EQ(services->music_res().waiting_count("lv_up"), 1);
  EXPECT_EQ(count_effects(p), 1);
  // The bounds of the bar jump to the new level at once, while the value shown stays at the old 5
  // until the effect has ended.
  EXPECT_EQ(data().exp_range[0], 20);
  EXPECT_EQ(data().exp_range[1], 30);
  EXPECT_EQ(data().exp_range[2], 5) << "the bar waits for the effect";
  EXPECT_EQ(exp_signals, 1);
  // The second exp signal hangs on the end of the effect, so the wait is a little longer than its
  // length.
  seconds(LevelUpEffect::kLength + 0.1);
  EXPECT_EQ(exp_signals, 2);
  EXPECT_EQ(data().exp_range[2], 25);
  EXPECT_EQ(count_effects(p), 0) << "the effect is freed";
}

TEST_F(RunDataTest, TheExperienceRangeAtTheLevelsAndBeyondTheLastOne) {
  exp_table({0, 10, 20, 30});
  Player* p = make_hero("1002");
  const struct {
    double xp;
    // A threshold belongs to the level it opens: 10 already gives the range 10 to 20. On the last
    // level both ends are 30, and the experience itself is not capped, so 500 stays 500.
    std::array<double, 3> range;
  } cases[] = {{0, {0, 10, 0}},    {9.5, {0, 10, 9.5}}, {10, {10, 20, 10}},
               {29, {20, 30, 29}}, {30, {30, 30, 30}},  {500, {30, 30, 500}}};
  for (const auto& c : cases) {
    // The experience is written directly, without add_exp, so the range has to follow from the
    // total alone and not from the level held by the service.
    round_of(p->entity_id).set_type_v("exp", c.xp);
    EXPECT_EQ(data().get_exp_range(), c.range) << c.xp;
  }
}

TEST_F(RunDataTest, GoldInAndOut) {
  Player* p = make_hero();
  int gold_signals = 0;
  services->event_bus().gold_changed.connect([&] { ++gold_signals; });
  C_RoundData& rd = round_of(p->entity_id);
  rd.set_type_v("money", 100);
  // The reason "shop" books the cost twice, in the overall spending and in the shop's own counter.
  data().cost_gold(30, "shop");
  EXPECT_EQ(data().gold(), 70);
  EXPECT_EQ(rd.get_number("money_cost"), 30);
  EXPECT_EQ(rd.get_number("shop_cost"), 30);
  EXPECT_EQ(gold_signals, 1);
  data().cost_gold(10);
  EXPECT_EQ(rd.get_number("shop_cost"), 30) << "only the shop's costs count as shop spending";
  data().add_gold(0);
  // The two costs and the gain of 0 each raise the signal. A gain of 0 still reports, but it plays
  // no sound.
  EXPECT_EQ(gold_signals, 3);
  EXPECT_EQ(services->music_res().waiting_count("pick1") + services->music_res().waiting_count("pick2"), 0);
  data().add_gold(5);
  // 100 - 30 - 10 + 0 + 5 = 65.
  EXPECT_EQ(data().gold(), 65);
  EXPECT_EQ(services->music_res().waiting_count("pick2"), 1);
  // Charging more than there is leaves 0 and books the whole value.
  data().cost_gold(100);
  EXPECT_EQ(data().gold(), 0);
}

TEST_F(RunDataTest, TheRefreshPriceOfTheChoicesGrowsBy18PercentPerPaidRefresh) {
  make_hero();
  // Reward boxes grant points without levels, so the points can outnumber the levels: the
  // price then stays positive instead of turning into a payout.
  const struct {
    int level, points, count;
    // At level 5 with 2 points the price starts at 4. Two refreshes give 4 * 1.18^2 = 5.57,
    // charged as 5, and five give 9.15, charged as 9: the fraction is dropped. Where points
    // outnumber levels the start is held at 1 before the growth, so five refreshes give 2.29,
    // charged as 2.
    double price;
  } cases[] = {{5, 2, 0, 4}, {5, 2, 1, 4}, {5, 2, 2, 5}, {5, 2, 5, 9},
               {1, 1, 0, 1}, {1, 2, 0, 1}, {1, 4, 0, 1}, {1, 4, 5, 2}};
  for (const auto& c : cases) {
    data().level = c.level;
    data().upgrade_point = c.points;
    EXPECT_EQ(data().calc_attr_refresh_price(c.count), c.price) << c.level << " " << c.points << " " << c.count;
  }
}

TEST_F(RunDataTest, TheLevelUpDrawOffersFourDifferentAttributesWithinTheAllowedRarities) {
  Player* p = make_hero();
  Setting& st = services->setting();
  C_RoleAttr& a = attr_of(p->entity_id);
  a.attr.set(Attr::lucky, 50);
  for (int level : {1, 10, 40, 400}) {
    // The draw is random, so each level is tried 30 times; one good draw would prove little.
    for (int round = 0; round < 30; ++round) {
      std::vector<std::string> ids = lv_up_list(level, p->entity_id, 4);
      ASSERT_EQ(ids.size(), 4u);
      std::set<std::string> names;
      // The attribute names are compared and not the ids, because two different rows may raise the
      // same attribute and would still be a repeated offer.
      for (const std::string& id : ids) names.insert(text_of(*st.choose_attr.row(id), "attr_name"));
      EXPECT_EQ(names.size(), 4u) << level;
    }
  }
  a.attr.set(Attr::lv_attr_pool_rarity, 3);
  // Luck this high pushes the draw towards the rare rows, so the limit of 3 has to hold against
  // it.
  a.attr.set(Attr::lucky, 10000);
  for (int round = 0; round < 50; ++round) {
    for (const std::string& id : lv_up_list(40, p->entity_id, 4)) {
      EXPECT_LE(int_of(*st.choose_attr.row(id), "attr_rarity"), 3);
    }
  }
  // Without any rarity allowed the draw offers nothing.
  a.attr.set(Attr::lv_attr_pool_rarity, 0);
  EXPECT_TRUE(lv_up_list(5, p->entity_id, 4).empty());
}

TEST_F(RunDataTest, NegativeLuckCountsAsNone) {
  Player* p = make_hero();
  // A pool row whose rarity 2 is reachable by luck only.
  CfgTable& pool = services->setting().level_pool;
  pool.data.clear();
  pool.data.assign(RowKey(1), std::make_shared<Json>(Json{{"level", 1},
                                                          {"w_list", {100.0, 0.0, 0.0, 0.0, 0.0}},
                                                          {"lucky_w_list", {0.0, 100.0, 0.0, 0.0, 0.0}}}));
  // Taken as it stands, a luck of -50 would turn rarity 2's weight negative. Counted as 0, it
  // leaves rarity 1 as the one rarity with any weight.
  attr_of(p->entity_id).attr.set(Attr::lucky, -50);
  for (int round = 0; round < 40; ++round) {
    for (const std::string& id : lv_up_list(7, p->entity_id, 3)) {
      EXPECT_EQ(int_of(*services->setting().choose_attr.row(id), "attr_rarity"), 1) << "level 7 uses the last row";
    }
  }
}

TEST_F(RunDataTest, ADrawLevelBelowThePoolTableUsesItsFirstRow) {
  Player* p = make_hero();
  // Row 1 can give rarity 1 and row 2 rarity 5, nothing else, so the rarity of an offer tells
  // which row was used.
  CfgTable& pool = services->setting().level_pool;
  pool.data.clear();
  pool.data.assign(RowKey(1), std::make_shared<Json>(Json{{"level", 1},
                                                          {"w_list", {100.0, 0.0, 0.0, 0.0, 0.0}},
                                                          {"lucky_w_list", {0.0, 0.0, 0.0, 0.0, 0.0}}}));
  pool.data.assign(RowKey(2), std::make_shared<Json>(Json{{"level", 2},
                                                          {"w_list", {0.0, 0.0, 0.0, 0.0, 100.0}},
                                                          {"lucky_w_list", {0.0, 0.0, 0.0, 0.0, 0.0}}}));
  // Level 1 with three points from reward boxes draws for level -2.
  data().level = 1;
  data().upgrade_point = 3;
  for (int round = 0; round < 20; ++round) {
    std::vector<UpgradePick> offer = data().gen_upgrade_list();
    ASSERT_EQ(offer.size(), 4u);
    for (const UpgradePick& pick : offer) EXPECT_EQ(pick.rarity, 1);
  }
  // Level 9 lies past both rows and takes row 2; a level outside the table falls to the nearest
  // end on either side.
  for (const std::string& id : lv_up_list(9, p->entity_id, 4)) {
    EXPECT_EQ(int_of(*services->setting().choose_attr.row(id), "attr_rarity"), 5) << "beyond it: the last row";
  }
}

TEST_F(RunDataTest, EachPendingPointDrawsWithTheRowOfItsOwnLevel) {
  make_hero();
  // Rows 5, 6 and 7 offer one rarity each, every other row rarity 5.
  CfgTable& pool = services->setting().level_pool;
  pool.data.clear();
  for (int level = 1; level <= 9; ++level) {
    std::vector<double> w(5, 0.0);
    // The index in the weight list is the rarity minus 1: row 5 weighs index 0 and gives rarity 1,
    // row 7 gives rarity 3, and the rows outside 5 to 7 use index 4, which is rarity 5.
    w[level >= 5 && level <= 7 ? level - 5 : 4] = 100;
    pool.data.assign(RowKey(level), std::make_shared<Json>(Json{{"level", level}, {"w_list", w},
                                                                {"lucky_w_list", std::vector<double>(5, 0.0)}}));
  }
  const struct {
    // The row is the level minus the points still open: level 7 with 2 points draws from row 5,
    // with 1 from row 6 and with none from row 7. Level 12 is past the table and uses its last
    // row, 9.
    int level, points, rarity;
  } cases[] = {{7, 2, 1}, {7, 1, 2}, {7, 0, 3}, {6, 1, 1}, {12, 0, 5}};
  for (const auto& c : cases) {
    data().level = c.level;
    data().upgrade_point = c.points;
    const std::vector<UpgradePick> offer = data().gen_upgrade_list();
    ASSERT_FALSE(offer.empty());
    for (const UpgradePick& pick : offer) EXPECT_EQ(pick.rarity, c.rarity) << c.level << " with " << c.points;
  }
}

TEST_F(RunDataTest, NumbersAsTheScreensPrintThem) {
  const struct {
    double v;
    // At most two decimals, without trailing zeros. A small negative number that rounds to zero is
    // printed without its minus sign.
    const char* text;
  } cases[] = {{8, "8"}, {-10, "-10"}, {2.5, "2.5"}, {1.0 / 3.0, "0.33"}, {-0.001, "0"}, {0.004, "0"}};
  for (const auto& c : cases) EXPECT_EQ(number_text(c.v), c.text) << c.v;
}

TEST_F(RunDataTest, TheChoiceCardsAndTakingAChoice) {
  Player* p = make_hero();
  const Json atk = {{"level_attr_id", "l-x"}, {"attr_name", "atk_speed"}, {"v", 8.0}, {"attr_rarity", 2}};
  std::optional<UpgradePick> pick = parse_upgrade_attr(atk);
  ASSERT_TRUE(pick);
  // Attack speed is shown as a percentage, while max_hp further down is a plain number; the
  // attribute decides, not the value.
  EXPECT_EQ(pick->desc, "8%");
  EXPECT_EQ(pick->title, "攻击速度");
  EXPECT_EQ(pick->res, "");
  EXPECT_EQ(pick->rarity, 2);
  // A known attribute can still have no card. The result is then empty, so a caller has to check
  // it before reading it.
  EXPECT_FALSE(parse_upgrade_attr(Json{{"attr_name", "begger_no_buff_count"}, {"v", 1}}));
  EXPECT_EQ(parse_upgrade_attr(Json{{"attr_name", "max_hp"}, {"v", 2.5}})->desc, "2.5");

  data().level = 3;
  std::vector<UpgradePick> offer = data().gen_upgrade_list();
  EXPECT_EQ(offer.size(), 4u);
  EXPECT_EQ(data().upgrade_pick_list.size(), 4u);
  int attr_signals = 0;
  services->event_bus().role_attr_changed.connect([&] { ++attr_signals; });
  const std::string id = offer[0].id;
  // The offer is random, so the attribute to watch is looked up from the row of the choice that
  // came up.
  const Row* row = services->setting().choose_attr.row(id);
  const std::string name = text_of(*row, "attr_name");
  const double before = attr_of(p->entity_id).attr.get(*attr_from_name(name));
  data().add_attr(id);
  EXPECT_DOUBLE_EQ(attr_of(p->entity_id).attr.get(*attr_from_name(name)), before + real_of(*row, "v"));
  EXPECT_EQ(data().attr_records, (std::vector<std::string>{id}));
  // At least one, because the test does not fix how many times a single choice may announce the
  // change.
  EXPECT_GE(attr_signals, 1);
}

TEST_F(RunDataTest, TheAttributeDisplay) {
  Player* p = make_hero();
  C_RoleAttr& a = attr_of(p->entity_id);
  const struct {
    // 60 and 75 both show 70, the most the armour takes off. Armour below zero works the other
    // way: -5 shows -25, so a hit of 100 does 125.
    double def;
    const char* shown;
  } armour[] = {{75, "70"}, {60, "70"}, {14, "48"}, {1, "6"}, {0, "0"}, {-5, "-25"}};
  for (const auto& c : armour) {
    a.attr.set(Attr::def, c.def);
    AttrDisplay d = data().get_role_attrs();
    auto it = std::find_if(d.begin(), d.end(), [](const auto& e) { return e.first == "def"; });
    ASSERT_NE(it, d.end());
    EXPECT_NE(it->second.tips.find(std::string("你的当前伤害减免：") + c.shown + " %"), std::string::npos)
        << c.def << " " << it->second.tips;
    // The shown reduction is the one a hit takes: 100 damage through this armour.
    EXPECT_EQ(std::to_string(static_cast<int>(std::lround(100 - apply_armour(100, c.def, 0)))), c.shown) << c.def;
  }
  // The poison tip tells what the poison buff's row does.
  const Row* poison = services->setting().buff.row("b_poison");
  ASSERT_NE(poison, nullptr);
  AttrDisplay all = data().get_role_attrs();
  auto tip = std::find_if(all.begin(), all.end(), [](const auto& e) { return e.first == "poison_damage"; });
  ASSERT_NE(tip, all.end());
  // The duration and the layer limit are read from the buff's row, so the expected text follows
  // when that row is changed. The 50% checked below is fixed text.
  EXPECT_NE(tip->second.tips.find(eng::cat("持续", number_text(real_of(*poison, "alive_time")), "秒，最多叠加",
                                           number_text(real_of(*poison, "max_layer")), "层")),
            std::string::npos)
      << tip->second.tips;
  EXPECT_NE(tip->second.tips.find("毒伤害×50%"), std::string::npos) << tip->second.tips;
  AttrDisplay mine = data().get_role_attrs();
  EXPECT_EQ(mine.size(), 22u) << "the hero's own list leaves the corrections out";
  EXPECT_EQ(mine[0].first, "max_hp");
  EXPECT_EQ(mine[0].second.title, "生命");
  a.attr.set(Attr::speed, -10);
  mine = data().get_role_attrs();
  auto speed = std::find_if(mine.begin(), mine.end(), [](const auto& e) { return e.first == "speed"; });
  EXPECT_EQ(speed->second.value, "-10%");

  // A row's attributes may include corrections such as lucky_rate, which the hero's own list
  // leaves out. A name that is no attribute is dropped without an error, so three entries give
  // two.
  AttrDisplay row = DataService::parse_role_attrs(Json{{"lucky_rate", 50}, {"max_hp", 5}, {"not_an_attr", 1}});
  ASSERT_EQ(row.size(), 2u);
  EXPECT_EQ(row[0].first, "max_hp") << "in the order of the display table";
  EXPECT_EQ(row[1].second.title, "欧气加成修正");
  EXPECT_EQ(row[1].second.value, "50%");
  EXPECT_EQ(row[1].second.tips, "");
}

TEST_F(RunDataTest, WearingWeaponsFillsTheRightHandFirstAndMergesAPairIntoTheNextItem) {
  // w-test-1 alone names a next item, so a pair of it can merge, while w-test-3 has to find a free
  // hand or room in the bag.
  add_weapon_row("w-test-1", "weapons/rifle/rifle", {{"cd", 1.0}}, {{"next_item_id", "w-test-2"}});
  add_weapon_row("w-test-2", "weapons/rifle/rifle", {{"cd", 1.0}});
  add_weapon_row("w-test-3", "weapons/ak_47/ak47", {{"cd", 1.0}});
  Player* p = make_hero();
  int equip_signals = 0;
  services->event_bus().wear_equip_changed.connect([&] { ++equip_signals; });
  EXPECT_EQ(data().get_unused_weapon_slot(), std::optional<std::string>("r"));
  EXPECT_EQ(data().wear_item("w-test-1"), 0);
  EXPECT_EQ(p->hand_weapon("r"), "w-test-1");
  EXPECT_EQ(data().wear_item("w-test-1"), 0);
  EXPECT_EQ(p->hand_weapon("l"), "w-test-1");
  EXPECT_FALSE(data().get_unused_weapon_slot());
  // Both hands hold it and it has a next item: the left hand's becomes the next item.
  EXPECT_EQ(data().wear_item("w-test-1"), 0);
  EXPECT_EQ(p->hand_weapon("l"), "w-test-2");
  EXPECT_EQ(p->hand_weapon("r"), "w-test-1");
  EXPECT_EQ(equip_signals, 3);
  // Both hands taken by other weapons and no room in the bag: -1, nothing raised.
  EXPECT_EQ(data().wear_item("w-test-3"), -1);
  EXPECT_EQ(equip_signals, 3);
  items.bag_has_room = true;
  EXPECT_EQ(data().wear_item("w-test-3"), 0);
  EXPECT_EQ(equip_signals, 4);
  EXPECT_EQ(items.log.back(), "bag w-test-3");
  // A treasure goes to the treasure records.
  int treasure_signals = 0;
  services->event_bus().treasure_changed.connect([&] { ++treasure_signals; });
  EXPECT_EQ(data().wear_item("t-100101"), 0);
  EXPECT_EQ(items.log.back(), "treasure t-100101");
  // Treasures have a signal of their own, apart from the one for the weapons.
  EXPECT_EQ(treasure_signals, 1);
}

TEST_F(RunDataTest, TheWeaponDamageShownAddsTheHerosAttributesByTheRowsFactors) {
  const WeaponCfg row = {.attr = {{WeaponAttr::weapon_damage, 10}}, .atk_type_rate = {{Attr::ranged_damage, 1.5}}};
  // This has to come before make_hero: with no hero set up there are no attributes to add.
  EXPECT_EQ(data().calc_weapon_damage(row).damage, 10) << "before set-up: the base damage";
  Player* p = make_hero("1002");
  attr_of(p->entity_id).attr.set(Attr::ranged_damage, 4);
  // With the rate at 0 the flat part stands alone: 10 + 4 * 1.5 = 16. base_damage keeps the row's
  // 10.
  attr_of(p->entity_id).attr.set(Attr::ranged_damage_rate, 0);
  WeaponDamage d = data().calc_weapon_damage(row);
  EXPECT_EQ(d.damage, 16);
  EXPECT_EQ(d.base_damage, 10);
}

TEST_F(RunDataTest, MovingADeadHeroIntoAPanelShowsItsDeathPoseAndLeavesItInactive) {
  Player* p = make_hero({"1001"}, {300, 400});
  eng::Node2D* panel = tree->root()->make_child<eng::Node2D>("Panel");
  panel->set_position({50, 50});
  frame();
  // The hp is set directly and no death is played, so the move itself has to read it and choose
  // the pose.
  attr_of(p->entity_id).attr.set(Attr::hp, 0);
  data().move_character_to(panel, true);
  // The new parent and place are checked one frame after the call, as they are after each move in
  // these tests.
  frame();
  EXPECT_EQ(p->parent(), panel);
  EXPECT_EQ(p->global_position(), (eng::Vec2{50, 50})) << "at the panel anchor's origin";
  EXPECT_EQ(p->state, RoleState::Dead);
  EXPECT_FALSE(p->is_physics_processing());
  EXPECT_TRUE(p->hurtbox()->disabled());
  ASSERT_NE(p->skeleton_sprite()->get_current(0), nullptr);
  EXPECT_EQ(p->skeleton_sprite()->get_current(0)->animation_name(), "die2");
  // Back into the room at the remembered place.
  attr_of(p->entity_id).attr.set(Attr::hp, 5);
  data().move_character_to(room, false);
  frame();
  EXPECT_EQ(p->parent(), room);
  EXPECT_EQ(p->global_position(), (eng::Vec2{300, 400}));
  // With hp above 0 again, the return also switches on the hurtbox that the move into the panel
  // had switched off.
  EXPECT_FALSE(p->hurtbox()->disabled());
}

TEST_F(RunDataTest, RedrawsOfThePanelKeepTheRoomPositionAndAHeroNeverShownInOneStaysPut) {
  Player* p = make_hero({"1001"}, {300, 400});
  eng::Node2D* panel = tree->root()->make_child<eng::Node2D>("Panel");
  panel->set_position({50, 50});
  frame();
  // The inventory moves the hero in at every full redraw.
  for (int redraw = 0; redraw < 2; ++redraw) {
    // On the second pass the hero is already in the panel. Its place there must not overwrite the
    // remembered one, or it would return to {50, 50} and not to {300, 400}.
    data().move_character_to(panel, true);
    frame();
    EXPECT_EQ(p->parent(), panel);
    EXPECT_EQ(p->global_position(), (eng::Vec2{50, 50})) << "redraw " << redraw;
  }
  data().move_character_to(room, false);
  frame();
  EXPECT_EQ(p->global_position(), (eng::Vec2{300, 400}));
  // The popup host closes again without a panel having taken the hero.
  p->set_global_position({320, 410});
  // The remembered place was used up by the return before this. If it were kept, this call would
  // pull the hero back to {300, 400}.
  data().move_character_to(room, false);
  frame();
  EXPECT_EQ(p->global_position(), (eng::Vec2{320, 410}));
  // Nor does the next run's hero inherit this one's place.
  data().move_character_to(panel, true);
  frame();
  // The run is reset while the hero is still in the panel, so a remembered place is pending at
  // this moment and has to be forgotten with the run.
  challenge().reset_game();
  Player* next = make_hero({"1001"}, {700, 800});
  frame();
  data().move_character_to(room, false);
  frame();
  EXPECT_EQ(next->global_position(), (eng::Vec2{700, 800}));
}

TEST_F(RunDataTest, AResetEmptiesTheRunButTheGoldStillReadsTheLastRunUntilTheNextSetUp) {
  EXPECT_EQ(data().gold(), 0) << "before the first set-up";
  Player* p = make_hero();
  round_of(p->entity_id).set_type_v("money", 123);
  data().upgrade_point = 2;
  data().attr_records = {"l-011"};
  challenge().reset_game();
  EXPECT_EQ(data().p_entity_id, eng::kNoEntity);
  EXPECT_EQ(data().player(), nullptr);
  EXPECT_EQ(data().upgrade_point, 0);
  EXPECT_TRUE(data().attr_records.empty());
  EXPECT_EQ(data().level, 0);
  // The service no longer has a hero here, so the value comes from what it kept of the last run.
  // The next set-up replaces it with the new hero's 30.
  EXPECT_EQ(data().gold(), 123);
  Player* next = make_hero();
  EXPECT_EQ(data().gold(), 30);
  EXPECT_EQ(data().p_entity_id, next->entity_id);
}

TEST_F(RunDataTest, TheServiceIsTheRunFramesWayToTheLevelAndThePoints) {
  make_hero();
  // The challenge and the tests talk to the same object, so points added through one are seen
  // through the other.
  EXPECT_EQ(&challenge().run_data(), static_cast<RunDataPort*>(&data()));
  data().add_upgrade_point(2);
  EXPECT_EQ(data().upgrade_point, 2);
  data().level = 4;
  EXPECT_EQ(challenge().run_data().get_level(), 4);
  // A copy, since the reset writes a new name into the same field.
  const std::string before = data().play_round;
  challenge().reset_game();
  EXPECT_NE(data().play_round, before) << "a reset names the next run anew";
  EXPECT_EQ(data().play_round.size(), 36u);
}

}  // namespace
