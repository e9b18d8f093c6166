// The level-up, shop and picked-item modules: refresh prices and picks that spend points,
// presses while cards fade, the shop's columns, discount sign and a refresh enabled again
// when gold comes in, and a picked item that cannot be swapped under the player's thumb.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/ui/button.h"
#include "game/combat/c_round_data.h"
#include "game/core/event_bus.h"
#include "game/core/setting.h"
#include "game/player/c_equip.h"
#include "game/player/hero_fixture.h"
#include "game/player/player_items.h"
#include "game/ui/popups/level_up_module.h"
#include "game/ui/popups/picked_item_module.h"
#include "game/ui/popups/shop_module.h"

using namespace hero_test;

namespace {

class ItemModulesTest : public HeroFixture {
 protected:
  void SetUp() override {
    HeroFixture::SetUp();
    set_player_items_port(nullptr);
    hero = make_hero();
  }
  void set_gold(double v) { round_of(hero->entity_id).set_type_v("money", v); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  Player* hero = nullptr;
};

TEST_F(ItemModulesTest, LevelUpRefreshesCostTheirLevelsPriceAndTheLastPickCloses) {
  auto* m = room->add_child(std::make_unique<PickUpgradeWrapper>());
  int closed = 0;
  m->close_modal.connect([&] { ++closed; });
  data().level = 7;
  data().upgrade_point = 2;
  data().attr_refresh_count = 0;
  set_gold(100);
  data().gen_upgrade_list();
  m->shown();
  m->display_items();
  EXPECT_EQ(m->refresh_button()->text(), "刷新 6");
  ASSERT_FALSE(m->cards().empty());
  // Two presses while the cards fade: charged once.
  m->on_refresh();
  m->on_refresh();
  frames(30);
  EXPECT_EQ(data().gold(), 94);
  EXPECT_EQ(m->refresh_button()->text(), "刷新 7");
  m->on_pick(0);
  m->on_pick(1);
  frames(30);
  EXPECT_EQ(data().upgrade_point, 1);
  EXPECT_EQ(data().attr_records.size(), 1u) << "one pick, not two";
  EXPECT_EQ(m->refresh_button()->text(), "刷新 7") << "level 7, one point left, no refresh yet";
  EXPECT_EQ(closed, 0);
  // Not enough gold: nothing changes.
  set_gold(3);
  m->on_refresh();
  frames(30);
  EXPECT_EQ(data().gold(), 3);
  m->on_pick(0);
  frames(30);
  EXPECT_EQ(data().upgrade_point, 0);
  EXPECT_EQ(closed, 1);
}

TEST_F(ItemModulesTest, TheShopShowsKindsCategoriesSuitMarksAndTheDiscount) {
  auto* m = room->add_child(std::make_unique<ShopWrapper>());
  Json& list = data().equip_shop_list();
  list = Json::array();
  for (const char* id : {"e-100032", "w-100011", "t-100101"}) list.push_back(data().shop_item(id));
  const struct {
    double discount;
    const char* digits;
  } discounts[] = {{85, "85"}, {5, "05"}, {100, ""}};
  for (const auto& d : discounts) {
    round_of(hero->entity_id).set_type_v("shop_discount", d.discount);
    m->shown();
    EXPECT_EQ(m->discount_digits(), d.digits) << d.discount;
  }
  EXPECT_EQ(m->column(0).at(0), "头盔|");
  EXPECT_EQ(m->column(0).at(1), "套装|");
  EXPECT_EQ(m->column(1).at(0), "武器|");
  EXPECT_EQ(m->column(1).at(1), "远程 穿刺|");
  EXPECT_EQ(m->column(2).at(0), "饰品|");
  EXPECT_EQ(m->column(2).at(1), "最大生命值|3") << "attribute lines right under the kind line";
  // Buying the first and the last offers leaves the middle one to focus on.
  set_gold(1000);
  m->on_buy(0);
  EXPECT_TRUE(m->column(0).empty());
  EXPECT_EQ(m->get_next_focus_button(0), 1);
  m->on_buy(1);
  m->on_buy(2);
  EXPECT_EQ(m->get_next_focus_button(0), -1);
}

TEST_F(ItemModulesTest, ARefusedRefreshIsEnabledAgainWhenGoldComesIn) {
  auto* m = room->add_child(std::make_unique<ShopWrapper>());
  round_of(hero->entity_id).refresh_price = 5;
  data().refresh_count = 0;
  set_gold(2);
  m->shown();
  m->on_refresh();
  EXPECT_TRUE(m->refresh_button()->disabled());
  EXPECT_EQ(data().gold(), 2);
  EXPECT_EQ(data().refresh_count, 0);
  data().add_gold(1);  // still short
  EXPECT_TRUE(m->refresh_button()->disabled());
  data().add_gold(2);  // a sale in the sheet, say
  EXPECT_FALSE(m->refresh_button()->disabled());
  m->on_refresh();
  EXPECT_EQ(data().gold(), 0);
  EXPECT_EQ(data().refresh_count, 1);
}

TEST_F(ItemModulesTest, APickWhileAnItemShowsIsRefusedAndTheButtonsActOnTheShownItem) {
  auto* m = room->add_child(std::make_unique<PickItemWrapper>());
  int closed = 0;
  m->close_modal.connect([&] { ++closed; });
  auto* first = room->make_child<eng::Node2D>("DroppedA");
  auto* second = room->make_child<eng::Node2D>("DroppedB");
  ASSERT_TRUE(m->set_item("e-100032", first));
  m->shown();
  m->display_items();
  EXPECT_EQ(m->lines().at(0), "头盔|");
  EXPECT_FALSE(m->set_item("w-100011", second)) << "another pick waits";
  EXPECT_EQ(m->item()->item_id, "e-100032");
  m->on_wear();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(services->entities().get<C_Equip>(hero->entity_id)->worn("hat"), "e-100032");
  frame();
  EXPECT_EQ(room->find_child("DroppedA"), nullptr) << "the worn item leaves the world";

  // No room: the module stays open with the same item and the places shake.
  m->hide();
  hero->wear_weapon("w-100021", hero->entity_id, "l");
  hero->wear_weapon("w-100091", hero->entity_id, "r");
  services->entities().get<C_Equip>(hero->entity_id)->bag = {"e-200011", "e-200012", "e-200013", "e-200014"};
  std::vector<std::string> occupied;
  services->event_bus().slot_occupied.connect([&](std::string id) { occupied.push_back(id); });
  ASSERT_TRUE(m->set_item("w-100031", second));
  m->shown();
  m->display_items();
  m->on_wear();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(occupied, (std::vector<std::string>{"w-100031"}));
  // Selling pays the floored price; a world node already gone is no trouble.
  second->queue_free();
  frame();
  set_gold(0);
  m->on_sell();
  EXPECT_EQ(data().gold(), 15);
  EXPECT_EQ(closed, 2);
  EXPECT_FALSE(m->set_item("w-999999")) << "no such item";
}

}  // namespace
