// The hero's side of a fight in a headless game world. `HeroRoom` is where every such
// world starts: the hero alone in the middle of an arena room, no weapon worn. `ArenaFight`
// sizes the room for the crowd, gives the hero the arena's two guns, scatters training
// targets that never die over the room and adds shots in flight that neither end nor stop
// (they bounce off the room's bounds and pierce whatever they meet). The weapons benchmark
// measures its frames; a test replays it from a seed.
#pragma once

#include <cmath>
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "game/battle/playgrounds/arena.h"
#include "game/combat/c_bullet.h"
#include "game/combat/challenge_service.h"
#include "game/player/followers/follower_base.h"
#include "game/player/player.h"
#include "game/player/player_scene.h"
#include "game/projectiles/bullet.h"
#include "game/projectiles/projectile.h"
#include "game/services/data_service.h"
#include "game/weapons/weapon_base.h"
#include "support/game_world.h"

namespace test_support {

// The hero of row "1001" alone in the middle of an arena room of `size`: the services
// started, a first frame run and the scenes of the hero's side (hero, weapons, projectiles,
// followers) registered. Logging to the console is off while it lives.
struct HeroRoom : GameWorld {
  void open_room(eng::Vec2 size, uint64_t seed) {
    eng::log::set_console(false);
    open();
    eng::global_rng().set_seed(seed);
    services->start();
    loop->iteration(1.0 / 60);
    kel::register_player_scenes(eng::scenes());
    kel::register_weapon_scenes(eng::scenes());
    kel::register_projectile_scenes(eng::scenes());
    kel::register_follower_scenes(eng::scenes());

    room = tree->root()->add_child(std::make_unique<kel::ArenaRoom>(size));
    services->challenge().activate(room);
    // No start weapon: each world puts on its own.
    services->challenge().initial_status()["weapon"] = nullptr;
    std::unique_ptr<kel::Player> hero = kel::build_player("player_01", "1001");
    hero->set_position(size / 2.0);
    player = room->add_child(std::move(hero));
    services->data_service().setup(player);
    services->challenge().set_player_id(player->entity_id);
  }
  ~HeroRoom() {
    close();
    eng::log::set_console(true);
  }

  kel::ArenaRoom* room = nullptr;
  kel::Player* player = nullptr;
};

struct ArenaFight : HeroRoom {
  using TargetMaker = std::function<std::unique_ptr<kel::TrainingTarget>(const kel::TrainingTarget::Stats&)>;

  ArenaFight(int targets, int shots, uint64_t seed, const TargetMaker& make_target = {}) {
    const double side = 4000.0 * std::sqrt(targets / 100.0);
    const eng::Vec2 size{side, side};
    open_room(size, seed);
    services->data_service().wear_item(kel::Arena::kFirstGun);
    services->data_service().wear_item(kel::Arena::kSecondGun);

    eng::Rng& rng = eng::global_rng();
    for (int i = 0; i < targets; ++i) {
      kel::TrainingTarget::Stats stats{"T", i % 10 == 0 ? "elite" : "normal", 1e12, 0, 0};
      auto t = make_target ? make_target(stats) : std::make_unique<kel::TrainingTarget>(stats);
      t->set_position({rng.randf_range(200, size.x - 200), rng.randf_range(300, size.y - 300)});
      room->add_child(std::move(t));
    }
    eng::Node* layer = services->gd_if_any() ? kel::projectile_layer() : nullptr;
    for (int i = 0; i < shots && layer; ++i) {
      std::unique_ptr<kel::Bullet> b = kel::build_bullet();
      const eng::Vec2 at{rng.randf_range(300, size.x - 300), rng.randf_range(400, size.y - 400)};
      b->setup({.dir = eng::Vec2::from_angle(rng.randf_range(0, eng::kTau)),
                .pos = at,
                .shooter = player->entity_id,
                .distance = 1e12});
      if (kel::C_Bullet* c = b->bullet()) {
        c->bounce_count = 1'000'000'000;
        c->cfg_pierce_count = 1'000'000'000;
      }
      layer->add_child(std::move(b));
    }
    loop->iteration(1.0 / 60);
  }
};

}  // namespace test_support
