// Every character of the rest room is a node of the battle scene that starts hidden and
// disabled, is placed by the run frame at its spot in the current room when the settlement
// (or a resume) shows it, stays where it was put until the next showing, and offers focus
// boxes whose one short-press prompt fires on the focus action, switched on and off
// together. The gamble characters (beggar, demon, wheel) add a sprite, a speech bubble, an
// area that greets the hero with a sound, and a price tag under each choice. Throwing props
// (the beggar's bottle, the wheel's dart) are presentation only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/canvas_item.h"
#include "engine/ecs/component.h"
#include "game/combat/challenge_service.h"

namespace eng {
class Area2D;
class Label;
class SkeletonSprite;
class SceneRegistry;
}  // namespace eng

namespace kel {

class ControlTipsItem;
class Dialog;
class FocusDetectBox;
class Player;

class RestCharacter : public eng::Node2D {
 public:
  RestCharacter(std::string name, NpcKind kind);

  // The focus boxes on or off (all at once).
  bool disabled() const { return disabled_; }
  virtual void set_disabled(bool d);
  // Off and hidden; the game itself never calls it.
  void leave();
  NpcKind kind() const { return kind_; }

 protected:
  // A focus box under `parent` with the one short-press focus prompt.
  FocusDetectBox* add_focus_box(eng::Node& parent, const std::string& prompt);
  // At the run frame's spot for this kind in the current room, shown.
  void place();

 private:
  NpcKind kind_;
  bool disabled_ = false;
  std::vector<FocusDetectBox*> boxes_;
};

class RestNpc : public RestCharacter {
 public:
  RestNpc(std::string name, NpcKind kind, std::string skeleton, std::string greeting);

  eng::SkeletonSprite* sprite() const { return sprite_; }
  Dialog* dialog() const { return dialog_; }
  eng::Area2D* greet_area() const { return greet_; }
  int choice_count() const { return static_cast<int>(choices_.size()); }
  FocusDetectBox* choice(int i) const;
  eng::Label* price_tag(int i) const;
  // How often the greeting played (it needs the hero and the character off the origin).
  int greetings() const { return greetings_; }

  // A press on choice i (0-based) with an input action, as its prompt fires it.
  virtual void press(int choice, const std::string& action) = 0;
  // Whether a sequence (poke, pick, spin) runs now.
  virtual bool busy() const = 0;

  void _ready() override;

 protected:
  // A choice box with one short-press focus prompt and a price tag under it.
  FocusDetectBox* add_choice(const std::string& name, eng::Vec2 at, const std::string& prompt);
  eng::EntityId hero() const;
  Player* hero_node() const;
  double gold() const;
  void toast(const std::string& text) const;
  void sound(const std::string& name) const;
  // A prop of `scene` on the effect layer at `from`, flung towards `to`; nothing without the
  // scene or the layer.
  void throw_prop(const char* scene, eng::Vec2 from, eng::Vec2 to) const;
  // Pausable seconds: a pause stops the sequence with the stage.
  eng::SignalAwaiter<> wait(double seconds);

 private:
  void on_body_entered(eng::Node2D* body);

  std::string greeting_;
  eng::SkeletonSprite* sprite_ = nullptr;
  Dialog* dialog_ = nullptr;
  eng::Area2D* greet_ = nullptr;
  std::vector<FocusDetectBox*> choices_;
  std::vector<eng::Label*> tags_;
  int greetings_ = 0;
};

// A prop flung from one point along a direction (the beggar's bottle, the wheel's dart): it
// flies for a fixed time, spinning, and frees itself. It deals no damage.
class ThrownProp : public eng::Node2D {
 public:
  static constexpr double kSpeed = 1400.0;
  static constexpr double kLife = 0.5;
  ThrownProp(std::string name, eng::Color color, double radius);
  // From its place along `direction` (a unit vector).
  void setup(eng::Vec2 direction);
  eng::Vec2 direction() const { return dir_; }
  void _process(double delta) override;
  void _draw(eng::Canvas& c) override;

 private:
  eng::Vec2 dir_{};
  double life_ = 0.0;
  eng::Color color_;
  double radius_;
};

// "rooms/begger", "rooms/demon", "rooms/wheel", "rooms/items/bottle", "rooms/items/dart".
void register_rest_npc_scenes(eng::SceneRegistry& registry);

}  // namespace kel
