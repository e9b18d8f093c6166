// How the pickups look: the gold coin, and the light of an item lying on the floor (a glow
// of its rarity's colour with a turning ring of rays over it).
#pragma once

#include <string>

#include "engine/core/canvas_item.h"
#include "engine/core/math.h"

namespace kel {

// The colour of a dropped item's light, rarity 1 to 6 (outside: the nearest end).
eng::Color drop_light_color(int rarity);

class CoinLook : public eng::Node2D {
 public:
  static constexpr double kRadius = 14.0;
  explicit CoinLook(std::string name = "Sprite2D") : eng::Node2D(std::move(name)) {}
  void _draw(eng::Canvas& c) override;
};

// The glow under the item.
class ItemGlow : public eng::Node2D {
 public:
  static constexpr double kRadius = 64.0;
  explicit ItemGlow(std::string name = "Lights") : eng::Node2D(std::move(name)) {}
  eng::Color color = eng::colors::white;
  void _draw(eng::Canvas& c) override;
};

// The rays that turn over the glow (the item turns them a degree a frame).
class ShineRays : public eng::Node2D {
 public:
  static constexpr int kRays = 8;
  static constexpr double kLength = 70.0;
  explicit ShineRays(std::string name = "Shining") : eng::Node2D(std::move(name)) {}
  eng::Color color = eng::colors::white;
  void _draw(eng::Canvas& c) override;
};

}  // namespace kel
