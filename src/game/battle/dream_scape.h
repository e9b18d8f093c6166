// The battle scene ("rooms/mobile/dreamscape"): one whole run, from the first stage to
// victory or death. Entering the scene builds the run's world (two rooms of the chapter's
// style, the hero, the cameras, the wave spawner "MonsterGenerator", the HUD), hands
// itself to the run frame, and starts level 1, or restores a run saved between stages and
// waits in its rest. Kills drop gold and give experience; the HUD bars follow the run.
//
// A stage's end runs the settlement as one coroutine, top to bottom: the bounty payout,
// the gold collection (at most 3 s), the stage-end rules, the level-up choice, the shop's
// new offers, the gates of the next stage, the drop boxes, the rest's characters (the
// armory trader opens the shop, the gambler the bounty board), the link to the next room and the
// check-point write. Walking into a gate switches rooms and starts the next level 1 s
// later. After the 20th stage comes the victory; a death without a revive ends the run;
// both show the run's settlement panel and the scene stays until it leaves.
//
// Its phases: setting up -> stage -> settlement -> rest -> crossing -> stage ... -> over;
// a resumed run goes setting up -> rest -> crossing -> stage ...
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/canvas_item.h"
#include "engine/core/handle.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "game/combat/challenge_service.h"
#include "game/combat/damage_event.h"
#include "game/ui/battle_hud.h"

namespace eng {
class Button;
class Label;
class ProgressBar;
class SceneRegistry;
class VirtualCamera2D;
}  // namespace eng

namespace kel {

class ArmoryTrader;
class Background;
class Gambler;
class Begger;
class Demon;
class Wheel;
class DeadTips;
class DimScreen;
class HealthWarning;
class Box;
class EffectManager;
class Enemy;
class Item;
class MonsterSpawner;
class Player;
class Room;
class ShakyCamera2D;
class Teleporter;
class UpgradeModal;
struct StageEndResult;

// What `--run` asks for: the hero row, its start weapon ("" for the row's first), the
// chapter and the difficulty; `resume` continues the saved run when there is one.
struct RunSetup {
  std::string hero = "1001";
  std::string weapon;
  int chapter = 1;
  int difficulty = 1;
  bool resume = false;
  // Reads "--hero", "--weapon", "--chapter", "--difficulty" (as "--x=v" or "--x v") and
  // "--resume". Bad values keep the default and are reported in `problems`.
  static RunSetup from_args(const std::vector<std::string>& args, std::vector<std::string>* problems = nullptr);
  // Whether the command line asks for a run ("--run").
  static bool wanted(const std::vector<std::string>& args);
  // Writes the start record of a new run (rows checked, the hero's first weapon by default).
  void write_initial_status() const;
};

class DreamScape : public eng::Node2D, public HudEffects, public BattleScenePort {
 public:
  static constexpr const char* kPath = "rooms/mobile/dreamscape";
  static constexpr double default_map_fov = 0.9;
  static constexpr const char* GoldScene = "entities/items/gold";
  static constexpr double kHeroAboveBridge = 250.0;
  static constexpr double kGoldCollectMs = 3000.0;
  static constexpr double kGateLock = 3.0;  // s without the pause popup after a gate
  static constexpr double kSmallRoom = 0.71;
  // The difficulty caption beside the stage label (1..5).
  static const char* diff_caption(int difficulty);
  // "第 %d 关" filled in.
  static std::string stage_text(int stage);

  enum class Phase { setting_up, stage, settlement, rest, crossing, over };

  DreamScape();
  ~DreamScape() override;

  eng::Signal<> gold_picked_cleaned;

  // --- parts
  Player* player() const { return player_; }
  MonsterSpawner* generator() const { return generator_; }
  ShakyCamera2D* battle_camera() const { return camera_; }
  // The hero's virtual camera: the view follows it.
  eng::VirtualCamera2D* player_camera() const { return player_camera_; }
  const std::vector<Room*>& rooms() const { return rooms_; }
  Room* current_room() const;
  eng::Node2D* items_container() const { return items_; }
  UpgradeModal* upgrade_modal() const { return upgrade_modal_; }
  ArmoryTrader* trader() const { return trader_; }
  Gambler* gambler() const { return gambler_; }
  DeadTips* dead_tips() const { return dead_tips_; }
  DimScreen* dim_screen() const { return dim_screen_; }
  Background* background() const { return background_; }
  BattleHud* hud() const { return hud_; }
  eng::Label* stage_label() const { return stage_label_; }
  eng::Label* diff_label() const { return diff_label_; }
  eng::Label* gold_label() const { return gold_label_; }
  eng::ProgressBar* hp_bar() const { return hp_bar_; }
  eng::ProgressBar* exp_bar() const { return exp_bar_; }
  EffectManager* effect_manager() const { return effect_manager_; }
  Begger* begger() const { return begger_; }
  Demon* demon() const { return demon_; }
  Wheel* wheel() const { return wheel_; }

  // --- run state
  Phase phase() const { return phase_; }
  bool settling() const { return settling_; }
  bool bg_covered() const { return _bg_covered; }
  const std::vector<eng::NodeRef<Item>>& golds() const { return _golds; }
  const std::vector<eng::NodeRef<Box>>& gen_boxes() const { return _gen_boxes; }
  int kills() const { return kills_; }
  int get_curr_stage() const;
  bool resumed() const { return resumed_; }
  // The health overlay's "multiplier" (hit points over the maximum, times 0.8).
  double health_multiplier() const { return health_multiplier_; }

  // --- operations
  void _map_changed(Room* room, Teleporter* teleporter);
  void _on_level_startup();
  void _handle_room_scale_changed(double room_scale);
  void resize_map_default() { _handle_room_scale_changed(1.0); }
  void _on_enemy_spawned(Enemy* enemy);
  void _handle_enemy_died(Enemy* enemy);
  void drop_gold(Enemy* enemy);
  void _on_gold_picked_up(Item* gold);
  void setup_data();
  void update_hpbar();
  void update_expbar();
  void _on_gold_changed();
  void _on_player_took_buff(const std::string& text, int kind = 0);
  Box* drop_item(const std::vector<std::string>& items, int index);
  void show_pause();
  void _handle_timeup();
  void pick_up_golds(bool force = false);
  void _on_player_took_damage(const DamageEvent& damage);
  void blur_background();
  void clear_background_blur();
  void _on_game_reset();

  // --- BattleScenePort
  bool spawner_boss_level() const override;
  bool spawner_cleaning_up() const override;
  void spawner_time_up() override;
  bool spawner_next_is_final() const override;
  int spawner_level() const override;

  void _ready() override;

 private:
  void build_world();
  void resume_check_point();
  void listen_event();
  void setup_pause();
  void place_camera_in(Room* room);
  void update_check_point(const StageEndResult& result);
  void drop_result_boxes(const std::optional<std::vector<std::string>>& gate, const std::vector<std::string>& normal,
                         const std::vector<std::string>& elite, const std::vector<std::string>& reward);
  // The characters the result asks for; a settlement draws the gambler's offers anew, a
  // resume keeps the saved ones.
  void show_rest_characters(const StageEndResult& result, bool draw_offers);
  void _on_shop_item_show();
  void _on_reward_show();
  // The early bounty payout of the rest (shop refreshes, beggar, demon or wheel awards).
  void _handle_reward_complete();
  eng::Task<> early_payout();
  void _on_modal_state_change(bool state);
  void victory();
  eng::Task<> death();
  eng::Task<> settlement();
  eng::Task<> stage_entry_frame();
  eng::Task<> interactive_again();
  eng::Task<> move_hero_to_centre();
  eng::Task<> level_up_on_demand();
  void on_box_opened(Box* box);

  Player* player_ = nullptr;
  MonsterSpawner* generator_ = nullptr;
  ShakyCamera2D* camera_ = nullptr;
  eng::VirtualCamera2D* player_camera_ = nullptr;
  std::vector<Room*> rooms_;
  eng::Node2D* items_ = nullptr;
  EffectManager* effect_manager_ = nullptr;
  BattleHud* hud_ = nullptr;
  eng::Control* info_node_ = nullptr;
  eng::Label* stage_label_ = nullptr;
  eng::Label* diff_label_ = nullptr;
  eng::Label* gold_label_ = nullptr;
  eng::Label* level_label_ = nullptr;
  eng::ProgressBar* hp_bar_ = nullptr;
  eng::ProgressBar* exp_bar_ = nullptr;
  eng::Label* keyboard_texture_ = nullptr;
  eng::Label* joypad_texture_ = nullptr;
  eng::Button* pause_game_button_ = nullptr;
  Background* background_ = nullptr;
  HealthWarning* health_warning_ = nullptr;
  UpgradeModal* upgrade_modal_ = nullptr;
  ArmoryTrader* trader_ = nullptr;
  Gambler* gambler_ = nullptr;
  bool paying_early_ = false;
  DeadTips* dead_tips_ = nullptr;
  DimScreen* dim_screen_ = nullptr;
  Begger* begger_ = nullptr;
  Demon* demon_ = nullptr;
  Wheel* wheel_ = nullptr;

  std::vector<eng::NodeRef<Item>> _golds;
  std::vector<eng::NodeRef<Box>> _gen_boxes;
  int64_t _pick_gold_timer = 0;
  bool settling_ = false;
  bool _bg_covered = false;
  bool resumed_ = false;
  bool over_ = false;
  Phase phase_ = Phase::setting_up;
  int kills_ = 0;
  bool dying_ = false;
  double health_multiplier_ = 0.0;
};

void register_battle_scenes(eng::SceneRegistry& registry);

}  // namespace kel
