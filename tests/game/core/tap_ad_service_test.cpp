// The store plugin glue, against a fake plugin: the set-up (once, looked for again while no
// plugin is found, the configured credentials handed over and never logged, the stored user
// passed on), the notice board's pause, what each login result leaves in the progress file,
// the advert answers and their pings, and the developer option's stand-in plugin.
#include "game/core/tap_ad_service.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/io/project_settings.h"
#include "game/core/game_config.h"
#include "game/core/progressive_saver.h"
#include "game/core/services.h"
#include "support/fake_store_plugin.h"
#include "support/game_fixture.h"

namespace {

using namespace kel;
using test_support::FakeStorePlugin;

// The id has 18 lower-case letters and digits and the token 40 letters and digits, the form that
// the credential checks accept. Tests search the log for these exact values.
constexpr const char* kClientId = "a1b2c3d4e5f6g7h8i9";
constexpr const char* kClientToken = "Q1w2E3r4T5y6U7i8O9p0A1s2D3f4G5h6J7k8L9z0";

class TapAdServiceTest : public test_support::GameFixture {
 protected:
  void SetUp() override {
    // Set before the fixture opens the game, so that the credentials are in the settings when the
    // services are built.
    configure = [](eng::ProjectSettings& s) {
      s.set_setting(kStoreClientIdSetting, eng::ConfigValue(std::string(kClientId)));
      s.set_setting(kStoreClientTokenSetting, eng::ConfigValue(std::string(kClientToken)));
    };
    GameFixture::SetUp();
    start();
    // The pings go into one list, in the order they come, so a test can compare both kinds at
    // once. They belong to this glue object and have to be set again after the game is reopened.
    glue().login_ping = [this] { pings.push_back("login"); };
    glue().ad_ping = [this](bool over) { pings.push_back(over ? "ad 1" : "ad 0"); };
  }
  TapAdService& glue() { return services->tap_ad(); }
  // The glue takes ownership; the returned pointer is for looking at the recorded calls and is
  // good until the glue's plugin is replaced.
  FakeStorePlugin* give_plugin(bool login = true) {
    auto p = std::make_unique<FakeStorePlugin>(nullptr, login);
    FakeStorePlugin* raw = p.get();
    glue().set_plugin(std::move(p));
    return raw;
  }
  std::vector<std::string> pings;
};

TEST_F(TapAdServiceTest, SetUpLooksForThePluginUntilFoundThenRunsOnceWithTheConfiguredCredentials) {
  std::vector<std::string> asked;
  FakeStorePlugin* found = nullptr;
  bool offer = false;
  // Notes every name asked for and finds nothing until offer is set. It refers to locals of this
  // test, so it must not be called after the test ends.
  glue().set_lookup([&](const std::string& name) -> std::unique_ptr<StorePlugin> {
    asked.push_back(name);
    if (!offer) return nullptr;
    auto p = std::make_unique<FakeStorePlugin>();
    found = p.get();
    return p;
  });
  glue().setup_taptap();
  glue().setup_taptap();
  EXPECT_EQ(asked, (std::vector<std::string>{"VantorUtils", "VantorUtils"})) << "no plugin: each call looks again";
  EXPECT_EQ(glue().tap(), nullptr);
  EXPECT_FALSE(glue().isInit);
  EXPECT_FALSE(tree->is_paused()) << "no plugin, no notice board";

  offer = true;
  eng::log::Capture log;
  glue().setup_taptap();
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(glue().tap(), found);
  EXPECT_TRUE(glue().isInit);
  EXPECT_EQ(found->calls, (std::vector<std::string>{"tapInit", "tapOpenBillboard"}));
  EXPECT_EQ(found->client_id, kClientId);
  EXPECT_EQ(found->client_token, kClientToken);
  // The plugin is found by now: asked stays at the three look-ups made so far, and the plugin sees
  // no call beyond its first two.
  glue().setup_taptap();
  EXPECT_EQ(asked.size(), 3u);
  EXPECT_EQ(found->calls.size(), 2u) << "a second set-up does nothing";
  EXPECT_EQ(log.text.find(kClientId), std::string::npos);
  EXPECT_EQ(log.text.find(kClientToken), std::string::npos);
  EXPECT_TRUE(pings.empty()) << "nobody stored: no login ping";
}

TEST_F(TapAdServiceTest, TheDesktopFindsNoPluginSoEveryStoreFeatureIsOff) {
  EXPECT_EQ(TapAdService::desktop_lookup(TapAdService::kPluginName), nullptr);
  glue().setup_taptap();
  EXPECT_EQ(glue().tap(), nullptr);
  EXPECT_FALSE(glue().loginTapTap());
  EXPECT_FALSE(glue().request_ad());
  EXPECT_TRUE(pings.empty()) << "no advert asked, no offer ping";
}

TEST_F(TapAdServiceTest, CredentialsOfTheWrongFormAreNamedByTheirSettingsNeverShown) {
  // The last case drops the token's first character and appends a dash, so its length stays 40 and
  // just the character is wrong. The id is good there, which shows that both values have to pass.
  const struct {
    std::string id, token;
    bool ok;
  } cases[] = {
      {kClientId, kClientToken, true},
      {"", "", false},
      {"A1B2C3D4E5F6G7H8I9", kClientToken, false},  // upper case in the id
      {"a1b2c3d4e5f6g7h8i", kClientToken, false},   // 17 characters
      {kClientId, std::string(kClientToken).substr(1) + "-", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id + " / " + c.token);
    EXPECT_EQ(is_store_client_id(c.id) && is_store_client_token(c.token), c.ok);
    // A glue of its own for each case, outside the game's services, because credentials are given
    // at construction.
    TapAdService g(StoreCredentials{c.id, c.token});
    auto p = std::make_unique<FakeStorePlugin>();
    FakeStorePlugin* raw = p.get();
    g.set_plugin(std::move(p));
    eng::log::Capture log;
    g.setup_taptap();
    // Reports the board as showing, which ends the wait that the set-up began.
    g.on_billboard_state(1);
    EXPECT_EQ(raw->client_id, c.id) << "handed over as configured";
    // The id's setting is named once even where the token is the wrong one.
    EXPECT_EQ(log.count(kStoreClientIdSetting), c.ok ? 0 : 1) << log.text;
    // Searching for an empty text matches at position 0, so an empty value has to be skipped or
    // the check would fail.
    if (!c.id.empty()) {
      EXPECT_EQ(log.text.find(c.id), std::string::npos);
    }
    if (!c.token.empty()) {
      EXPECT_EQ(log.text.find(c.token), std::string::npos);
    }
  }
}

TEST_F(TapAdServiceTest, TheNoticeBoardPausesTheGameUntilItsFirstReport) {
  const struct {
    const char* name;
    int state;
    bool splash_close;
  } cases[] = {{"showing", 1, false}, {"failed", 0, true}, {"closed", -1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Giving a new plugin lets the set-up run again, so each case gets its own notice board and
    // pause.
    FakeStorePlugin* p = give_plugin();
    int closes = 0;
    // The connection ends with each turn. Otherwise the next turn's signal would still call a
    // function that refers to this turn's counter, which is gone by then.
    eng::ScopedConnection counting = glue().splash_close.connect([&] { ++closes; });
    glue().setup_taptap();
    EXPECT_TRUE(tree->is_paused());
    EXPECT_TRUE(glue().billboard_pending());
    eng::log::Capture log;
    p->glue()->on_billboard_state(c.state);
    EXPECT_FALSE(tree->is_paused()) << "any report resumes, a showing board too";
    EXPECT_EQ(closes, c.splash_close ? 1 : 0);
    EXPECT_EQ(log.count("当前公告状态:" + std::to_string(c.state)), 1) << log.text;
    // A later report (the board closing after it showed) resumes nothing that is paused now.
    tree->set_paused(true);
    p->glue()->on_billboard_state(-1);
    EXPECT_TRUE(tree->is_paused()) << "only the board's own pause is lifted";
    // Clears the pause set by hand; if it stayed, the next case would start paused and its first
    // check would prove nothing.
    tree->set_paused(false);
  }
}

TEST_F(TapAdServiceTest, ABoardThatNeverReportsOrAPluginReplacedWhileItShowsDoesNotHoldTheGame) {
  give_plugin();
  glue().setup_taptap();
  ASSERT_TRUE(tree->is_paused());
  // One second before the limit the game still waits; the two seconds below carry it to one second
  // past the limit.
  seconds(TapAdService::kBillboardWaitSeconds - 1);
  EXPECT_TRUE(tree->is_paused());
  eng::log::Capture log;
  seconds(2);
  EXPECT_FALSE(tree->is_paused());
  EXPECT_EQ(log.count("notice board"), 1) << log.text;

  give_plugin();
  glue().setup_taptap();
  ASSERT_TRUE(tree->is_paused());
  // Taking the plugin away lifts the pause within the call; no time passes before the checks.
  glue().set_plugin(nullptr);
  EXPECT_FALSE(tree->is_paused());
  EXPECT_FALSE(glue().billboard_pending());
}

TEST_F(TapAdServiceTest, AStoredUserIsPassedOnAtSetUpWithALoginPing) {
  // The user is stored before the set-up runs, because the set-up is what reads it and hands it to
  // the plugin, after the start call and the board.
  ASSERT_TRUE(services->progressive_saver().set_store_user(nlohmann::ordered_json{{"openid", "op-7"}}));
  FakeStorePlugin* p = give_plugin();
  glue().setup_taptap();
  EXPECT_EQ(p->calls, (std::vector<std::string>{"tapInit", "tapOpenBillboard", "setTapUser op-7"}));
  EXPECT_EQ(pings, std::vector<std::string>{"login"});
  EXPECT_FALSE(glue().loginTapTap()) << "someone is stored: no login asked";
}

TEST_F(TapAdServiceTest, WhatEachLoginResultLeavesInTheProgressFile) {
  const struct {
    const char* name;
    std::string result;
    std::string openid;  // "" for nobody logged in
  } cases[] = {
      {"a full record", R"({"openid":"op-1","name":"Banana","access_token":"TOKEN-123","avatar":"https://a/b"})",
       "op-1"},
      {"no openid", R"({"name":"Banana","access_token":"TOKEN-123"})", ""},
      {"an openid that is no text", R"({"openid":12,"access_token":"TOKEN-123"})", ""},
      {"a list", R"(["op-1","TOKEN-123"])", ""},
      {"no JSON at all", "TOKEN-123 op-1", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing the file and opening the game again keeps the openid stored by one case from
    // reaching the next.
    std::remove(services->progressive_saver().path().c_str());  // nobody logged in yet
    open();
    start();
    pings.clear();
    // The reopened game has a new glue, so the recorder from SetUp is no longer attached.
    glue().login_ping = [this] { pings.push_back("login"); };
    FakeStorePlugin* p = give_plugin();
    EXPECT_TRUE(glue().loginTapTap());
    // loginTapTap just asks; the result comes later through the glue. No set-up ran in this test,
    // so tapLogin is the plugin's first call.
    EXPECT_EQ(p->calls, std::vector<std::string>{"tapLogin"});
    eng::log::Capture log;
    p->glue()->on_login_result(c.result);
    ProgressiveSaver& progress = services->progressive_saver();
    EXPECT_EQ(progress.openid(), c.openid);
    EXPECT_EQ(log.text.find("TOKEN-123"), std::string::npos) << "the login record is never printed";
    if (c.openid.empty()) {
      EXPECT_TRUE(pings.empty());
      EXPECT_EQ(p->calls.size(), 1u) << "nobody to pass on";
      // Still true, because a refused result leaves nobody stored, and a stored user is what makes
      // this call return false.
      EXPECT_TRUE(glue().loginTapTap()) << "the next start game asks again";
      continue;
    }
    EXPECT_EQ(progress.tap_user(), (nlohmann::ordered_json{{"openid", c.openid}})) << "only the openid is kept";
    EXPECT_EQ(p->calls.back(), "setTapUser " + c.openid);
    EXPECT_EQ(pings, std::vector<std::string>{"login"});
    // Written at once: a fresh start reads it back.
    open();
    start();
    // Looked up through services again, since the saver that progress refers to belongs to the
    // game before the reopening.
    EXPECT_EQ(services->progressive_saver().openid(), c.openid);
    EXPECT_EQ(services->progressive_saver().plain_text().find("TOKEN-123"), std::string::npos);
  }
}

TEST_F(TapAdServiceTest, TheOtherReportsArePrintedWithTheirTagsAndTheAccessTokenIsNot) {
  // No plugin is given here: the reports are called on the glue directly, each one once, so each
  // tag must be counted exactly once.
  eng::log::Capture log;
  glue().on_login_access_token("ACCESS-42");
  glue().on_moment_callback(3, "moment closed");
  glue().on_phone_info("model x");
  glue().on_ad_show();
  glue().on_skipped_video();
  glue().on_video_complete();
  glue().on_reward_video_ad_error();
  glue().on_reward_video_ad_load();
  glue().on_reward_video_cached();
  EXPECT_EQ(log.text.find("ACCESS-42"), std::string::npos);
  for (const char* tag : {"_OnTapMomentCallBack:3 moment closed", "_AndroidPhoneInfo:model x", "广告展示中",
                          "广告被跳过", "广告看完了", "获取广告失败", "获取广告成功", "获取广告素材成功"}) {
    EXPECT_EQ(log.count(tag), 1) << tag;
  }
}

// Reports what it is told to, when asked for an advert.
class ScriptedPlugin : public FakeStorePlugin {
 public:
  // One entry for each advert asked for, in order: true for a reward followed by the close, false
  // for the close alone. When the entries run out, requests go unanswered.
  explicit ScriptedPlugin(std::vector<bool> rewards) : rewards_(std::move(rewards)) {}
  void call_methods(const std::string& method) override {
    FakeStorePlugin::call_methods(method);
    if (method != "requestAd" || next_ >= rewards_.size()) return;  // an advert that never loads reports nothing
    // The reward has to be reported before the close, as the close settles the result. Both happen
    // inside the request, so the answer is there before request_ad returns. glue_ must be set by
    // then, so the plugin has to be handed to the glue first.
    if (rewards_[next_++]) glue_->on_ad_reward();
    glue_->on_ad_close();
  }

 private:
  std::vector<bool> rewards_;
  size_t next_ = 0;
};

TEST_F(TapAdServiceTest, AnAdvertEarnsItsRewardOnlyWhenTheRewardCameBeforeTheCloseAndPingsSo) {
  std::vector<bool> results;
  glue().adResult.connect([&](bool r) { results.push_back(r); });
  auto plugin = std::make_unique<ScriptedPlugin>(std::vector<bool>{false, true, false});
  ScriptedPlugin* p = plugin.get();
  glue().set_plugin(std::move(plugin));
  // Four requests against three scripted answers. Even the one that gets no answer returns true,
  // since true means that an advert was asked for.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(glue().request_ad());
  EXPECT_EQ(results, (std::vector<bool>{false, true, false})) << "the fourth advert never answered";
  EXPECT_EQ(p->calls, std::vector<std::string>(4, "requestAd"));
  // The first two entries are the offers of adverts one and two, then comes the reward of the
  // second, then the offers of three and four.
  EXPECT_EQ(pings, (std::vector<std::string>{"ad 0", "ad 0", "ad 1", "ad 0", "ad 0"}))
      << "an offer ping before each request, a watched ping only for the rewarded one";
  EXPECT_EQ(glue().ads_requested, 4);
  EXPECT_EQ(glue().ads_rewarded, 1);
  // The second advert's reward is used up by its own close, which is also why the third one
  // answers false.
  EXPECT_FALSE(glue().isReward);
}

TEST(TapAdService, TheDeveloperOptionGivesTheTestPlugin) {
  // The bare option grants, like its grant form; a value that is neither grant nor refuse gives no
  // plugin at all rather than a default one.
  const struct {
    std::vector<std::string> args;
    bool plugin;
    bool grants;
  } cases[] = {
      {{}, false, false},
      {{"--test-adverts"}, true, true},
      {{"--test-adverts=grant"}, true, true},
      {{"--test-adverts=refuse"}, true, false},
      {{"--test-adverts=maybe"}, false, false},
  };
  for (const auto& c : cases) {
    std::unique_ptr<StorePlugin> p = debug_store_plugin(c.args);
    ASSERT_EQ(p != nullptr, c.plugin) << testing::PrintToString(c.args);
    if (!p) continue;
    TapAdService glue;
    // Starts as the opposite of what is expected, so an answer that never comes fails the check as
    // a wrong one does.
    bool answer = !c.grants;
    glue.adResult.connect([&](bool r) { answer = r; });
    // The cast relies on debug_store_plugin returning this type. It has to come before the move
    // below, which empties p. With zero seconds the answer arrives within request_ad, so no frames
    // are needed.
    static_cast<TestStorePlugin*>(p.get())->seconds = 0;
    glue.set_plugin(std::move(p));
    glue.setup_taptap();
    EXPECT_FALSE(glue.billboard_pending()) << "no store behind it: the board fails at once";
    glue.request_ad();
    EXPECT_EQ(answer, c.grants) << testing::PrintToString(c.args);
  }
}

}  // namespace
