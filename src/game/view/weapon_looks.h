// Stand-in drawings of the hand weapons that are not guns and of what they send out, until
// real art arrives: each kind has its own outline and colour so that a screenshot tells the
// boomerang from the yoyo, the katana's sweep from the syringe's stab, a beam from its
// chain links. Like the other placeholders these are plain nodes that draw themselves and
// change nothing in the game.
#pragma once

#include <string>

#include "engine/core/canvas_item.h"
#include "engine/render/canvas.h"

namespace kel {

// A weapon's outline in the weapon's own space: the art points along −x, the grip at the
// origin and the muzzle 64 px out, as on the weapon skeleton.
class WeaponLook : public eng::Node2D {
 public:
  enum class Kind { boomerang, yoyo, light_gun, katana, syringe, nipper, rod, spray, snake_stick, snake_tower };
  explicit WeaponLook(Kind kind, std::string name = "Look");
  Kind kind;
  // How far out the yoyo's string runs (the yoyo pays it out while it attacks).
  double reach = 64.0;
  void _draw(eng::Canvas& c) override;
};

// A beam between two points of its parent's space. `power` is the damage rate of its hits
// (1 = a plain hit): the beam widens and whitens as it grows. Chain links are thinner and
// of another colour.
class BeamLook : public eng::Node2D {
 public:
  explicit BeamLook(bool link, std::string name = "Line");
  bool link;
  eng::Vec2 from;
  eng::Vec2 to;
  double power = 1.0;
  void _draw(eng::Canvas& c) override;
};

// What a strike looks like while its hitbox is out, drawn in the striking node's space
// along +x: the katana's blade sweep, the katana's extra crescent slash, the nipper's claw
// snap, the rod's swing and the spray's poison cloud. `size` is the reach and the width.
class StrikeLook : public eng::Node2D {
 public:
  enum class Kind { blade, crescent, claw, swing, cloud };
  StrikeLook(Kind kind, eng::Vec2 size, std::string name = "Sprite");
  Kind kind;
  eng::Vec2 size;
  eng::Color color;
  void _process(double delta) override;
  void _draw(eng::Canvas& c) override;

 private:
  double age_ = 0.0;
};

}  // namespace kel
