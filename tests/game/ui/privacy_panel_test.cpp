// The privacy consent over the main menu: when it shows, what agreeing and declining do to
// the consent file, the store plugin and the analytics, and its two document panels.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/input/input_event.h"
#include "engine/input/input_map.h"
#include "engine/io/config_file.h"
#include "engine/io/file_util.h"
#include "engine/io/http_client.h"
#include "engine/ui/button.h"
#include "game/core/gd.h"
#include "game/core/privacy_consent.h"
#include "game/core/services.h"
#include "game/core/tap_ad_service.h"
#include "game/services/bi.h"
#include "game/ui/screens/main_menu.h"
#include "game/ui/screens/privacy_panel.h"
#include "game/ui/tips.h"
#include "support/fake_store_plugin.h"
#include "support/game_fixture.h"

namespace {

// Counts the requests that analytics would send and reports each as started, without any network.
// Nothing is ever in flight, so its owner has nothing to wait for. The tests pair it with a store
// plugin that records its calls, to see what a consent sets going.
class CountingHttp : public eng::HttpClient {
 public:
  bool request(const std::string&) override {
    ++started;
    return true;
  }
  void poll() override {}
  int in_flight() const override { return 0; }
  int started = 0;
};

// Unlike the bestiary's fixture, this one leaves the consent open, so the panel shows unless a
// test writes the file first.
class PrivacyPanelTest : public test_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    start();
    services->tap_ad().set_plugin(std::make_unique<test_support::FakeStorePlugin>(&plugin_calls));
    map = eng::InputMap::with_defaults();
  }
  void TearDown() override {
    // The plugin is handed a pointer to plugin_calls, so it is taken out before the game goes
    // down. The check covers a start that left no services.
    if (services) services->tap_ad().set_plugin(nullptr);
    GameFixture::TearDown();
  }
  // The panel and the menu's layer each need the input map; with the panel left out, keys would
  // not work its buttons. The pointer is taken before the move and belongs to the scene.
  kel::PrivacyPanel* open_menu() {
    auto made = std::make_unique<kel::MainMenu>();
    kel::PrivacyPanel* p = made->privacy();
    p->set_input_map(&map);
    made->layer()->set_input_map(&map);
    tree->set_current_scene(std::move(made));
    frame(2);
    return p;
  }
  void write_consent(const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // menu reads it.
    std::ofstream(kel::PrivacyConsent::path(), std::ios::trunc) << text;
  }

  std::vector<std::string> plugin_calls;
  eng::InputMap map;
};

TEST_F(PrivacyPanelTest, ItShowsUntilAConsentFileSaysAgreed) {
  struct Case {
    const char* name;
    const char* file;  // null: no file
    bool shows;
  };
  const std::vector<Case> cases = {
      {"first start", nullptr, true},
      {"agreed", "[Privacy]\nis_agree=true\n", false},
      {"agreed false", "[Privacy]\nis_agree=false\n", true},
      {"another key", "[Privacy]\nseen=true\n", true},
      {"not a config file", "is_agree = = [\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file of the case before has to go, or "first start" would not be one. The result is
    // ignored because there may be no file.
    std::remove(kel::PrivacyConsent::path().c_str());
    if (c.file) write_consent(c.file);
    // A new plugin for each case makes the set-up start over; a consent found twice with the same
    // plugin does not repeat the calls.
    services->tap_ad().set_plugin(std::make_unique<test_support::FakeStorePlugin>(&plugin_calls));
    plugin_calls.clear();
    kel::PrivacyPanel* p = open_menu();
    EXPECT_EQ(p->showing(), c.shows);
    EXPECT_EQ(p->modal(), c.shows) << "it covers the menu while it shows";
    // The store plugin is set up only once the consent is there.
    EXPECT_EQ(plugin_calls, (c.shows ? std::vector<std::string>{} : std::vector<std::string>{"tapInit", "tapOpenBillboard"}));
  }
}

TEST_F(PrivacyPanelTest, DecliningKeepsThePanelAndAgreeingRecordsTheConsentAndOpensAnalytics) {
  auto http = std::make_unique<CountingHttp>();
  // Taken before the client moves into `bi`, which owns it from then on and outlives each use
  // below.
  CountingHttp* counted = http.get();
  kel::Bi bi("https://bi.test", std::move(http));
  kel::PrivacyPanel* p = open_menu();
  ASSERT_TRUE(p->showing());

  p->decline_button()->grab_focus();
  key(SDLK_RETURN);
  frame();
  EXPECT_TRUE(p->showing());
  EXPECT_EQ(toast_texts(), std::vector<std::string>{kel::PrivacyPanel::kDeclineTip});
  // Declining writes no file at all, so the next start asks again.
  EXPECT_FALSE(eng::file_exists(kel::PrivacyConsent::path()));
  bi.send_update(1);
  EXPECT_EQ(counted->started, 0) << "no analytics before the consent";
  EXPECT_TRUE(plugin_calls.empty());

  p->agree_button()->grab_focus();
  key(SDLK_RETURN);
  frame();
  EXPECT_FALSE(p->showing());
  EXPECT_FALSE(p->modal());
  // A separate read from the disk shows that the consent was saved and not just kept in memory.
  eng::ConfigFile file;
  ASSERT_EQ(file.load(kel::PrivacyConsent::path()), eng::Error::ok);
  EXPECT_TRUE(file.get<bool>(kel::PrivacyConsent::kSection, kel::PrivacyConsent::kKey, false));
  EXPECT_EQ(plugin_calls, (std::vector<std::string>{"tapInit", "tapOpenBillboard"}));
  // The same call as before the consent; now it starts a request, so the count goes from 0 to 1.
  bi.send_update(1);
  EXPECT_EQ(counted->started, 1);

  // The next start of the menu finds the consent and sets nothing up twice.
  kel::PrivacyPanel* again = open_menu();
  EXPECT_FALSE(again->showing());
  EXPECT_EQ(plugin_calls, (std::vector<std::string>{"tapInit", "tapOpenBillboard"}));
}

TEST_F(PrivacyPanelTest, TheLinksOpenTheirDocumentsAndEachClosesByItsButton) {
  kel::PrivacyPanel* p = open_menu();
  struct Case {
    eng::Button* link;
    eng::Control* opens;
    // The other document is named as well, so that links wired the wrong way round, or opening
    // both, would fail.
    eng::Control* stays_shut;
  };
  for (const Case& c : {Case{p->user_link(), p->first_document(), p->second_document()},
                        Case{p->privacy_link(), p->second_document(), p->first_document()}}) {
    c.link->grab_focus();
    key(SDLK_RETURN);
    EXPECT_TRUE(c.opens->visible());
    EXPECT_FALSE(c.stays_shut->visible());
    key(SDLK_RETURN);  // the focus went to its close button
    EXPECT_FALSE(c.opens->visible());
    EXPECT_TRUE(p->showing()) << "reading a document is no consent";
  }
  p->on_link("anything else");
  // A link text that is not known here still opens the second document.
  EXPECT_TRUE(p->second_document()->visible());
}

}  // namespace
