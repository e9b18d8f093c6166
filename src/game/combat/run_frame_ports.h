// What the run frame (and the hero, which starts from it) asks of services that modules
// above the combat model provide: the run data, the check point and the bounty rules. Each
// provider hands itself to the run frame when it starts. Until one does, a stand-in answers
// as "nothing there" (no round id kept, no level known, no bounties) and says so once in the
// log, so a service that was never wired shows up instead of silently doing nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ecs/component.h"
#include "game/combat/c_reward.h"
#include "game/core/check_point.h"

namespace kel {

// The run data service (`DataService`): the hero's level, the run's round id and the
// wearing of items go through it.
class RunDataPort {
 public:
  virtual ~RunDataPort() = default;
  // A new play-round id for the next run (a version-4 UUID text).
  virtual void set_play_round_id(const std::string& id);
  // The player's level; 0 when the service does not know it (callers then ask the run
  // counters themselves).
  virtual int get_level() const;
  // Wears an item on the hero (a weapon into a free hand); 0, or -1 when nothing changed.
  virtual int wear_item(const std::string& item_id);
  // The gold changed outside the service's own operations (a bounty charged or paid): the
  // service tells the screens, as it does for its own changes.
  virtual void notify_gold_changed();
  // A gold pickup of `value` at a place, flying to the hero (skill effects drop them).
  virtual void drop_gold_show(double value, eng::Vec2 position);
  // A loot box threw its items and they landed: the hero's box-opening buffs fire and the
  // box is counted.
  virtual void handle_box_open(const std::vector<std::string>& items);
  // A loot box finished opening (with or without items): a bounty box fires the hero's
  // bounty-box buffs with the count.
  virtual void handle_box_count_opened(int box_type, int count);
  // Gold for the hero, told to the screens and heard as a pick-up.
  virtual void add_gold(double value);
  // The treasures the hero wears as often as their rows allow: drops and offers leave them out.
  virtual std::vector<std::string> exclude_item_ids() const;
  // The demon's offers are drawn anew at its next visit.
  virtual void clear_demon_items();
  // An item on the floor is sold back for its sell price (whole gold, when positive).
  virtual void recycle_item(const std::string& item_id);
  // A beggar's item was touched first: the beggar's item buff lands on the hero.
  virtual void begger_item_buff();
};

// The career save and the analytics pings (`SaveUtil`, `Bi`): what a stage pass reports.
class RunRecordPort {
 public:
  virtual ~RunRecordPort() = default;
  // The last stage was passed: the career record is brought up to date and written.
  virtual void game_over_save_data(eng::EntityId player);
  // The stage ping with the stages passed so far.
  virtual void send_update(int passed_stage);
  // The run-start ping (a new run, a resume, a restart): the difficulty and the hero number.
  virtual void send_insert(int diff, int64_t hero_number);
};

// The check point (`CheckPoint` of the core, linked with link_check_point): the saved
// record of the run between stages.
class CheckPointPort {
 public:
  virtual ~CheckPointPort() = default;
  virtual bool has_data() const = 0;
  // The record (a dictionary with the fields of a check point).
  virtual nlohmann::ordered_json& data() = 0;
  virtual void clear() = 0;
  // Writes the three set-up fields of a fresh run.
  virtual void initial_status(int diff, const std::string& character, bool innerworld) = 0;
  // Fills the box lists from the live boxes and writes the record; false when the write
  // failed (logged and shown; the last good file stays).
  virtual bool save() = 0;
  // Why the saved run cannot be resumed (a text for a toast), or none; ids that name no
  // row are left out of the record on the way.
  virtual std::optional<std::string> resume_problem() = 0;
  // The live unopened boxes, asked at every save.
  virtual void set_drop_boxes(CheckPoint::DropBoxSource source) = 0;
  // The monsters met in the live battle scene, asked (and emptied) at every save and clear.
  virtual void set_met_monsters(CheckPoint::MetMonsterSource) {}
  // The saved unopened boxes, one per kind that has items.
  virtual std::vector<SavedBox> saved_boxes() const = 0;
};

// The run frame's view of the core's check point.
std::unique_ptr<CheckPointPort> link_check_point(CheckPoint& check_point);

// One bounty offer of a stage: the mission row and the item bound to it (empty until the
// bounty is accepted, and for bounties that pay gold). `accepted` tells an accepted gold
// bounty from an open one, which share an empty item id.
struct BountyOffer {
  int64_t mission_id = 0;
  std::string item_id;
  bool accepted = false;
  bool operator==(const BountyOffer&) const = default;
};

// The bounty rules (`RewardUtil` over the hero's `C_Reward`).
class BountyPort {
 public:
  virtual ~BountyPort() = default;
  // New offers for the stage: the running bounties first (accepted).
  virtual std::vector<BountyOffer> refresh_reward(int stage_id, eng::EntityId player);
  // Accepts (and charges) a bounty: the item id bound to it ("" for gold), or none when it
  // was refused and nothing was charged.
  virtual std::optional<std::string> accept_reward(eng::EntityId player, int64_t mission_id);
  // Pays the bounties that are due; the records that ended (complete or expired).
  virtual std::vector<RewardData> award_reward(eng::EntityId player);
  // The running bounty records of the player, as the screens read them.
  virtual std::vector<RewardData> get_round_reward_data(eng::EntityId player);
  // For the check point: each running bounty's record with its progress `now`.
  virtual nlohmann::ordered_json reward_raw_data(eng::EntityId player);
  // At resume: rebuilds one bounty from its saved record and resumes it.
  virtual void resume_reward(eng::EntityId player, const nlohmann::ordered_json& raw);
  // The buff ids every new monster takes on: the monster buffs of each running bounty, in
  // acceptance order.
  virtual std::vector<std::string> get_e_buffs(eng::EntityId player);
  // The items won by bounties since the last stage entry, and its emptying at an entry.
  virtual std::vector<std::string> get_reward_box(eng::EntityId player);
  virtual void reset_reward_box(eng::EntityId player);
};

}  // namespace kel
