/*
 * Routes input events to the prompts of one focus owner. set_focus stores each prompt both as a
 * node handle and as an interface pointer; focus_nodes tests the handle before it hands out the
 * pointer, so a freed prompt drops out. Event handling and release both go through that filter.
 */
#include "game/core/interactive_service.h"

#include "engine/core/log.h"
#include "engine/input/input_map.h"
#include "engine/ui/ui_layer.h"

namespace kel {

InteractiveService::InteractiveService() : eng::Node("InteractiveService") {}

const eng::InputMap& InteractiveService::input_map() const { return map_ ? *map_ : eng::default_ui_input_map(); }

void InteractiveService::set_focus(eng::Node* owner, const std::vector<eng::Node*>& prompts) {
  owner_ = eng::NodeRef<eng::Node>(owner);
  prompts_.clear();
  for (eng::Node* n : prompts) {
    // A null entry also casts to null, so it takes the warning branch instead of being stored.
    auto* p = dynamic_cast<InteractionPrompt*>(n);
    if (!p) {
      eng::log_warning(eng::cat("interaction: '", n ? n->name() : std::string("null"), "' is not a prompt; left out"));
      continue;
    }
    prompts_.push_back({eng::NodeRef<eng::Node>(n), p});
  }
  release_long_press();
}

void InteractiveService::release_focus(eng::Node* owner) {
  if (!owner || owner_.get() != owner) return;
  // Has to run before the clear, because it finds the prompts through prompts_.
  release_long_press();
  owner_.reset();
  prompts_.clear();
}

void InteractiveService::release_long_press() {
  // Walks a copy, so an on_release that changes the focus does not invalidate this loop.
  for (InteractionPrompt* p : focus_nodes()) {
    if (p->prompt_long_press()) p->on_release();
  }
}

std::vector<InteractionPrompt*> InteractiveService::focus_nodes() const {
  std::vector<InteractionPrompt*> out;
  for (const Entry& e : prompts_) {
    if (e.node.valid()) out.push_back(e.prompt);
  }
  return out;
}

bool InteractiveService::handle_event(const eng::InputEvent& event) {
  if (!owner_.valid()) return false;
  const eng::InputMap& map = input_map();
  for (InteractionPrompt* p : focus_nodes()) {
    const std::string& action = p->prompt_action();
    if (map.event_is_action_pressed(event, action)) {
      p->on_focus();
      return true;
    }
    if (map.event_is_action_released(event, action)) {
      release_long_press();
      return true;
    }
  }
  return false;
}

}  // namespace kel
