// The game put together, the same way for the game binary, the run driver, the tests and
// the benchmarks: the services of every module handed to the holder in their start order,
// the buff handler families registered, the hub's overlays, and the frame's steps in their
// order on the main loop.
#pragma once

#include <memory>

#include "engine/core/frame_pipeline.h"
#include "game/core/services.h"

namespace kel {

struct Game {
  std::unique_ptr<Services> services;
  std::unique_ptr<eng::FramePipeline> frame;
  // Takes the pieces down in the order they depend on each other: the frame's hooks
  // first, then the services.
  ~Game();
  Game() = default;
  Game(Game&&) = default;
  Game& operator=(Game&&) = default;
};

// The services, made (not started). A platform without a tree gets no overlays.
std::unique_ptr<Services> assemble_services(const Platform& platform);

// The frame of a battle on `platform.loop`: before the nodes' fixed step the navigation
// agents get their safe velocities (their owners move on them) and the physics world takes
// the new positions, after it the overlaps are reported (hits resolve there) and the
// combat systems tick; after each processed frame the entity registry drops the entities
// removed during it.
std::unique_ptr<eng::FramePipeline> assemble_frame(const Platform& platform, Services& services);

// Both of the above.
Game assemble_game(const Platform& platform);

}  // namespace kel
