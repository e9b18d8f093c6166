// The shop playground as a developer uses it: the module of the command line (a wrong one
// opens nothing and says so), and the hero dressed between stages with the sheet showing
// what it wears and the tooltip showing the suit it is building.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene_registry.h"
#include "game/app/runtime.h"
#include "game/battle/npc/rest_npc.h"
#include "game/battle/playgrounds/shop_playground.h"
#include "game/player/player.h"
#include "game/player/player_items.h"
#include "game/ui/equip_panel.h"
#include "support/game_fixture.h"

namespace {

using kel::ShopPlayground;

TEST(ShopPlaygroundArgs, TheModuleIsReadInBothSpellingsAndAWrongOneOpensNothing) {
  eng::log::Capture log;
  const struct {
    std::vector<std::string> args;
    ShopPlayground::Module module;
  } cases[] = {{{"--module", "shop"}, ShopPlayground::Module::shop},
               {{"--module=level"}, ShopPlayground::Module::level},
               {{"--module", "reward"}, ShopPlayground::Module::reward},
               {{"--scene=playgrounds/shop"}, ShopPlayground::Module::none},
               {{"--module", "wheel"}, ShopPlayground::Module::wheel},
               {{"--module=begger"}, ShopPlayground::Module::begger},
               {{"--module=bogus"}, ShopPlayground::Module::none}};
  for (const auto& c : cases) EXPECT_EQ(ShopPlayground::module_from_args(c.args), c.module);
  EXPECT_EQ(log.count("'bogus' is none of level, shop, pick, reward, begger, demon, wheel"), 1);
}

class ShopPlaygroundTest : public test_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    kel::set_player_items_port(nullptr);
    kel::register_game_scenes();
    start();
  }
};

TEST_F(ShopPlaygroundTest, TheHeroIsDressedAndTheSheetShowsItsSuit) {
  std::unique_ptr<eng::Node> n = eng::scenes().instantiate(ShopPlayground::kPath);
  auto* pg = dynamic_cast<ShopPlayground*>(n.get());
  ASSERT_NE(pg, nullptr);
  tree->set_current_scene(std::move(n));
  seconds(0.5);
  kel::EquipPanel* sheet = pg->sheet();
  ASSERT_TRUE(sheet->place_of("body")->data());
  EXPECT_EQ(sheet->place_of("body")->data()->id, "e-100031");
  EXPECT_TRUE(sheet->place_of("l")->data() || sheet->place_of("r")->data()) << "the start weapons";
  EXPECT_EQ(sheet->treasure_slots().size(), 3u);
  ASSERT_TRUE(sheet->bag_slots()[0]->data());
  EXPECT_EQ(sheet->bag_slots()[0]->data()->id, "e-100034");
  ASSERT_TRUE(sheet->tips_flip()->visible() || sheet->tips()->visible());
  const kel::ItemTip& tip = sheet->tips()->visible() ? sheet->tips()->shown() : sheet->tips_flip()->shown();
  EXPECT_EQ(tip.suit_count, "(3/5)");
}

}  // namespace

namespace {

// A character of the rest brought by --module stands above the hero, back in the room, and
// starts what a screenshot should show.
TEST_F(ShopPlaygroundTest, ACharacterOfTheRestStandsAboveTheHeroAndActs) {
  const struct {
    ShopPlayground::Module module;
    bool busy;
  } cases[] = {{ShopPlayground::Module::begger, true},
               {ShopPlayground::Module::demon, false},
               {ShopPlayground::Module::wheel, true}};
  for (const auto& c : cases) {
    std::unique_ptr<eng::Node> n = eng::scenes().instantiate(ShopPlayground::kPath);
    auto* pg = dynamic_cast<ShopPlayground*>(n.get());
    tree->set_current_scene(std::move(n));
    seconds(0.5);
    pg->open(c.module);
    frame(2);
    ASSERT_NE(pg->character(), nullptr);
    EXPECT_TRUE(pg->character()->visible());
    EXPECT_EQ(pg->character()->global_position(), ShopPlayground::kCharacterAt);
    EXPECT_EQ(pg->character()->busy(), c.busy);
    EXPECT_FALSE(pg->sheet()->visible());
    EXPECT_EQ(pg->player()->parent(), pg) << "the hero is back in the room";
    EXPECT_TRUE(pg->player()->is_visible_in_tree());
  }
}

}  // namespace
