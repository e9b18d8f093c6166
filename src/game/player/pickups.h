// Pickups: things on the floor of the room that go to the hero.
//
// `Item` is an overlap area on the pickup layer. Once it has an attractor (the hero's
// collector touched it, a kill or the end-of-stage sweep called it, or the run data made
// it as a gold flash) it flies to the attractor's node with a speed that grows by 1.05 every
// frame (per frame, not per second: after a second at 60 frames it is about 18.7 times as
// fast) and reports itself picked up once within 50 px, then frees itself. A gold coin is a
// plain `Item` whose value is its gold ("entities/items/gold").
//
// `DropedItem` ("entities/items/droped_item") is an item lying in the room with a light of
// its rarity's colour: it never flies; the hero takes it (the picked-item offer hears of it)
// or recycles it for gold through its interaction prompt. A beggar's item first costs the
// hero a treasure that saves from the beggar's buff, or brings that buff, once.
#pragma once

#include <memory>
#include <string>

#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/physics/area_2d.h"
#include "game/player/player.h"
#include "game/view/box.h"

namespace eng {
class AnimationPlayer;
class CollisionShape2D;
class SceneRegistry;
}  // namespace eng

namespace kel {

class ControlTipsItem;
class FocusDetectBox;
class ItemGlow;
class ShineRays;

class Item : public eng::Area2D, public Attractable {
 public:
  static constexpr double PICK_UP_DIS = 50.0;
  static constexpr double kStartSpeed = 500.0;
  static constexpr double kShapeRadius = 24.0;

  explicit Item(std::string name = "Item");
  ~Item() override;

  double value = 0.0;  // the gold of a coin
  double speed = kStartSpeed;
  double acc = 1.05;  // applied to speed every frame while flying
  eng::EntityId attractor_entity_id = eng::kNoEntity;

  eng::Signal<Item*> picked_up;

  void set_attractor(eng::EntityId entity_id) override { attractor_entity_id = entity_id; }
  // Reports the pick-up and frees the item at the end of the frame (once).
  void pick_up();
  // The sprite's picture (nothing for a coin, which draws itself).
  virtual void set_texture(const std::string& path) {}
  eng::CollisionShape2D* shape() const { return shape_; }

  void _process(double delta) override;

 protected:
  eng::CollisionShape2D* shape_ = nullptr;

 private:
  bool picked_ = false;
};

class DropedItem : public Item, public BoxDrop {
 public:
  static constexpr const char* kScene = "entities/items/droped_item";
  static constexpr const char* kRareSound = "sound_drop_treasure";

  explicit DropedItem(std::string name = "DropedItem");
  ~DropedItem() override;

  std::string item_id;  // the item's id (its `value`)
  int rarity = 1;
  bool is_begger_buff = false;
  bool is_pick = false;  // an action is being handled

  // Off: no step, no collision (switched at the end of the frame), no lights, no prompt;
  // on again: all back, the idle animation playing.
  bool disabled() const { return disabled_; }
  void set_disabled(bool d);
  // Lights it up while it stays disabled (the demon's counter).
  void shine();

  void set_texture(const std::string& path) override;
  // --- what a loot box sets on the items it throws
  void set_drop_value(const std::string& id) override;
  void set_drop_rarity(int r) override;
  void set_drop_disabled(bool d) override { set_disabled(d); }
  void set_drop_texture(const std::string& path) override { set_texture(path); }

  FocusDetectBox* focus_box() const { return focus_; }
  ItemGlow* lights() const { return lights_; }
  ShineRays* shining() const { return shining_; }
  ItemTile* tile() const { return tile_; }
  eng::AnimationPlayer* animation_player() const { return anim_; }

  // What a prompt's action does (the prompt calls it with its input action).
  void handle_action(const std::string& action);

  void _ready() override;
  void _process(double delta) override;

 private:
  eng::Task<> action_task(std::string action);

  FocusDetectBox* focus_ = nullptr;
  ItemGlow* lights_ = nullptr;
  ShineRays* shining_ = nullptr;
  ItemTile* tile_ = nullptr;
  eng::AnimationPlayer* anim_ = nullptr;
  bool disabled_ = false;
};

// "entities/items/gold" and "entities/items/droped_item".
void register_pickup_scenes(eng::SceneRegistry& registry);

}  // namespace kel
