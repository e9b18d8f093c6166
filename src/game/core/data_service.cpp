#include "game/core/data_service.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/core/task.h"
#include "engine/ecs/entity_registry.h"
#include "engine/io/os.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/combat/c_weapon.h"
#include "game/combat/combat_context.h"
#include "game/core/event_bus.h"
#include "game/core/music_res.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/player/player.h"
#include "game/player/player_items.h"
#include "game/tables/row_access.h"
#include "game/ui/placeholders.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

// The attribute display table: which attributes the screens list, their labels, whether
// the value takes a "%" sign, whether the hero's own list shows it, and the tooltip.
struct DisplayRow {
  const char* field;
  const char* label;
  bool percent;
  bool shown;
  const char* tip;
};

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
    {"poison_damage", "毒伤害", false, true,
     "可加成武器属性为毒的武器的伤害，中毒效果也受此影响。中毒效果将造成（毒伤害/2）每秒的持续伤害，持续3秒，最多叠加5层"},
    {"water_damage", "水伤害", false, true, "可加成武器属性为水的武器的伤害"},
    {"def", "护甲", false, true, "护甲决定了你受到的最终伤害，护甲值最高不超过60。你的当前伤害减免：%d %%"},
    {"lucky", "欧气", false, true,
     "欧气决定游戏内很多情况，比如商店中出现优质道具的概率，怪物掉落出现优质道具的概率以及概率触发式的道具的最终触发概率等"},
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

// The labels of the attribute display tool (level-up cards and item lines): label and
// whether the value takes a "%" sign. Names outside it are never shown.
struct FieldDisplay {
  const char* name;
  const char* label;
  bool percent;
};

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

const FieldDisplay* field_display(std::string_view name) {
  for (const FieldDisplay& f : kFieldDisplayMap) {
    if (name == f.name) return &f;
  }
  return nullptr;
}

// The armour tip: "%d" is the damage reduction of the armour (clamped to 0..60) as a whole
// number, "%%" a literal "%".
std::string armour_tip(const std::string& tip, double def) {
  const double d = std::clamp(def, 0.0, DataService::kDefShownMax);
  const auto reduction = static_cast<long long>(std::floor(d / (d + DataService::kDefConst) * 100.0));
  std::string out;
  for (size_t i = 0; i < tip.size(); ++i) {
    if (tip.compare(i, 2, "%d") == 0) {
      out += std::to_string(reduction);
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

AttrDisplayEntry display_entry(const DisplayRow& row, double v) {
  AttrDisplayEntry e;
  e.title = row.label;
  e.value = number_text(v) + (row.percent ? "%" : "");
  e.origin_value = v;
  e.tips = std::string(row.field) == "def" ? armour_tip(row.tip, v) : std::string(row.tip);
  return e;
}

// The weighted draws of the level-up rules: the first index whose running sum reaches a
// uniform real draw on [0, total] of the global generator.
size_t weighted_index(const std::vector<double>& weights) {
  double total = 0.0;
  for (double w : weights) total += w;
  const double d = eng::global_rng().randf_range(0.0, total);
  double sum = 0.0;
  for (size_t i = 0; i < weights.size(); ++i) {
    sum += weights[i];
    if (sum >= d) return i;
  }
  return weights.empty() ? 0 : weights.size() - 1;
}


// The level-up effect plays out on the hero, then the bar moves.
eng::Task<> level_up_effect_done(eng::NodeRef<LevelUpEffect> effect) {
  LevelUpEffect* e = effect.get();
  if (!e) co_return;
  co_await eng::wait_for(e->finished);
  if (LevelUpEffect* again = effect.get()) again->queue_free();
  if (Services* s = services_if_any()) s->data_service().finish_exp();
}

}  // namespace

std::string number_text(double v) {
  if (!std::isfinite(v)) return "0";
  const double r = std::round(v);
  char buf[64];
  if (std::abs(v - r) < 1e-9) {
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(r));
    return buf;
  }
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") return "0";  // a tiny negative fraction rounds to nothing
  return s;
}

// --- DataService

DataService::DataService()
    : equip_shop_list_(std::make_unique<Json>(Json::array())),
      equip_lock_list_(std::make_unique<Json>(Json::object())),
      demon_item_list_(std::make_unique<Json>(Json::array())) {}

DataService::~DataService() = default;

void DataService::start() {
  if (Services* s = services_if_any()) {
    reset_conn_ = s->event_bus().game_reset.connect([this] { on_game_reset(); });
  }
  begger_rng.init_seed(begger_rng.gen_seed(10));
  wheel_rng.init_seed(wheel_rng.gen_seed(10));
  platform = eng::OS::get_name();
  // A run id of its own until the run frame renews it.
  play_round = eng::uuid4();
}

Player* DataService::player() const { return player_.get(); }

C_RoundData* DataService::round_data() const { return combat::find<C_RoundData>(p_entity_id); }

double DataService::gold() const {
  if (C_RoundData* rd = round_data()) return rd->money();
  return last_gold_;
}

void DataService::setup(Player* p) {
  // A room position belongs to the hero that was moved into a panel.
  if (p != player_.get()) has_remembered_position_ = false;
  player_ = eng::NodeRef<Player>(p);
  p_entity_id = p ? p->entity_id : eng::kNoEntity;
  if (C_RoundData* rd = round_data()) {
    level = rd->get_level();
    exp_range = get_exp_range();
  }
}

std::array<double, 3> DataService::get_exp_range() const {
  C_RoundData* rd = round_data();
  const double xp = rd ? rd->get_number("exp") : 0.0;
  Services* s = services_if_any();
  if (!s || s->setting().exp.size() == 0) return {0, 0, xp};
  const TableData& rows = s->setting().exp.data;
  // The current level is the last row whose threshold is not above the experience, and at
  // least the first row.
  size_t cur = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (real_of(*rows.at_index(i).second, "exp") <= xp) cur = i;
  }
  const double begin = real_of(*rows.at_index(cur).second, "exp");
  const double next = cur + 1 < rows.size() ? real_of(*rows.at_index(cur + 1).second, "exp") : begin;
  return {begin, next, xp};
}

void DataService::add_exp(double value) {
  C_RoundData* rd = round_data();
  C_RoleAttr* attr = combat::find<C_RoleAttr>(p_entity_id);
  if (!rd || !attr) return;
  const double amount = value * (100.0 + attr->get_attr(Attr::exp_rate)) / 100.0;
  const int before = rd->get_level();
  if (!rd->add_exp(amount)) {
    finish_exp();
    return;
  }
  const int now = rd->get_level();
  upgrade_point += now - before;
  // The bar (the third element) moves only once the level-up effect has played out.
  const double shown = exp_range[2];
  exp_range = get_exp_range();
  exp_range[2] = shown;
  level = now;
  Services* s = services_if_any();
  if (s) {
    s->music_res().ui_sound_play("lv_up");
    s->event_bus().level_changed.emit(level);
  }
  Player* p = player_.get();
  if (!p || !p->is_inside_tree()) {
    finish_exp();
    return;
  }
  LevelUpEffect* effect = p->add_child(std::make_unique<LevelUpEffect>());
  effect->start(level_up_effect_done(eng::NodeRef<LevelUpEffect>(effect)));
}

void DataService::finish_exp() {
  C_RoundData* rd = round_data();
  exp_range[2] = rd ? rd->get_number("exp") : exp_range[2];
  if (Services* s = services_if_any()) s->event_bus().exp_changed.emit();
}

void DataService::add_gold(double value) {
  if (C_RoundData* rd = round_data()) rd->add_money(value);
  if (Services* s = services_if_any()) {
    s->event_bus().gold_changed.emit();
    s->music_res().ui_sound_pick(static_cast<int>(value));
  }
}

void DataService::cost_gold(double value, const std::string& cost_type) {
  if (C_RoundData* rd = round_data()) {
    rd->add_money(-value);
    if (cost_type == "shop") rd->round_type_add("shop_cost", value);
  }
  if (Services* s = services_if_any()) s->event_bus().gold_changed.emit();
}

void DataService::add_attr(const std::string& attr_id) {
  attr_records.push_back(attr_id);
  lv_up_add_attr(p_entity_id, attr_id);
  if (Services* s = services_if_any()) s->event_bus().role_attr_changed.emit();
}

std::vector<UpgradePick> DataService::gen_upgrade_list() {
  std::vector<UpgradePick> picks;
  Services* s = services_if_any();
  if (s) {
    for (const std::string& id : lv_up_list(level - upgrade_point, p_entity_id, 4)) {
      if (const Row* row = s->setting().choose_attr.row(id)) {
        if (auto pick = parse_upgrade_attr(*row)) picks.push_back(std::move(*pick));
      }
    }
  }
  upgrade_pick_list = picks;
  return picks;
}

double DataService::calc_attr_refresh_price(int count) const {
  // Buff-granted points can outnumber the levels; the base stays at least 1 so that a
  // refresh is never free for good, nor pays out gold through a negative cost.
  const int base = std::max(1, level + 1 - upgrade_point);
  return std::floor(base * std::pow(kRefreshGrowth, count));
}

AttrDisplay DataService::get_role_attrs() const {
  AttrDisplay out;
  C_RoleAttr* attr = combat::find<C_RoleAttr>(p_entity_id);
  if (!attr) return out;
  for (const DisplayRow& row : kDisplayAttrList) {
    if (!row.shown) continue;
    out.emplace_back(row.field, display_entry(row, attr->get_attr(row.field)));
  }
  return out;
}

AttrDisplay DataService::parse_role_attrs(const Json& attrs) {
  AttrDisplay out;
  for (const DisplayRow& row : kDisplayAttrList) {
    const Json* v = cell_of(attrs, row.field);
    if (!v || !v->is_number()) continue;
    out.emplace_back(row.field, display_entry(row, as_real(*v)));
  }
  return out;
}

void DataService::drop_gold_show(double value, eng::Vec2) {
  // The gold pickup that flies to the hero comes with the pickups; until then the gold is
  // booked at once, as picking it up would.
  add_gold(value);
}

void DataService::move_character_to(eng::Node* target_parent, bool to_new) {
  Player* p = player_.get();
  if (!p || !target_parent) return;
  if (to_new) {
    // The inventory moves the hero in at every full redraw: only the first move keeps the
    // room position, later ones would remember the panel's.
    if (!has_remembered_position_) {
      remembered_position_ = p->global_position();
      has_remembered_position_ = true;
    }
    p->set_active(false);
    p->set_global_position({0, 0});
    C_RoleAttr* attr = combat::find<C_RoleAttr>(p_entity_id);
    if (attr && attr->hp() <= 0) {
      p->set_physics_process(false);
      p->state = RoleState::Dead;
      if (eng::SkeletonSprite* sk = p->skeleton_sprite()) sk->set_animation(0, "die2", true);
    } else {
      p->last_state = RoleState::Idle;
      p->state = RoleState::Idle;
      p->state_change();
    }
  } else {
    p->set_active(true);
    // The room position is used up on the way back; a hero that was never shown in a panel
    // (the popup host closes after popups without one) stays where it stands.
    if (has_remembered_position_) p->set_global_position(remembered_position_);
    has_remembered_position_ = false;
  }
  // Re-parented at the end of the frame: the player may be moved from inside its own step.
  const eng::Vec2 keep = p->global_position();
  eng::NodeRef<Player> ref(p);
  eng::NodeRef<eng::Node> to(target_parent);
  p->call_deferred([ref, to, to_new, keep] {
    Player* pl = ref.get();
    eng::Node* dest = to.get();
    if (!pl || !dest || !pl->parent()) return;
    std::unique_ptr<eng::Node> held = pl->parent()->remove_child(pl);
    dest->add_child(std::move(held));
    if (to_new) {
      // At the anchor's origin, whatever parent it came from (a redraw moves it from the
      // panel into the panel again).
      pl->set_position({0, 0});
    } else {
      pl->set_global_position(keep);
    }
  });
}

void DataService::set_begger_seed(const SeedData& seed) { begger_rng.set_seed(seed.seed, seed.state); }
void DataService::set_wheel_seed(const SeedData& seed) { wheel_rng.set_seed(seed.seed, seed.state); }

// --- items

std::optional<std::string> DataService::get_unused_weapon_slot() const {
  Player* p = player_.get();
  if (!p) return std::nullopt;
  if (p->hand_free("r")) return "r";
  if (p->hand_free("l")) return "l";
  return std::nullopt;
}

int DataService::wear_item(const std::string& item_id) {
  Services* s = services_if_any();
  Player* p = player_.get();
  if (!s || !p || item_id.empty()) return 0;
  EventBus& bus = s->event_bus();
  switch (item_id.front()) {
    case 'w': {
      if (auto hand = get_unused_weapon_slot()) {
        p->wear_weapon(item_id, p_entity_id, *hand);
        bus.wear_equip_changed.emit();
        return 0;
      }
      const Row* row = s->setting().weapon.row(item_id);
      const std::string next = row ? text_of(*row, "next_item_id") : std::string();
      for (const char* hand : {"l", "r"}) {
        if (p->hand_weapon(hand) != item_id) continue;
        if (next.empty()) break;
        p->drop_weapon(hand);
        p->wear_weapon(next, p_entity_id, hand);
        bus.wear_equip_changed.emit();
        return 0;
      }
      if (!player_items().in_bag(p_entity_id, item_id)) return -1;
      bus.wear_equip_changed.emit();
      return 0;
    }
    case 'e': {
      const int r = player_items().wear_equip_item(p_entity_id, item_id);
      if (r != -1) bus.wear_equip_changed.emit();
      return r;
    }
    case 't':
      player_items().wear_treasure(p_entity_id, item_id);
      bus.treasure_changed.emit();
      return 0;
    default:
      return 0;
  }
}

WeaponDamage DataService::calc_weapon_damage(const Json& cfg) const {
  WeaponDamage out;
  if (const Json* attrs = cell_of(cfg, "attr")) out.base_damage = real_of(*attrs, "weapon_damage");
  out.damage = out.base_damage;
  C_RoleAttr* attr = combat::find<C_RoleAttr>(p_entity_id);
  if (!attr) return out;
  double d = out.base_damage;
  if (const Json* rates = cell_of(cfg, "atk_type_rate"); rates && rates->is_object()) {
    for (auto it = rates->begin(); it != rates->end(); ++it) d += attr->get_attr(it.key()) * as_real(*it);
  }
  out.damage = std::floor(d);
  return out;
}

Json* DataService::get_round_data_struct() {
  C_RoundData* rd = round_data();
  return rd ? &rd->round_data_dic() : nullptr;
}

void DataService::on_game_reset() {
  // The last run's money stays readable until the next hero arrives.
  if (C_RoundData* rd = round_data()) last_gold_ = rd->money();
  level = 0;
  p_entity_id = eng::kNoEntity;
  upgrade_point = 0;
  refresh_count = 0;
  attr_refresh_count = 0;
  attr_records.clear();
  *equip_shop_list_ = Json::array();
  upgrade_pick_list.clear();
  *demon_item_list_ = Json::array();
  *equip_lock_list_ = Json::object();
  player_ = {};
  has_remembered_position_ = false;
  begger_rng.init_seed(begger_rng.gen_seed(10));
  wheel_rng.init_seed(wheel_rng.gen_seed(10));
}

// --- level-up rules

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
    row = level < int_of(first, "level", 1) ? &first
                                            : setting.level_pool.data.at_index(setting.level_pool.size() - 1).second.get();
  }
  if (!row) return out;
  const std::vector<double> w = reals_of(*row, "w_list");
  const std::vector<double> lw = reals_of(*row, "lucky_w_list");
  const double luck = std::max(0.0, attr->get_attr(Attr::lucky));
  const size_t usable = std::min(w.size(), static_cast<size_t>(std::max(0.0, attr->get_attr(Attr::lv_attr_pool_rarity))));
  std::vector<double> weights;
  for (size_t j = 0; j < usable; ++j) weights.push_back(w[j] + (j < lw.size() ? lw[j] : 0.0) * luck);
  if (weights.empty()) return out;
  // A copy: the shared pool is never changed by a draw.
  RarityPool pools = setting.lv_attr_pool;
  auto attr_name_of = [&setting](const std::string& id) {
    const Row* r = setting.choose_attr.row(id);
    return r ? text_of(*r, "attr_name") : std::string();
  };
  for (int n = 0; n < count; ++n) {
    const int rarity = static_cast<int>(weighted_index(weights)) + 1;
    std::vector<WeightedPair>* list = pools.find(rarity);
    // A rarity with nothing left offers nothing this time.
    if (!list || list->empty()) continue;
    std::vector<double> pw;
    for (const WeightedPair& p : *list) pw.push_back(p.weight);
    const std::string choice = (*list)[weighted_index(pw)].id;
    const std::string name = attr_name_of(choice);
    for (auto& [r, pairs] : pools) {
      std::erase_if(pairs, [&](const WeightedPair& p) { return attr_name_of(p.id) == name; });
    }
    out.push_back(choice);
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
  p.desc = number_text(p.origin_value) + (f->percent ? "%" : "");
  p.rarity = static_cast<int>(int_of(row, "attr_rarity", 1));
  return p;
}

}  // namespace kel
