// Analytics through a fake HTTP client: pings go one at a time in the order asked for, a
// refused start or a failed request never holds the queue, every value is URL-encoded, no
// URL reaches the log, and nothing is sent before the privacy consent (which counts only
// when the consent file says `is_agree` is true).
#include "game/services/bi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/http_client.h"
#include "game/combat/challenge_service.h"
#include "game/core/gd.h"
#include "game/core/privacy_consent.h"
#include "game/core/progressive_saver.h"
#include "game/core/game_config.h"
#include "game/services/data_service.h"
#include "game/core/tap_ad_service.h"
#include "support/fake_store_plugin.h"
#include "support/game_fixture.h"
#include "support/loopback_server.h"

namespace {

using kel::Bi;

// Accepted requests stay in flight until a test calls complete(), so the test decides when the
// queue may move; poll() completes nothing.
class FakeHttp : public eng::HttpClient {
 public:
  bool request(const std::string& url) override {
    ++asked;
    // The call is counted before this check, so the numbers in refuse are calls and not started
    // requests. A refusal leaves started and the in-flight count untouched.
    if (refuse.count(asked)) return false;
    started.push_back(url);
    ++in_flight_;
    return true;
  }
  void poll() override {}
  int in_flight() const override { return in_flight_; }
  void complete(long status = 200, bool reached = true) {
    // The count goes down before the callback, because the callback may start the next ping at
    // once through request(), which counts up again.
    --in_flight_;
    on_completed(eng::HttpResult{reached, status});
  }
  std::vector<std::string> started;
  std::set<int> refuse;  // which calls of request() are refused (1-based)
  int asked = 0;

 private:
  int in_flight_ = 0;
};

// The query of a URL, decoded: key -> value, in order.
std::vector<std::pair<std::string, std::string>> query_of(const std::string& url) {
  auto decode = [](const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '%' && i + 2 < s.size()) {
        out.push_back(static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16)));
        i += 2;
      } else {
        out.push_back(s[i]);
      }
    }
    return out;
  };
  std::vector<std::pair<std::string, std::string>> q;
  // at stands on the '?' first and then on the '&' before each further field. For "u?a=1&b=2" it
  // goes from 1 to 5, and the first field is the 3 characters from position 2.
  std::size_t at = url.find('?');
  while (at != std::string::npos) {
    const std::size_t next = url.find('&', at + 1);
    const std::string field = url.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
    const std::size_t eq = field.find('=');
    // Split first, decoded after: an encoded & or = inside a value comes back once the fields are
    // already apart.
    q.emplace_back(decode(field.substr(0, eq)), decode(field.substr(eq + 1)));
    at = next;
  }
  return q;
}

std::string path_of(const std::string& url) { return url.substr(0, url.find('?')); }

class BiTest : public test_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    start();
    // Without consent the pings would be dropped and no queue would form.
    services->privacy_consent().agree();
    auto fake = std::make_unique<FakeHttp>();
    // Taken before the move, because bi owns the client from then on. The pointer is good just as
    // long as bi lives.
    http = fake.get();
    bi = std::make_unique<Bi>("https://bi.test/", std::move(fake));
  }
  void TearDown() override {
    // The pings read their uuid and play round from the services, so bi goes before the base takes
    // those down.
    bi.reset();
    GameFixture::TearDown();
  }
  const std::string& uuid() { return services->gd().saver.local_storage().uuid; }

  FakeHttp* http = nullptr;
  std::unique_ptr<Bi> bi;
};

TEST_F(BiTest, PingsGoOneAtATimeInTheOrderAskedFor) {
  bi->send_insert(3, 1002);
  bi->send_update(1);
  bi->send_update(2);
  ASSERT_EQ(http->started.size(), 1u) << "one request in flight";
  // The ping in flight stays in the list until its completion, hence 3 and not 2.
  EXPECT_EQ(bi->request_list().size(), 3u);
  http->complete();
  ASSERT_EQ(http->started.size(), 2u);
  http->complete(500);  // an error status: dropped, no retry, the next one goes
  ASSERT_EQ(http->started.size(), 3u);
  http->complete();
  EXPECT_TRUE(bi->request_list().empty());

  EXPECT_EQ(path_of(http->started[0]), "https://bi.test/port/vantor_http_bi");
  const auto insert = query_of(http->started[0]);
  const std::vector<std::string> keys = {"diffc", "hero", "platform", "uuid", "play_round", "proj", "type"};
  ASSERT_EQ(insert.size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(insert[i].first, keys[i]);
  EXPECT_EQ(insert[0].second, "3");
  EXPECT_EQ(insert[1].second, "1002");
  EXPECT_EQ(insert[3].second, uuid());
  EXPECT_EQ(insert[4].second, services->data_service().play_round);
  EXPECT_EQ(insert[5].second, "tap_orbel_demo");
  EXPECT_EQ(query_of(http->started[1]),
            (std::vector<std::pair<std::string, std::string>>{
                {"play_round", services->data_service().play_round}, {"uuid", uuid()}, {"type", "update"}, {"stage", "1"}}));
  EXPECT_EQ(query_of(http->started[2]).back().second, "2");
}

TEST_F(BiTest, ARefusedStartIsDroppedAndTheQueueGoesOn) {
  // Calls 1 to 5 of request() belong to the pings 1 to 5. complete() ends ping 2, call 3 is
  // refused for ping 3, and call 4 starts ping 4 in the same step, which makes two started.
  http->refuse = {1, 3};
  bi->send_update(1);  // refused: dropped at once
  EXPECT_TRUE(bi->request_list().empty());
  bi->send_update(2);  // goes
  bi->send_update(3);  // waits, then is refused when its turn comes
  bi->send_update(4);
  http->complete();
  ASSERT_EQ(http->started.size(), 2u);
  EXPECT_EQ(query_of(http->started[1]).back().second, "4") << "the refused one did not block the next";
  http->complete();
  EXPECT_TRUE(bi->request_list().empty());
  // And the queue still works afterwards.
  bi->send_update(5);
  EXPECT_EQ(http->started.size(), 3u);
}

TEST_F(BiTest, EveryValueIsUrlEncodedAndNoUrlIsLogged) {
  // Holds characters that carry meaning in a URL, a percent sign that must not pass for an escape,
  // and one character of several bytes.
  services->progressive_saver().set_store_user(nlohmann::ordered_json{{"openid", "a&b=c d#e/f?g%h+中"}});
  eng::log::Capture logged;
  bi->send_login();
  ASSERT_EQ(http->started.size(), 1u);
  const std::string& url = http->started[0];
  EXPECT_EQ(path_of(url), "https://bi.test/port/vantor_http_bi_login");
  const std::string query = url.substr(url.find('?') + 1);
  // Three fields need two & and three =. Had the openid's own got through raw, there would be one
  // more of each.
  EXPECT_EQ(std::count(query.begin(), query.end(), '&'), 2) << query;
  EXPECT_EQ(std::count(query.begin(), query.end(), '='), 3) << query;
  EXPECT_EQ(query.find_first_of(" #?/+"), std::string::npos) << query;
  EXPECT_EQ(query_of(url),
            (std::vector<std::pair<std::string, std::string>>{
                {"uuid", uuid()}, {"proj", "tap_orbel_demo"}, {"openid", "a&b=c d#e/f?g%h+中"}}));
  EXPECT_EQ(logged.count(uuid()), 0) << logged.text;
  EXPECT_EQ(logged.count("https://bi.test"), 0) << logged.text;
  // Shows that the capture was working, so the two zeros above are not for want of a log.
  EXPECT_EQ(logged.count("send_login"), 1);
}

TEST_F(BiTest, WithoutAStoreUserTheLoginPingCarriesAnEmptyOpenid) {
  bi->send_login();
  ASSERT_EQ(http->started.size(), 1u);
  EXPECT_EQ(query_of(http->started[0]).back(), (std::pair<std::string, std::string>{"openid", ""}));
}

TEST_F(BiTest, TheAdvertPingReadsTheRunsStartRecordAndPassedStages) {
  auto& st = services->challenge().initial_status();
  st["character"] = "1003";
  st["diff"] = 4;
  bi->send_ad(true);
  ASSERT_EQ(http->started.size(), 1u);
  const auto q = query_of(http->started[0]);
  const std::map<std::string, std::string> m(q.begin(), q.end());
  EXPECT_EQ(path_of(http->started[0]), "https://bi.test/port/vantor_http_bi_ad");
  EXPECT_EQ(m.at("hero"), "1003");
  EXPECT_EQ(m.at("diffc"), "4");
  EXPECT_EQ(m.at("is_over"), "1");
  EXPECT_EQ(m.at("stage"), "0") << "no hero: no stage passed";
}

TEST_F(BiTest, NothingIsSentBeforeConsentAndConsentNeedsIsAgreeTrue) {
  struct Case {
    const char* file;  // nullptr: no file
    bool agreed;
  };
  // What counts is a bare true under [Privacy]: the number 1 and the quoted "true" have the wrong
  // type, and a header without its closing bracket will not do.
  const Case cases[] = {
      {nullptr, false},
      {"[Privacy]\nis_agree=true\n", true},
      {"[Privacy]\nis_agree=false\n", false},
      {"[Privacy]\nis_agree=1\n", false},
      {"[Privacy]\nis_agree=\"true\"\n", false},
      {"[Other]\nis_agree=true\n", false},
      {"[Privacy\nis_agree=true\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "no file");
    const std::string path = kel::PrivacyConsent::path();
    // The agree() in SetUp or the row before may have left a file, which would stand in for the
    // missing one.
    std::remove(path.c_str());
    if (c.file) {
      ASSERT_TRUE(eng::write_file_atomic(path, c.file));
    }
    // Has to replace the earlier answer and not add to it: the row after the agreed one must come
    // back as not agreed.
    services->privacy_consent().load();
    EXPECT_EQ(services->privacy_consent().agreed(), c.agreed);
    http->started.clear();
    bi->send_update(1);
    EXPECT_EQ(http->started.size(), c.agreed ? 1u : 0u);
    if (c.agreed) http->complete();
    EXPECT_TRUE(bi->request_list().empty()) << "a ping before consent is not kept for later";
  }
  // Agreeing writes the file that the next start reads.
  ASSERT_TRUE(services->privacy_consent().agree());
  // A separate object shares no memory with the service's own, so its answer comes from the file
  // just written.
  kel::PrivacyConsent next;
  next.load();
  EXPECT_TRUE(next.agreed());
}

// The game as assembled: with an endpoint in the settings the pings go over real HTTP and the
// frame's steps report their completions, so the queue moves on by itself.
TEST(BiAssembled, AConfiguredEndpointGetsThePingsThroughTheFrame) {
  // Declared before the world, so it is destroyed after it; the configure lambda keeps a reference
  // to it.
  test_support::LoopbackServer server;
  test_support::GameWorld world;
  world.configure = [&server](eng::ProjectSettings& s) { s.set_setting(kel::kAnalyticsEndpointSetting, server.base()); };
  world.open();
  world.start();
  kel::Bi* bi = world.services->bi_if_any();
  ASSERT_TRUE(bi && bi->enabled());
  world.services->privacy_consent().agree();
  bi->send_update(7);
  bi->send_update(8);  // waits for the first; the server answers once, the second fails
  // A queue that sticks ends in a failed check after eight seconds and not in a hang. The short
  // sleep keeps the loop from spinning while the network works.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  while (!bi->request_list().empty() && std::chrono::steady_clock::now() < until) {
    world.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(bi->request_list().empty()) << "both completed through the frame's polling";
  const std::string line = server.request_line();
  // An rfind that starts at 0 and returns 0 means the line begins with this text. The server
  // answers once, so the line is the first ping's, with stage 7.
  EXPECT_EQ(line.rfind("GET /port/vantor_http_bi?play_round=", 0), 0u) << line;
  EXPECT_NE(line.find("&stage=7 HTTP/1.1"), std::string::npos) << line;
}

// The store glue's login reaches the analytics as the login ping, its openid encoded.
TEST(BiAssembled, AStoreLoginGoesOutAsTheLoginPing) {
  test_support::LoopbackServer server;
  test_support::GameWorld world;
  world.configure = [&server](eng::ProjectSettings& s) { s.set_setting(kel::kAnalyticsEndpointSetting, server.base()); };
  world.open();
  world.start();
  kel::Bi* bi = world.services->bi_if_any();
  ASSERT_TRUE(bi && bi->enabled());
  world.services->privacy_consent().agree();
  kel::TapAdService& glue = world.services->tap_ad();
  glue.set_plugin(std::make_unique<test_support::FakeStorePlugin>());
  // Hands the glue a login answer directly. The token is in it to show, below, that it does not
  // leave with the ping.
  glue.on_login_result(R"({"openid":"op 1/x","access_token":"t"})");
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  while (!bi->request_list().empty() && std::chrono::steady_clock::now() < until) {
    world.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const std::string line = server.request_line();
  EXPECT_EQ(line.rfind("GET /port/vantor_http_bi_login?", 0), 0u) << line;
  EXPECT_NE(line.find("openid=op%201%2Fx"), std::string::npos) << line;
  EXPECT_EQ(line.find("access_token"), std::string::npos) << line;
}

TEST(BiWithoutEndpoint, SendsNothing) {
  auto fake = std::make_unique<FakeHttp>();
  FakeHttp* http = fake.get();
  Bi bi("", std::move(fake));
  EXPECT_FALSE(bi.enabled());
  bi.send_update(1);
  EXPECT_TRUE(http->started.empty());
}

TEST(UrlEncode, KeepsOnlyUnreservedBytes) {
  EXPECT_EQ(eng::url_encode("aZ09-._~"), "aZ09-._~");
  // The percent sign is itself encoded, as %25; left alone, it would be read as the start of an
  // escape.
  EXPECT_EQ(eng::url_encode("a b&c=d?e#f/g+h%"), "a%20b%26c%3Dd%3Fe%23f%2Fg%2Bh%25");
  // Encoded byte by byte: this character is three bytes in UTF-8, so it gives three escapes.
  EXPECT_EQ(eng::url_encode("中"), "%E4%B8%AD");
  // The length is passed because a string built from the bare literal would end at the zero byte
  // and be empty. Small values keep their leading zero, as in %0A.
  EXPECT_EQ(eng::url_encode(std::string("\0\n", 2)), "%00%0A");
}

}  // namespace
