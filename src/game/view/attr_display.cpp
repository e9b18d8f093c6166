/*
 * Turns raw attribute numbers into the labels, value texts and tooltips that screens print. Two
 * static tables drive it: the display table fixes which attributes role_attr_display and
 * attr_map_display list and in what order, while parse_treasure_attr follows the incoming map and
 * takes only labels from the field table. Both paths format values through number_text, and the
 * first also expands marks in the tooltip through fill_tip. Two tips depend on game data: armour
 * asks the combat formula, poison reads its buff row. Nothing is cached, so each call reflects the
 * values of that moment.
 */
#include "game/view/attr_display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/combat/c_role_attr.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/tables/row_access.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

// The attribute display table: which attributes the screens list, their labels, whether
// the value takes a "%" sign, whether the hero's own list shows it, and the tooltip.
struct DisplayRow {
  // The key passed to get_attr and looked up in attribute maps, and also the name each entry is
  // returned under, so it must match the attribute's name exactly.
  const char* field;
  const char* label;
  // Adds the sign only; the value is not scaled, so 15 prints as "15%".
  bool percent;
  // Tested by role_attr_display alone. attr_map_display ignores it, so the hidden correction rows
  // still appear when a map holds them.
  bool shown;
  // Passed through fill_tip, where "%d", "%p" and "%%" are replaced. A "%" before anything else,
  // or at the very end as in the dodge tip, is copied unchanged.
  const char* tip;
};

// Row order is the order of the lists built from it, so moving a row moves it on the screens.
constexpr DisplayRow kDisplayAttrList[] = {
    {"max_hp", "生命", false, true, "角色生命值生命值归0时游戏结束"},
    {"regeneration", "自动恢复", false, true, "每秒恢复生命值的量"},
    {"hp_steal", "吸血", true, true, "将造成的伤害按百分比转化为生命值（吸血值小于0时亦按照小数累计吸血效果）"},
    {"damage_rate", "伤害", true, true, "对最终造成的伤害的百分比加成"},
    {"atk_range", "射程", false, true, "对发射子弹的武器的子弹飞行距离的加成"},
    {"speed", "移动速度", true, true, "增加角色的基础移动速度"},
    {"atk_speed", "攻击速度", true, true, "攻击速度将减少武器的攻击间隔"},
    {"crit_rate", "额外暴击率", true, true, "额外的暴击率与武器的基础暴击率构成最终暴击率"},
    {"crit_dam_rate", "额外暴击伤害", true, true, "额外的暴击伤害与武器的基础暴击伤害构成最终暴击伤害"},
    {"melee_damage", "近战伤害", false, true, "可加成武器属性为近战的武器的伤害"},
    {"ranged_damage", "远程伤害", false, true, "可加成武器属性为远程的武器的伤害"},
    {"fire_damage", "火伤害", false, true, "可加成武器属性为火的武器的伤害"},
    {"eletric_damage", "电伤害", false, true, "可加成武器属性为电的武器的伤害"},
    {"poison_damage", "毒伤害", false, true, "可加成武器属性为毒的武器的伤害，中毒效果也受此影响。%p"},
    {"water_damage", "水伤害", false, true, "可加成武器属性为水的武器的伤害"},
    {"def", "护甲", false, true, "护甲决定了你受到的最终伤害，伤害减免最高为70%%，护甲为负时受到的伤害增加。你的当前伤害减免：%d %%"},
    {"lucky", "欧气", false, true,
     "欧气决定游戏内很多情况，比如商店中出现优质道具的概率，怪物掉落出现优质道具的概率以及概率触发式的道具的最终触发概"
     "率等"},
    {"hit_rate", "额外命中率", false, true, "额外的命中率，与武器的基础命中率构成最终命中率"},
    {"dodge", "闪避率", false, true, "被敌人攻击时有概率回避本次伤害，闪避率最大只能到50%"},
    {"exp_rate", "经验值加成", true, true, "击杀敌人时额外获得的经验值"},
    {"money_add", "额外金币加成", false, true, "关卡结束时额外提供的金币奖励"},
    {"knockback_distance", "击退距离", false, true, "攻击命中敌人时将敌人击退的距离"},
    {"max_hp_rate", "最大血量加成修正", true, false, ""},
    {"def_rate", "护甲加成修正", true, false, ""},
    {"atk_speed_rate", "攻速加成修正", true, false, ""},
    {"regeneration_rate", "生命恢复加成修正", true, false, ""},
    {"hp_steal_rate", "攻击吸血加成修正", true, false, ""},
    {"damage_rate_rate", "伤害加成修正", true, false, ""},
    {"melee_damage_rate", "近战伤害加成修正", true, false, ""},
    {"ranged_damage_rate", "远程伤害加成修正", true, false, ""},
    {"eletric_damage_rate", "电伤害加成修正", true, false, ""},
    {"fire_damage_rate", "火伤害加成修正", true, false, ""},
    {"water_damage_rate", "水伤害加成修正", true, false, ""},
    {"poison_damage_rate", "毒伤害加成修正", true, false, ""},
    {"crit_rate_rate", "暴击率加成修正", true, false, ""},
    {"crit_dam_rate_rate", "暴击伤害加成修正", true, false, ""},
    {"speed_rate", "移动速度加成修正", true, false, ""},
    {"atk_range_rate", "射程加成修正", true, false, ""},
    {"lucky_rate", "欧气加成修正", true, false, ""},
    {"dodge_rate", "闪避加成修正", true, false, ""},
    {"knockback_distance_rate", "击退距离加成修正", true, false, ""},
    {"exp_rate_rate", "经验加成修正", true, false, ""},
    {"money_add_rate", "额外金币加成修正", true, false, ""},
    {"shop_price_rate", "商店折扣", true, false, ""},
    {"shop_price_rate_rate", "商店折扣加成修正", true, false, ""},
};

// Separate from the display table because names and labels differ: hp, cd and weapon_damage exist
// only here, and crit_rate has a shorter label. Order has no effect on the output, as rows are
// found by name.
constexpr FieldDisplay kFieldDisplayMap[] = {
    {"hp", "生命值", false},
    {"max_hp", "最大生命值", false},
    {"regeneration", "生命恢复", false},
    {"hp_steal", "吸血", true},
    {"damage_rate", "伤害", true},
    {"atk_range", "射程", false},
    {"speed", "移动速度", true},
    {"atk_speed", "攻击速度", true},
    {"crit_rate", "暴击率", true},
    {"crit_dam_rate", "暴击伤害", true},
    {"melee_damage", "近战伤害", false},
    {"ranged_damage", "远程伤害", false},
    {"fire_damage", "火伤害", false},
    {"eletric_damage", "电伤害", false},
    {"poison_damage", "毒伤害", false},
    {"water_damage", "水伤害", false},
    {"def", "护甲", false},
    {"lucky", "欧气", false},
    {"hit_rate", "命中率", false},
    {"dodge", "闪避率", false},
    {"exp_rate", "经验值加成", true},
    {"money_add", "额外金币加成", false},
    {"knockback_distance", "击退距离", false},
    {"cd", "攻击间隔", false},
    {"weapon_damage", "基础伤害", false},
    {"max_hp_rate", "最大血量加成修正", true},
    {"atk_speed_rate", "攻速加成修正", true},
    {"regeneration_rate", "生命恢复加成修正", true},
    {"hp_steal_rate", "攻击吸血加成修正", true},
    {"damage_rate_rate", "伤害加成修正", true},
    {"melee_damage_rate", "近战伤害加成修正", true},
    {"ranged_damage_rate", "远程伤害加成修正", true},
    {"eletric_damage_rate", "电伤害加成修正", true},
    {"fire_damage_rate", "火伤害加成修正", true},
    {"water_damage_rate", "水伤害加成修正", true},
    {"poison_damage_rate", "毒伤害加成修正", true},
    {"crit_rate_rate", "暴击率加成修正", true},
    {"crit_dam_rate_rate", "暴击伤害加成修正", true},
    {"speed_rate", "移动速度加成修正", true},
    {"atk_range_rate", "射程加成修正", true},
    {"lucky_rate", "欧气加成修正", true},
    {"dodge_rate", "闪避加成修正", true},
    {"knockback_distance_rate", "击退距离加成修正", true},
    {"exp_rate_rate", "经验加成修正", true},
    {"money_add_rate", "额外金币加成修正", true},
    {"shop_price_rate", "商店折扣", true},
    {"shop_price_rate_rate", "商店折扣加成修正", true},
};

}  // namespace

// Compares text, not pointers, and returns the first match. The result points into a static table,
// so it stays valid and must not be freed; nullptr tells the caller to leave the field out.
const FieldDisplay* field_display(std::string_view name) {
  for (const FieldDisplay& f : kFieldDisplayMap) {
    if (name == f.name) return &f;
  }
  return nullptr;
}

namespace {

// The damage reduction that armour gives as damage resolution applies it, in whole percent
// (negative armour: a negative reduction, the damage taken grows).
long long armour_reduction(double def) {
  // Sends one unit of damage through the combat formula and measures what is missing: if 0.3 comes
  // back the reduction is 70, if 1.2 comes back it is -20. Going through apply_armour keeps the
  // tooltip in step with changes to combat.
  const double r = (1.0 - apply_armour(1.0, def, 0.0)) * 100.0;
  // Toward zero, with an allowance for the representation of 0.7 × 100.
  return static_cast<long long>(r < 0 ? std::ceil(r - 1e-9) : std::floor(r + 1e-9));
}

// The poison sentence from the poison buff's own row, so that it says what the buff does.
std::string poison_sentence() {
  // Without services or without the buff row the sentence is empty, so the mark simply vanishes
  // from the tip.
  Services* s = services_if_any();
  const Row* row = s ? s->setting().buff.row(std::string(kPoisonBuff)) : nullptr;
  if (!row) return {};
  // The rate sits one level down, inside the argument object of the buff's function; with no such
  // object it counts as 0.
  const Json* args = cell_of(*row, "fire_func_args");
  const double rate = args ? real_of(*args, "const_rate") : 0.0;
  // The row stores the rate as a fraction: 0.25 is shown as 25 followed by the sign.
  return eng::cat("中毒效果每", number_text(real_of(*row, "cd", 1.0)), "秒造成（毒伤害×", number_text(rate * 100.0),
                  "%）的持续伤害，持续", number_text(real_of(*row, "alive_time")), "秒，最多叠加",
                  number_text(real_of(*row, "max_layer")), "层");
}

// A tip's marks: "%d" the armour's damage reduction, "%p" the poison sentence, "%%" a "%".
std::string fill_tip(const std::string& tip, double v) {
  // Builds a new string in one pass, and inserted text is not scanned again, so the percent sign
  // inside the poison sentence can't be taken for a mark. Copying byte by byte is fine for the
  // Chinese text, since "%" never occurs inside a multi-byte UTF-8 character.
  std::string out;
  for (size_t i = 0; i < tip.size(); ++i) {
    // compare takes at most the characters that remain, so at the last index it sees one
    // character, matches no mark and stays in bounds.
    if (tip.compare(i, 2, "%d") == 0) {
      out += std::to_string(armour_reduction(v));
      // Skips the mark's second character; the loop's own increment passes the first.
      ++i;
    } else if (tip.compare(i, 2, "%p") == 0) {
      out += poison_sentence();
      ++i;
    } else if (tip.compare(i, 2, "%%") == 0) {
      out += '%';
      ++i;
    } else {
      out += tip[i];
    }
  }
  return out;
}

// The same number feeds the text, the tooltip and origin_value, which keeps it unrounded for
// callers that need to compute or compare.
AttrDisplayEntry display_entry(const DisplayRow& row, double v) {
  AttrDisplayEntry e;
  e.title = row.label;
  e.value = number_text(v) + (row.percent ? "%" : "");
  e.origin_value = v;
  e.tips = fill_tip(row.tip, v);
  return e;
}

}  // namespace

AttrDisplay role_attr_display(const C_RoleAttr& attr) {
  AttrDisplay out;
  for (const DisplayRow& row : kDisplayAttrList) {
    if (!row.shown) continue;
    out.emplace_back(row.field, display_entry(row, attr.get_attr(row.field)));
  }
  return out;
}

// Walks the table rather than the map, so the output order doesn't depend on the data and keys
// unknown to the table are dropped.
AttrDisplay attr_map_display(const Json& attrs) {
  AttrDisplay out;
  for (const DisplayRow& row : kDisplayAttrList) {
    const Json* v = cell_of(attrs, row.field);
    // An absent attribute gives no entry, whereas one present with value 0 is listed as "0".
    if (!v || !v->is_number()) continue;
    out.emplace_back(row.field, display_entry(row, as_real(*v)));
  }
  return out;
}

std::vector<AttrLineData> parse_treasure_attr(const Json& attrs) {
  std::vector<AttrLineData> out;
  // Key access below is valid only for objects; on an array it.key() would throw.
  if (!attrs.is_object()) return out;
  for (auto it = attrs.begin(); it != attrs.end(); ++it) {
    const FieldDisplay* f = field_display(it.key());
    // The number check must come before get<double>, which throws on a string.
    if (!f || !it->is_number()) continue;
    const double v = it->get<double>();
    out.push_back({f->label, number_text(v) + (f->percent ? "%" : ""), v, it.key()});
  }
  return out;
}

std::string number_text(double v) {
  // NaN and infinities print as "0", and must leave here because converting them to an integer
  // below is undefined.
  if (!std::isfinite(v)) return "0";
  const double r = std::round(v);
  char buf[64];
  // The tolerance absorbs arithmetic noise: 2.9999999999 prints as "3". Going through an integer
  // also turns negative zero into plain "0".
  if (std::abs(v - r) < 1e-9) {
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(r));
    return buf;
  }
  // Only numbers with a fraction get here, and a double that has one is below 2^52 in size, so the
  // text fits the buffer easily.
  std::snprintf(buf, sizeof buf, "%.2f", v);
  // Trailing zeros go first, then a bare point: 2.5 goes from "2.50" to "2.5", and 10.001 from
  // "10.00" through "10." to "10". The point stops the loop before it can eat zeros of the whole
  // part.
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") return "0";  // a tiny negative fraction rounds to nothing
  return s;
}

}  // namespace kel
