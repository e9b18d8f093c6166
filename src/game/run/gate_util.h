// Gates: after every settlement the room offers three; the one the hero walks through sets
// the next stage's modifiers and stays the current gate (`gate_id` of the run counters)
// until the next is entered, so the stage and its settlement belong to it. A gate row's
// kind says whom its buffs reach: "f" the hero from entering until its settlement, "t"
// every monster made while it is current, "r" one firing at its settlement. Before the first
// gate (`gate_id` 0) every rule here gives nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/ecs/component.h"
#include "game/tables/cfg_table.h"

namespace kel {

class GateUtil {
 public:
  GateUtil() = delete;

  // Three distinct gates for the next stage, drawn from the `random_rule` row of the stage
  // with the hero's luck, also kept as `next_gate_list`.
  static std::vector<int64_t> gate_list(eng::EntityId id);
  // `count` gates of a row, each drawn by weight and then taken out of the pool with its
  // weight (fewer when the pool has fewer).
  static std::vector<int64_t> rand_gate_list(eng::EntityId id, int stage, const Row& row, int count);
  static std::optional<RowKey> get_cfg_id(int stage, const CfgTable& table);

  // The hero walked through a gate: it becomes current, its "f" buffs go on the hero, one of
  // its discounts is drawn for the shop, and the door sounds.
  static void enter_gate_id(eng::EntityId id, int64_t gate_id);
  // The end of its settlement: one application of each "f" buff comes off (a buff already
  // gone is skipped). The gate stays current.
  static void leave_gate(eng::EntityId id);
  // The gate's settlement: its "r" buffs fire once on the hero, then the hero's own
  // "end_stage" buffs.
  static void gate_end(eng::EntityId id);
  // The gate's own box: none without a gate or a drop id; else a drawn count of items.
  static std::optional<std::vector<std::string>> gate_stage_end_box(eng::EntityId id);

  // The current gate's row, or null.
  static const Row* current_gate(eng::EntityId id);
  static std::vector<std::string> get_monster_buffs(eng::EntityId id);
  static std::vector<std::string> get_gate_end_buffs(eng::EntityId id);
  // "" without a gate or a forced character.
  static std::string get_gate_npc(eng::EntityId id);
  static double get_gate_lucky(eng::EntityId id);
};

}  // namespace kel
