// The monster playground ("playgrounds/enemies"): the arena's walled room with the hero of
// row "1001" wearing two guns and the monsters asked for (ids of the monster table) placed
// in a ring around it. They enter, chase, circle or keep their range, swing, blow up or
// touch; the guns shoot them; they stagger, are knocked back and die, and each death and
// its gold drop is counted on the HUD. When the last one has died the same list comes
// again. The hero takes their hits and can die: it lies for 3 s without its guns (the HUD
// counts its deaths), then stands up again at full hit points with both guns.
//
// Not on the player's path: the run driver opens it with `--scene playgrounds/enemies
// --monsters 1101,1102,1305`, the game with `--scene=playgrounds/enemies --monsters ...`.
// Ids without a row or a scene are logged and left out; the rest spawn. `--hazards 2,5`
// also places those map hazards (ids of `weapon_detail`) around the hero at the start.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/task.h"
#include "game/battle/playgrounds/arena_playground.h"
#include "game/combat/damage_event.h"
#include "game/enemies/affix.h"

namespace eng {
class SceneRegistry;
}  // namespace eng

namespace kel {

class Enemy;

class EnemyPlayground : public ArenaPlayground {
 public:
  static constexpr const char* kPath = "playgrounds/enemies";
  static constexpr double kRingRadius = 650.0;  // px from the hero where monsters appear
  static constexpr double kWaveRest = 2.0;      // s between the last death and the next wave
  // The monsters when none are asked for: a chaser, the melee swingers, the flail, the
  // contact runners and both bombers.
  static const std::vector<std::int64_t>& default_monsters();

  EnemyPlayground();
  ~EnemyPlayground() override;

  // The ids to spawn: those of `--monsters` on the command line when it is given, else the
  // default list; a set before the scene enters the tree replaces them (later sets take
  // effect with the next wave).
  void set_monsters(std::vector<std::int64_t> ids) { monsters_ = std::move(ids); }
  // Spawns every monster as an elite with these affixes (an empty list draws them as the
  // spawner would); nothing spawns plain monsters. `--elite` on the command line sets it.
  void set_elite(std::optional<std::vector<AffixType>> affixes) { elite_ = std::move(affixes); }
  const std::optional<std::vector<AffixType>>& elite() const { return elite_; }
  // The stage level an elite's numbers read here.
  static constexpr int kEliteLevel = 12;
  const std::vector<std::int64_t>& monsters() const { return monsters_; }
  // The map hazards placed at the start (read from `--hazards` unless set before entry).
  static constexpr double kHazardDamage = 10.0;
  static constexpr double kHazardDistance = 450.0;  // px from the hero
  void set_hazards(std::vector<std::int64_t> ids) { hazards_ = std::move(ids); }
  // Places every hazard asked for; the number that came.
  int place_hazards();

  int kills() const { return kills_; }
  int waves() const { return waves_; }
  // Gold coins dropped by the dead and their total value.
  int drops() const { return drops_; }
  double dropped_gold() const { return dropped_gold_; }
  int alive() const { return alive_; }
  // Spawns one wave now; the number of monsters that came.
  int spawn_wave();

  void _ready() override;
  void _process(double delta) override;

 private:
  void on_monster_died(eng::Node* node);
  eng::Task<> next_wave();
  void on_hero_down() override;
  void on_hero_up() override;
  void show_hit(eng::Node* target, const DamageEvent& event, bool on_hero);

  std::vector<std::int64_t> monsters_;
  std::vector<std::int64_t> hazards_;
  std::optional<std::vector<AffixType>> elite_;
  int kills_ = 0;
  int drops_ = 0;
  double dropped_gold_ = 0.0;
  int alive_ = 0;
  int waves_ = 0;
  bool wave_pending_ = false;
};

void register_enemy_playground(eng::SceneRegistry& registry);

// Places the map hazards of `ids` (rows of `weapon_detail`) under `parent`, spread on a
// circle of `distance` px around `centre`; ids without a row or a scene are logged and left
// out. The number placed.
int place_playground_hazards(eng::Node& parent, const std::vector<std::int64_t>& ids, eng::Vec2 centre,
                             double distance, double damage);

// The monster ids a developer start option asks for ("--monsters 1101,1102" or
// "--monsters=1101,1102"); empty when none is given.
std::vector<std::int64_t> debug_start_monsters(const std::vector<std::string>& args);
// The same for any option that names monster ids ("--boss").
std::vector<std::int64_t> debug_start_ids(const std::vector<std::string>& args, const std::string& option);
// The affixes of "--elite random" (an empty list: drawn) or "--elite cannon,spark" (by
// name); none when the option is not given. Unknown names are left out and said.
std::optional<std::vector<AffixType>> debug_start_elite(const std::vector<std::string>& args);

}  // namespace kel
