/*
 * Sets up a small room with a dressed hero and a sheet layer, and opens one chosen module over it.
 * The constructor makes the nodes and reads the module from the command line, _ready starts the
 * run, and the dress coroutine then equips the hero, fills the sheet and calls open last. open can
 * be called again later: it first closes the modules, then prepares the data the new one shows.
 * The three rest characters go through bring_character, which takes the hero out of the sheet and
 * back into the room.
 */
#include "game/battle/playgrounds/shop_playground.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_registry.h"
#include "engine/io/os.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/ui_layer.h"
#include "game/battle/npc/begger.h"
#include "game/battle/npc/demon.h"
#include "game/battle/npc/wheel.h"
#include "game/battle/playgrounds/arena.h"
#include "game/combat/c_round_data.h"
#include "game/core/constant.h"
#include "game/combat/challenge_service.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/player/c_equip.h"
#include "game/player/player.h"
#include "game/player/player_scene.h"
#include "game/services/data_service.h"
#include "game/ui/equip_panel.h"
#include "game/ui/popups/level_up_module.h"
#include "game/ui/popups/picked_item_module.h"
#include "game/ui/popups/reward_modal.h"
#include "game/ui/popups/shop_module.h"
#include "game/view/game_theme.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {
constexpr eng::Vec2 kRoomSize{1080, 1920};
}  // namespace

ShopPlayground::ShopPlayground() : eng::Node2D("ShopPlayground") {
  ensure_game_theme();
  if (Services* s = services_if_any()) {
    write_playground_status(Arena::kHero, Arena::kFirstGun);
  }
  room_ = make_child<ArenaRoom>(kRoomSize);
  std::unique_ptr<Player> hero = build_player("player_01", Arena::kHero);
  hero->set_position(kRoomSize / 2.0);
  player_ = add_child(std::move(hero));
  layer_ = make_child<eng::UiLayer>("Sheet");
  layer_->set_layer(30);
  layer_->focus_on_navigate = true;
  sheet_ = layer_->make_child<EquipPanel>();
  level_ = layer_->make_child<PickUpgradeWrapper>();
  shop_ = layer_->make_child<ShopWrapper>();
  pick_ = layer_->make_child<PickItemWrapper>();
  reward_ = layer_->make_child<RewardModal>();
  if (Services* s = services_if_any()) {
    // Without an OS object the argument list is empty, which gives Module::none.
    const eng::OS* os = s->platform().os;
    first_ = module_from_args(os ? os->get_cmdline_args() : std::vector<std::string>{});
  }
  // A module closes itself by hiding: the playground has no host to do it.
  level_->close_modal.connect(this, [this] { level_->hide(); });
  pick_->close_modal.connect(this, [this] { pick_->hide(); });
  reward_->close_modal.connect(this, [this] { reward_->hide(); });
}

// Takes both "--module shop" and "--module=shop", and the last one given wins: "--module shop
// --module=pick" opens pick. A bare "--module" at the end of the list has no value and is ignored.
// An unknown name is logged and treated as none.
ShopPlayground::Module ShopPlayground::module_from_args(const std::vector<std::string>& args) {
  std::string text;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--module" && i + 1 < args.size()) text = args[++i];
    // 9 is the length of "--module=", so the rest is the value.
    if (args[i].rfind("--module=", 0) == 0) text = args[i].substr(9);
  }
  if (text.empty()) return Module::none;
  if (text == "level") return Module::level;
  if (text == "shop") return Module::shop;
  if (text == "pick") return Module::pick;
  if (text == "reward") return Module::reward;
  if (text == "begger") return Module::begger;
  if (text == "demon") return Module::demon;
  if (text == "wheel") return Module::wheel;
  eng::log_error("--module: '" + text + "' is none of level, shop, pick, reward, begger, demon, wheel; nothing opens");
  return Module::none;
}

// Hides the four modules before showing one, so two are not open together, and releases the picked
// piece as well. Module::none therefore just closes what was open.
void ShopPlayground::open(Module m) {
  Services* s = services_if_any();
  if (!s) return;
  DataService& data = s->data_service();
  level_->hide();
  shop_->hide();
  pick_->hide();
  pick_->release();
  reward_->hide();
  switch (m) {
    case Module::level:
      // Raises the values without lowering them: a level of 3 becomes 7, a level of 12 stays. It
      // comes before gen_upgrade_list so that the list is made with the raised values in place.
      data.upgrade_point = std::max(data.upgrade_point, 2);
      data.level = std::max(data.level, 7);
      data.gen_upgrade_list();
      level_->shown();
      level_->display();
      break;
    case Module::shop:
      data.gen_shop_list();
      shop_->shown();
      break;
    case Module::pick:
      // If the piece is refused, the module stays hidden.
      if (pick_->set_item(kShownPiece)) {
        pick_->shown();
        pick_->display();
      }
      break;
    case Module::reward:
      s->challenge().gen_reward_task();
      reward_->shown();
      break;
    case Module::begger:
    case Module::demon:
    case Module::wheel:
      bring_character(m);
      break;
    case Module::none:
      break;
  }
}

// Brings one character for the life of the playground: character_ is not cleared again, so a
// second call returns at once, whichever module it asks for.
void ShopPlayground::bring_character(Module m) {
  Services* s = services_if_any();
  if (!s || character_) return;
  // As after the first stage, so that the characters' rows of stage 1 apply.
  if (C_RoundData* rd = s->data_service().round_data()) rd->set_type_v("passed_stage", 1);
  sheet_->hide();
  // The sheet shows the hero's own node: it comes back into the room.
  // After the sheet's own deferred move into its figure (its set-up may be this frame's), and
  // at the room's middle whatever the sheet remembered.
  eng::NodeRef<Player> hero(player_);
  // The deferred calls run after this method has returned, so they hold node references and check
  // them again instead of using this.
  eng::NodeRef<ShopPlayground> self(this);
  call_deferred([hero, self] {
    Services* sv = services_if_any();
    if (!sv || !self.get()) return;
    sv->data_service().move_character_to(self.get());
    // Deferred once more so that the centring is queued after the move into the room.
    self.get()->call_deferred([hero] {
      if (Player* p = hero.get()) p->set_global_position(kRoomSize / 2.0);
    });
  });
  // open is the caller and passes one of these three modules, so one branch fills made and
  // character_ is not null below.
  std::unique_ptr<RestNpc> made;
  if (m == Module::begger) made = std::make_unique<Begger>();
  if (m == Module::demon) made = std::make_unique<Demon>();
  if (m == Module::wheel) made = std::make_unique<Wheel>();
  character_ = add_child(std::move(made));
  if (auto* b = dynamic_cast<Begger*>(character_)) b->shown();
  if (auto* d = dynamic_cast<Demon*>(character_)) d->shown();
  if (auto* w = dynamic_cast<Wheel*>(character_)) w->shown();
  character_->set_global_position(kCharacterAt);
  if (m != Module::demon) character_->press(1, Constant::Actions::FOCUS);
}

void ShopPlayground::_ready() {
  if (!start_playground_run(*this, room_, player_, {Arena::kSecondGun})) return;
  start(dress());
}

// Order matters here: the items are worn and the bag filled before the sheet is set up from the
// entity, and the first module opens last because a character module hides the sheet again.
eng::Task<> ShopPlayground::dress() {
  // The start weapons are worn once the scene is ready; the rest follows them.
  co_await eng::tree_sleep(*tree(), 0.1, true);
  // Looked up after the wait, since a pointer taken before it could be out of date.
  Services* s = services_if_any();
  if (!s) co_return;
  DataService& data = s->data_service();
  s->challenge().set_battle_status(false);
  data.add_gold(500);
  // An id listed twice in kWorn is worn twice, as "t-100101" is.
  for (const char* id : kWorn) data.wear_item(id);
  if (C_Equip* e = s->entities().get<C_Equip>(player_->entity_id)) {
    for (size_t i = 0; i < std::size(kBag); ++i) e->bag[i] = kBag[i];
  }
  sheet_->setup(player_->entity_id);
  sheet_->update_all();
  ItemSlotData piece;
  piece.id = kShownPiece;
  piece.cfg = s->setting().item_cfg.find(kShownPiece);
  // Without a row in the item table the piece keeps its default rarity.
  if (piece.cfg) piece.rarity = piece.cfg->rarity;
  sheet_->show_tooltip(piece, {600, 220});
  open(first_);
}

void register_shop_playground(eng::SceneRegistry& reg) {
  reg.add(ShopPlayground::kPath, [] { return std::make_unique<ShopPlayground>(); });
}

}  // namespace kel
