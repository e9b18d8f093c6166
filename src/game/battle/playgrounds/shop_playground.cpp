#include "game/battle/playgrounds/shop_playground.h"

#include <nlohmann/json.hpp>

#include "engine/core/scene_registry.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/ui_layer.h"
#include "game/battle/playgrounds/arena.h"
#include "game/combat/challenge_service.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/player/c_equip.h"
#include "game/player/player.h"
#include "game/player/player_scene.h"
#include "game/services/data_service.h"
#include "game/ui/equip_panel.h"
#include "game/view/game_theme.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {
constexpr eng::Vec2 kRoomSize{1080, 1920};
}  // namespace

ShopPlayground::ShopPlayground() : eng::Node2D("ShopPlayground") {
  ensure_game_theme();
  if (Services* s = services_if_any()) {
    Json& st = s->challenge().initial_status();
    st["diff"] = 1;
    st["weapon"] = Arena::kFirstGun;
    st["character"] = Arena::kHero;
    st["treasures"] = Json::object();
    st["chapter"] = 1;
    st["innerworld"] = false;
  }
  room_ = make_child<ArenaRoom>(kRoomSize);
  std::unique_ptr<Player> hero = build_player("player_01", Arena::kHero);
  hero->set_position(kRoomSize / 2.0);
  player_ = add_child(std::move(hero));
  layer_ = make_child<eng::UiLayer>("Sheet");
  layer_->set_layer(30);
  layer_->focus_on_navigate = true;
  sheet_ = layer_->make_child<EquipPanel>();
  sheet_->set_position({0, 300});
}

void ShopPlayground::_ready() {
  if (!start_playground_run(*this, room_, player_, {Arena::kSecondGun})) return;
  start(dress());
}

eng::Task<> ShopPlayground::dress() {
  // The start weapons are worn once the scene is ready; the rest follows them.
  co_await eng::tree_sleep(*tree(), 0.1, true);
  Services* s = services_if_any();
  if (!s) co_return;
  DataService& data = s->data_service();
  s->challenge().set_battle_status(false);
  for (const char* id : kWorn) data.wear_item(id);
  if (C_Equip* e = s->entities().get<C_Equip>(player_->entity_id)) {
    for (size_t i = 0; i < std::size(kBag); ++i) e->bag[i] = kBag[i];
  }
  sheet_->setup(player_->entity_id);
  sheet_->update_all();
  ItemSlotData piece;
  piece.id = kShownPiece;
  piece.cfg = s->setting().item_cfg.find(kShownPiece);
  if (piece.cfg) piece.rarity = piece.cfg->rarity;
  sheet_->show_tooltip(piece, {600, 520});
}

void register_shop_playground(eng::SceneRegistry& reg) {
  reg.add(ShopPlayground::kPath, [] { return std::make_unique<ShopPlayground>(); });
}

}  // namespace kel
