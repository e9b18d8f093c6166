// What the gamble characters between stages put on the hero: a row of the buff table with
// the hero as its owner and no caster, stacking as any buff does, and its text floating
// above the hero. A row already at its layer cap adds nothing; its text then says so, so
// that a gift that changes nothing does not read as one that does.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/ecs/component.h"
#include "game/tables/row_access.h"

namespace kel {

// The row of a character table (`begger`, `demon`, `wheel`) for a stage: these tables have no
// fallback row, so a stage they do not list has none.
const Row* npc_stage_row(const char* table, int stage);

struct NpcGift {
  std::string buff_id;
  bool capped = false;  // the live buff was full: nothing was added
  std::string text;     // what floated above the hero
};

// The tail of a capped gift's text.
inline constexpr const char* kGiftCappedNote = "（已达上限，无效果）";

// Applies the row (the text is its `desc` followed by `tail`). None, with a log line, when
// the hero or the row is missing: nothing is applied and nothing is shown.
std::optional<NpcGift> give_npc_buff(eng::EntityId hero, const std::string& buff_id, const std::string& tail = {});

// The index drawn by weight from a character row's list with the shared generator; none for
// an empty or mismatched list (logged with the column and the character).
std::optional<std::size_t> draw_npc_index(const std::vector<double>& weights, std::size_t list_size,
                                          const char* who, const char* column);

// The rarity weights of drop group `group` of a character row: `drop_w_list`[group][j] +
// `lucky_w_list`[group][j] x luck (a missing luck entry counts 0); empty when the row has
// no such group.
std::vector<double> npc_rarity_weights(const Row& row, std::size_t group, double luck);

// One trinket copy carrying a counter attribute is used up when the hero's attribute is at
// least 1; true when one was.
bool use_npc_trinket(eng::EntityId hero, const char* attr_name);

}  // namespace kel
