// The run data service: between the hero's entity components and the screens. The battle
// scene (or a playground) hands it the hero; from then on the HUD, the popups, the
// non-player characters and many buff handlers ask it for the run's gold, experience,
// level and upgrade points, let it grant and charge gold, grant experience, take level-up
// choices, wear items, and read the hero's attributes in display form. It raises the
// event hub's model-to-view signals after each change so that the screens read it again.
//
// It keeps no pointer to a component: the hero is held by handle and every component is
// looked up by the hero's entity id when used, so a torn-down hero reads as "no run".
#pragma once

#include <array>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/signal.h"
#include "engine/ecs/component.h"
#include "game/combat/run_frame_ports.h"
#include "game/core/tools.h"
#include "game/run/level_up.h"
#include "game/tables/rows.h"
#include "game/view/attr_display.h"

namespace eng {
class Node;
}

namespace kel {

class C_RoundData;
class Player;

struct WeaponDamage {
  double damage = 0.0;
  double base_damage = 0.0;
};

struct ItemCfg;

// One offer of the shop as the screens read it.
struct ShopEntry {
  std::string id;
  double price = 0.0;  // the stage price drawn when the offer was made
  bool locked = false;
  const ItemCfg* cfg = nullptr;
};

// An item in a place of the inventory panels.
struct ItemSlotData {
  int rarity = 1;
  std::string res;   // the row's icon, "" for none
  std::string id;
  const ItemCfg* cfg = nullptr;
  int count = 0;     // treasures
  std::string slot;  // worn equipment and weapons
  // In place of the row's name and description in the tooltip (empty: the row's).
  std::string name;
  std::string desc;
  bool show_type_brand = false;  // the shop's badge of the item's kind
};

struct EquipList {
  std::vector<ItemSlotData> equips;  // worn pieces in the order of the equipment record
  std::optional<ItemSlotData> l, r;  // the hands
  std::array<std::optional<ItemSlotData>, 4> bag;
};

// The outcome of a purchase.
enum class BuyResult { bought, no_gold, no_room, no_offer };
struct BuyOutcome {
  BuyResult result = BuyResult::no_offer;
  double charged = 0.0;
  bool operator==(const BuyOutcome&) const = default;
};

class DataService : public RunDataPort {
 public:
  // The paid refreshes of the level-up choices grow by this factor each.
  static constexpr double kRefreshGrowth = 1.18;
  // The gold flash: a coin of this scene starting at this speed.
  static constexpr const char* kGoldScene = "entities/items/gold";
  static constexpr double kGoldFlashSpeed = 200.0;

  DataService();
  ~DataService() override;
  DataService(const DataService&) = delete;
  DataService& operator=(const DataService&) = delete;

  // Connects to the event hub, seeds the two generators afresh, reads the OS name and
  // makes the run id.
  void start();

  // --- members
  eng::EntityId p_entity_id = eng::kNoEntity;
  int level = 0;
  // [experience where the level begins, where the next begins, current experience]
  std::array<double, 3> exp_range{0, 0, 0};
  int upgrade_point = 0;
  std::vector<std::string> attr_records;
  int attr_refresh_count = 0;
  int refresh_count = 0;
  std::vector<UpgradePick> upgrade_pick_list;
  RandomGenerator begger_rng;
  RandomGenerator wheel_rng;
  std::string platform;
  std::string play_round;

  // The shop's offers, locked offers and the demon's offers (their rules come with the
  // shop); kept here so that a reset empties them.
  nlohmann::ordered_json& equip_shop_list() { return *equip_shop_list_; }
  nlohmann::ordered_json& equip_lock_list() { return *equip_lock_list_; }
  nlohmann::ordered_json& demon_item_list() { return *demon_item_list_; }

  Player* player() const;
  // The hero's run counters while the hero's entity lives.
  C_RoundData* round_data() const;
  // The run's money; 0 before the first set-up; after a reset, the last run's until the
  // next set-up.
  double gold() const;

  // --- run data
  void setup(Player* player);
  void add_exp(double value);
  std::array<double, 3> get_exp_range() const;
  void add_gold(double value) override;
  void cost_gold(double value, const std::string& cost_type = {});
  void add_attr(const std::string& attr_id);
  std::vector<UpgradePick> gen_upgrade_list();
  double calc_attr_refresh_price(int count) const;
  AttrDisplay get_role_attrs() const;
  static AttrDisplay parse_role_attrs(const nlohmann::ordered_json& attrs);
  void drop_gold_show(double value, eng::Vec2 position) override;
  void move_character_to(eng::Node* target_parent, bool to_new = false);
  void set_begger_seed(const SeedData& seed);
  void set_wheel_seed(const SeedData& seed);

  // --- items (what the hero needs of the shop services)
  // 0, or -1 when the bag was full and nothing changed.
  int wear_item(const std::string& item_id) override;
  // "r" before "l"; nothing when both hands hold a weapon.
  std::optional<std::string> get_unused_weapon_slot() const;
  WeaponDamage calc_weapon_damage(const WeaponCfg& cfg) const;
  // The hero's live run-counter map (null without a hero).
  nlohmann::ordered_json* get_round_data_struct();
  // Whether wearing the item now would succeed (a free place, a twin to raise or room in
  // the bag), without changing anything.
  bool can_wear(const std::string& item_id) const;
  // Merges the item worn in a slot with its twin (the other hand or the bag) into the next
  // item; false when there is nothing to merge.
  bool item_merge(const std::string& slot);
  // Swaps bag place `index` with a slot (a weapon onto the hand `slot`).
  bool equip_exchange(const std::string& slot, int index);
  // Sales: the gold paid (0 when the place held nothing).
  double sell_equip(const std::string& slot);
  double sell_bag(int index);
  double sell_treasure(const std::string& treasure_id);
  EquipList get_equip_list() const;
  std::vector<ItemSlotData> get_treasure_list() const;
  // suit id -> count, of every suit worn.
  std::vector<std::pair<std::string, int>> get_suit_dic() const;

  // --- the shop
  // Refills the offers: the places that are not locked drawn anew, the locked offers after
  // them, every price drawn anew; with all three locked the list stays as it is.
  const nlohmann::ordered_json& gen_shop_list();
  // An offer of one item at a freshly drawn price.
  nlohmann::ordered_json shop_item(const std::string& item_id) const;
  // The offers as the screens read them (none for a bought place).
  std::vector<std::optional<ShopEntry>> shop_entries() const;
  // What the shop shows for an offer price: floor(shop_price_rate × price / 100).
  double shop_price(double price) const;
  double get_shop_discount() const;
  // The next refresh: 0 while free refreshes are left.
  double calc_refresh_price(int count) const;
  double calc_refresh_price() const { return calc_refresh_price(refresh_count); }
  // Books one refresh (a free one first).
  void refresh_shop();
  // A refresh as the shop's button makes it: refused (false) when the gold does not reach
  // its price; else charged, booked and the offers drawn anew.
  bool buy_refresh();
  // Buys an offer: the final price is known and the room for every copy checked before
  // anything is worn, and the price is charged once. No gold: "当前金币不足"; no room:
  // "当前装备槽位不足" (and slot_occupied); nothing changes on a refusal.
  BuyOutcome buy_shop_item(int index);
  // Locks or unlocks an offer; false for an empty place.
  bool set_offer_locked(int index, bool locked);
  // The rarity raise of an offer (the "shop_up" buff's upgrades): refused when none is
  // left, the gold does not reach its price or no item of the next rarity is there.
  bool shop_item_up(int index);
  int round_shop_up_count() const;
  void set_round_shop_up_count(int v);
  int round_hero_skill_count() const;
  void set_round_hero_skill_count(int v);
  double round_shop_up_price() const;
  void use_shop_up_count();
  // The buying buffs: the cost to charge (and the pools raised for the bought kinds), the
  // extra copies of a treasure, the buffs of an upgrade.
  double handle_shop_buy_cost(const ItemCfg& cfg, double cost);
  int handle_shop_buy_count(const std::string& item_id);
  void handle_shop_item_up();

  // --- what the run frame and the hero ask (RunDataPort)
  void set_play_round_id(const std::string& id) override { play_round = id; }
  int get_level() const override { return level; }
  void notify_gold_changed() override;
  // The loot box's reports: its items landed (box-opening buffs, the "box" counter), and it
  // finished (a bounty box fires the bounty-box buffs with its item count).
  void handle_box_open(const std::vector<std::string>& items) override;
  void handle_box_count_opened(int box_type, int count) override;
  // Level-up choices granted on top of the levels (the choose-attribute buff).
  void add_upgrade_point(int count) { upgrade_point += count; }
  std::vector<std::string> exclude_item_ids() const override;
  void clear_demon_items() override;
  // The demon's offers of this visit: the stored list while any offer is left in it, else
  // a new list drawn and stored.
  nlohmann::ordered_json& gen_demon_list();
  // The beggar item's timed buff on the hero.
  void begger_item_buff() override;
  // Pays floor(sell price) as gold with the hero's gold effect, when positive.
  void recycle_item(const std::string& item_id) override;

  // --- the check point
  // The pre-save hook (the event hub's game_presave): the hero's items as worn (each weapon
  // with its hand), the treasure counts, the position, the level-up choices taken, the bag
  // and the paid shop refreshes, written into the check point's record as fresh copies.
  void on_game_presave();
  // Rebuilds the hero's items and choices from the record: the refresh count, the worn
  // items (a weapon back into the hand it was saved in), the treasures as many times as
  // counted, the refresh price of the passed stage, the choices in order, the bag.
  void resume_check_point();
  // True while resume_check_point wears the saved items again. The run counters were
  // restored with the hero, so up handlers that write them (free refreshes, ceiling locks)
  // leave them alone meanwhile: re-wearing must not grant or lock a second time.
  bool rewearing_items() const { return rewearing_; }

  // The hook of the event hub's game_reset (also called by tests).
  void on_game_reset();
  // The second half of add_exp: the bar moves (after the level-up effect, if any).
  void finish_exp();

 private:
  bool rewearing_ = false;
  eng::NodeRef<Player> player_;
  std::unique_ptr<nlohmann::ordered_json> equip_shop_list_;
  std::unique_ptr<nlohmann::ordered_json> equip_lock_list_;
  std::unique_ptr<nlohmann::ordered_json> demon_item_list_;
  double last_gold_ = 0.0;
  eng::Vec2 remembered_position_;
  bool has_remembered_position_ = false;
  eng::ScopedConnection reset_conn_;
  eng::ScopedConnection presave_conn_;
};

}  // namespace kel
