// The hero's running bounties: each accepted bounty is a `RewardData` record in `C_Reward`,
// which follows the run counters and the hub's signals to keep each record's progress,
// judges completion at a payout, and takes a settled or expired record away together with
// its handicaps. Drawing offers, charging and paying are the bounty rules above the combat
// model (run/reward_util); they hand this component the row, the drawn item and whether the
// bounty comes without handicaps.
//
// A record holds typed fields; its dictionary form (`to_dic`, 13 keys) is what the check
// point stores, with the live progress in `now`, and `from_dic` builds the record again.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/signal.h"
#include "engine/ecs/component.h"

namespace kel {

struct RewardCfg;

// The bounty conditions that have a rule. "kill_elite" is none of them: such a row is
// never offered nor accepted.
enum class RewardCondition : std::uint8_t {
  pass_stage,
  kill_normal,
  range_kill_normal,
  melee_kill_normal,
  poison_kill_normal,
  refresh_shop,
  less_hurt_count,
  begger_award,
  demon_award,
  wheel_award,
};
inline constexpr int kRewardConditionCount = 10;

std::optional<RewardCondition> reward_condition_of(std::string_view name);
const char* reward_condition_name(RewardCondition c);
// The run counter a condition counts from ("passed_stage" for "pass_stage").
const char* reward_counter_of(RewardCondition c);
// Whether a condition is judged the moment it is met (between stages too).
bool reward_announces(RewardCondition c);

struct RewardData {
  std::int64_t reward_id = 0;
  int from = 0;       // the counter (or the stage id) at acceptance
  int need = 0;       // the target; for "pass_stage" the stage id plus the stages to pass
  int now = 0;        // progress so far
  int res_stage = 0;  // the deadline: the stage id at acceptance plus the row's stages
  RewardCondition condition = RewardCondition::pass_stage;
  std::vector<std::string> buffs_t{};  // the monsters' handicaps (empty when accepted without)
  std::vector<std::string> buffs_f{};  // the hero's handicaps (likewise)
  std::int64_t money_add = 0;
  std::int64_t cost = 0;
  std::int64_t mission_id = 0;
  std::string award_type{};  // "money" or "item"
  std::string item{};        // the prize of an item bounty, drawn at acceptance
  int status = 0;            // 0 open (failed when its deadline came), 1 complete

  std::string_view data_type() const { return reward_condition_name(condition); }
  bool pays_item() const { return award_type == "item"; }
  // The 13-key dictionary acceptance builds, with the live progress.
  nlohmann::ordered_json to_dic() const;
  // None for a dictionary whose condition has no rule (logged by the caller).
  static std::optional<RewardData> from_dic(const nlohmann::ordered_json& d);
};

class C_Reward final : public eng::Component {
 public:
  static constexpr std::string_view COMPONENT_TYPE = "C_Reward";

  // Connected to the hub's six progress signals at once.
  C_Reward();
  ~C_Reward() override;
  std::string_view type_key() const override { return COMPONENT_TYPE; }

  std::vector<RewardData> reward_list;  // the open bounties, in order of acceptance
  eng::EntityId node_entity_id = eng::kNoEntity;
  std::vector<std::string> reward_box;  // items won and not yet dropped

  void set_entity_id(eng::EntityId id) { node_entity_id = id; }

  // Opens a bounty of this row at this stage id with its drawn prize ("" for gold). Without
  // handicaps both lists stay empty for the record's whole life. The hero's handicaps go on
  // at once. False, and nothing done, for a row whose condition has no rule.
  bool add_reward(const RewardCfg& row, int stage_id, std::string item, bool without_handicaps);
  // Brings "pass_stage" progress up to date and marks every met record complete.
  std::vector<RewardData>& get_reward_status(int stage_id);
  // Removes every complete or expired record: its hero handicaps go, its monster handicaps
  // pass to the hero while `reward_buff_trans` is set, and the hero's "end_reward" buffs
  // fire once per removed record.
  void del_reward(int stage_id);
  // The monster handicaps of every record, in order, repeats kept.
  std::vector<std::string> get_e_buffs() const;
  // A record from its saved dictionary, appended, its hero handicaps applied again; false
  // (nothing appended) for a dictionary without a rule.
  bool resume_reward(const nlohmann::ordered_json& saved);
  void disconnect_signal();

  // Whether a record's condition is met at this stage id.
  static bool is_met(const RewardData& r, int stage_id);

  // --- progress
  void _on_kill_normal_changed(int total);
  void _on_hurt_count_changed(int total);
  void _on_refresh_shop_changed();
  void _on_begger_award_changed(int total);
  void _on_demon_award_changed();
  void _on_wheel_award_changed(int total);

  // The live buff id a handicap row applies under: its row's `buff_id`, except that a
  // start-of-stage cut lives under its own key, so that two cuts sharing an id each keep
  // their own arguments.
  static std::string handicap_live_id(std::string_view row_id);
  // One application of a handicap row on the hero (owner the hero, no caster); false when
  // the row is missing (logged).
  static bool apply_handicap(eng::EntityId hero, std::string_view row_id);

 private:
  int counter(std::string_view key) const;
  // Sets `now` of every record of the condition from its counter; announces a met one.
  void recount(RewardCondition c, std::optional<int> total);

  std::vector<eng::ScopedConnection> conns_;
};

}  // namespace kel
