// The popup playground as a developer uses it: --popup opens one popup at the start, and the
// hero's deaths bring the revive offer once a stage, a second death the defeat settlement.
#include <gtest/gtest.h>

#include "engine/core/scene_registry.h"
#include "engine/ui/button.h"
#include "game/app/runtime.h"
#include "game/battle/playgrounds/popup_playground.h"
#include "game/combat/c_role_attr.h"
#include "game/core/services.h"
#include "game/core/tap_ad_service.h"
#include "game/ui/popups/dead_tips.h"
#include "game/ui/popups/settlement_panel.h"
#include "game/ui/popups/upgrade_modal.h"
#include "support/game_fixture.h"

namespace {

using kel::PopupPlayground;
using Show = PopupPlayground::Show;

// Each test gets a started game and opens the playground itself, because the popup to show is
// fixed when the playground is constructed.
class PopupPlaygroundTest : public test_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    kel::register_game_scenes();
    start();
  }
  // The raw pointer is taken before ownership moves to the tree, and stays valid while the
  // playground is the current scene. The frame lets it enter the tree before a test looks at it.
  PopupPlayground* open(Show first) {
    auto pg = std::make_unique<PopupPlayground>(first);
    PopupPlayground* raw = pg.get();
    tree->set_current_scene(std::move(pg));
    frame();
    return raw;
  }
};

TEST_F(PopupPlaygroundTest, OpensThePopupAskedForAtTheStart) {
  // Both spellings of the option are covered, and an unknown name falls back to none. The revive
  // offer is not one of the host's popups, so its row expects a closed host; type is not compared
  // in rows where the host is closed.
  const struct {
    std::vector<std::string> args;
    Show show;
    bool host_open;
    kel::ShownType type;
    bool paused;
  } cases[] = {
      {{"--popup", "victory"}, Show::victory, true, kel::ShownType::Settlement, false},
      {{"--popup=defeat"}, Show::defeat, true, kel::ShownType::Settlement, false},
      {{"--popup", "pause"}, Show::pause, true, kel::ShownType::Pause, true},
      {{"--popup=revive"}, Show::revive, false, kel::ShownType::Upgrade, true},
      {{"--popup=sideways"}, Show::none, false, kel::ShownType::Upgrade, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    // Each row starts from a new game, so a pause or popup left by the row before cannot colour
    // the result.
    TearDown();
    SetUp();
    ASSERT_EQ(PopupPlayground::show_from_args(c.args), c.show);
    PopupPlayground* pg = open(c.show);
    seconds(0.5);
    EXPECT_EQ(pg->host()->visible(), c.host_open);
    if (c.host_open) {
      EXPECT_EQ(pg->host()->current_type(), c.type);
    }
    EXPECT_EQ(pg->dead_tips()->visible(), c.show == Show::revive);
    EXPECT_EQ(tree->is_paused(), c.paused);
  }
}

TEST_F(PopupPlaygroundTest, TheVictoryShowsALongRunWithItsUnlocks) {
  PopupPlayground* pg = open(Show::victory);
  seconds(0.5);
  auto* panel = static_cast<kel::SettlementPanel*>(pg->host()->module(kel::ShownType::Settlement));
  // Hours, minutes and seconds: 3600 + 120 + 5 = 3725 seconds.
  EXPECT_EQ(panel->result_lines().front().second, "1:02:05");
  EXPECT_EQ(panel->status_tips()->type, kel::FinalStatusTips::Status::UNLOCK);
  EXPECT_EQ(panel->unlock_container()->children().size(), 3u);
}

TEST_F(PopupPlaygroundTest, TheHeroRevivesOnceAndThenLoses) {
  PopupPlayground* pg = open(Show::none);
  ASSERT_NE(services->tap_ad().tap(), nullptr) << "the playground brings its test plugin";
  pg->open(Show::revive);
  // Emitting the signal stands in for a click on the confirm button.
  pg->dead_tips()->confirm_button()->pressed.emit();
  seconds(1.2);  // the test plugin answers after a second
  const auto* hero = services->entities().get<kel::C_RoleAttr>(pg->hero());
  EXPECT_EQ(pg->revives(), 1);
  EXPECT_EQ(hero->hp(), hero->get_attr(kel::Attr::max_hp));
  EXPECT_GT(hero->get_attr(kel::Attr::max_hp), hero->attr.get(kel::Attr::max_hp)) << "its maximum reads above the field";
  EXPECT_FALSE(tree->is_paused());
  // The one revive of this stage is spent, so the same call now leads straight to the settlement
  // and counts a defeat.
  pg->open(Show::revive);
  frame();
  EXPECT_FALSE(pg->dead_tips()->visible()) << "no second offer in the same stage";
  EXPECT_EQ(pg->defeats(), 1);
  EXPECT_EQ(pg->host()->current_type(), kel::ShownType::Settlement);
}

}  // namespace
