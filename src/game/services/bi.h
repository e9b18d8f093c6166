// Analytics: short pings about play (a run started, a stage passed, a store login, an
// advert offered or watched), each one HTTP GET to the configured endpoint whose whole
// content is in its query. They go out one at a time, in the order asked for; the answer is
// not read, and a ping that fails is dropped without a retry.
//
// Choices of this build:
// - Nothing is sent, or queued, before the player has agreed to the privacy terms; pings
//   asked for before that are dropped.
// - Every value of a query is URL-encoded.
// - No URL is logged (they carry the install id): the log names the ping and its endpoint.
// - A request the HTTP client refuses to start (it gets no completion) is dropped and the
//   next one goes at once, so one bad ping never holds the queue.
// - Without a configured endpoint (or without an HTTP client) nothing is sent.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng {
class HttpClient;
struct HttpResult;
}  // namespace eng

namespace kel {

class Bi {
 public:
  static constexpr const char* proj = "tap_orbel_demo";
  static constexpr const char* kRunEndpoint = "vantor_http_bi";
  static constexpr const char* kLoginEndpoint = "vantor_http_bi_login";
  static constexpr const char* kAdEndpoint = "vantor_http_bi_ad";

  // `endpoint`: scheme and host ("https://example.org"); the pings go below "/port/".
  Bi(std::string endpoint, std::unique_ptr<eng::HttpClient> http);
  ~Bi();
  Bi(const Bi&) = delete;
  Bi& operator=(const Bi&) = delete;

  // --- the pings (values read from the career, the run data, the run frame, the progress
  // file and the hero's run counters)
  void send_insert(int diff, int64_t hero_id);
  void send_update(int stage);
  void send_login();
  void send_ad(bool is_over);

  // Queues one request; it starts at once when none is in flight.
  void request_fun(const std::string& url);
  // Reports the HTTP client's completions (called every frame).
  void poll();

  // The waiting requests, oldest first; the first one is in flight.
  const std::deque<std::string>& request_list() const { return requestList; }
  // "<endpoint>/port/<name>?k=v&..." with every key and value URL-encoded.
  std::string make_url(const char* endpoint_name, const std::vector<std::pair<std::string, std::string>>& query) const;
  bool enabled() const { return !base_.empty() && http_; }

 private:
  bool consented() const;
  void send(const char* what, const char* endpoint_name, const std::vector<std::pair<std::string, std::string>>& q);
  // Starts the head of the list; a refused head is dropped and the next one tried.
  void start_head();
  void on_completed(const eng::HttpResult& result);

  std::string base_;
  std::unique_ptr<eng::HttpClient> http_;
  std::deque<std::string> requestList;
  // The endpoint name of each waiting request, for the log.
  std::deque<std::string> names_;
};

}  // namespace kel
