// The shop between stages: offer prices by stage and gate discount, refresh prices with
// free refreshes, offers that make their item rarer, locked offers kept and repriced,
// purchases (the purse holding the price shown and the price charged, room found for
// every copy before any is handed out, charged once), sales at their floored or plain
// prices, the wear rules of a bought item, merges, the rarity raise, and refusals that
// change nothing.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "game/combat/battle_util.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/buff/handler_registry.h"
#include "game/combat/c_round_data.h"
#include "game/core/event_bus.h"
#include "game/core/setting.h"
#include "game/player/c_equip.h"
#include "game/player/c_treasure.h"
#include "game/player/hero_fixture.h"
#include "game/player/player_items.h"
#include "game/run/shop_util.h"
#include "game/tables/row_access.h"
#include "game/view/attr_display.h"

using namespace hero_test;

namespace {

class ShopTest : public HeroFixture {
 protected:
  void SetUp() override {
    HeroFixture::SetUp();
    set_player_items_port(nullptr);
    hero = make_hero();
    id = hero->entity_id;
  }
  Setting& st() { return services->setting(); }
  C_RoundData& rd() { return round_of(id); }
  C_Equip& equip() { return *services->entities().get<C_Equip>(id); }
  void set_gold(double v) { rd().set_type_v("money", v); }
  // One offer in place `i` at a given stage price.
  void offer(size_t i, const std::string& item, double price) {
    Json& list = data().equip_shop_list();
    while (list.size() <= i) list.push_back(Json());
    list[i] = Json{{"cfg", st().item_cfg.find(item)->row()}, {"price", price}, {"id", item}, {"locked", false}};
  }
  // A buying buff of the hero whose handler answers `value`.
  void buying_buff(const std::string& type, double value) {
    const std::string handler = "test_" + type;
    buff_handlers().add_role(handler, HandlerArity::two_to_four,
                             [value](C_RoleAttr&, const HandlerCall&) -> HandlerResult { return value; });
    Json row = *st().buff.row("b-t-300053");
    const std::string buff_id = "b-test-" + type;
    row["buff_id"] = buff_id;
    row["buff_type"] = type;
    row["prob"] = 100;
    row["fire_func"] = handler;
    st().put_row("buff", RowKey(buff_id), std::make_shared<Json>(row));
    services->entities().get<C_Buff>(id)->set_by_cfg({buff_id}, id);
  }
  Player* hero = nullptr;
  eng::EntityId id = eng::kNoEntity;
};

TEST_F(ShopTest, OfferPricesFollowTheStageTheRandomFactorAndTheDiscount) {
  const struct {
    int stage;
    double discount, low, high;
  } cases[] = {{1, 100, 80, 120}, {10, 100, 147, 220}, {1, 80, 64, 96}, {1, 50, 40, 60}};
  for (const auto& c : cases) {
    EXPECT_EQ(ShopUtil::item_price_at(c.stage, 100, ShopUtil::kPriceLow, c.discount), c.low) << c.stage;
    EXPECT_EQ(ShopUtil::item_price_at(c.stage, 100, ShopUtil::kPriceHigh, c.discount), c.high) << c.stage;
    rd().set_type_v("shop_discount", c.discount);
    for (int n = 0; n < 50; ++n) {
      const double p = ShopUtil::item_price(c.stage, 100, id);
      EXPECT_GE(p, c.low);
      EXPECT_LE(p, c.high);
    }
  }
  // The shop shows and charges the price through the hero's price rate.
  attr_of(id).attr.set(Attr::shop_price_rate, 95);
  EXPECT_EQ(data().shop_price(99), 94);
}

TEST_F(ShopTest, RefreshPricesGrowPerPaidRefreshAndFreeRefreshesComeFirst) {
  const double expected[] = {5, 5, 6, 8, 9, 11, 13, 15};
  for (int n = 0; n < 8; ++n) EXPECT_EQ(ShopUtil::refresh_price(ShopUtil::base_refresh_price(4), n), expected[n]) << n;

  rd().refresh_price = 5;
  data().refresh_count = 2;
  rd().set_type_v("refresh_free_count", 1);
  set_gold(0);
  EXPECT_EQ(data().calc_refresh_price(), 0);
  ASSERT_TRUE(data().buy_refresh()) << "a free refresh needs no gold";
  EXPECT_EQ(rd().get_number("refresh_free_count"), 0);
  EXPECT_EQ(data().refresh_count, 2) << "the free one is not counted as paid";
  EXPECT_EQ(data().calc_refresh_price(), 6);
  EXPECT_FALSE(data().buy_refresh()) << "no gold for a paid one";
  EXPECT_EQ(data().refresh_count, 2);
  set_gold(10);
  ASSERT_TRUE(data().buy_refresh());
  EXPECT_EQ(data().gold(), 4);
  EXPECT_EQ(data().refresh_count, 3);
  EXPECT_EQ(rd().get_number("refresh_shop_c"), 2);
}

TEST_F(ShopTest, AnOfferMakesItsItemRarerInItsPoolDownToAFloor) {
  const struct {
    int weight, rarity;
    std::vector<int> after;  // after each of three offers
  } cases[] = {{1000, 3, {400, 400, 400}}, {500, 2, {100, 100, 100}}, {450, 5, {200, 200, 200}}, {100, 4, {100, 100, 100}}};
  for (const auto& c : cases) {
    // A stage whose only group is one pool of one item at one rarity.
    std::vector<double> rarity_w(6, 0.0);
    rarity_w[c.rarity - 1] = 1;
    st().refresh.data.clear();
    st().refresh.data.assign(RowKey(1), std::make_shared<Json>(Json{{"stage_id", 1},
                                                                  {"drop_id_list", {"d-test"}},
                                                                  {"w_list", {1.0}},
                                                                  {"base_lucky_w_list", {0.0}},
                                                                  {"drop_w_list", {rarity_w}},
                                                                  {"lucky_w_list", {std::vector<double>(6, 0.0)}}}));
    st().drop_pool.assign("d-test", RarityPool{});
    st().drop_pool.find(std::string("d-test"))->assign(c.rarity, {{"t-100101", c.weight}});
    for (int n = 0; n < 3; ++n) {
      EXPECT_EQ(ShopUtil::shop_list(1, id, 1, {}), (std::vector<std::string>{"t-100101"}));
      EXPECT_EQ((*st().drop_pool.find(std::string("d-test"))->find(c.rarity))[0].weight, c.after[n])
          << c.weight << " at rarity " << c.rarity << ", offer " << n + 1;
    }
  }
}

TEST_F(ShopTest, GroupsThatLuckMakesNegativeAreNeverDrawnAndLockedOrDrawnItemsNeverRepeat) {
  st().refresh.data.clear();
  st().refresh.data.assign(RowKey(1), std::make_shared<Json>(Json{{"stage_id", 1},
                                                                {"drop_id_list", {"d-a", "d-b"}},
                                                                {"w_list", {10.0, 10.0}},
                                                                {"base_lucky_w_list", {0.0, -1.0}},
                                                                {"drop_w_list", {{1.0}, {1.0}}},
                                                                {"lucky_w_list", {{0.0}, {0.0}}}}));
  st().drop_pool.assign("d-a", RarityPool{});
  st().drop_pool.find(std::string("d-a"))->assign(1, {{"t-100101", 100}, {"t-100102", 100}, {"t-100103", 100}});
  st().drop_pool.assign("d-b", RarityPool{});
  st().drop_pool.find(std::string("d-b"))->assign(1, {{"t-100104", 100}});
  attr_of(id).attr.set(Attr::lucky, 50);  // d-b weighs 10 - 50 < 0: counts as 0
  for (int n = 0; n < 30; ++n) {
    const std::vector<std::string> got = ShopUtil::shop_list(1, id, 2, {"t-100102"});
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), (std::set<std::string>{"t-100101", "t-100103"}));
  }
  // The pool runs dry: the third place stays unfilled rather than repeat an item.
  EXPECT_EQ(ShopUtil::shop_list(1, id, 3, {"t-100102"}).size(), 2u);
}

TEST_F(ShopTest, ARefillKeepsLockedOffersAtTheEndAndDrawsTheirPricesAnew) {
  rd().set_type_v("passed_stage", 3);
  const std::vector<std::optional<ShopEntry>> first = [&] {
    data().gen_shop_list();
    return data().shop_entries();
  }();
  ASSERT_EQ(first.size(), 3u);
  // Two locked at a price no draw gives: the refill keeps them, after one new offer.
  ASSERT_TRUE(data().set_offer_locked(0, true));
  ASSERT_TRUE(data().set_offer_locked(2, true));
  data().equip_shop_list()[0]["price"] = 1;
  data().equip_shop_list()[2]["price"] = 1;
  for (int n = 0; n < 10; ++n) {
    data().gen_shop_list();
    const auto now = data().shop_entries();
    ASSERT_EQ(now.size(), 3u);
    ASSERT_TRUE(now[0] && now[1] && now[2]);
    EXPECT_FALSE(now[0]->locked);
    EXPECT_NE(now[0]->id, first[0]->id);
    EXPECT_NE(now[0]->id, first[2]->id);
    EXPECT_EQ(now[1]->id, first[0]->id);
    EXPECT_EQ(now[2]->id, first[2]->id);
    EXPECT_TRUE(now[1]->locked && now[2]->locked);
    EXPECT_GT(now[1]->price, 1) << "a locked offer is repriced";
  }
  // All three locked: the list, prices included, stays as it is.
  ASSERT_TRUE(data().set_offer_locked(0, true));
  data().equip_shop_list()[1]["price"] = 1;
  const Json before = data().equip_shop_list();
  data().gen_shop_list();
  EXPECT_EQ(data().equip_shop_list(), before);
  EXPECT_FALSE(data().set_offer_locked(5, true));
}

TEST_F(ShopTest, SalesPayFlooredPricesForItemsAndPlainPricesForTrinkets) {
  Json weapon = *st().weapon.row("w-100021");
  weapon["sell_price"] = 12.5;
  st().put_row("weapon", RowKey("w-100021"), std::make_shared<Json>(weapon));
  Json trinket = *st().treasure.row("t-100101");
  trinket["sell_price"] = 12.5;
  st().put_row("treasure", RowKey("t-100101"), std::make_shared<Json>(trinket));
  ASSERT_TRUE(hero->wear_weapon("w-100021", id, "l"));
  ASSERT_EQ(data().wear_item("t-100101"), 0);
  ASSERT_EQ(data().wear_item("e-100032"), 0);
  equip().bag = {"w-100012", "", "", ""};
  set_gold(0);
  const struct {
    const char* what;
    double paid;
    const char* counter;
  } cases[] = {{"l", 12, "sell_w_c"}, {"l", 0, "sell_w_c"},       {"t-100101", 12.5, "sell_t_c"},
               {"t-100101", 0, "sell_t_c"}, {"hat", 50, "sell_e_c"}, {"hat", 0, "sell_e_c"}};
  double gold = 0;
  for (const auto& c : cases) {
    const double count = rd().get_number(c.counter);
    const std::string what = c.what;
    const double paid = what.front() == 't' ? data().sell_treasure(what) : data().sell_equip(what);
    EXPECT_EQ(paid, c.paid) << c.what;
    gold += c.paid;
    EXPECT_EQ(data().gold(), gold) << c.what;
    EXPECT_EQ(rd().get_number(c.counter), count + (c.paid > 0 ? 1 : 0)) << c.what;
  }
  EXPECT_TRUE(hero->hand_free("l"));
  EXPECT_EQ(services->entities().get<C_Treasure>(id)->count("t-100101"), 0);
  EXPECT_EQ(data().sell_bag(0), 28);
  EXPECT_EQ(data().sell_bag(0), 0) << "the place is empty now";
  EXPECT_EQ(data().sell_bag(7), 0);
}

TEST_F(ShopTest, ABoughtItemFillsAFreePlaceRaisesAWornTwinOrGoesIntoTheBag) {
  // Weapons: into "r" first, then "l"; a third equal one raises the left hand.
  EXPECT_EQ(data().wear_item("w-100021"), 0);
  EXPECT_EQ(hero->hand_weapon("r"), "w-100021");
  EXPECT_EQ(data().wear_item("w-100021"), 0);
  EXPECT_EQ(hero->hand_weapon("l"), "w-100021");
  EXPECT_TRUE(EquipUtil::is_can_bag_merge("r", id)) << "both hands hold it: mergeable with an empty bag";
  EXPECT_EQ(ShopUtil::get_lv_up_item_id("w-100021", id), (LvUpItem{"l", "w-100022"}));
  EXPECT_EQ(data().wear_item("w-100021"), 0);
  EXPECT_EQ(hero->hand_weapon("l"), "w-100022");
  EXPECT_EQ(hero->hand_weapon("r"), "w-100021");
  // A top weapon (no next item) bought again goes into the bag.
  EXPECT_EQ(data().wear_item("w-100025"), 0);
  EXPECT_EQ(equip().bag[0], "w-100025");
  // Equipment: a twin raises the worn piece; a second top piece goes into the bag.
  EXPECT_EQ(data().wear_item("e-100031"), 0);
  EXPECT_EQ(data().wear_item("e-100031"), 0);
  EXPECT_EQ(equip().worn("body"), "e-100041");
  EXPECT_EQ(data().wear_item("e-100055"), 0);
  EXPECT_EQ(data().wear_item("e-100055"), 0);
  EXPECT_EQ(equip().worn("shoe"), "e-100055");
  EXPECT_EQ(equip().bag[1], "e-100055");
  EXPECT_FALSE(EquipUtil::is_can_bag_merge("shoe", id)) << "no next item";
  EXPECT_TRUE(ShopUtil::is_can_equip("t-100101", id));
  EXPECT_FALSE(ShopUtil::is_can_equip("e-100051", id));
  EXPECT_TRUE(ShopUtil::is_can_equip("e-100032", id));
  // A full bag and both hands taken by other weapons: -1 and nothing changes.
  equip().bag = {"e-200011", "e-200012", "e-200013", "e-200014"};
  EXPECT_EQ(data().wear_item("w-100031"), -1);
  EXPECT_EQ(data().wear_item("e-999999"), -1) << "no such item";
  EXPECT_EQ(equip().bag, (std::array<std::string, 4>{"e-200011", "e-200012", "e-200013", "e-200014"}));
}

TEST_F(ShopTest, MergingTwoCopiesMakesTheNextRarity) {
  data().wear_item("w-100021");
  data().wear_item("w-100021");
  ASSERT_TRUE(data().item_merge("r"));
  EXPECT_EQ(hero->hand_weapon("r"), "w-100022");
  EXPECT_TRUE(hero->hand_free("l"));
  // A worn piece and its twin in the bag.
  data().wear_item("e-100032");
  equip().bag = {"", "e-100032", "", ""};
  EXPECT_TRUE(EquipUtil::is_can_bag_merge("hat", id));
  ASSERT_TRUE(data().item_merge("hat"));
  EXPECT_EQ(equip().worn("hat"), "e-100042");
  EXPECT_EQ(equip().bag[1], "");
  EXPECT_FALSE(data().item_merge("hat")) << "no twin left";
  EXPECT_FALSE(data().item_merge("glass")) << "nothing worn";
}

TEST_F(ShopTest, APurchaseNeedsTheShownPriceInThePurseAndIsChargedOnce) {
  int gold_signals = 0;
  services->event_bus().gold_changed.connect([&] { ++gold_signals; });
  // A buying buff halves the price: 80 shown, 40 charged; the purse must still hold the 80
  // shown, so 79 is refused with nothing charged.
  buying_buff("shop_buy", 0.5);
  offer(0, "t-100101", 80);
  set_gold(79);
  EXPECT_EQ(data().buy_shop_item(0).result, BuyResult::no_gold);
  EXPECT_EQ(data().gold(), 79);
  set_gold(80);
  gold_signals = 0;
  EXPECT_EQ(data().buy_shop_item(0), (BuyOutcome{BuyResult::bought, 40}));
  EXPECT_EQ(data().gold(), 40);
  EXPECT_EQ(rd().get_number("shop_cost"), 40);
  EXPECT_EQ(rd().get_number("buy_t_c"), 1);
  EXPECT_EQ(rd().get_number("shop_buy_1"), 1);
  EXPECT_TRUE(data().equip_shop_list()[0].is_null()) << "the place is emptied";
  EXPECT_EQ(data().buy_shop_item(0).result, BuyResult::no_offer);
  EXPECT_EQ(gold_signals, 1);
}

TEST_F(ShopTest, ARaisedPriceAboveThePurseIsRefusedWithNothingWornOrCharged) {
  buying_buff("shop_buy", 1.5);
  offer(0, "w-100021", 40);
  set_gold(50);
  EXPECT_EQ(data().buy_shop_item(0).result, BuyResult::no_gold);
  EXPECT_EQ(data().gold(), 50);
  EXPECT_TRUE(hero->hand_free("r"));
  EXPECT_FALSE(data().equip_shop_list()[0].is_null());
}

TEST_F(ShopTest, ExtraCopiesOfATreasureAreWornAndChargedOnce) {
  buying_buff("shop_buy_count", 1);
  offer(0, "t-100101", 15);
  offer(1, "w-100031", 15);
  set_gold(100);
  EXPECT_EQ(data().buy_shop_item(0), (BuyOutcome{BuyResult::bought, 15}));
  EXPECT_EQ(services->entities().get<C_Treasure>(id)->count("t-100101"), 2);
  EXPECT_EQ(data().gold(), 85);
  EXPECT_EQ(data().buy_shop_item(1).result, BuyResult::bought);
  EXPECT_EQ(hero->hand_weapon("r"), "w-100031");
  EXPECT_TRUE(hero->hand_free("l")) << "no extra copy of a weapon";
}

// The buying treasures of the game, worn as the hero wears them: the free purchase (a draw
// below 20) charges nothing but still needs the full price in the purse, and the extra copy
// (a draw below 15) wears a second copy of a bought treasure.
TEST_F(ShopTest, TheBuyingTreasuresChangeAPurchaseByTheirDraws) {
  const struct {
    const char* treasure;
    double draw, gold;
    BuyResult result;
    double charged;
    int copies;
  } cases[] = {
      {"t-300053", 19.9, 100, BuyResult::bought, 0, 1},  {"t-300053", 20, 100, BuyResult::bought, 40, 1},
      {"t-300053", 0, 30, BuyResult::no_gold, 0, 0},     {"t-400021", 14.9, 100, BuyResult::bought, 40, 2},
      {"t-400021", 15, 100, BuyResult::bought, 40, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.treasure) + " draw " + std::to_string(c.draw));
    hero = make_hero();
    id = hero->entity_id;
    ASSERT_EQ(data().wear_item(c.treasure), 0);
    offer(0, "t-100101", 40);
    set_gold(c.gold);
    BattleUtil::script_draws(std::vector<double>(8, c.draw));
    const BuyOutcome out = data().buy_shop_item(0);
    EXPECT_EQ(out.result, c.result);
    EXPECT_EQ(data().gold(), c.gold - c.charged);
    EXPECT_EQ(services->entities().get<C_Treasure>(id)->count("t-100101"), c.copies);
    BattleUtil::script_draws({});
  }
}

TEST_F(ShopTest, NoRoomRefusesBeforeAnythingIsWornOrCharged) {
  hero->wear_weapon("w-100021", id, "l");
  hero->wear_weapon("w-100091", id, "r");
  equip().bag = {"e-200011", "e-200012", "e-200013", "e-200014"};
  std::vector<std::string> occupied;
  services->event_bus().slot_occupied.connect([&](std::string s) { occupied.push_back(s); });
  offer(0, "w-100031", 20);
  set_gold(100);
  EXPECT_EQ(data().buy_shop_item(0).result, BuyResult::no_room);
  EXPECT_EQ(data().gold(), 100);
  EXPECT_EQ(rd().get_number("shop_cost"), 0);
  EXPECT_EQ(occupied, (std::vector<std::string>{"w-100031"}));
  EXPECT_EQ(hero->hand_weapon("l"), "w-100021");
  // An offer whose id no table has (an edited save): refused, nothing charged.
  data().equip_shop_list()[1] = Json{{"id", "w-999999"}, {"price", 1}, {"locked", false}};
  EXPECT_EQ(data().buy_shop_item(1).result, BuyResult::no_offer);
  EXPECT_EQ(data().gold(), 100);
}

TEST_F(ShopTest, SpendingAboveThePurseBooksOnlyWhatWasTaken) {
  set_gold(30);
  data().cost_gold(50, "shop");
  EXPECT_EQ(data().gold(), 0);
  EXPECT_EQ(rd().get_number("money_cost"), 30);
  EXPECT_EQ(rd().get_number("shop_cost"), 30);
}

TEST_F(ShopTest, TheRarityRaiseCostsItsListPriceAndReplacesTheOffer) {
  services->entities().get<C_Buff>(id)->set_by_cfg({"b-c-100800"}, id);
  const struct {
    int used;
    double price;
  } prices[] = {{0, 5}, {5, 55}, {19, 195}, {40, 195}};
  for (const auto& c : prices) {
    data().set_round_hero_skill_count(c.used);
    EXPECT_EQ(data().round_shop_up_price(), c.price) << c.used;
  }
  data().set_round_hero_skill_count(0);
  offer(0, "e-100031", 50);
  offer(1, "t-100101", 10);
  data().set_offer_locked(0, true);
  set_gold(100);
  EXPECT_FALSE(data().shop_item_up(0)) << "no raise left this stage";
  data().set_round_shop_up_count(1);
  ASSERT_TRUE(data().shop_item_up(0));
  const auto entries = data().shop_entries();
  ASSERT_TRUE(entries[0]);
  EXPECT_EQ(entries[0]->cfg->rarity, 4);
  EXPECT_FALSE(entries[0]->locked) << "a raised offer is unlocked";
  EXPECT_EQ(data().gold(), 95);
  EXPECT_EQ(data().round_shop_up_count(), 0);
  EXPECT_EQ(data().round_hero_skill_count(), 1);
}


// Every treasure of the table bought in the shop and sold again: buying moves each attribute
// of its tooltip by the line's value, plus what its rows grant the moment it is worn; the
// sale gives every attribute back exactly, except where a row keeps its grant by design
// (a row with no removal: locks, floors and counters outlive the treasure).
TEST_F(ShopTest, EveryTreasureChangesTheHeroAsItsTooltipSaysAndItsSaleTakesBackWhatItGave) {
  static const std::set<std::string> wear_grants = {"set_attr", "set_attr_collector", "set_suit_attr"};
  int bought = 0;
  for (const auto& [key, row] : st().treasure.data) {
    if (int_of(*row, "hide") != 0) continue;
    const std::string t = key.as_text();
    SCOPED_TRACE(t);
    // A hero of its own: the floors and ceilings of treasures sold before outlive them.
    hero = make_hero();
    id = hero->entity_id;
    std::map<std::string, double> moves;
    for (const AttrLineData& line : parse_treasure_attr((*row)["attr"])) moves[line.attr_name] += line.origin_value;
    bool keeps = false;
    for (const std::string& b : texts_of(*row, "buffs")) {
      const Row& r = *st().buff.row(b);
      const std::string up = text_of(r, "up_func");
      if (!up.empty() && text_of(r, "down_func").empty()) keeps = true;
      if (wear_grants.count(up) && text_of(r, "effect_type").empty() && text_of(r["up_func_args"], "attrType") == "v") {
        moves[text_of(r["up_func_args"], "attrName")] += real_of(r["up_func_args"], "attrValue");
      }
    }
    const PlayerAttr before = attr_of(id).attr;
    offer(0, t, 10);
    set_gold(1000);
    ASSERT_EQ(data().buy_shop_item(0).result, BuyResult::bought);
    ASSERT_EQ(services->entities().get<C_Treasure>(id)->count(t), 1);
    for (const auto& [name, v] : moves) {
      const Attr a = *attr_from_name(name);
      EXPECT_NEAR(attr_of(id).attr.get(a) - before.get(a), v, 1e-9) << name;
    }
    EXPECT_GT(data().sell_treasure(t), 0);
    EXPECT_EQ(services->entities().get<C_Treasure>(id)->count(t), 0);
    if (!keeps) {
      for (size_t i = 0; i < kAttrCount; ++i) {
        const Attr a = static_cast<Attr>(i);
        // Hit points follow a lowered maximum down, and a raised one does not heal.
        if (a == Attr::hp) continue;
        EXPECT_NEAR(attr_of(id).attr.get(a), before.get(a), 1e-9) << attr_name(a) << " after the sale";
      }
    }
    ++bought;
  }
  EXPECT_GT(bought, 100);
}

}  // namespace
