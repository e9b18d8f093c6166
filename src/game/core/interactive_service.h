// The interaction focus: one interaction area at a time (an item, a character or a gate the
// hero stands at) receives the presses and releases of its prompts' input actions, which
// the prompts turn into short or long presses. The area that the hero entered last takes
// the focus; only the holder can give it back, so leaving an area that lost the focus to
// another one changes nothing.
//
// It reads the input events that nothing else used (the interface and the touch widgets
// come first).
#pragma once

#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/node.h"

namespace eng {
class InputMap;
struct InputEvent;
}  // namespace eng

namespace kel {

// What the service needs of a prompt node.
class InteractionPrompt {
 public:
  virtual ~InteractionPrompt() = default;
  // The input action that fires it.
  virtual const std::string& prompt_action() const = 0;
  virtual bool prompt_long_press() const = 0;
  // The action was pressed: a long-press prompt starts filling, a short one fires.
  virtual void on_focus() = 0;
  // Stops and empties the ring.
  virtual void on_release() = 0;
};

class InteractiveService : public eng::Node {
 public:
  InteractiveService();

  // How events are read as actions: the process-wide interface map unless set.
  void set_input_map(const eng::InputMap* map) { map_ = map; }
  const eng::InputMap& input_map() const;

  // The owner and its prompts (nodes that are InteractionPrompts, in order) replace the
  // current ones; the previous owner is not told. Then the new long-press prompts empty.
  void set_focus(eng::Node* owner, const std::vector<eng::Node*>& prompts);
  // Ignored unless the owner holds the focus.
  void release_focus(eng::Node* owner);
  void release_long_press();

  // Null while free (or once the owner was freed).
  eng::Node* focus_owner() const { return owner_.get(); }
  // The prompts of the focus that still exist, in order.
  std::vector<InteractionPrompt*> focus_nodes() const;

  // One event: the first prompt whose action it is takes it (a press fires that prompt, a
  // release empties every long-press one). True when a prompt took it.
  bool handle_event(const eng::InputEvent& event);
  void _unhandled_input(const eng::InputEvent& event) override { handle_event(event); }

 private:
  struct Entry {
    eng::NodeRef<eng::Node> node;
    InteractionPrompt* prompt = nullptr;
  };

  const eng::InputMap* map_ = nullptr;
  eng::NodeRef<eng::Node> owner_;
  std::vector<Entry> prompts_;
};

}  // namespace kel
