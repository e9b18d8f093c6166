// A room's exit sign: the gate shows the reward of its door (an icon from the door's row),
// and when the hero comes close it explains the door, opens its seal ("destroy") and takes
// the view with its own camera (priority 25, above the hero's). Leaving the outer area while
// still inside the inner one changes nothing. A disabled gate (between links, and from the
// moment it is ready) sees nobody.
#pragma once

#include <string>

#include "engine/core/canvas_item.h"
#include "engine/core/task.h"

namespace eng {
class AnimationPlayer;
class Area2D;
class CollisionShape2D;
class Label;
class Panel;
class TextureRect;
class VirtualCamera2D;
}  // namespace eng

namespace kel {

class Gate : public eng::Node2D {
 public:
  static constexpr int kFocusPriority = 25;
  static constexpr const char* kDefaultIcon = "dutu";

  explicit Gate(std::string name = "Gate");

  const std::string& gate_id() const { return gate_id_; }
  // Shows the door's description and reward icon (row of `gate_info`).
  void set_gate_id(const std::string& id);
  bool disabled() const { return disabled_; }
  void set_disabled(bool d);

  bool inside = false;
  bool ouside = false;

  // The door's own overlay: a descendant named "Overlay", when the gate's look has one.
  eng::CanvasItem* door_overlay() const;

  void toggle_icon(bool show);
  // Plays "destroy" and ends when it does.
  eng::Task<> dissolve();
  void reset();

  eng::AnimationPlayer* animation_player() const { return anim_; }
  eng::VirtualCamera2D* camera() const { return camera_; }
  eng::Area2D* inside_check() const { return inside_check_; }
  eng::Area2D* outside_check() const { return outside_check_; }
  eng::TextureRect* state_icon() const { return state_; }
  eng::Panel* desc_tips() const { return desc_; }
  const std::string& description() const;
  // How open the seal is drawn, 0 (sealed) to 1 (open): what the animations move.
  double seal_open = 0.0;

  void _ready() override;
  void _draw(eng::Canvas& c) override;

 private:
  void on_outside_entered();
  void on_outside_exited();

  std::string gate_id_;
  bool disabled_ = false;
  eng::AnimationPlayer* anim_ = nullptr;
  eng::TextureRect* state_ = nullptr;
  eng::Area2D* inside_check_ = nullptr;
  eng::Area2D* outside_check_ = nullptr;
  eng::Panel* desc_ = nullptr;
  eng::Label* desc_label_ = nullptr;
  eng::VirtualCamera2D* camera_ = nullptr;
};

}  // namespace kel
