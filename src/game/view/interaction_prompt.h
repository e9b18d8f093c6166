// Interaction prompts. Things the hero can use (a loot box, an item on the floor, a
// character, a gate) carry a `FocusDetectBox`: when the hero's body walks into it, it shows
// one prompt per action it offers (a label, the key to press and a ring) and takes the
// interaction focus. Pressing a prompt's input action fires it at once, or, for a long-press
// prompt, after it was held for `press_time` while the ring filled; the area reports which
// prompt fired and its owner acts. Touch screens press the same action with the on-screen
// action button.
#pragma once

#include <string>
#include <vector>

#include "engine/core/canvas_item.h"
#include "engine/core/clock.h"
#include "engine/core/handle.h"
#include "engine/core/signal.h"
#include "engine/physics/shape_2d.h"
#include "engine/ui/control.h"
#include "game/core/interactive_service.h"

namespace eng {
class Area2D;
class CollisionShape2D;
class ProgressRing;
class VBoxContainer;
}  // namespace eng

namespace kel {

// One offered action, as an owner's scene describes it.
struct FocusAction {
  std::string text = "开启";
  std::string action = "focus";  // the input action
  std::string key = "F";         // shown on keyboards
  std::string joypad_key = "Y";  // shown while a gamepad is in use
  bool long_press = true;
  double press_time = 1.5;  // seconds of holding
};

// A key cap: the key's name on a light square.
class KeyCap : public eng::Control {
 public:
  explicit KeyCap(std::string name = "Key");
  void set_text(std::string text);
  const std::string& text() const;
  std::string_view theme_kind() const override { return "PromptKey"; }
  void _draw(eng::Canvas& c) override;

 private:
  eng::Label* label_ = nullptr;
  eng::Color key_color_;
};

// One prompt: its label, its key in a ring, and (for long presses) a "hold" mark.
class ControlTipsItem : public eng::Control, public InteractionPrompt {
 public:
  static constexpr eng::Vec2 kSize{300, 84};

  explicit ControlTipsItem(std::string name = "ControlTipsItem");

  std::string text = "开启";
  std::string action = "focus";
  std::string key = "F";
  std::string joypad_key = "Y";
  bool long_press = true;
  double press_time = 1.5;

  // Copies the six fields (before the prompt enters the tree).
  void setup(const FocusAction& cfg);

  // The prompt itself, when it fires.
  eng::Signal<ControlTipsItem*> pressed;

  // Holding so far, 0 to 1 (what the ring shows).
  double fill_ratio() const;
  double start_time() const { return eng::to_seconds(start_time_); }
  const std::string& shown_key() const;
  const std::string& shown_text() const;

  // --- InteractionPrompt
  const std::string& prompt_action() const override { return action; }
  bool prompt_long_press() const override { return long_press; }
  void on_focus() override;
  void on_release() override;

  std::string_view theme_kind() const override { return "PromptItem"; }
  void _ready() override;
  void _process(double delta) override;
  void _draw(eng::Canvas& c) override;

 private:
  eng::Label* label_ = nullptr;
  KeyCap* key_ = nullptr;
  eng::ProgressRing* ring_ = nullptr;
  eng::Label* fore_ = nullptr;
  eng::Nanos start_time_ = 0;
  eng::Color panel_color_;
};

class FocusDetectBox : public eng::Node2D {
 public:
  explicit FocusDetectBox(std::string name = "FocusDetectBox");

  // Set in the owner's scene, before the area enters the tree.
  std::vector<FocusAction> actions;
  // The prompts made for it, in the order of `actions`.
  const std::vector<eng::NodeRef<ControlTipsItem>>& ctrl_nodes() const { return ctrl_nodes_; }
  ControlTipsItem* prompt(size_t i) const;

  // A disabled area reports no bodies; the shape switches at the end of the frame.
  bool disabled() const { return disabled_; }
  void set_disabled(bool d);

  // The detection area and its shape (a circle of 160 px unless set).
  eng::Area2D* detect_box() const { return detect_; }
  void set_detect_shape(const eng::Shape2D& shape);
  eng::VBoxContainer* items_container() const { return items_; }
  bool body_inside() const { return bodies_ > 0; }

  // The prompt that fired.
  eng::Signal<ControlTipsItem*> action_pressed;

  // Builds the prompts from `actions` (when ready, if there are any).
  void setup_action();

  void _ready() override;

 private:
  void on_body_entered();
  void on_body_exited();
  std::vector<eng::Node*> prompt_nodes() const;

  eng::Area2D* detect_ = nullptr;
  eng::CollisionShape2D* shape_ = nullptr;
  eng::VBoxContainer* items_ = nullptr;
  std::vector<eng::NodeRef<ControlTipsItem>> ctrl_nodes_;
  int bodies_ = 0;
  bool disabled_ = false;
};

}  // namespace kel
