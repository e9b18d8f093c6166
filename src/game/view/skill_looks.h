// Stand-in drawings of the skill effects that buff handlers put on the battlefield: one
// glyph per kind, each with its own shape and colour so that a screenshot tells a blood bag
// from an egg, a shock wave from a black hole, a sword from a blade. Plain nodes that draw
// themselves; nothing here changes game state. The blasts and pools keep AreaRing
// (follower_looks.h).
#pragma once

#include <string>
#include <vector>

#include "engine/core/canvas_item.h"
#include "engine/render/canvas.h"

namespace kel {

enum class SkillLookKind {
  blood_bag,      // a red drop that fills as the healing grows
  egg,            // a white egg; cracked once it has burst
  chicken_fire,   // a ring of orange flame tongues
  poison_nova,    // a green arrowhead with a trail
  shock_wave,     // a widening double ring
  black_hole,     // a dark disc with a violet spiral
  big_coin,       // a large gold coin dropping onto its mark
  omnislash,      // a cyan crescent slash
  afterimage,     // the slash's fading copy
  shadow_line,    // a violet beam from the shadow's marker to the hero
  crazy_shot,     // a short red crescent
  invisible,      // a faint dotted circle (the burst itself is unseen)
  mushroom,       // a spotted red cap on a stem
  poison_jacket,  // a green polygon worn over the hero
  coin,           // a small spinning gold coin
  sword,          // a silver blade with a hilt
  blade,          // a spinning four-pointed star
  black_wave,     // a dark crescent with a purple rim
  nurse,          // a white disc with a red cross
};

class SkillLook : public eng::Node2D {
 public:
  explicit SkillLook(SkillLookKind kind, double size, std::string name = "Look");
  SkillLookKind kind;
  double size;
  // Fades or fills the glyph: 1 fresh or full, 0 spent or empty (each kind reads it its way).
  double strength = 1.0;
  // A second state some kinds show: the burst egg, the blood bag's "half" (1) and "full" (2).
  int stage = 0;
  // The shadow line's ends and the jacket's outline, in local points.
  eng::Vec2 from;
  eng::Vec2 to;
  std::vector<eng::Vec2> outline;
  void _process(double delta) override;
  void _draw(eng::Canvas& c) override;

 private:
  double spin_ = 0.0;
};

}  // namespace kel
