/*
 * Holds the state of the running game around the current hero: experience, gold, upgrade points
 * and worn items, and the record that saves and restores them. setup binds a hero; from then on
 * its components are looked up by p_entity_id, and a missing one makes a method do less or
 * nothing. Changes go into the components first and are then announced on the event bus. start has
 * to run for resets and saves to be heard; on_game_reset unbinds the hero, and resume_check_point
 * needs one bound again before it can restore anything.
 */
#include "game/services/data_service.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/core/scene_registry.h"
#include "engine/core/task.h"
#include "engine/ecs/entity_registry.h"
#include "engine/io/os.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/buff/handler_registry.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/combat/c_weapon.h"
#include "game/combat/challenge_service.h"
#include "game/combat/combat_context.h"
#include "game/core/constant.h"
#include "game/core/gd.h"
#include "game/core/event_bus.h"
#include "game/core/music_res.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/player/player.h"
#include "game/player/pickups.h"
#include "game/player/player_items.h"
#include "game/run/begger_util.h"
#include "game/run/demon_util.h"
#include "game/run/level_up.h"
#include "game/tables/row_access.h"
#include "game/view/attr_display.h"
#include "game/view/placeholders.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

// The level-up effect plays out on the hero, then the bar moves.
eng::Task<> level_up_effect_done(eng::NodeRef<LevelUpEffect> effect) {
  LevelUpEffect* e = effect.get();
  if (!e) co_return;
  // The node may be freed while the task is suspended, hence the second lookup after the wait;
  // finish_exp does not depend on that lookup, so the bar catches up even if the effect is gone.
  co_await eng::wait_for(e->finished);
  if (LevelUpEffect* again = effect.get()) again->queue_free();
  if (Services* s = services_if_any()) s->data_service().finish_exp();
}

// An id of the catalogue or of an item table (rows put in later join the tables only).
bool known_item(const Setting& st, const std::string& id) {
  if (st.item_cfg.find(id)) return true;
  switch (id.front()) {
    case 'w':
      return st.weapons.find(id) != nullptr;
    case 'e':
      return st.equips.find(id) != nullptr;
    case 't':
      return st.treasure.row(id) != nullptr;
    default:
      return false;
  }
}

}  // namespace

// --- DataService

DataService::DataService()
    : equip_shop_list_(std::make_unique<Json>(Json::array())),
      equip_lock_list_(std::make_unique<Json>(Json::object())),
      demon_item_list_(std::make_unique<Json>(Json::array())) {}

DataService::~DataService() = default;

void DataService::start() {
  if (Services* s = services_if_any()) {
    reset_conn_ = s->event_bus().game_reset.connect([this] { on_game_reset(); });
    presave_conn_ = s->event_bus().game_presave.connect([this] { on_game_presave(); });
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
  // The scan runs to the end without a break, so cur is the last row that qualifies. With
  // thresholds 0, 10 and 30, 12 experience settles on the second row and the result is {10, 30,
  // 12}.
  for (size_t i = 0; i < rows.size(); ++i) {
    if (real_of(*rows.at_index(i).second, "exp") <= xp) cur = i;
  }
  const double begin = real_of(*rows.at_index(cur).second, "exp");
  // On the last row next equals begin, so whoever divides by the width of the range has to expect
  // zero.
  const double next = cur + 1 < rows.size() ? real_of(*rows.at_index(cur + 1).second, "exp") : begin;
  return {begin, next, xp};
}

// The hero's rate is a percentage on top: 10 experience at a rate of 50 books 15. Without a
// level-up the bar is updated at once; with one, points and level change now while the bar waits
// for finish_exp at the end of the effect.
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
  // One gain can cross several levels, so the difference is added: going from 3 to 5 gives two
  // points.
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
  // With no node in the tree to carry the effect, finish_exp has to be called here, or the bar
  // would stay at the old experience.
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
  notify_gold_changed();
  if (Services* s = services_if_any()) s->music_res().ui_sound_pick(static_cast<int>(value));
}

void DataService::cost_gold(double value, const std::string& cost_type) {
  if (C_RoundData* rd = round_data()) {
    // Only what the purse really gives up is booked as spending.
    const double taken = value > 0 ? std::min(value, rd->money()) : value;
    // The cap covers positive costs alone: 50 asked of a purse of 30 takes 30, while a value of -5
    // passes unchanged and adds 5.
    rd->add_money(-taken);
    if (cost_type == "shop") rd->round_type_add("shop_cost", taken);
  }
  notify_gold_changed();
}

void DataService::add_attr(const std::string& attr_id) {
  attr_records.push_back(attr_id);
  // The hero's attribute set announces the change (role_attr_changed) itself.
  lv_up_add_attr(p_entity_id, attr_id);
}

void DataService::notify_gold_changed() {
  if (Services* s = services_if_any()) s->event_bus().gold_changed.emit();
}

std::vector<UpgradePick> DataService::gen_upgrade_list() {
  std::vector<UpgradePick> picks;
  Services* s = services_if_any();
  if (s) {
    // Unspent points are taken off the level, so level 5 with 2 points open asks with 3. Ids
    // without a row, or whose row does not parse, drop out, so the result can be shorter than the
    // list of ids.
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
  // At level 5 with 2 open points the base is 5 + 1 - 2 = 4, which is the price for count 0; each
  // further count multiplies it by kRefreshGrowth before the rounding down.
  return std::floor(base * std::pow(kRefreshGrowth, count));
}

AttrDisplay DataService::get_role_attrs() const {
  C_RoleAttr* attr = combat::find<C_RoleAttr>(p_entity_id);
  return attr ? role_attr_display(*attr) : AttrDisplay{};
}

AttrDisplay DataService::parse_role_attrs(const Json& attrs) { return attr_map_display(attrs); }

void DataService::drop_gold_show(double value, eng::Vec2 position) {
  Gd* g = gd_if_any();
  eng::Node2D* layer = g ? g->effectlayer.get() : nullptr;
  std::unique_ptr<eng::Node> made = eng::scenes().has(kGoldScene) ? eng::scenes().instantiate(kGoldScene) : nullptr;
  auto* coin = dynamic_cast<Item*>(made.get());
  if (!layer || !coin) {
    // No room to fly in (a tool, a test without layers): the gold is booked at once, as
    // picking it up would.
    add_gold(value);
    return;
  }
  // Ownership passes to owned, which points at the same node as an Item; made has to let go of it,
  // or the node would be deleted twice.
  made.release();
  std::unique_ptr<Item> owned(coin);
  coin->value = value;
  coin->speed = kGoldFlashSpeed;
  coin->set_rotation(eng::cosmetic_rng().randf_range(0.0, 2.0 * M_PI));
  coin->set_position(position);
  coin->picked_up.connect(coin, [](Item* it) {
    if (Services* s = services_if_any()) s->data_service().add_gold(it->value);
  });
  coin->set_attractor(p_entity_id);
  // A lambda holding a unique_ptr cannot be copied; the shared_ptr around it makes the deferred
  // call copyable while the coin still has one owner. If the layer is gone by then, the coin is
  // freed along with the closure.
  auto held = std::make_shared<std::unique_ptr<Item>>(std::move(owned));
  eng::NodeRef<eng::Node2D> to(layer);
  layer->call_deferred([held, to] {
    if (eng::Node2D* l = to.get()) l->add_child(std::move(*held));
  });
}

void DataService::handle_box_open(const std::vector<std::string>&) {
  C_RoleAttr* attr = combat::find<C_RoleAttr>(p_entity_id);
  C_Buff* store = combat::find<C_Buff>(p_entity_id);
  if (attr && store) {
    // The handlers run before the box is counted below, so one that reads the "box" counter does
    // not yet see this box. The count goes up even when the hero has no buff store or attributes.
    for (const BuffPtr& b : find_type_buff(store->buff_data_list(), "box_open", "")) {
      buff_handlers().call_role(b->fire_func, b->fire_handler, *attr, b->fire_func_args(), *b, 4);
    }
  }
  if (C_RoundData* rd = round_data()) rd->round_type_add("box", 1);
}

void DataService::handle_box_count_opened(int box_type, int count) {
  if (box_type != Constant::BOX_TYPE::REWARD) return;
  C_RoleAttr* attr = combat::find<C_RoleAttr>(p_entity_id);
  C_Buff* store = combat::find<C_Buff>(p_entity_id);
  if (!attr || !store) return;
  for (const BuffPtr& b : find_type_buff(store->buff_data_list(), "reward_box_open", "")) {
    // A copy: the count belongs to this box, not to the buff's shared arguments.
    Json args = b->fire_func_args();
    args["count"] = count;
    buff_handlers().call_role(b->fire_func, b->fire_handler, *attr, args, *b, 4);
  }
}

void DataService::move_character_to(eng::Node* target_parent, bool to_new) {
  // State and position change at once, while the change of parent waits for the deferred call.
  // to_new true puts the hero on show at the target's origin; false brings it back to the room and
  // makes it active again.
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
      // The same local position would mean another place under the new parent, so the global one
      // taken before the move is set again.
      pl->set_global_position(keep);
    }
  });
}

std::vector<std::string> DataService::exclude_item_ids() const {
  std::vector<std::string> out;
  Services* s = services_if_any();
  if (!s) return out;
  for (const auto& [id, count] : player_items().treasure_counts(p_entity_id)) {
    const Row* row = s->setting().treasure.row(id);
    const int64_t limit = row ? int_of(*row, "wear_limit") : 0;
    // A missing row or a limit of 0 means no limit; with a limit of 2 the id is excluded from the
    // second copy on.
    if (limit > 0 && count >= limit) out.push_back(id);
  }
  return out;
}

void DataService::clear_demon_items() { *demon_item_list_ = Json::array(); }

Json& DataService::gen_demon_list() {
  Json& list = *demon_item_list_;
  const bool any_left =
      list.is_array() && std::any_of(list.begin(), list.end(), [](const Json& v) { return v.is_string(); });
  // The stored offer is kept while at least one entry is still a string; an empty list, or one
  // whose entries are all something else such as null, is drawn anew.
  if (any_left) return list;
  list = Json::array();
  for (const std::string& id : DemonUtil::refresh(p_entity_id)) list.push_back(id);
  return list;
}

void DataService::begger_item_buff() { BeggerUtil::begger_item_buff(p_entity_id); }

void DataService::recycle_item(const std::string& item_id) {
  Services* s = services_if_any();
  const ItemCfg* cfg = s ? s->setting().item_cfg.find(item_id) : nullptr;
  const double price = cfg ? std::floor(real_of(cfg->row(), "sell_price")) : 0.0;
  // A sell price that rounds down to 0, such as 0.9, pays nothing. The item itself is not removed
  // here.
  if (price <= 0) return;
  add_gold(price);
  if (Player* p = player_.get()) p->add_gold_effect(price);
}

// --- the check point

void DataService::on_game_presave() {
  Services* s = services_if_any();
  CheckPointPort* cp = s ? s->challenge().check_point() : nullptr;
  if (!cp) return;
  Json& d = cp->data();
  if (!d.is_object()) return;
  Json equips = Json::object();
  for (const auto& [slot, id] : player_items().worn_equipment(p_entity_id)) equips[slot] = id;
  Player* p = player_.get();
  for (const char* hand : {"l", "r"}) {
    const std::string id = p ? p->hand_weapon(hand) : std::string();
    // An empty hand is written as null, which resume_check_point passes over because it takes
    // strings alone.
    equips[hand] = id.empty() ? Json() : Json(id);
  }
  d["equips"] = std::move(equips);
  Json treasures = Json::object();
  for (const auto& [id, count] : player_items().treasure_counts(p_entity_id)) treasures[id] = count;
  d["treasures"] = std::move(treasures);
  const eng::Vec2 at = p ? p->global_position() : eng::Vec2{};
  d["position"] = Json::array({at.x, at.y});
  d["upgrade_attrs"] = attr_records;
  Json bag = Json::array();
  // Empty places are kept as null, so that the bag's later entries come back at the same index.
  for (const std::string& id : player_items().bag(p_entity_id)) bag.push_back(id.empty() ? Json() : Json(id));
  d["bag"] = std::move(bag);
  d["refresh_count"] = refresh_count;
}

void DataService::resume_check_point() {
  Services* s = services_if_any();
  CheckPointPort* cp = s ? s->challenge().check_point() : nullptr;
  Player* p = player_.get();
  if (!cp || !p) return;
  const Json d = cp->data();  // a copy: wearing items may write into the record
  refresh_count = static_cast<int>(int_of(d, "refresh_count"));
  // The flag covers the wearing below and is cleared before the attributes are replayed; an early
  // exit added in between would leave it set.
  rewearing_ = true;
  if (const Json* equips = cell_of(d, "equips"); equips && equips->is_object()) {
    for (auto it = equips->begin(); it != equips->end(); ++it) {
      if (!it->is_string()) continue;
      const std::string id = it->get<std::string>();
      const std::string& slot = it.key();
      // A weapon goes back into the hand it was saved in; wear_item alone would pick the
      // first free hand, right before left.
      if ((slot == "l" || slot == "r") && !id.empty() && id.front() == 'w' && p->hand_free(slot)) {
        if (p->wear_weapon(id, p_entity_id, slot)) s->event_bus().wear_equip_changed.emit();
        continue;
      }
      wear_item(id);
    }
  }
  if (const Json* treasures = cell_of(d, "treasures"); treasures && treasures->is_object()) {
    for (auto it = treasures->begin(); it != treasures->end(); ++it) {
      for (int64_t n = as_int(*it); n > 0; --n) wear_item(it.key());
    }
  }
  rewearing_ = false;
  if (C_RoundData* rd = round_data()) rd->refresh_price = rd->get_number("passed_stage") + 1;
  // add_attr appends each id again, so the old records go first; otherwise the next save would
  // hold both lists.
  attr_records.clear();
  for (const std::string& id : texts_of(d, "upgrade_attrs")) add_attr(id);
  std::vector<std::string> bag;
  if (const Json* places = cell_of(d, "bag"); places && places->is_array()) {
    for (const Json& v : *places) bag.push_back(v.is_string() ? v.get<std::string>() : std::string());
  }
  player_items().set_bag(p_entity_id, bag);
}

// Has to come after start and on_game_reset, both of which give the generator a fresh seed and
// would overwrite the restored one.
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

// Returns 0 on success and -1 for an unknown item or a weapon that finds no place; equipment
// passes on the result of wear_equip_item. An empty id, or missing services or hero, also gives 0,
// so 0 alone does not prove that something was worn.
int DataService::wear_item(const std::string& item_id) {
  Services* s = services_if_any();
  Player* p = player_.get();
  if (!s || !p || item_id.empty()) return 0;
  if (!known_item(s->setting(), item_id)) {
    eng::log_warning(eng::cat("'", eng::printable(item_id), "' is no item of the tables: not worn"));
    if (Gd* g = gd_if_any()) g->show_tips("没有这件物品");
    return -1;
  }
  EventBus& bus = s->event_bus();
  switch (item_id.front()) {
    case 'w': {
      if (auto hand = get_unused_weapon_slot()) {
        p->wear_weapon(item_id, p_entity_id, *hand);
        bus.wear_equip_changed.emit();
        return 0;
      }
      const WeaponCfg* row = s->setting().weapons.find(item_id);
      const std::string next = row ? row->next_item_id : std::string();
      // With both hands full, an equal weapon in hand is replaced by its next_item_id, left hand
      // first and one hand per call. A weapon without a valid successor ends the search, and the
      // bag decides below.
      for (const char* hand : {"l", "r"}) {
        if (p->hand_weapon(hand) != item_id) continue;
        if (next.empty() || !s->setting().weapons.find(next)) break;
        p->drop_weapon(hand);
        p->wear_weapon(next, p_entity_id, hand);
        bus.wear_equip_changed.emit();
        return 0;
      }
      // Nothing is put into the bag here: the result is a success just when in_bag already finds
      // the item.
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

WeaponDamage DataService::calc_weapon_damage(const WeaponCfg& cfg) const {
  WeaponDamage out;
  WeaponAttrRecord record;
  record.set_by_cfg(cfg.weapon_id, cfg.attr);
  out.base_damage = record.get(WeaponAttr::weapon_damage);
  out.damage = out.base_damage;
  C_RoleAttr* attr = combat::find<C_RoleAttr>(p_entity_id);
  if (!attr) return out;
  double d = out.base_damage;
  // Each attribute the weapon scales with adds its value times the factor: base 20 with an
  // attribute of 30 at 0.5 gives 35. The sum is rounded down once at the end, so fractions from
  // several attributes can add up to a whole point.
  for (const auto& [a, factor] : cfg.atk_type_rate) d += attr->get_attr(a) * factor;
  out.damage = std::floor(d);
  return out;
}

Json* DataService::get_round_data_struct() {
  C_RoundData* rd = round_data();
  // The pointer leads into the live component, so a caller changes the run's data through it and
  // must not hold it longer than the hero's round data exists.
  return rd ? &rd->round_data_dic() : nullptr;
}

void DataService::on_game_reset() {
  // The last run's money stays readable until the next hero arrives.
  if (C_RoundData* rd = round_data()) last_gold_ = rd->money();
  level = 0;
  // round_data() finds its component through this id, so the money above has to be read before the
  // id is cleared.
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

}  // namespace kel
