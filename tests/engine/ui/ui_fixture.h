// A scene tree with one interface layer, and events fed to it as the main loop would:
// through SceneTree::input, so the layers' order, holds and modality all take part.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/input/input_event.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/ui_layer.h"

namespace eng::test {

struct UiWorld {
  SceneTree tree;
  UiLayer* layer = nullptr;

  explicit UiWorld(int layer_number = 1) { layer = add_layer("Ui", layer_number); }

  UiLayer* add_layer(const std::string& name, int number) {
    auto* l = tree.root()->make_child<UiLayer>(name);
    l->set_layer(number);
    return l;
  }

  // A button at a fixed place (layout would do the same).
  static Button* button(Node* parent, const std::string& name, Rect2 r) {
    auto* b = parent->make_child<Button>(name, name);
    b->set_rect(r);
    return b;
  }

  void send(const InputEvent& e) { tree.input(e); }
  void key(SDL_Keycode k) {
    send(InputEvent::make_key(k, true));
    send(InputEvent::make_key(k, false));
  }
  void action(const std::string& name) {
    send(InputEvent::make_action(name, true));
    send(InputEvent::make_action(name, false));
  }
  void mouse_down(Vec2 p) { send(InputEvent::make_mouse_button(SDL_BUTTON_LEFT, true, p)); }
  void mouse_up(Vec2 p) { send(InputEvent::make_mouse_button(SDL_BUTTON_LEFT, false, p)); }
  void mouse_move(Vec2 p, uint32_t mask = 0) { send(InputEvent::make_mouse_motion(p, {}, mask)); }
  void click(Vec2 p) {
    mouse_down(p);
    mouse_up(p);
  }
  void touch_down(int finger, Vec2 p) { send(InputEvent::make_touch(finger, true, p)); }
  void touch_up(int finger, Vec2 p) { send(InputEvent::make_touch(finger, false, p)); }
  void drag(int finger, Vec2 p) { send(InputEvent::make_drag(finger, p, {})); }
  // One process frame: containers lay out, layers check their focus.
  void frame() {
    tree.process(1.0 / 60);
    tree.flush();
  }
};

// A 400 x 300 scroll view at the layer's corner with a column of 100 x 100 buttons,
// laid out.
struct ScrollList {
  ScrollContainer* scroll;
  VBoxContainer* list;
  std::vector<Button*> items;

  ScrollList(UiWorld& w, int count, double separation) {
    scroll = w.layer->make_child<ScrollContainer>("Scroll");
    scroll->set_rect({{0, 0}, {400, 300}});
    list = scroll->make_child<VBoxContainer>("List");
    list->separation = separation;
    for (int i = 0; i < count; ++i) {
      items.push_back(list->make_child<Button>("I" + std::to_string(i), "item"));
      items.back()->set_custom_minimum_size({100, 100});
    }
    // The view sizes its content, then the column places the buttons.
    w.frame();
    w.frame();
  }
};

// Counts the activations of a button.
struct PressCounter {
  int pressed = 0;
  int toggled_on = 0;
  int toggled_off = 0;
  explicit PressCounter(BaseButton* b) {
    b->pressed.connect([this] { ++pressed; });
    b->toggled.connect([this](bool on) { ++(on ? toggled_on : toggled_off); });
  }
};

}  // namespace eng::test
