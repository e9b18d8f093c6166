// What the combat model and the run frame ask of services that other modules provide (the
// run data, the screen effects, the check point, the bounty rules). Each is a small
// interface with harmless defaults; the service that implements it hands itself to the
// `Services` holder when it starts (`set_data_service_port` and the like), and until then
// the defaults stand in: no upgrade points are kept, the screen is never blinded, there is
// no check point and there are no bounties.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/ecs/component.h"

namespace kel {

// The run-data service (`DataService`).
class DataServicePort {
 public:
  virtual ~DataServicePort() = default;
  // A new play-round id for the next run (a version-4 UUID text).
  virtual void set_play_round_id(const std::string& id) {}
  // The player's level; 0 when the service does not know it (callers then ask the run
  // counters themselves).
  virtual int get_level() const { return 0; }
  // Level-up choices the player may still make.
  virtual void add_upgrade_point(int count) {}
};

// The screen-effect service (`EffectService`).
class EffectServicePort {
 public:
  virtual ~EffectServicePort() = default;
  virtual bool blind_state() const { return false; }
};

// The check point (`CheckPoint`): the saved record of the run between stages.
class CheckPointPort {
 public:
  virtual ~CheckPointPort() = default;
  virtual bool has_data() const = 0;
  // The record (a dictionary with the fields of a check point).
  virtual nlohmann::ordered_json& data() = 0;
  virtual void clear() = 0;
  // Writes the three set-up fields of a fresh run.
  virtual void initial_status(int diff, const std::string& character, bool innerworld) = 0;
};

// The bounty rules (`RewardUtil` and the hero's `C_Reward`).
class BountyPort {
 public:
  virtual ~BountyPort() = default;
  // New offers [mission id, item id] for the stage: the running bounties first.
  virtual nlohmann::ordered_json refresh_reward(int stage_id, eng::EntityId player);
  // Accepts (and charges) a bounty; the item id bound to it.
  virtual std::string accept_reward(eng::EntityId player, int64_t mission_id) { return {}; }
  // Pays the bounties that are due; the settled records.
  virtual nlohmann::ordered_json award_reward(eng::EntityId player);
  // The running bounty records of the player, as the screens read them.
  virtual nlohmann::ordered_json get_round_reward_data(eng::EntityId player);
  // For the check point: each running bounty's raw record with its progress `now`.
  virtual nlohmann::ordered_json reward_raw_data(eng::EntityId player);
  // At resume: rebuilds one bounty from its saved raw record and resumes it.
  virtual void resume_reward(eng::EntityId player, const nlohmann::ordered_json& raw) {}
};

}  // namespace kel
