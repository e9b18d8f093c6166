// The whole run scene of the stage benchmarks: the hero of row 1001 with the arena's two
// guns, the wave spawner moved straight to stage 20 and its alive cap filled through its own
// cycle (extra groups keep its queue full), and nobody dying while timing.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/scene_registry.h"
#include "game/app/runtime.h"
#include "game/battle/dream_scape.h"
#include "game/battle/monster_spawner.h"
#include "game/battle/playgrounds/arena.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/challenge_service.h"
#include "game/core/services.h"
#include "game/enemies/enemy.h"
#include "game/player/player.h"
#include "game/services/data_service.h"
#include "support/game_world.h"

namespace bench_support {

inline void make_immortal(kel::FighterBase* f) {
  constexpr double kImmortal = 1e12;
  if (kel::C_RoleAttr* a = f ? f->c_role_attr() : nullptr) {
    a->attr.set(kel::Attr::max_hp, kImmortal);
    a->attr.set(kel::Attr::hp, kImmortal);
  }
}

struct FullStage : test_support::GameWorld {
  // The run scene in play with `cap` monsters alive; `before_scene` may change the start
  // record before the scene reads it, `before_fill` send the first waves of the stage before
  // the spawner fills its cap. The console is quiet while it lives.
  FullStage(int cap, const std::function<void(kel::Services&)>& before_scene = {},
            const std::function<void(kel::Services&, kel::MonsterSpawner&)>& before_fill = {}) {
    eng::log::set_console(false);
    open();
    kel::register_game_scenes();
    services->start();
    frame();
    kel::RunSetup{}.write_initial_status();
    if (before_scene) before_scene(*services);
    std::unique_ptr<eng::Node> n = eng::scenes().instantiate(kel::DreamScape::kPath);
    scene = static_cast<kel::DreamScape*>(n.get());
    tree->set_current_scene(std::move(n));
    frame(2);
    services->data_service().wear_item(kel::Arena::kSecondGun);
    make_immortal(scene->player());

    // Straight to stage 20, its waves arriving as often as the table says.
    kel::MonsterSpawner& s = *scene->generator();
    s.stop();
    s.max_monster_count = cap;
    s.level = 19;
    s.next_level(0.0);
    s.enemy_spawned.connect(scene, [](kel::Enemy* e) { make_immortal(e); });
    frame(2);
    if (before_fill) before_fill(*services, s);
    for (int f = 0; f < 60 * 60 && static_cast<int>(s.enemies.size()) < s.max_monster_count; ++f) {
      if (s.queued() < 8) s.wave_arrives(110103);
      frame();
      make_immortal(scene->player());
    }
  }
  ~FullStage() {
    close();
    eng::log::set_console(true);
  }

  kel::DreamScape* scene = nullptr;
};

}  // namespace bench_support
