// The attribute indicator bosses show: a type text with "up" or "down" that slides and fades
// in from the left and out to the right.
#pragma once

#include <string>

#include "engine/core/canvas_item.h"

namespace kel {

class AttrDownEffect : public eng::Node2D {
 public:
  static constexpr double kSlide = 100.0;
  static constexpr double kDuration = 1.0;

  AttrDownEffect() : eng::Node2D("AttrDownEffect") {}

  // Set before it enters the tree.
  std::string type;   // applied only when not empty
  bool state = true;  // true "up", false "down"

  const std::string& label_text() const { return label_; }
  std::string status_text() const { return state ? "up" : "down"; }

  void fade_in();
  void fade_out();

  void _ready() override;
  void _draw(eng::Canvas& canvas) override;

 private:
  eng::Vec2 home_;
  std::string label_ = "attr";
};

}  // namespace kel
