// HTTP GET requests that never block the game: libcurl's multi interface, driven by `poll`
// from the main loop (no threads of ours). A completion is reported from `poll` through
// `on_completed`, whatever its outcome; the answer's body is not kept. Every request has a
// time limit, so a dead server ends in a completion with an error rather than a wait that
// never ends.
//
// URLs are never logged here: they may carry identifiers.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

struct HttpResult {
  bool transport_ok = false;  // the request reached a server and got an answer
  long status = 0;            // the HTTP status of the answer, 0 without one
  bool ok() const { return transport_ok && status >= 200 && status < 300; }
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // Starts a GET. False when the client refuses to start it: then no completion follows.
  virtual bool request(const std::string& url) = 0;
  // Reports the completions that happened since the last call.
  virtual void poll() = 0;
  // Requests started and not yet completed.
  virtual int in_flight() const = 0;
  std::function<void(const HttpResult&)> on_completed;
};

class CurlHttpClient final : public HttpClient {
 public:
  static constexpr long kDefaultTimeoutMs = 10000;
  explicit CurlHttpClient(long timeout_ms = kDefaultTimeoutMs);
  ~CurlHttpClient() override;
  // Refuses anything but an http:// or https:// URL without blanks or control bytes.
  bool request(const std::string& url) override;
  void poll() override;
  int in_flight() const override { return in_flight_; }

 private:
  struct State;
  std::unique_ptr<State> state_;
  long timeout_ms_;
  int in_flight_ = 0;
};

// Percent-encodes every byte but the unreserved ones (letters, digits, "-", ".", "_", "~"),
// so that a value cannot end its query field or the URL.
std::string url_encode(std::string_view text);

}  // namespace eng
