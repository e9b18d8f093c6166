/*
 * Carries the game's requests to a store plugin and turns the plugin's reports into pings, signals
 * and the tree's pause state. `setup_taptap` finds the plugin, initialises it, opens the notice
 * board and hands over a stored user. The plugin reports back through `glue_`, which the service
 * sets on taking a plugin and clears before letting it go. The board's pause ends by a report, by
 * the fallback timer or by a change of plugin. An advert runs from `request_ad` through an
 * optional `on_ad_reward` to `on_ad_close`, which emits the result.
 */
#include "game/core/tap_ad_service.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "game/core/game_config.h"
#include "game/core/progressive_saver.h"
#include "game/tables/json_parse.h"

namespace kel {

namespace {

bool all_of(const std::string& s, size_t length, bool lower_only) {
  if (s.size() != length) return false;
  return std::all_of(s.begin(), s.end(), [lower_only](char ch) {
    // The cast keeps a char with a negative value out of the ctype calls, where it would be
    // undefined behaviour.
    const unsigned char c = static_cast<unsigned char>(ch);
    return std::isdigit(c) || std::islower(c) || (!lower_only && std::isupper(c));
  });
}

}  // namespace

bool is_store_client_id(const std::string& id) { return all_of(id, 18, true); }
bool is_store_client_token(const std::string& token) { return all_of(token, 40, false); }

std::unique_ptr<StorePlugin> TapAdService::desktop_lookup(const std::string&) { return nullptr; }

TapAdService::TapAdService(StoreCredentials credentials)
    : credentials_(std::move(credentials)), alive_(std::make_shared<bool>(true)) {}

TapAdService::~TapAdService() {
  *alive_ = false;
  // Cleared before the members are destroyed, so the plugin holds no pointer to a half-destroyed
  // service while its own destructor runs.
  if (tap_) tap_->glue_ = nullptr;
}

void TapAdService::set_plugin(std::unique_ptr<StorePlugin> plugin) {
  // The old plugin is detached first, because the assignment to `tap_` below destroys it.
  if (tap_) tap_->glue_ = nullptr;
  // The old plugin can no longer report on its board.
  if (billboard_pending_) resume_after_billboard();
  tap_ = std::move(plugin);
  if (tap_) tap_->glue_ = this;
  // A reward reported by the old plugin must not count for an advert of the new one.
  isReward = false;
  isInit = false;  // a new plugin is set up afresh
}

void TapAdService::setup_taptap() {
  if (isInit) return;
  if (!tap_) {
    std::unique_ptr<StorePlugin> found = lookup_ ? lookup_(kPluginName) : nullptr;
    if (!found) return;  // looked for again at the next call
    tap_ = std::move(found);
    // Set before `tap_init` and the board request, since a plugin may report from inside those
    // calls.
    tap_->glue_ = this;
  }
  // A wrong form only warns: the credentials are passed on unchanged and the set-up continues.
  if (!is_store_client_id(credentials_.client_id) || !is_store_client_token(credentials_.client_token)) {
    eng::log_warning(eng::cat("store: the client id (", kStoreClientIdSetting, ") or token (", kStoreClientTokenSetting,
                              ") is missing or not of its form; the store plugin may refuse them"));
  }
  tap_->tap_init(credentials_.client_id, credentials_.client_token);
  check_billboard();
  // A user stored by an earlier login counts as a login here too, so the ping is sent without
  // asking the store again.
  if (progress_ && progress_->has_store_user()) {
    tap_->set_store_user(progress_->openid());
    if (login_ping) login_ping();
  }
  isInit = true;
}

void TapAdService::check_billboard() {
  if (!tap_) return;
  eng::SceneTree* tree = eng::SceneTree::current();
  // Raised before the plugin is called, because `TestStorePlugin` reports from within
  // `call_methods`. Raised afterwards, the flag would miss that report and the game would stay
  // paused until the timer ran out.
  billboard_pending_ = true;
  // Each opening gets its own number. If board 1 opens at 0 s and closes, and board 2 opens at 5
  // s, the timer of board 1 fires at 10 s, finds 1 against 2 and leaves board 2 alone.
  const int generation = ++billboard_generation_;
  if (tree) {
    tree->set_paused(true);
    std::weak_ptr<bool> alive = alive_;
    // The second argument keeps the timer counting while the tree is paused; otherwise the pause
    // would stop the timer meant to end it.
    tree->create_timer(kBillboardWaitSeconds, true)->timeout.connect([this, alive, generation] {
      auto a = alive.lock();
      // The life flag is tested first, since the other tests read members through `this`, which
      // may be gone by then.
      if (!a || !*a || !billboard_pending_ || generation != billboard_generation_) return;
      eng::log_warning("store: the notice board gave no state; the game goes on");
      resume_after_billboard();
    });
  }
  tap_->call_methods("tapOpenBillboard");
}

void TapAdService::resume_after_billboard() {
  billboard_pending_ = false;
  if (eng::SceneTree* tree = eng::SceneTree::current()) tree->set_paused(false);
}

// True means that the plugin was asked, not that anyone is logged in. Without a progress file no
// user is known, so every call asks.
bool TapAdService::loginTapTap() {
  if (!tap_ || (progress_ && progress_->has_store_user())) return false;
  tap_->send_login();
  return true;
}

bool TapAdService::request_ad() {
  if (!tap_) return false;
  // Count and offer ping come before the call, because a plugin may answer within it, and the
  // reward ping must follow the offer.
  ++ads_requested;
  if (ad_ping) ad_ping(false);
  tap_->call_methods("requestAd");
  return true;
}

void TapAdService::on_login_result(const std::string& user_json) {
  // The record may carry tokens: it is read, never printed.
  nlohmann::ordered_json user;
  if (!read_json(user_json, user).ok || !user.is_object()) {
    eng::log_warning("store: the login result is no record; nobody is logged in");
    return;
  }
  if (!progress_) return;
  progress_->set_store_user(user);  // keeps only the openid, and writes the file
  // The login counts only if the progress file now reports a user; otherwise neither plugin nor
  // ping hears of it.
  if (!progress_->has_store_user()) return;
  if (tap_) tap_->set_store_user(progress_->openid());
  if (login_ping) login_ping();
}

void TapAdService::on_login_access_token(const std::string&) {}

void TapAdService::on_moment_callback(int code, const std::string& message) {
  eng::log_info(eng::cat("_OnTapMomentCallBack:", code, " ", eng::printable(message)));
}

void TapAdService::on_phone_info(const std::string& info) {
  eng::log_info("_AndroidPhoneInfo:" + eng::printable(info));
}

void TapAdService::on_billboard_state(int state) {
  // A report after the fallback has fired finds the flag down and leaves the pause state alone,
  // but can still emit `splash_close`. State 1 alone does not emit it.
  if (billboard_pending_) resume_after_billboard();
  if (state != 1) splash_close.emit();
  eng::log_info(eng::cat("当前公告状态:", state));
}

void TapAdService::on_ad_reward() {
  isReward = true;
  eng::log_info("获取奖励");
}

void TapAdService::on_ad_close() {
  // Copied and cleared before the ping and the signal go out: a listener may request the next
  // advert at once, and clearing later could wipe that advert's reward.
  const bool rewarded = isReward;
  isReward = false;
  if (rewarded) {
    ++ads_rewarded;
    if (ad_ping) ad_ping(true);
  }
  eng::log_info("广告被关了");
  adResult.emit(rewarded);
}

void TapAdService::on_ad_show() { eng::log_info("广告展示中"); }
void TapAdService::on_skipped_video() { eng::log_info("广告被跳过"); }
void TapAdService::on_video_complete() { eng::log_info("广告看完了"); }
void TapAdService::on_reward_video_ad_error() { eng::log_info("获取广告失败"); }
void TapAdService::on_reward_video_ad_load() { eng::log_info("获取广告成功"); }
void TapAdService::on_reward_video_cached() { eng::log_info("获取广告素材成功"); }

TestStorePlugin::TestStorePlugin(bool grant_ad, double wait)
    : grant(grant_ad), seconds(wait), alive_(std::make_shared<bool>(true)) {}

TestStorePlugin::~TestStorePlugin() { *alive_ = false; }

void TestStorePlugin::call_methods(const std::string& method) {
  if (method == "tapOpenBillboard") {
    if (glue_) glue_->on_billboard_state(0);  // no store, so no board
    return;
  }
  if (method != "requestAd") {
    eng::log_info("test store plugin: '" + method + "' is not served");
    return;
  }
  ++requests;
  eng::SceneTree* tree = eng::SceneTree::current();
  // Without a tree there is no timer to wait on, so the answer comes within the request whatever
  // `seconds` says.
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
  // Comes last because listeners of the result may replace the plugin and so destroy this object;
  // no member is read afterwards.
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
