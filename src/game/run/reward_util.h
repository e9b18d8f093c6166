// The bounty rules of a run: the gambler's three offers of a stage, accepting one (its cost
// charged, its prize drawn), paying the bounties that are due, the won items waiting for the
// stage-end box, and whether the gambler comes. Static operations on the hero's components,
// looked up by entity id; the records themselves live in the hero's `C_Reward`.
//
// Rows that cannot work are never offered nor accepted, each said once in the log: a
// condition without a rule ("kill_elite"), a handicap naming no buff row, an item bounty
// whose drop id holds no item. Nothing is charged for them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/ecs/component.h"
#include "game/combat/c_reward.h"
#include "game/combat/run_frame_ports.h"

namespace kel {

struct RewardCfg;

class RewardUtil {
 public:
  RewardUtil() = delete;

  // The offers of a stage: one accepted task per running bounty, then new draws up to three.
  static std::vector<BountyOffer> refresh_reward(int stage, eng::EntityId id);
  // The running bounties (none without a hero).
  static std::vector<RewardData> get_round_reward_data(eng::EntityId id);
  // Charges and opens a bounty: its prize ("" for gold), or none when refused (no such row,
  // a row that cannot work, the gold short), with nothing charged.
  static std::optional<std::string> accept_reward(eng::EntityId id, int64_t mission_id);
  // Pays what is due at the current stage id; the records that ended, in list order.
  static std::vector<RewardData> award_reward(eng::EntityId id);
  static std::vector<std::string> get_monster_buffs(eng::EntityId id);
  static std::vector<std::string> get_reward_box(eng::EntityId id);
  static void reset_reward_box(eng::EntityId id);
  // Whether the gambler comes at this settlement: open at the stage and difficulty, then
  // forced by a gambler gate, else a whole draw 0..100 below 30 + `npc_reward`.
  static bool is_gamble(eng::EntityId id);
  // The extra copies of a won item: the sum of the hero's "reward_box_add" buffs.
  static int handle_reward_box_add(eng::EntityId id);
  // Why a row cannot be offered, or none.
  static std::optional<std::string> row_problem(const RewardCfg& row);
};

// The rules as the run frame reaches them.
class RewardRules final : public BountyPort {
 public:
  std::vector<BountyOffer> refresh_reward(int stage_id, eng::EntityId player) override;
  std::optional<std::string> accept_reward(eng::EntityId player, int64_t mission_id) override;
  std::vector<RewardData> award_reward(eng::EntityId player) override;
  std::vector<RewardData> get_round_reward_data(eng::EntityId player) override;
  nlohmann::ordered_json reward_raw_data(eng::EntityId player) override;
  void resume_reward(eng::EntityId player, const nlohmann::ordered_json& raw) override;
  std::vector<std::string> get_e_buffs(eng::EntityId player) override;
  std::vector<std::string> get_reward_box(eng::EntityId player) override;
  void reset_reward_box(eng::EntityId player) override;
};

}  // namespace kel
