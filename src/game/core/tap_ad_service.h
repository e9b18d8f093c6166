// The store plugin glue. On phones a native store plugin serves rewarded adverts (and, later,
// the store login and notice board); the game talks to it only through `StorePlugin`: one
// request entry point, and two reports back (the reward was granted, the advert closed).
// `TapAdService` holds the plugin, or none, which is the desktop default: every feature that
// needs the plugin is then off (a death ends the run). `TestStorePlugin` answers adverts
// itself, for tests and the developer start option that shows the revive offer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/signal.h"

namespace kel {

class TapAdService;

class StorePlugin {
 public:
  virtual ~StorePlugin() = default;
  // A request by the plugin's own method name ("requestAd", ...).
  virtual void call_methods(const std::string& method) = 0;
  // Whether it serves the store login ("tapLogin"); the menu asks for one only then.
  virtual bool serves_login() const { return true; }

 protected:
  friend class TapAdService;
  // Where the plugin reports; set when the glue takes it.
  TapAdService* glue_ = nullptr;
};

class TapAdService {
 public:
  TapAdService();
  ~TapAdService();
  TapAdService(const TapAdService&) = delete;
  TapAdService& operator=(const TapAdService&) = delete;

  // The plugin, or null when there is none.
  StorePlugin* tap() const { return tap_.get(); }
  // Takes a plugin (null removes it).
  void set_plugin(std::unique_ptr<StorePlugin> plugin);

  // True from the plugin's reward report until the advert closes, so a reward counts only
  // for the advert during which it came.
  bool isReward = false;
  // An advert closed: whether it earned its reward.
  eng::Signal<bool> adResult;
  // Adverts asked for and rewards granted, since the start (the run driver reports them).
  int ads_requested = 0;
  int ads_rewarded = 0;

  // Sets the plugin up once the privacy terms are agreed to (the consent screen calls it at
  // every start of the menu): once per process; without a plugin nothing is set up and a
  // later call looks again.
  void setup_taptap();
  bool isInit = false;

  // Asks the plugin for a rewarded advert; false (and nothing asked) without a plugin.
  bool request_ad();

  // --- the plugin's reports
  void on_ad_reward();
  void on_ad_close();

 private:
  std::unique_ptr<StorePlugin> tap_;
};

// Answers each advert request after `seconds` of tree time (counting while the game is
// paused, as a real advert plays over a paused game): the reward first when `grant`, then
// the close. With 0 seconds it answers within the request.
class TestStorePlugin : public StorePlugin {
 public:
  explicit TestStorePlugin(bool grant = true, double seconds = 0.0);
  ~TestStorePlugin() override;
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
