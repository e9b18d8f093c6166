/*
 * Runs GET requests on one libcurl multi handle and percent-encodes text for their URLs. A request
 * adds an easy handle and returns at once; each poll advances the transfers, then retires the
 * finished ones and reports them. The list of easy handles and in_flight_ change together, so the
 * count equals the handles still owned.
 */
#include "engine/io/http_client.h"

#include <curl/curl.h>

#include <vector>

#include "engine/core/log.h"

namespace eng {

namespace {

bool curl_ready() {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

// The answer is not read.
size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

bool acceptable_url(const std::string& url) {
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
  // The bytes are unsigned, so those from 0x80 up pass; as negative chars they would fall under
  // the 0x20 test.
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return false;
  }
  return url.size() <= 8192;
}

}  // namespace

struct CurlHttpClient::State {
  CURLM* multi = nullptr;
  std::vector<CURL*> easy;
};

CurlHttpClient::CurlHttpClient(long timeout_ms) : state_(std::make_unique<State>()), timeout_ms_(timeout_ms) {
  if (!curl_ready()) {
    log_error("http: libcurl did not start; requests are refused");
    return;
  }
  state_->multi = curl_multi_init();
  if (!state_->multi) log_error("http: no multi handle; requests are refused");
}

// Each easy handle leaves the multi handle before it is freed, and the multi handle goes last.
// Unfinished requests get no completion.
CurlHttpClient::~CurlHttpClient() {
  for (CURL* e : state_->easy) {
    if (state_->multi) curl_multi_remove_handle(state_->multi, e);
    curl_easy_cleanup(e);
  }
  if (state_->multi) curl_multi_cleanup(state_->multi);
}

bool CurlHttpClient::request(const std::string& url) {
  if (!state_->multi || !acceptable_url(url)) return false;
  CURL* e = curl_easy_init();
  if (!e) return false;
  bool set = curl_easy_setopt(e, CURLOPT_URL, url.c_str()) == CURLE_OK;
  set = set && curl_easy_setopt(e, CURLOPT_HTTPGET, 1L) == CURLE_OK;
  set = set && curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
  set = set && curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeout_ms_) == CURLE_OK;
  set = set && curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms_) == CURLE_OK;
  // Without a write function libcurl would print the body to standard output.
  set = set && curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, discard) == CURLE_OK;
  // A redirect is thus a completed answer: a 302 arrives with transport_ok true and ok() false.
  set = set && curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
  if (!set || curl_multi_add_handle(state_->multi, e) != CURLM_OK) {
    curl_easy_cleanup(e);
    return false;
  }
  state_->easy.push_back(e);
  ++in_flight_;
  return true;
}

void CurlHttpClient::poll() {
  if (!state_->multi || in_flight_ == 0) return;
  int running = 0;
  curl_multi_perform(state_->multi, &running);
  int left = 0;
  while (CURLMsg* m = curl_multi_info_read(state_->multi, &left)) {
    if (m->msg != CURLMSG_DONE) continue;
    // The message is invalid once its handle is removed, so the handle and result are taken out
    // first.
    CURL* e = m->easy_handle;
    HttpResult r;
    r.transport_ok = m->data.result == CURLE_OK;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &r.status);
    curl_multi_remove_handle(state_->multi, e);
    curl_easy_cleanup(e);
    std::erase(state_->easy, e);
    --in_flight_;
    // The bookkeeping is finished by now, so the callback may start another request. It must not
    // destroy this client, because the loop still uses state_.
    if (on_completed) on_completed(r);
  }
}

std::string url_encode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      // The high half of the byte comes first: 0xC3 gives hex[12] and hex[3], so "%C3", and a
      // space becomes "%20".
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

}  // namespace eng
