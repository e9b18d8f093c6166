// The boss playground ("playgrounds/bosses"): the arena's walled room with the hero of row
// "1001" and its two guns, the battle HUD with the boss bar and banner, and the bosses asked
// for, one after another (the next 3 s after the last died). Each enters as on a boss
// stage, runs its attacks, rages at half health and dies with its chain. Every boss comes
// with the same hit points (`kBossHp`), so that the guns get it through its phases in about
// a minute whatever its row says, and the hero has `kHeroHp` so that it lives to see them;
// it stands up again 3 s after a death. While the boss has summoned fighters (3301's
// machines) the hero walks to stand off the nearest one, on its far side from the boss, so
// that its guns, which take bosses first, find the machine and not the boss out of reach,
// and walks back into the boss's reach once they are gone;
// here machines come with `kMachineHp` and 3301 with `kMachineBossHp`, since it can be hit
// only in the stuns between its summons.
//
// Not on the player's path: the run driver opens it with `--scene playgrounds/bosses
// --boss 3101`, the game with `--scene=playgrounds/bosses --boss=3101`. Ids without a row
// or a scene are logged and left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/task.h"
#include "game/battle/playgrounds/arena_playground.h"
#include "game/combat/damage_event.h"

namespace eng {
class SceneRegistry;
}  // namespace eng

namespace kel {

class Boss;

class BossPlayground : public ArenaPlayground {
 public:
  static constexpr const char* kPath = "playgrounds/bosses";
  static constexpr double kBossHp = 1200.0;
  static constexpr double kHeroHp = 2000.0;
  static constexpr double kMachineHp = 120.0;
  static constexpr double kMachineBossHp = 400.0;
  static constexpr double kStandOff = 500.0;  // px from a machine (the rifle reaches 800)
  static constexpr double kWalk = 400.0;      // px/s
  static constexpr double kNextBoss = 3.0;
  static constexpr std::int64_t kDefaultBoss = 3101;

  BossPlayground();
  ~BossPlayground() override;

  void set_bosses(std::vector<std::int64_t> ids) { bosses_ = std::move(ids); }
  const std::vector<std::int64_t>& bosses() const { return bosses_; }
  Boss* boss() const;
  int kills() const { return kills_; }
  int final_events() const { return final_events_; }
  // Spawns the next boss of the list now; false when it could not be made.
  bool spawn_next();

  void _ready() override;
  void _process(double delta) override;

 private:
  void on_boss_died(eng::Node* node);
  void stand_off_summons(double delta);
  eng::Task<> next_boss();

  std::vector<std::int64_t> bosses_;
  size_t next_ = 0;
  eng::NodeRef<eng::Node> boss_;
  eng::ScopedConnection final_conn_;
  int kills_ = 0;
  int final_events_ = 0;
  bool moved_off_ = false;
};

void register_boss_playground(eng::SceneRegistry& registry);

// The boss ids of "--boss 3101,2201" or "--boss=3101"; empty when none is given.
std::vector<std::int64_t> debug_start_bosses(const std::vector<std::string>& args);

}  // namespace kel
