// The run frame: keeps the start record of a run, knows the active room and answers the
// play-area bounds from it, holds the battle flag that lets systems, monsters and the wave
// spawner act, keeps the bounty offers of the stage and starts, ends and tears down runs.
// The battle scene and the set-up screens drive it; the combat model reads its bounds and
// its battle flag.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/canvas_item.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/signal.h"
#include "engine/ecs/component.h"
#include "game/combat/run_frame_ports.h"

namespace kel {

class C_RoundData;

// A battle room as the run frame sees it. The battle scene's rooms extend it and fill the
// hooks; the bounds are read from its position and `viewport` (its size in pixels).
class RoomBase : public eng::Node2D {
 public:
  using eng::Node2D::Node2D;
  eng::Vec2 viewport{3072, 3072};
  virtual void on_room_enter() {}
  virtual void on_room_leave() {}
  virtual void link_room() {}
  virtual void disable_teleports() {}
  virtual void set_gate_status(const std::vector<int64_t>& gate_ids) {}
  // The container of dropped objects; null when the room has none.
  virtual eng::Node* objects() { return nullptr; }
};

// What the run frame asks of the battle scene: its wave spawner's state.
class BattleScenePort {
 public:
  virtual ~BattleScenePort() = default;
  virtual bool spawner_boss_level() const { return false; }
  virtual bool spawner_cleaning_up() const { return false; }
  // Ends the stage as if the spawner's timer had run out.
  virtual void spawner_time_up() {}
  virtual bool spawner_next_is_final() const { return false; }
  // The wave spawner's current stage level (1 to 20).
  virtual int spawner_level() const { return 1; }
};

enum class NpcKind { trader, gambler, begger, demon, wheel };

// The record of an ended run, for the settlement screen.
struct RunResult {
  int64_t time = 0;  // whole seconds since game_start, cut
  int level = 1;
  int stage = 0;
  int diff = 1;
  bool status = false;  // won
  // The player's run counters: the component while the player entity lives, and a copy
  // taken at the end so the screen can still read them after the reset.
  eng::EntityId player = eng::kNoEntity;
  std::shared_ptr<nlohmann::ordered_json> round_data;
  // What the career rules granted at this game over ({id, rarity, res, cfg} each), for the
  // end screen's list of unlocks.
  std::shared_ptr<nlohmann::ordered_json> round_unlock_list;
  C_RoundData* round_d() const;
};

class ChallengeService {
 public:
  ChallengeService();
  ~ChallengeService();
  ChallengeService(const ChallengeService&) = delete;
  ChallengeService& operator=(const ChallengeService&) = delete;

  // Connects the check-point hook and the final-boss end to the event hub.
  void start();

  // --- the services the run frame leans on (null: the stand-ins of run_frame_ports.h)
  void set_run_data(RunDataPort* p) { run_data_ = p; }
  void set_check_point(CheckPointPort* p) { check_point_ = p; }
  void set_bounties(BountyPort* p) { bounties_ = p; }
  void set_run_record(RunRecordPort* p) { run_record_ = p; }
  RunRecordPort& run_record() { return run_record_ ? *run_record_ : stand_in_run_record_; }
  RunDataPort& run_data() { return run_data_ ? *run_data_ : stand_in_run_data_; }
  BountyPort& bounties() { return bounties_ ? *bounties_ : stand_in_bounties_; }
  // Null when there is no check point service (logged once).
  CheckPointPort* check_point() const;

  // --- members
  // {diff, weapon, character, treasures, chapter, innerworld}
  nlohmann::ordered_json& initial_status() { return *initial_status_; }
  eng::NodeRef<RoomBase> current_room;
  std::vector<eng::NodeRef<RoomBase>> unused_rooms;
  eng::Vec2 MAP_SIZE{3072, 3072};
  const eng::Vec2 SAFE_PADDING{200, 300};
  const eng::Vec2 BULLET_PADDING{100, 220};
  eng::EntityId p_entity_id = eng::kNoEntity;
  bool battle_status = true;
  int64_t start_time = 0;
  bool is_game_over = false;
  std::vector<int64_t> accept_missions;
  std::vector<BountyOffer>& reward_tasks() { return reward_tasks_; }
  std::vector<RewardData>& award_reward_result() { return award_reward_result_; }
  std::optional<RunResult> result;
  bool can_save_check_point = false;

  // --- rooms and places
  void setup(eng::Node* scene);
  eng::Node* main_scene() const { return main_scene_.get(); }
  void set_player_id(eng::EntityId id) { p_entity_id = id; }
  void activate(RoomBase* room);
  void deactivate(RoomBase* room);
  void adjust_room_position(RoomBase* room);
  void generate_next_rooms();
  void disable_teleports();
  void set_gate_status(const std::vector<int64_t>& gate_ids);
  eng::Vec2 get_center() const;
  // 0 left of the centre, 1 right, 2 below, 3 above; nothing for another kind.
  std::optional<eng::Vec2> get_place_box_position(int place) const;
  std::optional<eng::Vec2> get_npc_pos(NpcKind kind) const;
  std::optional<eng::Vec2> get_npc_pos(const std::string& kind) const;
  eng::Node* get_current_container() const;
  void clear_current_container();
  void set_battle_status(bool flag) { battle_status = flag; }

  // Bounds of the current room (the origin and zero size without one).
  eng::Vec2 room_min_pos() const;
  eng::Vec2 room_max_pos() const;
  eng::Vec2 min_pos() const { return room_min_pos() + SAFE_PADDING; }
  eng::Vec2 max_pos() const { return room_max_pos() - SAFE_PADDING; }
  eng::Vec2 bullet_min_pos() const { return room_min_pos() + BULLET_PADDING; }
  eng::Vec2 bullet_max_pos() const { return room_max_pos() - BULLET_PADDING; }

  // --- bounties
  std::vector<BountyOffer>& gen_reward_task();
  // Accepts the first open offer of the mission; none when there is no open one or the
  // rules refused it (nothing charged).
  std::optional<std::string> accept_reward(int64_t mission_id);
  std::vector<RewardData>& award_reward();
  std::vector<RewardData> get_reward_data();
  bool has_reward() const;
  int get_passed_stage_id() const;
  // The hero row key of the player ("1001"); empty without a player.
  std::string get_character_id() const;

  // --- run lifecycle
  void set_check_point_data();
  void game_start();
  // Ends the run: the career books it first (once per run: the last stage pass may have
  // booked it already), then the check point is emptied and the result made.
  const RunResult& game_over(bool win);
  void reset_game();
  void reset_start_game();
  void resume_check_point();
  bool check_next_is_final() const;
  // The wave spawner's stage level; 1 without a battle scene.
  int stage_level() const;
  // The hooks of the event hub (also called directly by tests).
  void on_game_presave();
  void on_final_boss_game_over();

 private:
  BattleScenePort* battle_scene() const;
  C_RoundData* player_round_data() const;

  std::unique_ptr<nlohmann::ordered_json> initial_status_;
  std::vector<BountyOffer> reward_tasks_;
  std::vector<RewardData> award_reward_result_;
  eng::NodeRef<eng::Node> main_scene_;
  eng::ScopedConnection presave_conn_;
  eng::ScopedConnection final_boss_conn_;
  RunDataPort* run_data_ = nullptr;
  CheckPointPort* check_point_ = nullptr;
  BountyPort* bounties_ = nullptr;
  RunRecordPort* run_record_ = nullptr;
  RunDataPort stand_in_run_data_;
  RunRecordPort stand_in_run_record_;
  BountyPort stand_in_bounties_;
};

// Ends every node on a layer: `_destroy` where the node has one, else freed (end of frame).
void clear_layer(eng::Node* layer);

}  // namespace kel
