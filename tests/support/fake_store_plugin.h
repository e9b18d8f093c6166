// A store plugin for tests: it records every call the glue makes (in order, with the values
// that matter) and answers nothing by itself; a test plays the plugin's reports through
// `glue()`.
#pragma once

#include <string>
#include <vector>

#include "game/core/tap_ad_service.h"

namespace test_support {

class FakeStorePlugin : public kel::StorePlugin {
 public:
  // `sink`: where the calls also go, for a test that hands the plugin over and keeps looking.
  explicit FakeStorePlugin(std::vector<std::string>* sink = nullptr, bool login = true) : sink_(sink), login_(login) {}

  void tap_init(const std::string& client_id, const std::string& client_token) override {
    this->client_id = client_id;
    this->client_token = client_token;
    record("tapInit");
  }
  void set_store_user(const std::string& openid) override { record("setTapUser " + openid); }
  void call_methods(const std::string& method) override { record(method); }
  bool serves_login() const override { return login_; }

  kel::TapAdService* glue() const { return glue_; }
  std::vector<std::string> calls;
  std::string client_id;
  std::string client_token;

 private:
  void record(const std::string& call) {
    calls.push_back(call);
    if (sink_) sink_->push_back(call);
  }
  std::vector<std::string>* sink_;
  bool login_;
};

}  // namespace test_support
