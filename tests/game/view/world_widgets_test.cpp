// The world widgets: the loot box opens once on its held prompt and throws its items 150 px
// at 30 x i radians, reports what it held and frees itself (an empty one too); the gate sign
// opens and takes the view when the hero comes close and gives both back when it leaves
// (not while it is still inside); the gold counter sums gains less than 2 s apart; a second
// speech line replaces the first but the bubble hides on the first one's time; and what bad
// input shows: stand-ins and one log line each, never a crash.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animation_player.h"
#include "engine/camera/virtual_camera_2d.h"
#include "engine/core/log.h"
#include "engine/physics/area_2d.h"
#include "engine/render/canvas.h"
#include "engine/ui/theme.h"
#include "engine/ui/tree_drawer.h"
#include "game/core/constant.h"
#include "game/core/event_bus.h"
#include "game/view/box.h"
#include "game/view/dialog.h"
#include "game/view/game_theme.h"
#include "game/view/gate.h"
#include "game/view/gold_display.h"
#include "game/view/interaction_prompt.h"
#include "view_fixture.h"

namespace {

using namespace kel;

class WidgetTest : public view_test::ViewFixture {};

TEST_F(WidgetTest, ABoxOpensOnceOnItsHeldPromptAndThrowsItsItemsAround) {
  auto* box = tree->root()->make_child<Box>();
  box->box_type = Constant::BOX_TYPE::REWARD;
  box->drop_items = {"w-100011", "w-100021", "w-100011"};
  int opened = 0;
  box->box_opened.connect([&](Box*) { ++opened; });
  eng::NodeRef<Box> ref(box);
  walk_to({0, 0});
  key(true);
  frame(90);
  EXPECT_TRUE(box->opened);
  key(false);
  box->open();  // pressing again while it opens does nothing
  frame(20);    // 0.3 s, then the throw
  const std::vector<eng::Node2D*> items = box->thrown_items();
  ASSERT_EQ(items.size(), 3u) << "thrown once";
  frame(31);  // the 0.5 s flight
  const eng::Vec2 from = box->marker()->global_position();
  const struct {
    eng::Vec2 dir;
    const char* where;
  } lands[] = {{{1, 0}, "right"}, {{0.154, -0.988}, "almost straight up"}, {{-0.952, -0.305}, "left, a little up"}};
  for (size_t i = 0; i < 3; ++i) {
    const eng::Vec2 d = (items[i]->global_position() - from) / Box::kThrow;
    EXPECT_NEAR(d.x, lands[i].dir.x, 2e-3) << lands[i].where;
    EXPECT_NEAR(d.y, lands[i].dir.y, 2e-3) << lands[i].where;
    EXPECT_EQ(items[i]->scale(), (eng::Vec2{1, 1}));
    EXPECT_FALSE(dynamic_cast<ItemTile*>(items[i])->disabled) << "enabled once landed";
  }
  ASSERT_EQ(run_data.opened.size(), 1u);
  EXPECT_EQ(run_data.opened[0], box->drop_items);
  frame(120);  // 0.2 s, then "die" plays out
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(run_data.counted, (std::vector<std::pair<int, int>>{{Constant::BOX_TYPE::REWARD, 3}}));
  EXPECT_FALSE(ref.valid()) << "it frees itself";
}

TEST_F(WidgetTest, AnEmptyBoxStillPlaysOutAndReportsNone) {
  auto* box = tree->root()->make_child<Box>();
  eng::NodeRef<Box> ref(box);
  int opened = 0;
  box->box_opened.connect([&](Box*) { ++opened; });
  box->open();
  frame(200);
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(run_data.opened.empty()) << "nothing landed, nothing to hear of";
  EXPECT_EQ(run_data.counted, (std::vector<std::pair<int, int>>{{Constant::BOX_TYPE::GATE, 0}}));
  EXPECT_FALSE(ref.valid());
}

TEST_F(WidgetTest, TheGateOpensAndTakesTheViewWhileTheHeroIsNearAndGivesItBack) {
  auto* gate = tree->root()->make_child<Gate>();
  std::vector<double> info;
  services->event_bus().hide_info_node.connect([&](double v) { info.push_back(v); });
  std::vector<std::string> played;
  gate->animation_player()->animation_started.connect([&](std::string n) { played.push_back(n); });
  frame();
  EXPECT_TRUE(gate->disabled()) << "disabled from the moment it is ready";
  walk_to({0, 0});
  EXPECT_FALSE(gate->ouside) << "a disabled gate sees nobody";
  gate->set_disabled(false);
  walk_to({5000, 0});
  played.clear();

  walk_to({300, 0});  // the outer area only
  EXPECT_TRUE(gate->ouside);
  EXPECT_FALSE(gate->inside);
  EXPECT_EQ(gate->camera()->priority(), Gate::kFocusPriority);
  EXPECT_TRUE(gate->desc_tips()->visible());
  walk_to({5000, 0});
  EXPECT_EQ(played, (std::vector<std::string>{"destroy", "RESET"}));
  EXPECT_EQ(info, (std::vector<double>{0.2, 1.0}));
  EXPECT_EQ(gate->camera()->priority(), 0);
  EXPECT_FALSE(gate->desc_tips()->visible());

  // Leaving the outer area while still inside the inner one changes nothing (an inner area
  // that reaches past the outer one, as a gate's own shapes may).
  gate->inside_check()->set_position({340, 0});
  walk_to({440, 0});
  walk_to({300, 0});
  walk_to({440, 0});
  EXPECT_TRUE(gate->inside);
  EXPECT_FALSE(gate->ouside);
  EXPECT_EQ(gate->camera()->priority(), Gate::kFocusPriority);
  EXPECT_TRUE(gate->desc_tips()->visible());
}

TEST_F(WidgetTest, TheGateShowsItsDoorsTextAndIconAndADefaultIcon) {
  auto* gate = tree->root()->make_child<Gate>();
  gate->set_gate_id("1001");
  EXPECT_FALSE(gate->description().empty());
  EXPECT_EQ(gate->state_icon()->texture_path, "items/gates/$icon_jinbi.png");
  gate->set_gate_id("999999");  // no such door
  EXPECT_EQ(gate->description(), "");
  EXPECT_EQ(gate->state_icon()->texture_path, "items/gates/$icon_dutu.png");
  gate->toggle_icon(false);
  EXPECT_FALSE(gate->state_icon()->visible());
}

TEST_F(WidgetTest, TheGoldCounterSumsGainsLessThanTwoSecondsApart) {
  auto* gold = tree->root()->make_child<GoldDisplay>();
  EXPECT_FALSE(gold->visible());
  gold->add_gold(1);
  EXPECT_EQ(gold->text(), "+1");
  EXPECT_TRUE(gold->visible());
  frame(90);  // 1.5 s
  gold->add_gold(1);
  EXPECT_EQ(gold->text(), "+2");
  frame(150);  // 2.5 s
  EXPECT_FALSE(gold->visible());
  EXPECT_EQ(gold->current, 0);
  gold->add_gold(1);
  EXPECT_EQ(gold->text(), "+1");
  frame(119);
  EXPECT_TRUE(gold->visible());
  frame(1);
  EXPECT_FALSE(gold->visible()) << "exactly 2 s after the last gain";
}

TEST_F(WidgetTest, ASecondLineReplacesTheTextButTheBubbleHidesOnTheFirstOnesTime) {
  auto* d = tree->root()->make_child<Dialog>();
  d->speak("你好");
  EXPECT_TRUE(d->visible());
  frame(60);
  d->speak("再见");
  EXPECT_EQ(d->text(), "再见");
  frame(59);
  EXPECT_TRUE(d->visible());
  frame(1);
  EXPECT_FALSE(d->visible()) << "the first call's 2 s ran out";
  frame(60);
  EXPECT_FALSE(d->visible());
}

// --- bad input

int stand_in_commands(eng::SceneTree& tree) {
  eng::Canvas canvas;
  eng::TreeDrawer drawer;
  drawer.draw(tree, canvas);
  int n = 0;
  for (const eng::DrawCommand& c : canvas.commands()) {
    const eng::Color want = c.op == eng::DrawOp::text ? c.tint * c.color : c.color;
    if (want.r > 0.99f && want.g < 0.01f && want.b > 0.99f) ++n;
  }
  return n;
}

TEST_F(WidgetTest, BadInputShowsAStandInAndOneLogLineNeverACrash) {
  const struct {
    const char* what;
    std::function<eng::Node*(eng::Node*)> make;
    const char* logged;
    bool magenta;  // the stand-in is drawn in magenta (bad text shows U+FFFD instead)
  } cases[] = {
      {"a kind the theme lacks",
       [](eng::Node* root) { return root->make_child<KindLabel>("L", "NoSuchWidgetKind", "主题"); }, "NoSuchWidgetKind",
       true},
      {"a missing picture",
       [](eng::Node* root) {
         auto* g = root->make_child<Gate>();
         g->set_gate_id("1001");
         return g;
       },
       "$icon_jinbi.png", true},
      {"bad bytes in a speech line",
       [](eng::Node* root) {
         auto* d = root->make_child<Dialog>();
         d->speak("坏\xff\xfe字");
         return d;
       },
       "invalid UTF-8", false},
  };
  for (const auto& c : cases) {
    eng::log::Capture log;
    eng::Node* n = c.make(tree->root());
    for (int i = 0; i < 3; ++i) {
      frame();
      EXPECT_EQ(stand_in_commands(*tree) > 0, c.magenta) << c.what;
    }
    if (auto* d = dynamic_cast<Dialog*>(n)) {
      EXPECT_NE(d->text().find("\xef\xbf\xbd"), std::string::npos) << "U+FFFD in place of the bad bytes";
    }
    EXPECT_GE(log.count(c.logged), 1) << c.what;
    EXPECT_LE(log.count(c.logged), 2) << c.what << ": told once (per missing entry), not every frame";
    n->queue_free();
    frame();
  }
}

}  // namespace
