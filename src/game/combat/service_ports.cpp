/*
 * Answers these bounty requests with an empty JSON array, never null, so a caller can loop over
 * the result or store it as a list.
 */
#include "game/combat/service_ports.h"

#include <nlohmann/json.hpp>

namespace kel {

nlohmann::ordered_json BountyPort::refresh_reward(int, eng::EntityId) { return nlohmann::ordered_json::array(); }
nlohmann::ordered_json BountyPort::award_reward(eng::EntityId) { return nlohmann::ordered_json::array(); }
nlohmann::ordered_json BountyPort::get_round_reward_data(eng::EntityId) { return nlohmann::ordered_json::array(); }
nlohmann::ordered_json BountyPort::reward_raw_data(eng::EntityId) { return nlohmann::ordered_json::array(); }

}  // namespace kel
