// The shop playground ("playgrounds/shop"): the hero of the arena between stages, wearing
// two weapons, three pieces of one suit and a few trinkets, with the character sheet open
// and the tooltip of a fourth piece of the suit shown beside it, for looking at the item
// widgets and trying the sheet's sell, merge and exchange pop-ups by hand. It is not on
// the player's path: the run driver opens it with `--scene playgrounds/shop` and the game
// binary with `--scene=playgrounds/shop`. `--module level|shop|pick|reward` opens one of the
// modules below the sheet (the level-up cards with two points pending, the shop with its
// three offers, a picked-up piece of equipment, the gambler's board with three offers), for
// screenshots; `--module begger|demon|wheel` brings that character of the rest above the hero
// as after the first stage (the beggar is poked once and the wheel spun once on its middle
// stake, the demon shows his offers) with the sheet closed.
#pragma once

#include "engine/core/canvas_item.h"
#include <string>
#include <vector>

#include "engine/core/task.h"

namespace eng {
class SceneRegistry;
class UiLayer;
}  // namespace eng

namespace kel {

class ArenaRoom;
class EquipPanel;
class PickItemWrapper;
class PickUpgradeWrapper;
class RewardModal;
class Player;
class RestNpc;
class ShopWrapper;

class ShopPlayground : public eng::Node2D {
 public:
  static constexpr const char* kPath = "playgrounds/shop";
  // What the hero wears: pieces of the tactical suit, a bag, trinkets.
  static constexpr const char* kWorn[] = {"e-100031", "e-100032", "e-100033", "e-200015", "t-100101", "t-100101",
                                          "t-100104", "t-100107"};
  static constexpr const char* kBag[] = {"e-100034", "w-100031"};
  static constexpr const char* kShownPiece = "e-100045";

  ShopPlayground();
  enum class Module { none, level, shop, pick, reward, begger, demon, wheel };
  // Where a character of the rest stands in the playground.
  static constexpr eng::Vec2 kCharacterAt{540, 560};
  static Module module_from_args(const std::vector<std::string>& args);

  EquipPanel* sheet() const { return sheet_; }
  void open(Module m);
  Player* player() const { return player_; }
  // The character a --module brought, or null.
  RestNpc* character() const { return character_; }
  void _ready() override;

 private:
  eng::Task<> dress();
  void bring_character(Module m);

  ArenaRoom* room_ = nullptr;
  Player* player_ = nullptr;
  eng::UiLayer* layer_ = nullptr;
  EquipPanel* sheet_ = nullptr;
  PickUpgradeWrapper* level_ = nullptr;
  ShopWrapper* shop_ = nullptr;
  PickItemWrapper* pick_ = nullptr;
  RewardModal* reward_ = nullptr;
  Module first_ = Module::none;
  RestNpc* character_ = nullptr;
};

void register_shop_playground(eng::SceneRegistry& registry);

}  // namespace kel
