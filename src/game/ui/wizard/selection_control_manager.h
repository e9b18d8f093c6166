// The keys-and-pad side of the run set-up wizard: one input router that reads every key,
// pad and action event as the wizard's actions and turns it into step changes and index
// moves; the screen reacts to its signals. Pointer events pass by it to the screen's
// interface layer, where every step has its touch buttons.
//
// Only a press made in this very event counts: key repeats and an axis held past its
// threshold act once. A matched event is used up, so the interface layer does not move its
// own focus as well. While `locked` (a run start is under way) nothing acts.
#pragma once

#include <set>
#include <string>

#include "engine/core/node.h"
#include "engine/core/scene_tree.h"
#include "engine/core/signal.h"

namespace eng {
class InputMap;
class UiLayer;
struct InputEvent;
}  // namespace eng

namespace kel {

class SelectionControlManager : public eng::Node, public eng::InputRouter {
 public:
  static constexpr int MAX_STEP = 4;
  // The wizard's own actions, beside the interface's ui_* ones and the hero's move_*.
  static constexpr const char* kExtraActions[] = {"ui_page_left", "ui_page_right", "ui_tips", "ui_joypad_select",
                                                  "ui_inner_world"};

  SelectionControlManager();
  ~SelectionControlManager() override;

  // The layer whose input map the events are read with (and whose layer number it sits on).
  void set_layer(eng::UiLayer* layer) { layer_ = layer; }

  int focused_step = 1;
  bool locked = false;

  // The only way the step changes: +1 from every confirm, -1 from a cancel (from_cancel)
  // or when the difficulty panel closes. A cancel at step 4 changes no step there: it asks
  // for the panel's close (`close_requested`), whose end steps back once.
  void change_step(int value, bool from_cancel = false);

  eng::Signal<int> select_index;
  eng::Signal<int> select_index_y;
  eng::Signal<int> page_changed;
  eng::Signal<int> next_step;
  eng::Signal<int> previous_step;
  eng::Signal<int> step_changed;
  eng::Signal<> request_tooltip;
  eng::Signal<> tooltip_denied;
  eng::Signal<> exit;
  eng::Signal<> confirmed;
  eng::Signal<> close_requested;
  // The inner-world toggle's key (the difficulty panel's toggle, which the hint at step 4
  // names).
  eng::Signal<> inner_world_requested;

  // --- InputRouter
  int input_priority() const override;
  bool input_enabled() const override { return is_inside_tree() && !locked; }
  bool route_input(const eng::InputEvent& event) override;

  void _enter_tree() override;
  void _exit_tree() override;

 private:
  const eng::InputMap& map() const;
  // A press of the action made now (not a repeat, not a held axis).
  bool fresh_press(const eng::InputEvent& e, const char* action);

  eng::UiLayer* layer_ = nullptr;
  eng::SceneTree* registered_ = nullptr;
  std::set<std::string> held_;
};

// Adds the wizard's actions to a map: pages on Page Up/Down (and Q back) and the shoulders, the
// tooltip on T and the pad's X, the way out on the pad's Back, the inner world on I and the
// pad's Y. Names already bound keep their bindings and gain these.
void add_wizard_actions(eng::InputMap& map);

}  // namespace kel
