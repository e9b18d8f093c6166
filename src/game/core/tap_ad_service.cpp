#include "game/core/tap_ad_service.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

namespace kel {

TapAdService::TapAdService() = default;
TapAdService::~TapAdService() {
  if (tap_) tap_->glue_ = nullptr;
}

void TapAdService::set_plugin(std::unique_ptr<StorePlugin> plugin) {
  if (tap_) tap_->glue_ = nullptr;
  tap_ = std::move(plugin);
  if (tap_) tap_->glue_ = this;
  isReward = false;
  isInit = false;  // a new plugin is set up afresh
}

void TapAdService::setup_taptap() {
  if (isInit || !tap_) return;
  tap_->call_methods("tapInit");
  isInit = true;
}

bool TapAdService::request_ad() {
  if (!tap_) return false;
  ++ads_requested;
  tap_->call_methods("requestAd");
  return true;
}

void TapAdService::on_ad_reward() {
  isReward = true;
  eng::log_info("获取奖励");
}

void TapAdService::on_ad_close() {
  const bool rewarded = isReward;
  isReward = false;
  if (rewarded) ++ads_rewarded;
  eng::log_info("广告被关了");
  adResult.emit(rewarded);
}

TestStorePlugin::TestStorePlugin(bool grant_ad, double wait) : grant(grant_ad), seconds(wait), alive_(std::make_shared<bool>(true)) {}

TestStorePlugin::~TestStorePlugin() { *alive_ = false; }

void TestStorePlugin::call_methods(const std::string& method) {
  if (method != "requestAd") {
    eng::log_info("test store plugin: '" + method + "' is not served");
    return;
  }
  ++requests;
  eng::SceneTree* tree = eng::SceneTree::current();
  if (seconds <= 0.0 || !tree) {
    answer();
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  tree->create_timer(seconds, true)->timeout.connect([this, alive] {
    auto a = alive.lock();
    if (a && *a) answer();
  });
}

void TestStorePlugin::answer() {
  TapAdService* glue = glue_;
  if (!glue) return;
  if (grant) glue->on_ad_reward();
  glue->on_ad_close();
}

std::unique_ptr<StorePlugin> debug_store_plugin(const std::vector<std::string>& args) {
  std::unique_ptr<StorePlugin> plugin;
  for (const std::string& a : args) {
    if (a == "--test-adverts" || a == "--test-adverts=grant") {
      plugin = std::make_unique<TestStorePlugin>(true, 1.0);
    } else if (a == "--test-adverts=refuse") {
      plugin = std::make_unique<TestStorePlugin>(false, 1.0);
    } else if (a.rfind("--test-adverts=", 0) == 0) {
      eng::log_error("--test-adverts: '" + a.substr(15) + "' is neither grant nor refuse; no store plugin");
    }
  }
  return plugin;
}

}  // namespace kel
