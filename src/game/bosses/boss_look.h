// The placeholder look of a boss, over its figure: a ring tinted by the phase (calm, raged,
// stunned, shielded), the name of the attack being played, and the telegraph of what is
// coming (a charge line along the locked aim, a ring, the marks where things will land).
#pragma once

#include "engine/core/canvas_item.h"
#include "engine/core/handle.h"

namespace kel {

class Boss;

class BossLook : public eng::Node2D {
 public:
  explicit BossLook(Boss* boss);
  eng::NodeRef<Boss> boss;
  double radius = 70.0;
  void _draw(eng::Canvas& c) override;
};

}  // namespace kel
