/*
 * Serves the characters that gamble with the hero between stages: finds their table row for the
 * stage, turns weight lists into a drawn index, and puts the chosen buff on the hero with its text
 * sent to the event bus. No state is kept between calls; components and tables are looked up anew
 * each time. A missing hero component, row or service ends in an empty result or false.
 */
#include "game/run/npc_gift.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/combat_context.h"
#include "game/core/event_bus.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/player/player_items.h"
#include "game/run/random_util.h"
#include "game/tables/row_access.h"

namespace kel {

const Row* npc_stage_row(const char* table, int stage) {
  Services* s = services_if_any();
  const CfgTable* t = s ? s->setting().table(table) : nullptr;
  return t ? t->row(RowKey(static_cast<int64_t>(stage))) : nullptr;
}

std::optional<NpcGift> give_npc_buff(eng::EntityId hero, const std::string& buff_id, const std::string& tail) {
  C_Buff* store = combat::find<C_Buff>(hero);
  if (!store) return std::nullopt;
  BuffPtr record = C_Buff::make_buff(buff_id);
  if (!record) {
    eng::log_error(eng::cat("character gift: no buff row '", buff_id, "'; nothing is given"));
    return std::nullopt;
  }
  NpcGift gift;
  gift.buff_id = buff_id;
  // Only attribute rows stack by layers; a second blindness lengthens the first.
  if (BuffPtr held = store->find(buff_id); held && held->up_func == "set_attr") {
    // Judged before add_buff, which may change the layer count. A max_layer of 0 means no cap; 5
    // layers of 5 is capped, 4 of 5 is not.
    gift.capped = held->max_layer != 0 && held->layer_count >= held->max_layer;
  }
  record->set_be_atker_id(hero);
  store->add_buff(record);
  gift.text = (record->row() ? text_of(*record->row(), "desc") : std::string()) + tail;
  if (gift.capped) gift.text += kGiftCappedNote;
  if (EventBus* bus = combat::bus()) bus->emit_took_buff(gift.text, 0);
  return gift;
}

std::optional<std::size_t> draw_npc_index(const std::vector<double>& weights, std::size_t list_size, const char* who,
                                          const char* column) {
  // The index is meant for the list the weights run parallel to, so both lengths must match: 4
  // weights for 3 entries could draw index 3, past the end.
  if (weights.empty() || weights.size() != list_size) {
    eng::log_error(eng::cat(who, ": the row's '", column, "' has ", weights.size(), " weights for ", list_size,
                            " entries; nothing is drawn"));
    return std::nullopt;
  }
  return RandomUtil::random_w_list(weights);
}

std::vector<double> npc_rarity_weights(const Row& row, std::size_t group, double luck) {
  std::vector<double> out;
  const Row* rarities = cell_of(row, "drop_w_list");
  const Row* lucks = cell_of(row, "lucky_w_list");
  if (!rarities || !rarities->is_array() || group >= rarities->size() || !(*rarities)[group].is_array()) return out;
  const Row& base = (*rarities)[group];
  const Row* extra = lucks && lucks->is_array() && group < lucks->size() ? &(*lucks)[group] : nullptr;
  for (std::size_t j = 0; j < base.size(); ++j) {
    // With a base weight of 10, a luck weight of 0.5 and luck 20, the entry weighs 10 + 0.5 x 20 =
    // 20.
    const double lw = extra && extra->is_array() && j < extra->size() ? as_real((*extra)[j]) : 0.0;
    out.push_back(as_real(base[j]) + lw * luck);
  }
  return out;
}

bool use_npc_trinket(eng::EntityId hero, const char* attr_name) {
  C_RoleAttr* attr = combat::find<C_RoleAttr>(hero);
  if (!attr || attr->get_attr(attr_name) < 1) return false;
  player_items().find_and_drop(hero, attr_name);
  return true;
}

}  // namespace kel
