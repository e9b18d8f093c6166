// The store plugin glue. On phones a native store plugin serves a store login, the store's
// notice board and rewarded adverts; the game talks to it only through `StorePlugin` (its
// calls) and the report methods of `TapAdService` (the plugin's signals).
//
// `TapAdService` holds the plugin, or none. It sets the plugin up once the privacy terms
// are agreed to: the client id and token from the configuration, the notice board (the
// game paused until the board reports), the stored store user. It keeps the logged-in user
// in the progress file (only its `openid`), sends the login and advert pings and tells the
// death popup whether an advert earned its reward.
//
// Where no plugin is found (the desktop lookup finds none) every feature that needs it is
// off: no login, no notice board, no adverts, and a death ends the run. `TestStorePlugin`
// answers adverts itself, for tests and the developer start option that shows the revive.
//
// Choices of this build:
// - The client id, its token, the login record and its access token are never logged;
//   credentials of the wrong form are reported by their setting names only.
// - A notice board that never reports resumes the game after kBillboardWaitSeconds (logged),
//   and replacing the plugin while its board is open resumes at once, so a silent plugin
//   cannot hold the game paused for ever.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/signal.h"

namespace kel {

class ProgressiveSaver;
class TapAdService;

// The store app's credentials, as the configuration gives them.
struct StoreCredentials {
  std::string client_id;     // 18 lower-case letters and digits
  std::string client_token;  // 40 letters and digits
};
bool is_store_client_id(const std::string& id);
bool is_store_client_token(const std::string& token);

class StorePlugin {
 public:
  virtual ~StorePlugin() = default;
  // Once, at set-up.
  virtual void tap_init(const std::string& client_id, const std::string& client_token) = 0;
  // The store user's openid: at set-up when one is stored, and after every login.
  virtual void set_store_user(const std::string& openid) = 0;
  // A request by the plugin's own method name ("tapOpenBillboard", "tapLogin", "requestAd").
  virtual void call_methods(const std::string& method) = 0;
  // Asks for a store login; the result comes back as `on_login_result`.
  virtual void send_login() { call_methods("tapLogin"); }
  // Whether it serves the store login; the menu asks for one only then.
  virtual bool serves_login() const { return true; }

 protected:
  friend class TapAdService;
  // Where the plugin reports; set when the glue takes it.
  TapAdService* glue_ = nullptr;
};

class TapAdService {
 public:
  // The name the platform's plugin singleton goes by.
  static constexpr const char* kPluginName = "VantorUtils";
  static constexpr double kBillboardWaitSeconds = 10.0;
  // The platform's lookup of a plugin singleton by name.
  using PluginLookup = std::function<std::unique_ptr<StorePlugin>(const std::string& name)>;
  // The desktop's lookup: there is no store, so it finds nothing.
  static std::unique_ptr<StorePlugin> desktop_lookup(const std::string& name);

  explicit TapAdService(StoreCredentials credentials = {});
  ~TapAdService();
  TapAdService(const TapAdService&) = delete;
  TapAdService& operator=(const TapAdService&) = delete;

  // The plugin, or null when there is none.
  StorePlugin* tap() const { return tap_.get(); }
  // Takes a plugin as if the platform offered it (null removes it); it is set up afresh.
  void set_plugin(std::unique_ptr<StorePlugin> plugin);
  void set_lookup(PluginLookup lookup) { lookup_ = std::move(lookup); }
  // The file that keeps the store user (none: nobody is kept).
  void set_progress(ProgressiveSaver* progress) { progress_ = progress; }
  // The analytics pings of a login and of an advert (0 offered, 1 watched to its reward).
  std::function<void()> login_ping;
  std::function<void(bool)> ad_ping;

  // True from the plugin's reward report until the advert closes, so a reward counts only
  // for the advert during which it came.
  bool isReward = false;
  // An advert closed: whether it earned its reward.
  eng::Signal<bool> adResult;
  // The notice board failed or closed.
  eng::Signal<> splash_close;
  // Adverts asked for and rewards granted, since the start (the run driver reports them).
  int ads_requested = 0;
  int ads_rewarded = 0;

  // Sets the plugin up (the consent screen calls it at every start of the menu): once per
  // process; without a plugin nothing is set up and a later call looks again.
  void setup_taptap();
  bool isInit = false;
  // Opens the notice board, the game paused until the board reports.
  void check_billboard();
  bool billboard_pending() const { return billboard_pending_; }
  // Asks for a store login when none is stored; false when nothing was asked.
  bool loginTapTap();
  // Sends the advert-offer ping and asks the plugin for a rewarded advert; false (nothing
  // asked, no ping) without a plugin.
  bool request_ad();

  // --- the plugin's reports
  void on_login_result(const std::string& user_json);
  void on_login_access_token(const std::string& token);
  void on_moment_callback(int code, const std::string& message);
  void on_phone_info(const std::string& info);
  void on_billboard_state(int state);
  void on_ad_reward();
  void on_ad_close();
  void on_ad_show();
  void on_skipped_video();
  void on_video_complete();
  void on_reward_video_ad_error();
  void on_reward_video_ad_load();
  void on_reward_video_cached();

 private:
  void resume_after_billboard();

  StoreCredentials credentials_;
  std::unique_ptr<StorePlugin> tap_;
  PluginLookup lookup_ = &TapAdService::desktop_lookup;
  ProgressiveSaver* progress_ = nullptr;
  bool billboard_pending_ = false;
  // Tells a late fallback of an earlier board from the current one.
  int billboard_generation_ = 0;
  std::shared_ptr<bool> alive_;
};

// Answers each advert request after `seconds` of tree time (counting while the game is
// paused, as a real advert plays over a paused game): the reward first when `grant`, then
// the close. With 0 seconds it answers within the request. It has no store behind it: the
// notice board reports at once that it failed, and no login is served.
class TestStorePlugin : public StorePlugin {
 public:
  explicit TestStorePlugin(bool grant = true, double seconds = 0.0);
  ~TestStorePlugin() override;
  void tap_init(const std::string&, const std::string&) override {}
  void set_store_user(const std::string&) override {}
  void call_methods(const std::string& method) override;
  // Adverts only: a start game never waits for a login that cannot come.
  bool serves_login() const override { return false; }
  bool grant;
  double seconds;
  int requests = 0;

 private:
  void answer();
  std::shared_ptr<bool> alive_;
};

// The developer start option: "--test-adverts" (granted) or "--test-adverts=refuse" gives
// the test plugin; null when the arguments ask for none.
std::unique_ptr<StorePlugin> debug_store_plugin(const std::vector<std::string>& args);

}  // namespace kel
