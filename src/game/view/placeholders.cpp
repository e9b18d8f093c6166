/*
 * Draws shots, fighter tags, fighter bodies, short effects and the room floor from simple canvas
 * shapes. Each node keeps its look in fields that `_draw` reads, and the shot can use a picture in
 * place of its shape. The two effects share one pattern: `_process` adds up an age and signals
 * once at the end, while `_draw` turns that age into progress from 0 to 1. `FighterTag` reads its
 * health from the combat components at each draw, so it keeps no copy.
 */
#include "game/view/placeholders.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/control.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/combat_context.h"
#include "game/combat/fighter_base.h"

namespace kel {

// --- LazyPicture

void LazyPicture::set_path(const std::string& path) {
  // Drops the old texture along with the path, so the next `get` loads the new one.
  path_ = path;
  texture_ = {};
  resolved_ = false;
}

eng::Texture LazyPicture::get() {
  if (!resolved_ && !path_.empty()) {
    // Marked before the load and whatever its result, so a picture that cannot be loaded is not
    // asked for again on each draw.
    resolved_ = true;
    texture_ = eng::ui_picture(path_);
  }
  return texture_;
}

// --- ShotSprite

ShotSprite::ShotSprite(std::string name, Shape s, eng::Color c) : eng::Node2D(std::move(name)), shape(s), color(c) {}

void ShotSprite::_draw(eng::Canvas& c) {
  // A valid picture replaces the drawn shape entirely and is centred on the node at its own size.
  if (eng::Texture t = picture_.get(); t.valid()) {
    const eng::Vec2 s = t.size();
    c.draw_texture(t, {s * -0.5, s});
    return;
  }
  switch (shape) {
    // Shots are drawn facing +x: the head is at the origin and the tail runs back to `-length`.
    case Shape::streak: {
      // A bright head with a fading tail behind it.
      c.draw_line({-length, 0}, {0, 0}, color.with_alpha(0.45f), radius * 1.2);
      c.draw_circle({0, 0}, radius, color);
      c.draw_circle({0, 0}, radius * 0.5, eng::colors::white);
      break;
    }
    case Shape::dart: {
      c.draw_line({-length, 0}, {0, 0}, color, 4.0);
      // The tip has a fixed size; `radius` does not scale it.
      const eng::Vec2 tip[] = {{8, 0}, {-4, -6}, {-4, 6}};
      c.draw_polygon(tip, color);
      break;
    }
    case Shape::disc:
      c.draw_circle({0, 0}, radius, color);
      c.draw_circle_outline({0, 0}, radius, eng::colors::white, 2.0);
      break;
    case Shape::boomerang:
      // Both arms go down in black at width 14 before the colour at width 10, which leaves a 2
      // pixel border. Drawing arm by arm would let the second arm's black cut across the first
      // one's colour.
      c.draw_line({0, 0}, {radius * 1.4, -radius}, eng::colors::black, 14);
      c.draw_line({0, 0}, {radius * 1.4, radius}, eng::colors::black, 14);
      c.draw_line({0, 0}, {radius * 1.4, -radius}, color, 10);
      c.draw_line({0, 0}, {radius * 1.4, radius}, color, 10);
      break;
    case Shape::yoyo:
      c.draw_circle({0, 0}, radius, color);
      c.draw_circle_outline({0, 0}, radius * 0.62, eng::colors::white, 3.0);
      c.draw_line({-radius, 0}, {radius, 0}, eng::colors::white, 3.0);
      c.draw_circle_outline({0, 0}, radius, eng::colors::black, 2.0);
      break;
    case Shape::snake: {
      eng::Vec2 body[9];
      // The nine points run from the tail at `-length` to x = 0. Point 1, for example, lies at
      // -7/8 of the length with y of about 4.9.
      for (int i = 0; i < 9; ++i) body[i] = {-length + length * i / 8.0, 5.0 * std::sin(i * 1.4)};
      c.draw_polyline(body, color, radius * 0.8);
      c.draw_circle({0, 0}, radius * 0.7, color);
      c.draw_circle({2, -2}, 1.8, eng::colors::black);
      break;
    }
    default:
      // Shapes not handled above go to the second switch, which draws nothing for one it does not
      // know either.
      draw_monster_shot(c);
      break;
  }
}

// Positions here are multiples of `radius`, so these shots grow as a whole; a brick of radius 10
// is 28 by 16. Some outlines keep a fixed width.
void ShotSprite::draw_monster_shot(eng::Canvas& c) const {
  const double r = radius;
  const eng::Color dark = eng::colors::black;
  switch (shape) {
    case Shape::brick:
      c.draw_rect({{-r * 1.4, -r * 0.8}, {r * 2.8, r * 1.6}}, color);
      c.draw_rect_outline({{-r * 1.4, -r * 0.8}, {r * 2.8, r * 1.6}}, dark, 2.0);
      c.draw_line({0, -r * 0.8}, {0, r * 0.8}, dark, 1.5);
      break;
    case Shape::bone:
      c.draw_line({-r * 1.3, 0}, {r * 1.3, 0}, color, r * 0.7);
      // Two overlapping circles at each end of the shaft make the knobs.
      for (double x : {-r * 1.3, r * 1.3}) {
        c.draw_circle({x, -r * 0.35}, r * 0.45, color);
        c.draw_circle({x, r * 0.35}, r * 0.45, color);
      }
      break;
    case Shape::spanner:
      c.draw_line({-r * 1.2, 0}, {r * 0.8, 0}, color, r * 0.5);
      c.draw_circle_outline({r * 1.1, 0}, r * 0.5, color, r * 0.35);
      break;
    case Shape::screwdriver:
      c.draw_line({-r * 1.4, 0}, {-r * 0.2, 0}, color, r * 0.8);
      c.draw_line({-r * 0.2, 0}, {r * 1.4, 0}, eng::colors::white, r * 0.25);
      break;
    case Shape::hook: {
      // The shank runs in from the left to the origin, then the line curls down and back to form
      // the hook.
      const eng::Vec2 arc[] = {{-r, 0}, {0, 0}, {r * 0.6, r * 0.6}, {0, r * 1.1}, {-r * 0.5, r * 0.7}};
      c.draw_polyline(arc, color, r * 0.35);
      break;
    }
    case Shape::skull:
      c.draw_circle({0, 0}, r, color);
      c.draw_circle({-r * 0.35, -r * 0.2}, r * 0.25, dark);
      c.draw_circle({r * 0.35, -r * 0.2}, r * 0.25, dark);
      break;
    case Shape::orb:
      // The order matters: the faint halo lies at the back, the body over it and the white core on
      // top.
      c.draw_circle({0, 0}, r * 1.3, color.with_alpha(0.35f));
      c.draw_circle({0, 0}, r, color);
      c.draw_circle({0, 0}, r * 0.45, eng::colors::white);
      break;
    case Shape::star:
      c.draw_line({-r, 0}, {r, 0}, color, r * 0.35);
      c.draw_line({0, -r}, {0, r}, color, r * 0.35);
      c.draw_circle({0, 0}, r * 0.4, eng::colors::white);
      break;
    case Shape::bottle:
      c.draw_circle({-r * 0.2, 0}, r * 0.8, color);
      c.draw_line({r * 0.4, 0}, {r * 1.3, 0}, color, r * 0.4);
      c.draw_circle({r * 1.4, 0}, r * 0.25, eng::Color{1.0f, 0.5f, 0.1f});
      break;
    case Shape::grenade:
      c.draw_circle({0, 0}, r, color);
      c.draw_rect({{-r * 0.3, -r * 1.3}, {r * 0.6, r * 0.5}}, dark);
      c.draw_circle_outline({0, 0}, r, dark, 2.0);
      break;
    case Shape::ball:
      c.draw_circle({0, 0}, r, color);
      c.draw_circle_outline({0, 0}, r, dark, 3.0);
      c.draw_circle({-r * 0.3, -r * 0.3}, r * 0.25, eng::colors::white.with_alpha(0.6f));
      break;
    case Shape::cross:
      c.draw_rect({{-r, -r * 0.3}, {r * 2, r * 0.6}}, color);
      c.draw_rect({{-r * 0.3, -r}, {r * 0.6, r * 2}}, color);
      break;
    default:
      break;
  }
}

// --- FighterTag

FighterTag::FighterTag(std::string l, std::string name) : eng::Node2D(std::move(name)), label(std::move(l)) {}

// The label needs no entity, but the health bar is drawn only when a `C_RoleAttr` is found.
void FighterTag::_draw(eng::Canvas& c) {
  if (!label.empty()) {
    c.draw_text({0, -22}, label, font_size, label_color, eng::HAlign::center, eng::VAlign::bottom);
  }
  eng::EntityId id = entity_id;
  // The fighter's own victim entity takes precedence; `entity_id` serves when there is no victim
  // node.
  if (VictimNode* v = combat::victim_of(fighter.get())) id = v->victim_entity_id();
  C_RoleAttr* attr = combat::find<C_RoleAttr>(id);
  if (!attr) return;
  const double max_hp = attr->get_attr(Attr::max_hp);
  // A maximum of zero counts as empty, which avoids dividing by it.
  const double live = max_hp > 0 ? attr->hp() / max_hp : 0.0;
  // `shown_percent` overrides the live health when set: 40 gives 0.4, and 130 is clamped to a full
  // bar.
  const double f = std::clamp(shown_percent ? *shown_percent / 100.0 : live, 0.0, 1.0);
  const double h = 12.0;
  c.draw_rect({{-bar_width / 2, -h / 2}, {bar_width, h}}, {0, 0, 0, 0.7f});
  if (f > 0) {
    // The limits are strict: exactly half is already yellow and exactly a quarter is red.
    const eng::Color fill = f > 0.5 ? eng::Color{0.3f, 0.85f, 0.35f}
                                    : (f > 0.25 ? eng::Color{0.95f, 0.75f, 0.2f} : eng::Color{0.9f, 0.25f, 0.2f});
    c.draw_rect({{-bar_width / 2, -h / 2}, {bar_width * f, h}}, fill);
  }
  // The frame comes last so that it lies over the edges of the fill.
  c.draw_rect_outline({{-bar_width / 2, -h / 2}, {bar_width, h}}, eng::colors::black, 2.0);
}

// --- TagText and TagPlate

TagText::TagText(std::string name, int size, eng::Color c) : eng::Node2D(std::move(name)), font_size(size), color(c) {}

void TagText::_draw(eng::Canvas& c) {
  // Aligned by its bottom centre, so the text stands above the node's origin.
  if (!text.empty()) c.draw_text({0, 0}, text, font_size, color, eng::HAlign::center, eng::VAlign::bottom);
}

TagPlate::TagPlate(std::string name, eng::Vec2 s) : eng::Node2D(std::move(name)), size(s) {}

void TagPlate::_draw(eng::Canvas& c) {
  // Starting at minus half the size centres the plate on the node.
  c.draw_rect({size * -0.5, size}, color);
  c.draw_rect_outline({size * -0.5, size}, eng::Color{0.9f, 0.7f, 0.2f}, 2.0);
}

// --- FighterShape

FighterShape::FighterShape(std::string name) : eng::Node2D(std::move(name)) {}

void FighterShape::_process(double delta) {
  // Stops at exactly zero, and `_draw` paints the body white for as long as the value is above
  // that.
  if (flash_left > 0) flash_left = std::max(0.0, flash_left - delta);
}

void FighterShape::_draw(eng::Canvas& c) {
  const eng::Color body = flash_left > 0 ? eng::colors::white : color;
  if (square) {
    c.draw_rect({{-radius, -radius}, {2 * radius, 2 * radius}}, body);
    c.draw_rect_outline({{-radius, -radius}, {2 * radius, 2 * radius}}, eng::colors::black, 3.0);
  } else {
    c.draw_circle({0, 0}, radius, body);
    c.draw_circle_outline({0, 0}, radius, eng::colors::black, 3.0);
  }
  // Eyes, so a target reads as a creature rather than a disc.
  c.draw_circle({-radius * 0.35, -radius * 0.25}, radius * 0.12, eng::colors::black);
  c.draw_circle({radius * 0.35, -radius * 0.25}, radius * 0.12, eng::colors::black);
}

// --- GoldEffect

GoldEffect::GoldEffect() : eng::Node2D("GoldEffect") {}

void GoldEffect::_process(double delta) {
  // Once done, the age stands still and the signal is not sent again.
  if (done_) return;
  age_ += delta;
  if (age_ >= kLength) {
    done_ = true;
    animation_finished.emit("gold");
  }
}

void GoldEffect::_draw(eng::Canvas& c) {
  // The last step can carry the age past `kLength`; without the limit the alpha below would turn
  // negative.
  const double t = std::min(1.0, age_ / kLength);
  const float a = static_cast<float>(1.0 - t);
  // The width goes through two full cosine turns, so the coin is edge-on at a quarter and at three
  // quarters of the effect.
  const double w = 14.0 * std::abs(std::cos(t * eng::kPi * 2));
  // The coin's centre rises 40 pixels over the effect while it fades out.
  c.draw_rect({{-w / 2, -40 * t - 14}, {w, 28}}, eng::Color{1, 0.84f, 0.2f, a});
}

// --- LevelUpEffect

LevelUpEffect::LevelUpEffect() : eng::Node2D("LevelUpEffect") {}

void LevelUpEffect::_process(double delta) {
  if (done_) return;
  age_ += delta;
  // Ends like `GoldEffect`, but its signal carries no name.
  if (age_ >= kLength) {
    done_ = true;
    finished.emit();
  }
}

void LevelUpEffect::_draw(eng::Canvas& c) {
  const double t = std::min(1.0, age_ / kLength);
  // The ring grows from radius 40 to 160 as it fades; halfway it is 100 at alpha 0.5.
  c.draw_circle_outline({0, -60}, 40 + 120 * t, eng::Color{1, 0.9f, 0.3f, static_cast<float>(1 - t)}, 8.0);
}

// --- RoomFloor

RoomFloor::RoomFloor(eng::Vec2 s, std::string name) : eng::Node2D(std::move(name)), size(s) {
  // Under everything, the pools and towers of the under-effect layer included.
  set_z_index(kFloorZ);
}

// The floor extends right and down from the node's origin, unlike the centred looks above.
void RoomFloor::_draw(eng::Canvas& c) {
  c.draw_rect({{0, 0}, size}, eng::Color::hex(0x2b2f3a));
  const eng::Color line{1, 1, 1, 0.06f};
  // Lines start one cell in and stop short of the far edge: a width of 250 with cells of 100 gives
  // lines at 100 and 200. `cell` must be above zero or the loop would not end.
  for (double x = cell; x < size.x; x += cell) c.draw_line({x, 0}, {x, size.y}, line, 3.0);
  for (double y = cell; y < size.y; y += cell) c.draw_line({0, y}, {size.x, y}, line, 3.0);
  // Drawn after the grid so that the thick border covers the ends of its lines.
  c.draw_rect_outline({{0, 0}, size}, eng::Color::hex(0x8a6d3b), 24.0);
}

}  // namespace kel
