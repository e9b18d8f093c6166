#include "game/combat/run_frame_ports.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace kel {

namespace {

// Once per missing service and process: the stand-ins are asked every frame in places.
void standing_in(bool& said, const char* what) {
  if (said) return;
  said = true;
  eng::log_warning(eng::cat("no ", what, " service is wired; its stand-in answers with nothing"));
}

bool g_run_data_said = false;
bool g_bounty_said = false;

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

std::vector<BountyOffer> BountyPort::refresh_reward(int, eng::EntityId) {
  standing_in(g_bounty_said, "bounty");
  return {};
}
std::string BountyPort::accept_reward(eng::EntityId, int64_t) {
  standing_in(g_bounty_said, "bounty");
  return {};
}
nlohmann::ordered_json BountyPort::award_reward(eng::EntityId) {
  standing_in(g_bounty_said, "bounty");
  return nlohmann::ordered_json::array();
}
nlohmann::ordered_json BountyPort::get_round_reward_data(eng::EntityId) {
  standing_in(g_bounty_said, "bounty");
  return nlohmann::ordered_json::array();
}
nlohmann::ordered_json BountyPort::reward_raw_data(eng::EntityId) {
  standing_in(g_bounty_said, "bounty");
  return nlohmann::ordered_json::array();
}
void BountyPort::resume_reward(eng::EntityId, const nlohmann::ordered_json&) { standing_in(g_bounty_said, "bounty"); }

}  // namespace kel
