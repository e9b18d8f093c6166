// The store plugin glue: without a plugin no advert is asked for; an advert's answer is true
// only when the reward came before the close, and the next advert starts without it; the
// developer option gives the test plugin, granting or not, and says so for a wrong value.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/core/tap_ad_service.h"

namespace {

using namespace kel;

// Reports what it is told to, when asked for an advert.
class ScriptedPlugin : public StorePlugin {
 public:
  explicit ScriptedPlugin(std::vector<bool> rewards) : rewards_(std::move(rewards)) {}
  void call_methods(const std::string& method) override {
    methods.push_back(method);
    if (next_ >= rewards_.size()) return;  // an advert that never loads reports nothing
    if (rewards_[next_++]) glue_->on_ad_reward();
    glue_->on_ad_close();
  }
  std::vector<std::string> methods;

 private:
  std::vector<bool> rewards_;
  size_t next_ = 0;
};

TEST(TapAdService, AnAdvertEarnsItsRewardOnlyWhenTheRewardCameBeforeTheClose) {
  TapAdService glue;
  std::vector<bool> results;
  glue.adResult.connect([&](bool r) { results.push_back(r); });
  EXPECT_FALSE(glue.request_ad()) << "no plugin: nothing to ask";
  auto plugin = std::make_unique<ScriptedPlugin>(std::vector<bool>{false, true, false});
  ScriptedPlugin* p = plugin.get();
  glue.set_plugin(std::move(plugin));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(glue.request_ad());
  EXPECT_EQ(results, (std::vector<bool>{false, true, false})) << "the fourth advert never answered";
  EXPECT_EQ(p->methods, std::vector<std::string>(4, "requestAd"));
  EXPECT_EQ(glue.ads_requested, 4);
  EXPECT_EQ(glue.ads_rewarded, 1);
  EXPECT_FALSE(glue.isReward);
}

TEST(TapAdService, TheDeveloperOptionGivesTheTestPlugin) {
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
    bool answer = !c.grants;
    glue.adResult.connect([&](bool r) { answer = r; });
    static_cast<TestStorePlugin*>(p.get())->seconds = 0;
    glue.set_plugin(std::move(p));
    glue.request_ad();
    EXPECT_EQ(answer, c.grants) << testing::PrintToString(c.args);
  }
}

}  // namespace
