// The wave spawner of a run (the battle scene's child "MonsterGenerator"): plays one level
// at a time from the level table of the run's chapter and difficulty. Each wave of the
// level has its own timer; when one fires, its group gets one point on a side of the hero
// and its monsters queue up. A frame cycle of 8 counted frames prepares one queued monster
// at its 4th frame (spawn arguments scaled by level, the affix roll, a spawn warning at
// its place) and lets one warned monster into the scene at its 8th; frames slower than
// 0.032 s are not counted, so a slow frame never gets more spawning work. At the alive
// cap the wave timers pause until a monster dies. The stage timer's end (or, on a boss
// level, the final boss's fall) clears the field and passes the stage.
//
// Monsters come from their scenes ("entities/enemy/<id>/<id>"); a row without a scene
// (the kinds still to come) spawns as a `RowMonster` with its row's numbers. Map hazards
// come from the scenes of their `weapon_detail` rows; an entry naming a row or a scene that
// does not exist places nothing, with one log line per hazard id.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/canvas_item.h"
#include "engine/core/handle.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "game/core/tools.h"
#include "game/tables/cfg_table.h"
#include "game/tables/rows.h"

namespace eng {
class Timer;
}

namespace kel {

class Affix;
class Enemy;
class MapHazard;
class FighterBase;

// The mark where a monster or a hazard is about to appear. It shows for `kShowTime`
// seconds, then emits `warning_timeout(stop_create)` once and frees itself.
class SpawnWarning : public eng::Node2D {
 public:
  static constexpr const char* kPath = "global/effects/spaw_warning";
  static constexpr double kShowTime = 1.0;
  static constexpr double kRadius = 46.0;

  explicit SpawnWarning(std::string name = "SpawnWarning");

  // Set before the warning ends: the warned monster should not come.
  bool stop_create = false;
  eng::Signal<bool> warning_timeout;

  void _ready() override;
  void _process(double delta) override;
  void _draw(eng::Canvas& c) override;

 private:
  eng::Task<> run();
  double age_ = 0.0;
};

class MonsterSpawner : public eng::Node {
 public:
  static constexpr double SPAWN_DISTANCE = 500.0;
  static constexpr double MAP_W_DISTANCE = 200.0;
  static constexpr int MAX_AFFIX_ENEMY_COUNT = 7;
  static constexpr double AFFIX_GEN_RATIO = 3.0;
  static constexpr int AFFIX_GEN_LEVEL = 11;
  static constexpr int AFFIX_GEN_DIFF = 4;
  static constexpr int CREATE_DELAY = 8;
  // A frame longer than this does not count for the cycle.
  static constexpr double kSlowFrame = 0.032;
  static constexpr int kWebMonsterCount = 60;

  enum class Side { TOP, LEFT, BOTTOM, RIGHT };

  // Makes the elite affix a rolled monster carries: a fresh `Affix` unless a test hands in
  // its own (an empty one changes nothing but the count).
  using AffixFactory = std::function<std::unique_ptr<Affix>()>;

  explicit MonsterSpawner(std::string name = "MonsterGenerator");
  ~MonsterSpawner() override;

  // --- settings
  double grounp_random_distance = 100.0;
  int max_monster_count = 100;
  int max_level = 20;
  AffixFactory affix_factory;

  // --- what others read and set
  eng::NodeRef<FighterBase> player_ref;
  int level = 1;
  bool boss_level = false;
  bool timeuped = false;
  bool game_over = false;
  // Every monster id prepared since the set was last taken (the bestiary's source).
  std::set<std::int64_t> unlocked_monsters;
  // The set's ids, emptying it.
  std::vector<std::int64_t> take_unlocked_monsters();
  std::vector<eng::NodeRef<Enemy>> enemies;

  eng::Signal<Enemy*> enemy_spawned;
  eng::Signal<> level_timeup;
  eng::Signal<> level_startup;

  // --- operations
  void init();
  // The level number rises now; the level starts after `delay` seconds.
  void next_level(double delay = 2.0);
  void stop();
  void clear_waves(bool has_animation = true);
  void stop_spawn();
  void resume_spawn();
  void _on_timeup();
  bool is_next_final() const { return level == max_level - 1; }
  bool is_affix_enabled() const { return _affix_enabled; }
  void check_generate_affix(Enemy& monster);
  bool check_boss_level(const std::vector<WaveEntry>& waves) const;
  LevelRate get_diff_ratio() const;
  void preloadMonster(int level_number);
  // Prepares a monster at a place near the group point and warns of it; the prepared
  // monster (not yet in the scene), or null when it cannot be made.
  Enemy* instantiateMonster(std::int64_t monster_id, eng::Vec2 group_pos);
  eng::Vec2 rand_pos_with_distance(double safe_distance, eng::Vec2 min_pos, eng::Vec2 max_pos);
  // The same on a given side (the draw of the side left out).
  eng::Vec2 rand_pos_on_side(Side side, double safe_distance, eng::Vec2 min_pos, eng::Vec2 max_pos);
  eng::Vec2 rand_pos_with_pos(eng::Vec2 origin, double distance);
  SpawnWarning* warning_effect(eng::Vec2 pos);
  // A wave of a group arrives now: one point for all, its monsters queued in order.
  void wave_arrives(std::int64_t group_id);
  // One batch of a level's hazard entry: its count drawn, each hazard set up at a place on a
  // side of the hero, entering its layer at once or after a warning when the entry has a
  // delay.
  void place_hazards(const MapWeaponEntry& entry);
  size_t hazards_warned() const { return hazard_warnings_.size(); }

  // --- state, for the scene, the HUD and the tests
  eng::Timer* timeup_timer() const { return timeup_timer_; }
  const LevelCfg* current_config() const { return current_config_.get(); }
  double level_time() const { return level_time_; }
  bool cleaning_up() const { return _cleaning_up; }
  bool spawn_stopped() const { return _stop_spawn; }
  int difficulty() const { return diff_; }
  const RowKey& chapter_key() const { return chapter_key_; }
  const std::vector<eng::Timer*>& wave_timers() const { return wave_timers_; }
  size_t queued() const { return monster_ids_.size(); }
  size_t warned() const { return born_effects_.size(); }
  size_t waiting() const { return create_list_.size(); }
  int current_delay() const { return _current_delay; }
  int affix_enemy_count() const { return _affix_enemy_count; }
  void set_affix_enemy_count(int budget) { _affix_enemy_count = budget; }
  int affix_enemy_gen_count() const { return _affix_enemy_gen_count; }
  bool has_monster_scene(std::int64_t id) const;
  // Seeds the spawner's own generator (sides and places).
  void seed(uint64_t seed) { _rng.set_seed(seed, 0); }

  void _enter_tree() override;
  void _process(double delta) override;

 private:
  struct Pending {
    eng::NodeRef<SpawnWarning> warning;
    std::unique_ptr<Enemy> monster;
  };
  void on_enemy_died(eng::Node* node);
  void on_warning_ended(SpawnWarning* warning, bool stop_create);
  void let_one_in();
  void prepare_next();
  struct PendingHazard {
    eng::NodeRef<SpawnWarning> warning;
    std::unique_ptr<MapHazard> hazard;
    int layer_index = 1;
  };
  void report_hazard_once(std::int64_t hazard_id, const std::string& why);
  void on_hazard_warning_ended(SpawnWarning* warning);
  void hazard_enters(std::unique_ptr<MapHazard> hazard, int layer_index);
  static void discard_hazard(std::unique_ptr<MapHazard> hazard);
  eng::Timer* add_wave_timer(double interval, bool one_shot);
  std::unique_ptr<Enemy> make_monster(std::int64_t id);
  eng::Task<> next_level_task(double delay);
  eng::Task<> preload_later(int level_number);
  eng::Node* effect_layer();

  RandomGenerator _rng;
  RowKey chapter_key_{1};
  int diff_ = 1;
  std::shared_ptr<const LevelCfg> current_config_;
  double level_time_ = 0.0;
  eng::Timer* timeup_timer_ = nullptr;
  std::vector<eng::Timer*> wave_timers_;
  std::deque<std::pair<std::int64_t, eng::Vec2>> monster_ids_;
  std::vector<std::unique_ptr<Enemy>> create_list_;
  std::vector<Pending> born_effects_;
  // Monster id text -> whether it has a scene of its own, for the ids loaded so far.
  std::map<std::string, bool> MonsterMap;
  std::vector<PendingHazard> hazard_warnings_;
  std::set<std::int64_t> skipped_hazards_;
  int _current_delay = 0;
  bool _stop_spawn = false;
  bool _cleaning_up = false;
  bool _affix_enabled = false;
  int _affix_enemy_count = 0;
  int _affix_enemy_gen_count = 0;
};

}  // namespace kel
