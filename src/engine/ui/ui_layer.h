// An interface layer: a canvas layer whose controls take input and hold a focus.
//
// The tree offers every event to the interface layers from the topmost down (by layer
// number, then the later one; see InputRouter) before any node's _input:
// - pointer events (mouse, touch) go to the control under the pointer, then to its
//   parents while their mouse filters pass it on; a handled press keeps the pointer's
//   later events coming to that control until it is released;
// - key, pad and action events that stand for a ui_* action go to the focus owner and
//   its parents; unhandled direction and focus_next/focus_prev presses move the focus
//   (explicit neighbours first, passing over those that cannot take it, then the nearest
//   focusable control that way);
// - a modal layer uses up whatever it does not handle, and ends the holds and hovers of
//   the layers below it.
// The focus leaves a control that is disabled, hidden, freed or moved out of the layer;
// the next navigation press then starts from where it was.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/canvas_item.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input_map.h"
#include "engine/ui/control.h"

namespace eng {

class UiLayer : public CanvasLayer, public InputRouter {
 public:
  explicit UiLayer(std::string name = {});
  ~UiLayer() override;

  bool modal() const { return modal_; }
  void set_modal(bool modal);
  // With nothing focused (and no focus lost just before), a navigation press focuses the
  // first focusable control (the last for focus_prev) instead of doing nothing.
  bool focus_on_navigate = false;

  // How events are read as ui_* actions: the process-wide map unless set here.
  void set_input_map(const InputMap* map) { map_ = map; }
  const InputMap& input_map() const;

  // The theme of every control in the layer that sets none of its own.
  void set_theme(std::shared_ptr<Theme> theme);
  const std::shared_ptr<Theme>& theme() const { return theme_; }

  // --- focus
  Control* focus_owner();
  // False when the control is not in this layer or cannot hold the focus now. `reveal`
  // scrolls the views around it to show it (not for a press, which would move the
  // content under the finger).
  bool set_focus_owner(Control* c, bool reveal = true);
  void drop_focus();
  Control* focus_owner_unchecked() const { return owner_.get(); }
  // One navigation step as the action would make it; true when the focus moved.
  bool navigate(UiAction action);
  // Where a navigation step from `from` would go (null: nowhere).
  Control* find_next_focus(Control* from, UiAction action);

  // --- pointer
  // The topmost control under a point of the layer's space that the pointer can hit.
  Control* control_at(Vec2 point) const;
  Control* hovered() const { return hovered_.get(); }
  // A point of the screen (design space, as events carry it) in the layer's space.
  Vec2 to_layer(Vec2 screen_point) const;
  int held_pointers() const { return static_cast<int>(holds_.size()); }

  // A ui_cancel press that no control handled (a popup closes on it); used up only when
  // something listens.
  Signal<> cancel_pressed;

  // --- InputRouter
  int input_priority() const override { return layer(); }
  bool input_enabled() const override;
  bool input_blocks_below() const override { return modal_; }
  bool input_holds(const InputEvent& event) const override;
  bool route_input(const InputEvent& event) override;
  void input_taken_above(const InputEvent& event, bool by_blocker) override;

 private:
  struct Hold {
    int pointer;
    int button;  // the mouse button that began it
    NodeRef<Control> target;
    Vec2 press_point;  // layer space
  };

  void entered();
  void exiting();
  void on_frame();
  void validate_focus();
  void cancel_all();
  void set_hover(Control* c);
  bool route_pointer(const InputEvent& e);
  bool route_action(const InputEvent& e);
  bool classify(const InputEvent& e, UiAction& action, bool& pressed, bool& echo);
  GuiEvent gui_event(const InputEvent& e, const Control* to, Vec2 point) const;
  Hold* find_hold(int pointer);
  bool in_layer(const Control* c) const;
  Control* step(Control* from, const Rect2& from_rect, UiAction action, std::vector<Control*>& seen);
  Control* nearest(const Rect2& from, Side side, const std::vector<Control*>& exclude);
  Control* tree_order_step(Control* from, bool forward);
  void collect_controls(Node* n, std::vector<Control*>& out) const;
  Control* hit(Node* n, Vec2 p) const;

  const InputMap* map_ = nullptr;
  std::shared_ptr<Theme> theme_;
  NodeRef<Control> owner_;
  Rect2 owner_rect_;
  bool has_lost_rect_ = false;  // owner_rect_ tells where a focus that went away was
  NodeRef<Control> hovered_;
  std::vector<Hold> holds_;
  struct AxisHold {
    int device;
    int axis;
    UiAction action;
  };
  std::vector<AxisHold> axis_holds_;
  SceneTree* registered_ = nullptr;
  Connection frame_connection_;
  bool modal_ = false;
};

// The map every layer reads actions with unless it has its own: the engine's ui_* defaults
// until the game hands in its input map.
void set_default_ui_input_map(const InputMap* map);
const InputMap& default_ui_input_map();

}  // namespace eng
