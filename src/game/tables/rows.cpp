/*
 * Copies JSON rows column by column into plain structs, which then no longer depend on the row
 * they came from. The `from` functions read simple cells through the row_access readers, and maps,
 * narrowed numbers and nested lists through the helpers in the unnamed namespace. A misfit is
 * dropped or replaced by a default at the lowest level, so the `from` functions hold no error
 * handling. The parsers share no state and can run in any order.
 */
#include "game/tables/rows.h"

#include <nlohmann/json.hpp>

#include "game/tables/row_access.h"

namespace kel {

namespace {

// Narrowing comes last, after int_of has cut a real or chosen the fallback, so the number in the
// cell has to fit an int.
int small_int_of(const Row& row, std::string_view column, int fallback = 0) {
  return static_cast<int>(int_of(row, column, fallback));
}

std::vector<int> small_ints_of(const Row& row, std::string_view column) {
  std::vector<int> out;
  for (std::int64_t v : ints_of(row, column)) out.push_back(static_cast<int>(v));
  return out;
}

// The numeric entries of a map cell whose names `to_key` knows, in the row's order.
template <typename Key, typename ToKey>
std::vector<std::pair<Key, double>> keyed_numbers_of(const Row& row, std::string_view column, ToKey to_key) {
  // The result is a list of pairs, not a map, which keeps the row's order for callers that apply
  // the entries one after another. `to_key` returns an optional, and an empty one drops the entry.
  std::vector<std::pair<Key, double>> out;
  const Row* c = cell_of(row, column);
  if (!c || !c->is_object()) return out;
  for (auto it = c->begin(); it != c->end(); ++it) {
    // Booleans and numbers in quotes are dropped here, before the name is even looked at.
    if (!it->is_number()) continue;
    if (std::optional<Key> k = to_key(it.key())) out.emplace_back(*k, it->template get<double>());
  }
  return out;
}

std::vector<std::pair<std::string, double>> named_numbers_of(const Row& row, std::string_view column) {
  // Every name is accepted and copied into its own string, so only entries without a number are
  // dropped.
  return keyed_numbers_of<std::string>(row, column, [](std::string_view n) { return std::optional<std::string>(n); });
}

AttrValues attrs_of(const Row& row, std::string_view column) {
  return keyed_numbers_of<Attr>(row, column, [](std::string_view n) { return attr_from_name(n); });
}

WeaponAttrValues weapon_attrs_of(const Row& row, std::string_view column) {
  return keyed_numbers_of<WeaponAttr>(row, column, [](std::string_view n) -> std::optional<WeaponAttr> {
    std::optional<WeaponAttr> a = weapon_attr_from_name(n);
    // An unknown name leaves `a` empty, which compares unequal to weapon_id and is returned as it
    // is, so the caller drops it too.
    if (a == WeaponAttr::weapon_id) return std::nullopt;  // a text, never a number of the record
    return a;
  });
}

std::vector<WaveEntry> waves_of(const Row& row) {
  std::vector<WaveEntry> out;
  const Row* c = cell_of(row, "config");
  if (!c || !c->is_array()) return out;
  out.reserve(c->size());
  for (const Row& e : *c) {
    // The kind and the size are tested before any element is touched, because indexing a const
    // array past its end is undefined. [3, 12.5] gives group 3 every 12.5 s; [3.0, 12] is skipped
    // since its id is a real, and [3, 12, 1] for its length.
    if (!e.is_array() || e.size() != 2 || !e[0].is_number_integer() || !e[1].is_number()) continue;
    out.push_back({e[0].get<std::int64_t>(), e[1].get<double>()});
  }
  return out;
}

std::vector<MapWeaponEntry> map_weapons_of(const Row& row) {
  std::vector<MapWeaponEntry> out;
  const Row* c = cell_of(row, "map_weapon");
  if (!c || !c->is_array()) return out;
  out.reserve(c->size());
  for (const Row& e : *c) {
    // The order of the tests matters: e[2] must be known to be an array of two before its elements
    // are read. [7, 0, [2, 4], 15.5] gives hazard 7, delay 0, counts 2 to 4 and damage 15.5. Both
    // counts must be integers, while delay and damage may be any number.
    if (!e.is_array() || e.size() != 4 || !e[0].is_number_integer() || !e[1].is_number() || !e[2].is_array() ||
        e[2].size() != 2 || !e[2][0].is_number_integer() || !e[2][1].is_number_integer() || !e[3].is_number()) {
      continue;
    }
    out.push_back(
        {e[0].get<std::int64_t>(), e[1].get<double>(), e[2][0].get<int>(), e[2][1].get<int>(), e[3].get<double>()});
  }
  return out;
}

}  // namespace

ItemColumns ItemColumns::from(const Row& row) {
  ItemColumns c;
  // The fallback of 1 has to be passed here, since the assignment overwrites the field's
  // initialiser and would otherwise leave 0 for a row without the column.
  c.rarity = small_int_of(row, "rarity", 1);
  c.hide = flag_of(row, "hide");
  c.chapter = ints_of(row, "chapter");
  c.drop_pool = texts_of(row, "drop_pool");
  c.drop_w_type = texts_of(row, "drop_w_type");
  c.item_type_array = texts_of(row, "item_type_array");
  // Tags and weights belong together by position, but each list is filtered on its own, so their
  // lengths can differ when a row holds an element of the wrong kind.
  c.item_type_array_w = small_ints_of(row, "item_type_array_w");
  c.w_max = small_int_of(row, "w_max");
  return c;
}

MonsterCfg MonsterCfg::from(const Row& row) {
  MonsterCfg m;
  m.id = int_of(row, "id");
  m.name = text_of(row, "name");
  m.desc = text_of(row, "desc");
  m.res = text_of(row, "res");
  m.first = text_of(row, "first");
  m.rarity = small_int_of(row, "rarity");
  m.hp = real_of(row, "hp");
  m.bonus_hp = real_of(row, "bonus_hp");
  m.attack = real_of(row, "attack");
  m.bonus_attack = real_of(row, "bonus_attack");
  m.speed = real_of(row, "speed");
  m.bonus_speed = real_of(row, "bonus_speed");
  m.max_speed = real_of(row, "max_speed");
  m.def = real_of(row, "def");
  m.hit_rate = real_of(row, "hit_rate");
  m.tenacity = real_of(row, "tenacity");
  m.gold_drop = small_ints_of(row, "gold_drop");
  m.exp = real_of(row, "exp");
  m.behavior = text_of(row, "behavior");
  m.monster_type = text_of(row, "monster_type");
  // Only 1 (or true, which int_of reads as 1) sets this; a 2 leaves it false, unlike a column read
  // with flag_of.
  m.affix = int_of(row, "affix") == 1;
  return m;
}

GroupCfg GroupCfg::from(const Row& row) {
  GroupCfg g;
  g.id = int_of(row, "id");
  g.list = ints_of(row, "list");
  g.once = int_of(row, "once") == 1;
  return g;
}

LevelCfg LevelCfg::from(const Row& row) {
  LevelCfg l;
  l.level = small_int_of(row, "level");
  l.time = real_of(row, "time");
  l.config = waves_of(row);
  l.map_weapon = map_weapons_of(row);
  // The factors are set one by one so that a short list keeps the initialiser of 1.0 for the rest:
  // [1.5] gives hp 1.5 and attack 1.0, and an empty list changes nothing.
  const std::vector<double> rate = reals_of(row, "rate");
  if (rate.size() > 0) l.rate.hp = rate[0];
  if (rate.size() > 1) l.rate.attack = rate[1];
  return l;
}

WeaponCfg WeaponCfg::from(const Row& row) {
  WeaponCfg w;
  w.id = text_of(row, "id");
  w.name = text_of(row, "name");
  w.desc = text_of(row, "desc");
  w.weapon_id = text_of(row, "weapon_id");
  w.attr = weapon_attrs_of(row, "attr");
  w.damage_type = text_of(row, "damage_type");
  w.atk_type_rate = attrs_of(row, "atk_type_rate");
  w.weapon_type = texts_of(row, "weapon_type");
  w.range_change = flag_of(row, "range_change");
  w.buffs = texts_of(row, "buffs");
  w.path = text_of(row, "path");
  const std::vector<double> off = reals_of(row, "offset");
  w.offset = {off.size() > 0 ? off[0] : 0.0, off.size() > 1 ? off[1] : 0.0};
  w.price = small_int_of(row, "price");
  w.sell_price = real_of(row, "sell_price");
  w.icon_res = text_of(row, "icon_res");
  w.next_item_id = text_of(row, "next_item_id");
  // The item columns lie in the same row beside the weapon's own, not in a nested cell, so the
  // whole row is passed on.
  w.item = ItemColumns::from(row);
  return w;
}

// Returns an optional so that an override of 0 stays distinct from no override. The search is
// linear and takes the first entry of that name.
std::optional<double> BossDiffCfg::field(std::string_view name) const {
  for (const auto& [n, v] : fields) {
    if (n == name) return v;
  }
  return std::nullopt;
}

BossDiffCfg BossDiffCfg::from(const Row& row) {
  BossDiffCfg b;
  b.id = text_of(row, "id");
  b.diff = small_int_of(row, "diff");
  b.fields = named_numbers_of(row, "fields");
  return b;
}

CharacterCfg CharacterCfg::from(const Row& row) {
  CharacterCfg c;
  c.id = text_of(row, "id");
  c.desc = text_of(row, "desc");
  c.character_id = int_of(row, "character_id");
  c.attr = attrs_of(row, "attr");
  c.buffs = texts_of(row, "buffs");
  c.weapon = texts_of(row, "weapon");
  c.model_no = text_of(row, "model_no");
  c.hide = flag_of(row, "hide");
  c.icon_res = text_of(row, "icon_res");
  c.selection_res = text_of(row, "selection_res");
  c.unlock_desc = text_of(row, "unlock_desc");
  c.treasures = texts_of(row, "treasures");
  c.name = text_of(row, "name");
  // Weights are read as reals and then cut toward zero, so 2.7 adds 2 and 0.5 adds 0.
  for (const auto& [tag, weight] : named_numbers_of(row, "drop_w_cfg")) {
    c.drop_w_cfg.emplace_back(tag, static_cast<int>(weight));
  }
  c.choose_sound = text_of(row, "choose_sound");
  c.win_sound = text_of(row, "win_sound");
  c.ban = flag_of(row, "ban");
  return c;
}

EquipCfg EquipCfg::from(const Row& row) {
  EquipCfg e;
  e.equip_id = text_of(row, "equip_id");
  e.name = text_of(row, "name");
  e.desc = text_of(row, "desc");
  e.attr = attrs_of(row, "attr");
  e.slot = text_of(row, "slot");
  e.suit_id = text_of(row, "suit_id");
  e.buffs = texts_of(row, "buffs");
  e.price = small_int_of(row, "price");
  e.sell_price = real_of(row, "sell_price");
  e.res = text_of(row, "res");
  e.icon_res = text_of(row, "icon_res");
  e.next_item_id = text_of(row, "next_item_id");
  e.item = ItemColumns::from(row);
  return e;
}

SuitCfg SuitCfg::from(const Row& row) {
  SuitCfg s;
  s.suit_id = text_of(row, "suit_id");
  s.desc = text_of(row, "desc");
  // A full suit counts 5 pieces unless the row says otherwise; as with a fallback for rarity, the
  // default must be repeated in the call.
  s.max_count = small_int_of(row, "max_count", 5);
  for (int n = SuitCfg::kFirstTier; n <= SuitCfg::kLastTier; ++n) {
    // Tier numbers start at 2 and the array at 0: n = 2 fills tiers[0] from "need_count_2",
    // "buffs_2" and so on, and n = 5 fills tiers[3]. Changing kFirstTier or kLastTier changes the
    // column names read here along with the array size.
    SuitTier& t = s.tiers[n - SuitCfg::kFirstTier];
    const std::string k = std::to_string(n);
    t.need = small_int_of(row, "need_count_" + k);
    // The need count alone decides whether the tier exists. The other columns are still read when
    // it is 0, but tier() then returns nullptr and hides them.
    t.exists = t.need != 0;
    t.buffs = texts_of(row, "buffs_" + k);
    t.on_weapons = text_of(row, "buff_type_" + k) == "weapon";
    t.weapon_type = texts_of(row, "weapon_type_" + k);
    t.desc = text_of(row, "desc_" + k);
  }
  return s;
}

RewardCfg RewardCfg::from(const Row& row) {
  RewardCfg r;
  r.mission_id = int_of(row, "mission_id");
  r.pool = texts_of(row, "pool");
  r.cost = real_of(row, "cost");
  r.award_type = text_of(row, "award_type");
  r.money_add = real_of(row, "money_add");
  r.item_pool = text_of(row, "item_pool");
  r.buffs_f = texts_of(row, "buffs_f");
  r.buffs_t = texts_of(row, "buffs_t");
  r.condition_name = text_of(row, "condition_name");
  r.condition_v = real_of(row, "condition_v");
  r.res_stage = small_int_of(row, "res_stage");
  r.rarity = small_int_of(row, "rarity", 1);
  r.brief_desc = text_of(row, "brief_desc");
  r.sub_desc = text_of(row, "sub_desc");
  r.desc = texts_of(row, "desc");
  // Only texts are kept, so a value must be quoted in the table: "0" stays in the list, a bare 0
  // is skipped and the later values move up one place.
  r.desc_v_array = texts_of(row, "desc_v_array");
  return r;
}

const std::vector<std::string>& MissionPoolCfg::pools(int difficulty, bool hero) const {
  // The result is a reference, so a difficulty out of range needs a list that outlives the call;
  // the static one serves all such calls. Otherwise the reference points into this struct and is
  // valid only as long as it lives. Difficulty 3 reads index 2.
  static const std::vector<std::string> kNone;
  if (difficulty < 1 || difficulty > kDifficulties) return kNone;
  return hero ? pool_id_hero_list[difficulty - 1] : pool_id_list[difficulty - 1];
}

MissionPoolCfg MissionPoolCfg::from(const Row& row) {
  MissionPoolCfg m;
  m.stage_id = int_of(row, "stage_id");
  m.w_list = reals_of(row, "w_list");
  m.lucky_w_list = reals_of(row, "lucky_w_list");
  for (int d = 1; d <= kDifficulties; ++d) {
    // The difficulty is part of the column name and counts from 1: d = 1 reads "pool_id_list1"
    // into slot 0, d = 5 reads "pool_id_list5" into slot 4.
    m.pool_id_list[d - 1] = texts_of(row, "pool_id_list" + std::to_string(d));
    m.pool_id_hero_list[d - 1] = texts_of(row, "pool_id_hero_list" + std::to_string(d));
  }
  if (const Row* flags = cell_of(row, "diffc_stage"); flags && flags->is_array()) {
    // Walked by hand because the position is the difficulty: a list reader would skip misfits and
    // shift the later flags. [true, 0, "x", 1] gives true, false, false, true, and the fifth flag
    // keeps its false. Entries past kDifficulties are ignored.
    for (size_t i = 0; i < flags->size() && i < static_cast<size_t>(kDifficulties); ++i) {
      const Row& f = (*flags)[i];
      m.diffc_stage[i] = f.is_boolean() ? f.get<bool>() : (f.is_number() && f.get<double>() != 0.0);
    }
  }
  return m;
}

}  // namespace kel
