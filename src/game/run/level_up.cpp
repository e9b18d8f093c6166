/*
 * Draws the attribute choices of a level-up, applies the chosen one and builds its card.
 * lv_up_list works on filtered lists of its own and returns only ids; lv_up_add_attr later looks
 * such an id up in choose_attr again, so nothing has to be kept between the two. The hero's
 * attributes feed the draw twice, as luck on the weights and as a limit on the rarities.
 */
#include "game/run/level_up.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/combat_context.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/run/random_util.h"
#include "game/tables/row_access.h"
#include "game/view/attr_display.h"

namespace kel {

using Json = nlohmann::ordered_json;

std::vector<std::string> lv_up_list(int level, eng::EntityId player, int count) {
  std::vector<std::string> out;
  Services* s = services_if_any();
  C_RoleAttr* attr = combat::find<C_RoleAttr>(player);
  if (!s || !attr) return out;
  Setting& setting = s->setting();
  const Row* row = setting.level_pool.row(RowKey(level));
  if (!row && setting.level_pool.size() > 0) {
    // Beyond the table the last row holds. Points granted by buffs on top of the levels
    // gained can push the draw level below the first row: that is the weakest row, not
    // the strongest.
    const Row& first = *setting.level_pool.data.at_index(0).second;
    // With rows from level 2 to 50, level 1 takes the row of 2 and level 60 the row of 50.
    row = level < int_of(first, "level", 1)
              ? &first
              : setting.level_pool.data.at_index(setting.level_pool.size() - 1).second.get();
  }
  if (!row) return out;
  const std::vector<double> w = reals_of(*row, "w_list");
  const std::vector<double> lw = reals_of(*row, "lucky_w_list");
  const double luck = std::max(0.0, attr->get_attr(Attr::lucky));
  // The attribute says how many rarities are open: at 2, a row with four weights can give only
  // rarities 1 and 2. A negative value is raised to 0 before the cast, which would otherwise be
  // undefined, and 0 ends in an empty offer.
  const size_t usable =
      std::min(w.size(), static_cast<size_t>(std::max(0.0, attr->get_attr(Attr::lv_attr_pool_rarity))));
  std::vector<double> weights;
  // A weight of 10 with a luck weight of 0.5 and 20 luck becomes 20.
  for (size_t j = 0; j < usable; ++j) weights.push_back(w[j] + (j < lw.size() ? lw[j] : 0.0) * luck);
  if (weights.empty()) return out;
  // A copy: the shared pool is never changed by a draw. Each entry's attribute name is
  // resolved once, not at every removal.
  struct Choice {
    // Both members point into the settings tables, which must stay unchanged while the draw runs.
    const WeightedPair* pair;
    std::string_view attr;
  };
  std::vector<std::pair<int, std::vector<Choice>>> pools;
  for (const auto& [r, pairs] : setting.lv_attr_pool) {
    std::vector<Choice> list;
    list.reserve(pairs.size());
    for (const WeightedPair& p : pairs) {
      const Row* cr = setting.choose_attr.row(p.id);
      const Json* name = cr ? cell_of(*cr, "attr_name") : nullptr;
      // Entries without a usable name all get the empty one, so they count as the same attribute
      // and choosing one removes the rest.
      list.push_back({&p, name && name->is_string() ? std::string_view(name->get_ref<const std::string&>()) : ""});
    }
    pools.emplace_back(r, std::move(list));
  }
  std::vector<double> pw;
  for (int n = 0; n < count; ++n) {
    const int rarity = static_cast<int>(*RandomUtil::random_w_list(weights)) + 1;
    auto pool = std::find_if(pools.begin(), pools.end(), [rarity](const auto& e) { return e.first == rarity; });
    // A rarity with nothing left offers nothing this time.
    if (pool == pools.end() || pool->second.empty()) continue;
    pw.clear();
    for (const Choice& c : pool->second) pw.push_back(c.pair->weight);
    // Has to be a copy: the erasing below removes this very element while its attribute is still
    // being compared.
    const Choice chosen = pool->second[*RandomUtil::random_w_list(pw)];
    // Goes through every rarity, not just the drawn one, or the same attribute could come back at
    // another rarity.
    for (auto& [r, list] : pools) {
      std::erase_if(list, [&](const Choice& c) { return c.attr == chosen.attr; });
    }
    out.push_back(chosen.pair->id);
  }
  return out;
}

void lv_up_add_attr(eng::EntityId player, const std::string& choice_id) {
  Services* s = services_if_any();
  C_RoleAttr* attr = combat::find<C_RoleAttr>(player);
  if (!s || !attr) return;
  const Row* row = s->setting().choose_attr.row(choice_id);
  if (!row) {
    eng::log_warning(eng::cat("no level-up choice '", choice_id, "'"));
    return;
  }
  attr->add_name_attr(text_of(*row, "attr_name"), real_of(*row, "v"));
}

std::optional<UpgradePick> parse_upgrade_attr(const Json& row) {
  const FieldDisplay* f = field_display(text_of(row, "attr_name"));
  if (!f) return std::nullopt;
  UpgradePick p;
  p.id = text_of(row, "level_attr_id");
  p.res = text_of(row, "icon_res");
  p.title = f->label;
  p.origin_value = real_of(row, "v");
  // The percent sign is for the text only; a "v" of 5 is shown as a percentage and stays 5 in
  // origin_value, not 0.05.
  p.desc = number_text(p.origin_value) + (f->percent ? "%" : "");
  p.rarity = static_cast<int>(int_of(row, "attr_rarity", 1));
  return p;
}

}  // namespace kel
