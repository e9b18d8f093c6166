/*
 * Turns game state into analytics URLs and works them off through a queue. The send_ methods
 * collect the values, send checks configuration and consent and records the endpoint name, and
 * request_fun appends the URL and starts it when the queue was empty. Completions come in through
 * poll, after which on_completed removes the head and starts the next one, so the queue stalls
 * unless poll keeps being called. requestList and names_ run in parallel and have to be pushed and
 * popped together.
 */
#include "game/services/bi.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/ecs/entity_registry.h"
#include "engine/io/http_client.h"
#include "game/combat/c_round_data.h"
#include "game/combat/challenge_service.h"
#include "game/core/gd.h"
#include "game/core/privacy_consent.h"
#include "game/core/progressive_saver.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/services/data_service.h"
#include "game/tables/row_access.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

std::string install_id() {
  Gd* g = gd_if_any();
  return g ? g->saver.local_storage().uuid : std::string();
}

std::string os_name() {
  Services* s = services_if_any();
  DataService* d = s ? s->data_service_if_any() : nullptr;
  return d ? d->platform : std::string();
}

std::string play_round() {
  Services* s = services_if_any();
  DataService* d = s ? s->data_service_if_any() : nullptr;
  return d ? d->play_round : std::string();
}

}  // namespace

Bi::Bi(std::string endpoint, std::unique_ptr<eng::HttpClient> http) : http_(std::move(http)) {
  while (!endpoint.empty() && endpoint.back() == '/') endpoint.pop_back();
  // Trailing slashes are gone by now, so an endpoint given with or without them yields the same
  // base. An empty endpoint leaves base_ empty, which is what enabled() tests.
  if (!endpoint.empty()) base_ = endpoint + "/port/";
  if (http_) http_->on_completed = [this](const eng::HttpResult& r) { on_completed(r); };
  if (!enabled()) eng::log_info("analytics: no endpoint configured; no pings are sent");
}

Bi::~Bi() {
  // The callback holds a raw this, so it is taken off before the members go.
  if (http_) http_->on_completed = nullptr;
}

std::string Bi::make_url(const char* endpoint_name, const std::vector<std::pair<std::string, std::string>>& query) const {
  std::string url = base_ + endpoint_name;
  char sep = '?';
  for (const auto& [k, v] : query) {
    url += sep;
    url += eng::url_encode(k) + "=" + eng::url_encode(v);
    sep = '&';
  }
  return url;
}

bool Bi::consented() const {
  Services* s = services_if_any();
  return s && s->privacy_consent().agreed();
}

void Bi::send(const char* what, const char* endpoint_name, const std::vector<std::pair<std::string, std::string>>& q) {
  if (!enabled()) return;
  if (!consented()) {
    eng::log_info(eng::cat("analytics: ", what, " not sent (no privacy consent)"));
    return;
  }
  // The name goes in before request_fun, which would otherwise pad names_ with "?" and leave the
  // two lists one entry apart.
  names_.emplace_back(endpoint_name);
  eng::log_info(eng::cat("analytics: ", what, " queued for ", endpoint_name));
  request_fun(make_url(endpoint_name, q));
}

void Bi::send_insert(int diff, int64_t hero_id) {
  send("send_insert", kRunEndpoint,
       {{"diffc", std::to_string(diff)},
        {"hero", std::to_string(hero_id)},
        {"platform", os_name()},
        {"uuid", install_id()},
        {"play_round", play_round()},
        {"proj", proj},
        {"type", "insert"}});
}

void Bi::send_update(int stage) {
  send("send_update", kRunEndpoint,
       {{"play_round", play_round()}, {"uuid", install_id()}, {"type", "update"}, {"stage", std::to_string(stage)}});
}

void Bi::send_login() {
  Services* s = services_if_any();
  send("send_login", kLoginEndpoint,
       {{"uuid", install_id()}, {"proj", proj}, {"openid", s ? s->progressive_saver().openid() : std::string()}});
}

void Bi::send_ad(bool is_over) {
  Services* s = services_if_any();
  ChallengeService* frame = s ? s->challenge_if_any() : nullptr;
  // These defaults go out when no run is open: stage "0" with an empty hero and difficulty.
  std::string stage = "0", hero, diff;
  if (frame) {
    const Json& st = frame->initial_status();
    diff = std::to_string(int_of(st, "diff", 1));
    const CharacterCfg* row = s->setting().characters.find(text_of(st, "character", "1001"));
    hero = row ? std::to_string(row->character_id) : std::string();
    if (C_RoundData* rd = s->entities().get<C_RoundData>(frame->p_entity_id)) {
      stage = std::to_string(static_cast<int64_t>(rd->get_number("passed_stage")));
    }
  }
  send("send_ad", kAdEndpoint,
       {{"play_round", play_round()},
        {"uuid", install_id()},
        {"stage", stage},
        {"is_over", is_over ? "1" : "0"},
        {"proj", proj},
        {"hero", hero},
        {"platform", os_name()},
        {"diffc", diff}});
}

void Bi::request_fun(const std::string& url) {
  requestList.push_back(url);
  if (names_.size() < requestList.size()) names_.emplace_back("?");
  // A size of 1 means the list was empty before this push, so nothing is in flight; otherwise
  // on_completed gets to it in turn.
  if (requestList.size() == 1) start_head();
}

void Bi::start_head() {
  while (!requestList.empty()) {
    // An accepted request stays at the head until on_completed removes it; that is how request_fun
    // can tell that one is in flight.
    if (http_ && http_->request(requestList.front())) return;
    eng::log_error(eng::cat("analytics: the HTTP client refused a ping to ", names_.front(),
                            "; it is dropped and the next one goes"));
    requestList.pop_front();
    names_.pop_front();
  }
}

void Bi::on_completed(const eng::HttpResult& result) {
  if (requestList.empty()) return;
  if (!result.ok()) {
    eng::log_warning(eng::cat("analytics: a ping to ", names_.front(), " failed (status ", result.status, ")"));
  }
  // The finished head leaves before start_head runs, or the same URL would be requested again.
  requestList.pop_front();
  names_.pop_front();
  start_head();
}

void Bi::poll() {
  if (http_) http_->poll();
}

}  // namespace kel
