// Stand-in drawings of the followers and of the effects they leave: a badge per follower
// kind (colour, outline and emblem differ, so each kind reads apart in a screenshot), the
// beam line with its muzzle flash, the blast ring of a bomb and the ring of a buff area.
// Plain nodes that draw themselves; nothing here changes game state.
#pragma once

#include <string>

#include "engine/core/canvas_item.h"
#include "engine/render/canvas.h"

namespace kel {

enum class FollowerKind { laser, melee, nurse, nut, poison, ranged, slow };

// The kind's name as the follower scenes spell it ("laser", "melee", ...).
const char* follower_kind_name(FollowerKind kind);

// Drawn on the follower's body: a disc of the kind's colour with its emblem on top (a lens,
// a blade, a cross, a shell, spores, a muzzle, a snowflake) and a letter (H for the nurse).
class FollowerBadge : public eng::Node2D {
 public:
  explicit FollowerBadge(FollowerKind kind, std::string name = "Badge");
  FollowerKind kind;
  double radius = 24.0;
  // Lit while the follower charges or strikes (the scene's animation tracks say when).
  bool busy = false;
  static eng::Color color_of(FollowerKind kind);
  void _draw(eng::Canvas& c) override;
};

// A straight beam from `from` to `to` (local points) with a flash at the near end.
class BeamLine : public eng::Node2D {
 public:
  explicit BeamLine(std::string name = "Line");
  eng::Vec2 from;
  eng::Vec2 to;
  double width = 18.0;
  eng::Color color{0.45f, 0.95f, 1.0f};
  // 1 when fresh, falling to 0 over the beam's life.
  double strength = 1.0;
  void _draw(eng::Canvas& c) override;
};

// A round area: a filled disc and its rim, fading by `strength`. Blasts, pools and buff
// areas use it with their own colours.
class AreaRing : public eng::Node2D {
 public:
  explicit AreaRing(double radius, eng::Color color, std::string name = "Ring");
  double radius;
  eng::Color color;
  double strength = 1.0;
  void _draw(eng::Canvas& c) override;
};

}  // namespace kel
