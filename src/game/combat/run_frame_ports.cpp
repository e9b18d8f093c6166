/*
 * Holds the default bodies of the ports and the link from CheckPointPort to the core's check
 * point. Apart from the silent analytics pings, a default warns through `standing_in` and returns
 * an empty or neutral value, so the run frame can call a port that no provider has overridden. The
 * check point has no such defaults here: `link_check_point` wraps a real one, and calls pass
 * straight through to it.
 */
#include "game/combat/run_frame_ports.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/core/services.h"
#include "game/core/setting.h"

namespace kel {

namespace {

// Once per missing service and process: the stand-ins are asked every frame in places.
void standing_in(bool& said, const char* what) {
  if (said) return;
  said = true;
  eng::log_warning(eng::cat("no ", what, " service is wired; its stand-in answers with nothing"));
}

// One flag serves a whole service, not one method: once `get_level` has warned, `wear_item` stays
// quiet.
bool g_run_data_said = false;
bool g_bounty_said = false;
bool g_career_said = false;

}  // namespace

void RunDataPort::set_play_round_id(const std::string&) { standing_in(g_run_data_said, "run data"); }
int RunDataPort::get_level() const {
  standing_in(g_run_data_said, "run data");
  return 0;
}
int RunDataPort::wear_item(const std::string&) {
  standing_in(g_run_data_said, "run data");
  return -1;
}

void RunDataPort::notify_gold_changed() { standing_in(g_run_data_said, "run data"); }
void RunDataPort::drop_gold_show(double, eng::Vec2) { standing_in(g_run_data_said, "run data"); }
void RunDataPort::handle_box_open(const std::vector<std::string>&) { standing_in(g_run_data_said, "run data"); }
void RunDataPort::handle_box_count_opened(int, int) { standing_in(g_run_data_said, "run data"); }
void RunDataPort::add_gold(double) { standing_in(g_run_data_said, "run data"); }
std::vector<std::string> RunDataPort::exclude_item_ids() const {
  standing_in(g_run_data_said, "run data");
  return {};
}
void RunDataPort::clear_demon_items() { standing_in(g_run_data_said, "run data"); }
void RunDataPort::recycle_item(const std::string&) { standing_in(g_run_data_said, "run data"); }
void RunDataPort::begger_item_buff() {
  // It has its own flag, so the missing beggar rules are still reported after the run data warning
  // was spent.
  static bool said = false;
  standing_in(said, "beggar rules");
}

void RunRecordPort::game_over_save_data(eng::EntityId) { standing_in(g_career_said, "career save"); }
// Developer builds send no pings; without an analytics service there is nothing to queue.
void RunRecordPort::send_update(int) {}
void RunRecordPort::send_insert(int, int64_t) {}

std::vector<BountyOffer> BountyPort::refresh_reward(int, eng::EntityId) {
  standing_in(g_bounty_said, "bounty");
  return {};
}
std::optional<std::string> BountyPort::accept_reward(eng::EntityId, int64_t) {
  standing_in(g_bounty_said, "bounty");
  // None reads as a refusal with nothing charged; an empty string would instead mean an accepted
  // gold bounty.
  return std::nullopt;
}
std::vector<RewardData> BountyPort::award_reward(eng::EntityId) {
  standing_in(g_bounty_said, "bounty");
  return {};
}
std::vector<RewardData> BountyPort::get_round_reward_data(eng::EntityId) {
  standing_in(g_bounty_said, "bounty");
  return {};
}
nlohmann::ordered_json BountyPort::reward_raw_data(eng::EntityId) {
  standing_in(g_bounty_said, "bounty");
  // An explicit empty array, because a default-constructed JSON value is null and would be written
  // as `null` instead of `[]`.
  return nlohmann::ordered_json::array();
}
void BountyPort::resume_reward(eng::EntityId, const nlohmann::ordered_json&) { standing_in(g_bounty_said, "bounty"); }
std::vector<std::string> BountyPort::get_e_buffs(eng::EntityId) {
  standing_in(g_bounty_said, "bounty");
  return {};
}
std::vector<std::string> BountyPort::get_reward_box(eng::EntityId) {
  standing_in(g_bounty_said, "bounty");
  return {};
}
void BountyPort::reset_reward_box(eng::EntityId) { standing_in(g_bounty_said, "bounty"); }

namespace {

// Forwards to a check point it does not own: it keeps a reference, so the CheckPoint must outlive
// the link.
class CheckPointLink final : public CheckPointPort {
 public:
  explicit CheckPointLink(CheckPoint& cp) : cp_(cp) {}
  bool has_data() const override { return cp_.has_data(); }
  // Hands out a reference, not a copy, so what a caller writes through it is not lost.
  nlohmann::ordered_json& data() override { return cp_.data(); }
  void clear() override { cp_.clear(); }
  void initial_status(int diff, const std::string& character, bool innerworld) override {
    cp_.initial_status(diff, character, innerworld);
  }
  bool save() override { return cp_.save(false); }
  std::optional<std::string> resume_problem() override {
    Services* s = services_if_any();
    // The check needs the settings, which live in the services. Without services it answers with
    // the text for "no save to continue", so the caller sees a refusal, not a null access.
    if (!s) return std::string("没有可以继续的存档");
    return cp_.resume_problem(s->setting());
  }
  void set_drop_boxes(CheckPoint::DropBoxSource source) override { cp_.set_drop_boxes(std::move(source)); }
  void set_met_monsters(CheckPoint::MetMonsterSource source) override { cp_.set_met_monsters(std::move(source)); }
  std::vector<SavedBox> saved_boxes() const override { return cp_.saved_boxes(); }

 private:
  CheckPoint& cp_;
};

}  // namespace

// The caller owns the returned link only; destroying it leaves the check point itself alone.
std::unique_ptr<CheckPointPort> link_check_point(CheckPoint& check_point) {
  return std::make_unique<CheckPointLink>(check_point);
}

}  // namespace kel
