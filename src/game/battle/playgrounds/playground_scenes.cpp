/*
 * Ties each playground's path to a function that builds its scene. Registering builds no scene
 * here; the factories run when a path is opened, so each opening gets a fresh node. Four
 * playgrounds bring their own registration function, and the others are added directly.
 */
#include "game/battle/playgrounds/playground_scenes.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_registry.h"
#include "engine/io/os.h"
#include "game/battle/playgrounds/arena.h"
#include "game/battle/playgrounds/boss_playground.h"
#include "game/battle/playgrounds/enemy_playground.h"
#include "game/battle/playgrounds/frame_monster.h"
#include "game/battle/playgrounds/gallery.h"
#include "game/battle/playgrounds/monster_playground.h"
#include "game/battle/playgrounds/popup_playground.h"
#include "game/battle/playgrounds/shop_playground.h"
#include "game/battle/playgrounds/skill_playground.h"
#include "game/battle/playgrounds/trail_line.h"
#include "game/core/services.h"

namespace kel {

void register_playground_scenes(eng::SceneRegistry& reg) {
  // The arena's hero, weapons and treasures come from the command line.
  reg.add(Arena::kPath, [] {
    // Services and command line are looked up when the arena is opened, not at registration. If
    // either the services or the OS object is absent, the arena is set up from an empty argument
    // list.
    Services* s = services_if_any();
    const eng::OS* os = s ? s->platform().os : nullptr;
    return std::make_unique<Arena>(ArenaSetup::from_args(os ? os->get_cmdline_args() : std::vector<std::string>{}));
  });
  reg.add(Gallery::kPath, [] { return std::make_unique<Gallery>(); });
  register_enemy_playground(reg);
  register_popup_playground(reg);
  register_shop_playground(reg);
  register_boss_playground(reg);
  reg.add(TrailLine::kPath, [] { return std::make_unique<TrailLineDemo>(); });
  // Opened alone, the test monster stands in the middle of the screen.
  reg.add(FrameMonster::kPath, [] {
    auto m = std::make_unique<FrameMonster>();
    m->set_position({540, 960});
    return m;
  });
  // The stress-test panel's monsters, one scene per id.
  for (const std::int64_t id : FrameMonster::kTestMonsterIds) {
    // The id is captured by value because the factory outlives the loop variable. Each path thus
    // builds a monster tagged with its own id.
    reg.add(FrameMonster::test_monster_path(id), [id] { return std::make_unique<FrameMonster>(id); });
  }
  reg.add(MonsterPlayground::kPath, [] { return std::make_unique<MonsterPlayground>(); });
  reg.add(SkillPlayground::kPath, [] { return std::make_unique<SkillPlayground>(); });
}

}  // namespace kel
