// Stand-in drawings of the fight until real art arrives: shots as small bright shapes that
// point along their flight, a fighter's tag (its id and a hit-point bar above it), the
// coin flash over the hero, the level-up ring and the room's floor. Each is a plain node
// that draws itself; nothing here changes game state.
#pragma once

#include <optional>
#include <string>

#include "engine/core/canvas_item.h"
#include "engine/core/handle.h"
#include "engine/core/signal.h"
#include "engine/ecs/component.h"
#include "engine/render/canvas.h"

namespace kel {

// A picture by path, looked up once, when it is first drawn (a missing one is said once in
// the log by whoever loads pictures); the drawing falls back on a shape of its own.
class LazyPicture {
 public:
  void set_path(const std::string& path);
  const std::string& path() const { return path_; }
  // Invalid without a path or when it does not load.
  eng::Texture get();

 private:
  std::string path_;
  eng::Texture texture_;
  bool resolved_ = false;
};

// A projectile's look: drawn along the node's +x axis (the projectile turns the node to its
// flight). A texture path, when it resolves, replaces the shape.
class ShotSprite : public eng::Node2D {
 public:
  // The boomerang is a spinning bent blade, the yoyo a striped disc, the snake a wiggling
  // body with a head. The monsters' shots come after: each kind its own outline, so that a
  // screenshot of a wave tells them apart.
  enum class Shape {
    streak,
    dart,
    disc,
    boomerang,
    yoyo,
    snake,
    brick,
    bone,
    spanner,
    screwdriver,
    hook,
    skull,
    orb,
    star,
    bottle,
    grenade,
    ball,
    cross,
  };
  explicit ShotSprite(std::string name = "Sprite", Shape shape = Shape::streak, eng::Color color = {1, 0.9f, 0.3f});

  Shape shape;
  eng::Color color;
  double length = 44.0;
  double radius = 10.0;
  void set_texture_path(const std::string& path) { picture_.set_path(path); }
  const std::string& texture_path() const { return picture_.path(); }

  void _draw(eng::Canvas& c) override;

 private:
  void draw_monster_shot(eng::Canvas& c) const;
  LazyPicture picture_;
};

// The id of a fighter and its hit points as a bar, drawn above it. It reads the attribute
// set of its fighter's entity every frame it is drawn; without one it shows the label only.
class FighterTag : public eng::Node2D {
 public:
  explicit FighterTag(std::string label = {}, std::string name = "FighterTag");
  std::string label;
  // The fighter whose entity it shows (a victim node), or a fixed entity id.
  eng::NodeRef<eng::Node> fighter;
  eng::EntityId entity_id = eng::kNoEntity;
  eng::Color label_color = eng::colors::white;
  double bar_width = 110.0;
  int font_size = 30;
  // When set, the bar shows this percentage (0 to 100) instead of the live hit points: an
  // elite's bar is refreshed by its hits only.
  std::optional<double> shown_percent;
  void _draw(eng::Canvas& c) override;
};

// A line of text over a fighter (an elite's affix labels).
class TagText : public eng::Node2D {
 public:
  explicit TagText(std::string name = "TagText", int font_size = 22, eng::Color color = {1.0f, 0.85f, 0.3f});
  std::string text;
  int font_size;
  eng::Color color;
  void _draw(eng::Canvas& c) override;
};

// The dark plate behind an elite's tag.
class TagPlate : public eng::Node2D {
 public:
  explicit TagPlate(std::string name = "TagPlate", eng::Vec2 size = {150, 56});
  eng::Vec2 size;
  eng::Color color{0.1f, 0.02f, 0.15f, 0.7f};
  void _draw(eng::Canvas& c) override;
};

// A plain coloured fighter body with its id: the training targets of the arena.
class FighterShape : public eng::Node2D {
 public:
  explicit FighterShape(std::string name = "Shape");
  eng::Color color{0.85f, 0.33f, 0.31f};
  double radius = 42.0;
  bool square = false;
  // Drawn while the fighter flashes after a hit (seconds left).
  double flash_left = 0.0;
  void flash(double seconds = 0.12) { flash_left = seconds; }
  void _process(double delta) override;
  void _draw(eng::Canvas& c) override;
};

// The coin flash over the hero: a small spinning coin that rises and fades, then reports
// that its animation finished.
class GoldEffect : public eng::Node2D {
 public:
  static constexpr double kLength = 0.5;
  GoldEffect();
  eng::Signal<std::string> animation_finished;
  double age() const { return age_; }
  void _process(double delta) override;
  void _draw(eng::Canvas& c) override;

 private:
  double age_ = 0.0;
  bool done_ = false;
};

// The level-up ring around the hero: grows and fades over its length, then reports it.
class LevelUpEffect : public eng::Node2D {
 public:
  static constexpr double kLength = 0.8;
  LevelUpEffect();
  eng::Signal<> finished;
  void _process(double delta) override;
  void _draw(eng::Canvas& c) override;

 private:
  double age_ = 0.0;
  bool done_ = false;
};

// A room's floor: a dark field with a grid and the play bounds, `size` pixels from the
// node's origin.
class RoomFloor : public eng::Node2D {
 public:
  static constexpr int kFloorZ = -100;
  explicit RoomFloor(eng::Vec2 size, std::string name = "Floor");
  eng::Vec2 size;
  double cell = 256.0;
  void _draw(eng::Canvas& c) override;
};

}  // namespace kel
