// The trader and the gambler of the rest: hidden and disabled until shown, placed from the
// room, acting on the focus action only, and the trader's refill of the shop upgrades.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/ecs/entity_registry.h"
#include "game/battle/npc/trader_gambler.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/services/data_service.h"
#include "game/view/interaction_prompt.h"
#include "support/game_fixture.h"

namespace {

using namespace kel;
using Json = nlohmann::ordered_json;

// Checks two characters of the rest against one hero entity. SetUp() builds that hero from role
// attributes, round data and buffs, gives its id to the challenge and data services, and only then
// creates both characters. One test rewrites the hero's skill, attribute and counter and reads the
// counter back after shown(). The other counts the requests the characters emit before and after
// they are shown.
class TraderGamblerTest : public test_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    start();
    auto attr = std::make_unique<C_RoleAttr>();
    attr->role_type = "player";
    hero = services->entities().create(std::move(attr), std::make_unique<C_RoundData>(), std::make_unique<C_Buff>());
    services->challenge().set_player_id(hero);
    services->data_service().p_entity_id = hero;
    trader = tree->root()->make_child<ArmoryTrader>();
    gambler = tree->root()->make_child<Gambler>();
    frame();
  }
  C_RoundData& round() { return *services->entities().get<C_RoundData>(hero); }

  eng::EntityId hero = eng::kNoEntity;
  ArmoryTrader* trader = nullptr;
  Gambler* gambler = nullptr;
};

TEST_F(TraderGamblerTest, TheTraderSetsTheShopUpgradesOfARestOnlyForAHeroWithTheSkill) {
  const struct {
    const char* what;
    bool skill;
    double per_visit;
    int left;
    int after;
  } cases[] = {
      {"one used last visit: set to two again, not added", true, 2, 1, 2},
      {"none left: two", true, 2, 0, 2},
      {"without the skill the count is left", false, 2, 1, 1},
      {"a skill granting none leaves it", true, 0, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share one hero, so its buffs are reloaded from an empty object first. Otherwise the
    // skill of the first two rows would still be there in the third, which tests a hero without
    // it.
    services->entities().get<C_Buff>(hero)->dic_to_buff(Json::object(), hero);
    if (c.skill) services->entities().get<C_Buff>(hero)->set_by_cfg({"b-c-100800"}, hero);
    // The third row keeps the attribute at 2 but has no skill, and its count stays at 1: the
    // attribute alone does not bring the refill.
    services->entities().get<C_RoleAttr>(hero)->attr.set(Attr::shop_item_up_count, c.per_visit);
    services->data_service().set_round_shop_up_count(c.left);
    trader->shown();
    EXPECT_EQ(services->data_service().round_shop_up_count(), c.after);
  }
}

TEST_F(TraderGamblerTest, BothActOnTheFocusActionOnlyAndOnlyOnceShown) {
  int shop = 0, board = 0;
  trader->request_open_shop.connect([&] { ++shop; });
  gambler->request_open_reward.connect([&] { ++board; });
  EXPECT_FALSE(trader->visible());
  EXPECT_TRUE(trader->disabled());
  ControlTipsItem focus, other;
  other.action = "ui_accept";
  trader->_handle_action_pressed(&focus);
  EXPECT_EQ(shop, 0) << "hidden and disabled: nothing";
  trader->shown();
  gambler->shown();
  EXPECT_TRUE(trader->visible());
  EXPECT_FALSE(gambler->disabled());
  trader->_handle_action_pressed(&other);
  gambler->_handle_action_pressed(&other);
  // Neither counter can go below zero, so a sum of zero means neither character emitted.
  EXPECT_EQ(shop + board, 0) << "another action does nothing";
  trader->_handle_action_pressed(&focus);
  gambler->_handle_action_pressed(&focus);
  EXPECT_EQ(shop, 1);
  EXPECT_EQ(board, 1);
}

}  // namespace
