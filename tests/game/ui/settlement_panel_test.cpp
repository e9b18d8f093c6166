// The run settlement: the run time as the panel prints it, the outcome's badge, title,
// message and voices, the result lines in order, the unlocked items as tiles.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/rich_text_label.h"
#include "game/core/setting.h"
#include "game/ui/popups/settlement_panel.h"
#include "support/popup_fixture.h"

namespace {

using namespace kel;
using Json = nlohmann::ordered_json;

// Below one hour the form is MM:SS. From 3600 s on the hour comes first without padding, so 3725 =
// 1 h + 2 min + 5 s prints as 1:02:05. A negative time prints as zero.
TEST(SettlementPanel, PrintsTheRunTime) {
  const struct {
    int64_t seconds;
    const char* shown;
  } cases[] = {{75, "01:15"},      {599, "09:59"},      {0, "00:00"},       {-5, "00:00"}, {59, "00:59"},
               {3599, "59:59"},    {3600, "1:00:00"},   {3725, "1:02:05"},  {36000 + 61, "10:01:01"}};
  // The seconds are streamed so that a failing case names itself.
  for (const auto& c : cases) EXPECT_EQ(SettlementPanel::time_convert(c.seconds), c.shown) << c.seconds;
}

// Puts a finished run into the challenge service and opens the popup on it, so each test picks
// just the outcome, time, difficulty and unlocks it needs.
class SettlementTest : public test_support::PopupFixture {
 protected:
  SettlementPanel* panel() { return static_cast<SettlementPanel*>(host->module(ShownType::Settlement)); }
  // The result has to be in the service before the popup is shown, because the panel fills itself
  // from it. Level is always 7; the stage is 20 for a win and 12 for a loss, which lets the result
  // lines tell the two apart.
  void show_result(bool win, int64_t time, int diff, Json unlocks = Json::array()) {
    RunResult r;
    r.time = time;
    r.level = 7;
    r.stage = win ? 20 : 12;
    r.diff = diff;
    r.status = win;
    // The unlocks travel inside the round data under round_unlock_list, not as a field of the
    // result.
    r.round_data = std::make_shared<Json>(Json{{"round_unlock_list", std::move(unlocks)}});
    services->challenge().result = r;
    host->shown(ShownType::Settlement);
  }
};

TEST_F(SettlementTest, ShowsTheOutcomeOfTheRun) {
  // Json::array keeps this a list with one object in it; the item brings its own cfg with the
  // name.
  const Json hero_unlock = Json::array({Json{{"id", "1002"}, {"rarity", 1}, {"res", ""}, {"cfg", {{"name", "香蕉二号"}}}}});
  struct Case {
    const char* name;
    bool win;
    Json unlocks;
    FinalStatusTips::Status badge;
    const char* badge_text;
    const char* title;
    const char* message_start;
    std::vector<const char*> pictures;  // one of these
  };
  const Case cases[] = {
      {"victory", true, Json::array(), FinalStatusTips::Status::SUCCESS, "恭喜你", "胜    利", "嘿，我们的英雄",
       {"interface/assets/$pic_js_chahua1"}},
      {"defeat", false, Json::array(), FinalStatusTips::Status::FAILE, "真遗憾", "失    败", "你失败了",
       {"interface/assets/$pic_js_chahua2", "interface/assets/$pic_js_chahua3"}},
      {"defeat that unlocked a hero", false, hero_unlock, FinalStatusTips::Status::UNLOCK, "已解锁", "失    败",
       "有新的道具加入了商店", {"interface/assets/$pic_js_chahua2", "interface/assets/$pic_js_chahua3"}},
      {"victory that unlocked a hero", true, hero_unlock, FinalStatusTips::Status::UNLOCK, "已解锁", "胜    利",
       "有新的道具加入了商店", {"interface/assets/$pic_js_chahua1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Closes the popup of the previous case, so every case goes through a fresh opening.
    host->hide();
    show_result(c.win, 75, 5, c.unlocks);
    frame();
    SettlementPanel* p = panel();
    // An unlock takes over the badge and the message whether the run was won or lost, while the
    // title and the picture still follow the outcome.
    EXPECT_EQ(p->status_tips()->type, c.badge);
    EXPECT_EQ(p->status_tips()->label()->text(), c.badge_text);
    EXPECT_EQ(p->title_label()->text(), c.title);
    // rfind with position 0 is a prefix test: the rest of the message is free to differ.
    EXPECT_EQ(p->desc_label()->text().rfind(c.message_start, 0), 0u) << p->desc_label()->text();
    const std::string pic = p->illustration()->texture_path;
    EXPECT_NE(std::find(c.pictures.begin(), c.pictures.end(), pic), c.pictures.end()) << pic;
    const std::vector<std::pair<std::string, std::string>> lines = {
        {"时间", "01:15"}, {"难度", "5"}, {"关卡", c.win ? "20" : "12"}, {"等级", "7"}};
    // Compared as a whole, so both the order of the lines and their number count.
    EXPECT_EQ(p->result_lines(), lines);
    // One tile for each unlocked item: none in the first two cases, one in the others.
    EXPECT_EQ(static_cast<int>(p->unlock_container()->children().size()), static_cast<int>(c.unlocks.size()));
    EXPECT_EQ(focus_name(host), "NewGameButton");
  }
}

TEST_F(SettlementTest, AVictoryPlaysItsSoundAtOnceAndTheVoicesLater) {
  const eng::EntityId hero = add_hero(10);
  // Ties the hero to row 1001, from which the last voice is taken.
  services->entities().get<C_RoleAttr>(hero)->attr.set_by_cfg("1001");
  const CharacterCfg* row = services->setting().characters.find("1001");
  // Stops the test if the row is missing or has no win sound, since the row is dereferenced below.
  ASSERT_TRUE(row && !row->win_sound.empty());
  show_result(true, 599, 1);
  SettlementPanel* p = panel();
  // Checked before any frame has run, so this sound starts with the opening itself.
  EXPECT_EQ(p->voice_log(), std::vector<std::string>{"vic"});
  // The checks stand on both sides of each start. One voice at 0.9 s and two at 1.1 s put the
  // second around 1 s; two at 2.4 s and three at 2.7 s put the third in between.
  seconds(0.9);
  EXPECT_EQ(p->voice_log().size(), 1u);
  seconds(0.2);
  EXPECT_EQ(p->voice_log(), (std::vector<std::string>{"vic", "v_win"}));
  seconds(1.3);
  EXPECT_EQ(p->voice_log().size(), 2u);
  seconds(0.3);
  EXPECT_EQ(p->voice_log(), (std::vector<std::string>{"vic", "v_win", row->win_sound})) << "the hero's own voice";
  EXPECT_EQ(p->result_lines().front().second, "09:59");
}

TEST_F(SettlementTest, ResultLinesSlideInFromTheRightOneAfterAnother) {
  show_result(false, 75, 2);
  eng::Control* items = panel()->find_child("ResultItems", true)->as_canvas_item()->as_control();
  // One frame is enough for the lines to stand at their starting places, with the slide still
  // ahead of them.
  frame();
  std::vector<double> x;
  for (const auto& l : items->children()) x.push_back(eng::control_of(l.get())->position().x);
  ASSERT_EQ(x.size(), 4u);
  // A larger x for each later line is what makes them arrive one after another.
  for (size_t i = 1; i < x.size(); ++i) EXPECT_GT(x[i], x[i - 1]) << "line " << i << " starts further right";
  // By now every line must have come to rest at x = 0, the last one included.
  seconds(1.3);
  for (const auto& l : items->children()) EXPECT_NEAR(eng::control_of(l.get())->position().x, 0.0, 1e-6);
}

}  // namespace
