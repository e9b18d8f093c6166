#include "game/battle/playgrounds/room_playground.h"

#include "engine/camera/camera_host.h"
#include "engine/camera/virtual_camera_2d.h"
#include "engine/core/scene_tree.h"
#include "engine/nav/navigation_world.h"
#include "engine/ui/control.h"
#include "game/battle/playgrounds/arena.h"
#include "game/battle/room.h"
#include "game/core/effect_service.h"
#include "game/core/services.h"
#include "game/core/shaky_camera_2d.h"
#include "game/player/player.h"
#include "game/player/player_scene.h"
#include "game/ui/level_time_label.h"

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
  hud_ = make_child<BattleHud>();
  hud_->level_time()->hide();  // not a stage: no time runs out here
  title_ = hud_->make_child<eng::Label>("Title", title);
  title_->font_size = 34;
  title_->font_color = eng::Color::hex(0xf2c94c);
  title_->set_rect({{30, 40}, {1020, 60}});
  set_effect_parts(hud_, camera_);
}

void RoomPlayground::_ready() {
  Services* s = services_if_any();
  if (!s) return;
  s->effect().setup(this);
  if (!start_playground_run(*this, room_, player_, {})) return;
  // Agents stay inside the walls, with room for their bodies.
  if (eng::SceneTree* t = tree()) {
    const double inset = Room::kWall + 40.0;
    eng::NavigationWorld::of(*t).map().configure(
        {.bounds = {{inset, inset}, room_->map_size - eng::Vec2{2 * inset, 2 * inset}}});
  }
  camera_->host()->update(0.0);
  player_camera_->snap_to_target();
}

}  // namespace kel
