/*
 * Keeps three fixed rows of labels in step with the challenge service by polling it, with no
 * signal involved. The constructor builds the labels once, and afterwards only their texts change.
 * _process adds up frame time and calls refresh, which fetches the records and passes each one
 * through title_of, desc_of and progress_of. Missing services lead to blank rows.
 */
#include "game/ui/reward_main_label.h"

#include <string>

#include "engine/core/log.h"
#include "engine/ui/control.h"
#include "game/combat/c_reward.h"
#include "game/combat/challenge_service.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/view/game_theme.h"

namespace kel {

const char* RewardMainLabel::desc_of(std::string_view data_type) {
  static constexpr std::pair<const char*, const char*> kDesc[] = {
      {"pass_stage", "顺利通关"},       {"kill_normal", "击杀敌人"},       {"refresh_shop", "商店刷新"},
      {"less_hurt_count", "避免受伤"},  {"range_kill_normal", "远程击杀"}, {"melee_kill_normal", "近战击杀"},
      {"poison_kill_normal", "毒击杀"}, {"begger_award", "乞丐奖励"},      {"demon_award", "恶魔奖励"},
      {"wheel_award", "轮盘奖励"},
  };
  for (const auto& [k, v] : kDesc) {
    if (data_type == k) return v;
  }
  return "";
}

const char* RewardMainLabel::title_of(int rarity) {
  switch (rarity) {
    case 2: return "·白银挑战";
    case 3: return "·黄金挑战";
    default: return "·青铜挑战";
  }
}

// Only pass_stage is worked out here; other conditions carry their own counters. Its progress is
// the stages passed since r.from: with from 3, need 8 and passed_stage 5, the row reads 2 / 5.
// When the reward table has the mission, its condition_v replaces the 5 as target.
std::pair<int, int> RewardMainLabel::progress_of(const RewardData& r, int passed_stage) {
  if (r.condition != RewardCondition::pass_stage) return {r.now, r.need};
  Services* s = services_if_any();
  const RewardCfg* row = s ? s->setting().rewards.find(RowKey(r.mission_id)) : nullptr;
  return {passed_stage - r.from, row ? static_cast<int>(row->condition_v) : r.need - r.from};
}

RewardMainLabel::RewardMainLabel() : eng::Control("RewardMainLabel") {
  ensure_game_theme();
  set_mouse_filter(eng::MouseFilter::ignore);
  set_size({520, 190});
  for (int i = 0; i < 3; ++i) {
    const double y = 62.0 * i;
    Row& row = rows_[i];
    row.name = make_child<KindLabel>("LabelName" + std::to_string(i + 1), "GateLabel");
    row.name->set_rect({{0, y}, {180, 56}});
    row.mission = make_child<KindLabel>("LabelMission" + std::to_string(i + 1), "GateLabel");
    row.mission->set_rect({{180, y}, {160, 56}});
    row.progress = make_child<KindLabel>("LabelProgress" + std::to_string(i + 1), "GoldLabel");
    row.progress->set_rect({{340, y}, {180, 56}});
  }
  set_process(true);
}

void RewardMainLabel::_process(double delta) {
  sum_ += eng::to_nanos(delta);
  // The comparison is strict and the remainder is dropped: frames of 0.7 s refresh on the third,
  // at 2.1 s, and counting starts again from 0.
  if (sum_ <= kInterval) return;
  sum_ = 0;
  refresh();
}

void RewardMainLabel::refresh() {
  Services* s = services_if_any();
  ChallengeService* c = s ? s->challenge_if_any() : nullptr;
  const std::vector<RewardData> records = c ? c->get_reward_data() : std::vector<RewardData>{};
  const int passed = c ? c->get_passed_stage_id() : 0;
  for (size_t i = 0; i < rows_.size(); ++i) {
    Row& row = rows_[i];
    // Rows without a record are blanked so that an ended bounty's text does not linger. Records
    // past the third are not shown.
    if (i >= records.size()) {
      row.name->set_text("");
      row.mission->set_text("");
      row.progress->set_text("");
      continue;
    }
    const RewardData& r = records[i];
    // s needs no check here: records can only be filled when the services exist.
    const RewardCfg* cfg = s->setting().rewards.find(RowKey(r.mission_id));
    const auto [now, target] = progress_of(r, passed);
    // A mission without a table row counts as rarity 1 and gets the bronze title.
    row.name->set_text(title_of(cfg ? cfg->rarity : 1));
    row.mission->set_text(desc_of(r.data_type()));
    row.progress->set_text(eng::cat("(", now, " / ", target, ")"));
  }
}

}  // namespace kel
