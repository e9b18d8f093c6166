/*
 * The constructor builds the whole scene, the room first because the hero's start point and the
 * cameras need its map size, and _ready then starts the run on it. The tree owns the nodes through
 * add_child, so the members are plain borrowed pointers.
 */
#include "game/battle/playgrounds/room_playground.h"

#include "engine/ui/control.h"
#include "game/battle/playgrounds/arena.h"
#include "game/battle/room.h"
#include "game/core/effect_service.h"
#include "game/core/services.h"
#include "game/core/shaky_camera_2d.h"
#include "game/player/player.h"
#include "game/player/player_scene.h"

namespace kel {

RoomPlayground::RoomPlayground(std::string name, int room_style, const std::string& room_name,
                               const std::string& title)
    : eng::Node2D(std::move(name)) {
  room_ = add_child(std::make_unique<Room>(room_style, room_name));
  std::unique_ptr<Player> hero = build_player("player_01", kHero);
  hero->set_name("Player");
  hero->set_position(room_->map_size / 2.0);
  player_ = add_child(std::move(hero));
  const PlaygroundCameras cams = add_playground_cameras(*this, room_->map_size, player_);
  camera_ = cams.camera;
  player_camera_ = cams.player_camera;
  const PlaygroundHud hud = add_playground_hud(
      *this, {.status_name = "Title", .status_text = title, .font_size = 34, .status_rect = {{30, 40}, {1020, 60}}});
  hud_ = hud.hud;
  title_ = hud.status;
  set_effect_parts(hud_, camera_);
}

void RoomPlayground::_ready() {
  Services* s = services_if_any();
  if (!s) return;
  s->effect().setup(this);
  // The empty list means no extra weapon is passed here. Fencing the agents in and snapping the
  // cameras come after a successful start; a failed one skips both.
  if (!start_playground_run(*this, room_, player_, {})) return;
  keep_playground_agents_inside(*this, room_->map_size, Room::kWall);
  snap_playground_cameras({camera_, player_camera_});
}

}  // namespace kel
