// The stand-in look of a monster until real art arrives. Each kind has its own colour and
// outline (EnemyStyle); over the figure the look shows what the monster's animation players
// are doing: the hurt flash (white) and the heal flash (green), the status overlay ("color"
// poison green, "buff" red, "slow" blue) and the spark of the hit effect that plays. A
// frame-animated monster has no skeletal figure to show, so its look draws the body too,
// grown while it appears, pulsing while it attacks and fading while it dies. The id tag and
// the hit-point bar are a FighterTag beside it. Nothing here changes game state.
#pragma once

#include <string>

#include "engine/anim/animation_player.h"
#include "engine/anim/skeleton_sprite.h"
#include "engine/core/canvas_item.h"
#include "engine/core/handle.h"

namespace kel {

struct EnemyStyle {
  enum class Outline { ring, double_ring, square, diamond, hexagon, spikes, dashed };
  eng::Color fill{0.85f, 0.33f, 0.31f};
  eng::Color outline{0.1f, 0.1f, 0.1f};
  Outline outline_shape = Outline::ring;
  double radius = 44.0;  // of the outline around the body
  eng::Vec2 centre{0, -45};
};

class EnemyLook : public eng::Node2D {
 public:
  explicit EnemyLook(EnemyStyle style, std::string name = "Look");

  EnemyStyle style;
  // The players it reads (any may be missing).
  eng::NodeRef<eng::AnimationPlayer> hurt;     // "default" plays: hurt flash
  eng::NodeRef<eng::AnimationPlayer> heal;     // "heal" plays: heal flash
  eng::NodeRef<eng::AnimationPlayer> overlay;  // "color", "buff", "slow"
  eng::NodeRef<eng::AnimationPlayer> poison_effect;
  eng::NodeRef<eng::AnimationPlayer> ranged_effect;
  eng::NodeRef<eng::AnimationPlayer> melee_effect;
  // A frame-animated monster's frame player: the look draws its body.
  eng::NodeRef<eng::AnimationPlayer> frames;
  // A skeletal monster's figure, whose entrance and death the outline follows.
  eng::NodeRef<eng::SkeletonSprite> skeleton;
  // Facing of a frame-animated body (1 left, -1 right) and the ranged spark's turn.
  int facing = 1;
  double hit_rotation = 0.0;

  // The colour an overlay animation shows ("" or an unknown name: none).
  static bool overlay_color(const std::string& animation, eng::Color& out);

  void _draw(eng::Canvas& c) override;

 private:
  // Scale and opacity of the body from the entrance or death in progress.
  void pose(double& scale, float& alpha, bool& attacking) const;
  void draw_outline(eng::Canvas& c, eng::Vec2 centre, double r, eng::Color col) const;
};

// A head icon over a monster (the poison drop, the gold mark): a small disc with a glyph;
// the monster shows and hides it.
class BuffIcon : public eng::Node2D {
 public:
  BuffIcon(std::string name, eng::Color color, std::string glyph);
  eng::Color color;
  std::string glyph;
  void _draw(eng::Canvas& c) override;
};

// A monster's own blast (the bombers' Bomb node): a flash that grows to the blast's reach
// while its player plays "bomb".
class BlastLook : public eng::Node2D {
 public:
  explicit BlastLook(double radius, std::string name = "BlastLook");
  double radius;
  eng::NodeRef<eng::AnimationPlayer> player;
  void _draw(eng::Canvas& c) override;
};

}  // namespace kel
