/*
 * Builds the room, hero, damage numbers, cameras and HUD in the constructor and leaves the run
 * itself to start_run, which derived scenes call from _ready before settle_view. Their _process
 * polls watch_hero, which lays the hero down once and starts the revive coroutine. Both work on
 * hero_dead_, set as the hero falls and cleared as the last step of its return.
 */
#include "game/battle/playgrounds/arena_playground.h"

#include <memory>

#include "engine/core/scene_tree.h"
#include "engine/ui/control.h"
#include "game/combat/c_role_attr.h"
#include "game/core/constant.h"
#include "game/core/effect_service.h"
#include "game/core/services.h"
#include "game/player/player.h"
#include "game/player/player_scene.h"
#include "game/view/damage_text.h"

namespace kel {

ArenaPlayground::ArenaPlayground(std::string name, eng::Vec2 hero_at, const PlaygroundHudLayout& hud)
    : eng::Node2D(std::move(name)) {
  write_playground_status(Arena::kHero, Arena::kFirstGun);
  room_ = make_child<ArenaRoom>(kRoomSize);
  std::unique_ptr<Player> hero = build_player("player_01", Arena::kHero);
  hero->set_position(hero_at);
  player_ = add_child(std::move(hero));
  // Damage numbers over the fighters, above them.
  effect_manager_ = make_child<EffectManager>();
  effect_manager_->set_z_index(Constant::DISPLAY_INDEX::EFFECT + 1);
  cameras_ = add_playground_cameras(*this, kRoomSize, player_);
  const PlaygroundHud made = add_playground_hud(*this, hud);
  battle_hud_ = made.hud;
  hud_ = made.status;
  set_effect_parts(battle_hud_, cameras_.camera);
}

ArenaPlayground::~ArenaPlayground() = default;

bool ArenaPlayground::start_run() {
  Services* s = services_if_any();
  if (!s) return false;
  s->effect().setup(this);
  show_playground_hero_hits(*this, player_, effect_manager_);
  // The constructor has already written the first gun into the status, so only the second is
  // handed over here.
  return start_playground_run(*this, room_, player_, {Arena::kSecondGun});
}

void ArenaPlayground::settle_view() {
  keep_playground_agents_inside(*this, kRoomSize, ArenaRoom::kWall);
  snap_playground_cameras(cameras_);
}

void ArenaPlayground::watch_hero() {
  const C_RoleAttr* a = player_ ? player_->c_role_attr() : nullptr;
  // hero_dead_ keeps one fall from being counted again on the following frames, while the hit
  // points are still at zero.
  if (hero_dead_ || !a || a->hp() > 0) return;
  hero_dead_ = true;
  ++hero_deaths_;
  player_->toggle_control(false);
  player_->set_active(false);
  on_hero_down();
  start(revive());
}

eng::Task<> ArenaPlayground::revive() {
  co_await eng::tree_sleep(*tree(), kRevive, false);
  if (!player_) co_return;
  // Hit points are refilled before hero_dead_ is cleared, or the next watch_hero would count a
  // second death.
  if (C_RoleAttr* a = player_->c_role_attr()) a->attr.set(Attr::hp, a->get_attr(Attr::max_hp));
  player_->set_active(true);
  player_->toggle_control(true);
  on_hero_up();
  hero_dead_ = false;
}

}  // namespace kel
