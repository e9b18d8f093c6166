// How a run moves from one stage to the next: the stage pass (the timer ran out or the
// final boss fell), the stage-end pipeline of a settlement and the stage entry after a gate;
// the getters of the run counters that every rule reads (above all the stage id), the sweep
// of the effect layers, and the hero's snapshot that a check point keeps.
//
// Static operations on the hero's components, looked up by entity id on every call; a hero
// that is gone reads as an empty run and changes nothing. Services above the rules (the
// run data, the bounties, the career save) are reached through the run frame's ports.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/ecs/component.h"

namespace kel {

// What one settlement produced. The battle scene drops one box for each non-empty list
// (gate, normal, elite, bounty, in that order), shows the characters whose flag is set and
// saves the flags in the check point.
struct StageEndResult {
  std::vector<int64_t> gate_list;     // the three gates of the next stage, in draw order
  std::vector<std::string> normalbox;  // kill drops of the normal kills since the last settlement
  std::vector<std::string> elitebox;
  // The entered gate's own box; none without a gate or when the gate has no drop.
  std::optional<std::vector<std::string>> gatebox;
  std::vector<std::string> rewardbox;       // the bounty box as it stood at the settlement
  std::vector<std::string> gate_end_buffs;  // the gate's buffs that fired at the settlement
  bool is_shop = true;                      // the armoury trader opens after every stage
  bool is_gamble = false;
  bool is_begger = false;
  bool is_demon = false;
  bool is_wheel = false;
};

class RoundDataUtil {
 public:
  RoundDataUtil() = delete;

  // --- the three moments of a stage
  // Battle off, one stage more, the run over at the last one (the career saved at once),
  // hit points refilled, the free shop refreshes of the settlement, the effect layers
  // swept, the demon's offers forgotten, the stage ping.
  static void stage_pass(eng::EntityId id);
  // The settlement's pipeline, steps in their fixed order (round_data_util.cpp).
  static StageEndResult pass_stage_end(eng::EntityId id);
  // Battle on, the hero's "start_stage" buffs fire, the stage's money mark, an empty
  // bounty box. A new run's first stage has no entry.
  static void next_stage_enter(eng::EntityId id);

  // --- run counters
  // `passed_stage`: 0 during the first stage, n from the pass of stage n on.
  static int get_stage_id(eng::EntityId id);
  static double get_shop_discount(eng::EntityId id);
  static int get_begger_count(eng::EntityId id);
  static double get_begger_lucky(eng::EntityId id);
  // The hero's live run-counter map itself (null without a hero).
  static nlohmann::ordered_json* get_round_data_struct(eng::EntityId id);
  static void choose_difficulty(eng::EntityId id, int v);
  static void choose_chapter(eng::EntityId id, int v);
  static void reset_refresh_count(eng::EntityId id);
  static void cost_refresh_count(eng::EntityId id);
  // Heals by the maximum as read (hp_add caps it; a full hero only counts the healing).
  static void reset_hp(eng::EntityId id);
  // The floor of the `money_add` attribute as gold (a negative one takes gold).
  static void end_add_money(eng::EntityId id);
  static void set_kill_data(eng::EntityId id);
  static void set_now_stage_add_money(eng::EntityId id);
  static void set_enter_stage_money(eng::EntityId id);

  // --- the layers
  // Ends what lies on the effect layer, then on the under-effect layer.
  static void clear_effect();
  // The same for the follower layer (a run reset only).
  static void clear_baby();

  // --- who opens at a settlement (each drawn with the global generator)
  static bool is_gamble(eng::EntityId id);
  static bool is_begger(eng::EntityId id);
  static bool is_demon(eng::EntityId id);
  static bool is_wheel(eng::EntityId id);

  // --- the hero's snapshot for a check point
  static nlohmann::ordered_json attr_to_dic(eng::EntityId id);
  static void dic_to_attr(eng::EntityId id, const nlohmann::ordered_json& saved);
  static nlohmann::ordered_json buff_to_dic(eng::EntityId id);
  static void dic_to_buff(eng::EntityId id, const nlohmann::ordered_json& saved);
  // What the check point keeps as `round_data`: the snapshot refreshed in the live counters
  // (`buff_data_list`, `attr_rec`), then a deep copy of them with no free shop refreshes
  // (those are not carried over a save). Later play changes nothing in the copy.
  static nlohmann::ordered_json check_point_round_data(eng::EntityId id);
};

}  // namespace kel
