// The hitbox windows of weapons that strike with a hitbox of their own for a while after
// each attack (the yoyo, the nipper, the rod). Every attack opens a window of its own and
// the hitbox closes when the last open window has run its time: a second attack that comes
// while the first window is still open is never cut short by the first one's end.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/clock.h"

namespace kel {

class AttackWindows {
 public:
  AttackWindows() { left_.reserve(4); }
  // Opens a window of `seconds`; true when none was open before.
  bool open(double seconds) {
    const bool first = left_.empty();
    left_.push_back(eng::to_nanos(seconds));
    return first;
  }
  // Advances every open window; true on the step on which the last one ends.
  bool step(double delta) {
    if (left_.empty()) return false;
    const eng::Nanos d = eng::to_nanos(delta);
    for (eng::Nanos& l : left_) l -= d;
    std::erase_if(left_, [](eng::Nanos l) { return l <= 0; });
    return left_.empty();
  }
  void clear() { left_.clear(); }
  int open_count() const { return static_cast<int>(left_.size()); }
  bool is_open() const { return !left_.empty(); }

 private:
  std::vector<eng::Nanos> left_;
};

}  // namespace kel
