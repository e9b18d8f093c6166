// A speech bubble that lets a character say one line: the text shows in the bubble and the
// bubble hides 2 s after the call. A second line replaces the text at once, but every call
// hides the bubble when its own 2 s run out.
#pragma once

#include <string>

#include "engine/core/canvas_item.h"
#include "engine/core/task.h"

namespace kel {

class KindLabel;

class Dialog : public eng::Node2D {
 public:
  static constexpr double kShowTime = 2.0;
  static constexpr eng::Vec2 kSize{420, 120};

  explicit Dialog(std::string name = "Dialog");

  // Ends when the bubble hides; callers may wait for it.
  eng::Task<> say(std::string txt);
  // Says it without waiting (the task runs on the bubble).
  void speak(std::string txt) { start(say(std::move(txt))); }
  const std::string& text() const;

  void _draw(eng::Canvas& c) override;

 private:
  KindLabel* label_ = nullptr;
};

}  // namespace kel
