#include "engine/ui/theme.h"

#include <set>

#include "engine/core/log.h"
#include "engine/render/fonts.h"
#include "engine/render/utf8.h"
#include "engine/ui/control.h"

namespace eng {

namespace {

// One counter for all themes: a change to one also makes what was cached from another look out of
// date. It starts at 1, so a cache stamped 0 does not match it.
uint64_t g_generation = 1;

// The separator byte keeps pairs apart that would otherwise join to the same text: ("ab", "c") and
// ("a", "bc") give different keys. This holds as long as neither name contains that byte.
std::string key_of(std::string_view kind, std::string_view name) {
  std::string k;
  k.reserve(kind.size() + name.size() + 1);
  k.append(kind);
  k += '\x1f';
  k.append(name);
  return k;
}

// A static, because stylebox() returns a reference that has to outlive the call.
const StyleBox& stand_in_box() {
  static const StyleBox box = StyleBox::flat(Color{0.15f, 0.0f, 0.15f, 1.0f}, Theme::kStandInColor, 3.0);
  return box;
}

}  // namespace

StyleBox StyleBox::none() {
  StyleBox b;
  b.kind = Kind::empty;
  return b;
}

StyleBox StyleBox::flat(Color bg, Color border, double border_width) {
  StyleBox b;
  b.kind = Kind::flat;
  b.bg_color = bg;
  b.border_color = border;
  b.border_width = border_width;
  return b;
}

// The one margin serves twice, as the fixed border of the nine-patch and as the content inset:
// with 16, content_size() is 32 by 32.
StyleBox StyleBox::picture(std::string path, double patch_margin) {
  StyleBox b;
  b.kind = Kind::texture;
  b.texture_path = std::move(path);
  for (double& m : b.patch) m = patch_margin;
  for (double& m : b.content) m = patch_margin;
  return b;
}

// Returns the box itself so it can be chained onto flat(): with_content(24, 12) insets 24 left and
// right and 12 top and bottom, so content_size() is 48 by 24.
StyleBox& StyleBox::with_content(double horizontal, double vertical) {
  content[0] = content[2] = horizontal;
  content[1] = content[3] = vertical;
  return *this;
}

Theme::Theme() = default;

Theme& Theme::project() {
  // The defaults are filled in while this static is still being initialised, so
  // add_default_theme() and the setters it calls must not call project() themselves.
  static Theme* t = [] {
    auto* theme = new Theme();  // lives for the process: widgets may ask during static teardown
    add_default_theme(*theme);
    return theme;
  }();
  return *t;
}

uint64_t Theme::generation() { return g_generation; }
void Theme::bump_generation() { ++g_generation; }

void Theme::set_color(std::string_view kind, std::string_view name, Color c) {
  _colors[key_of(kind, name)] = c;
  bump_generation();
}

void Theme::set_font_size(std::string_view kind, std::string_view name, int px) {
  _font_sizes[key_of(kind, name)] = px;
  bump_generation();
}

// Setting an existing entry assigns into the same map node, so a pointer got earlier from
// find_stylebox() then shows the new box.
void Theme::set_stylebox(std::string_view kind, std::string_view name, StyleBox box) {
  _boxes[key_of(kind, name)] = std::move(box);
  bump_generation();
}

void Theme::set_fallback_kind(std::string_view kind, std::string_view base) {
  _fallback[std::string(kind)] = std::string(base);
  bump_generation();
}

// Keeps the bare pointer: the Fonts must outlive its use here. Null goes back to the fallbacks in
// fonts().
void Theme::set_fonts(Fonts* fonts) {
  _fonts = fonts;
  bump_generation();
}

Fonts& Theme::fonts() const {
  if (_fonts) return *_fonts;
  if (this != &project() && project()._fonts) return *project()._fonts;
  return Fonts::shared();
}

// Drops the kind fallbacks and the font along with the entries. An ordinary theme then falls
// through to the project theme; the project theme itself has no defaults again until
// add_default_theme() is run on it.
void Theme::clear() {
  _colors.clear();
  _font_sizes.clear();
  _boxes.clear();
  _fallback.clear();
  _fonts = nullptr;
  bump_generation();
}

template <typename T>
const T* Theme::find(const std::unordered_map<std::string, T>& map, std::string_view kind,
                     std::string_view name) const {
  auto it = map.find(key_of(kind, name));
  return it == map.end() ? nullptr : &it->second;
}

// This theme's own fallback for a kind hides the project's. An empty result means the chain ends,
// which stops the loop in lookup().
std::string Theme::fallback_of(std::string_view kind) const {
  auto it = _fallback.find(std::string(kind));
  if (it != _fallback.end()) return it->second;
  if (this != &project()) {
    auto p = project()._fallback.find(std::string(kind));
    if (p != project()._fallback.end()) return p->second;
  }
  return {};
}

// Takes a pointer to member so that one walk can read the same map in two themes. The kind is the
// outer step and the theme the inner one: if "Big" falls back to "Button", a project entry for
// "Big" beats this theme's own entry for "Button".
template <typename T>
const T* Theme::lookup(const std::unordered_map<std::string, T> Theme::*map, std::string_view kind,
                       std::string_view name, bool with_project) const {
  std::string k(kind);
  // A handful of steps: a fallback loop written by mistake ends here too.
  for (int step = 0; step < 8 && !k.empty(); ++step) {
    if (const T* v = find(this->*map, k, name)) return v;
    if (with_project && this != &project()) {
      if (const T* v = project().find(project().*map, k, name)) return v;
    }
    // With the project left out, the fallback links also come from this theme alone, so the find_
    // methods answer purely from what was set on it.
    k = with_project ? fallback_of(k) : [&] {
      auto it = _fallback.find(k);
      return it == _fallback.end() ? std::string{} : it->second;
    }();
  }
  return nullptr;
}

std::optional<Color> Theme::find_color(std::string_view kind, std::string_view name) const {
  const Color* c = lookup(&Theme::_colors, kind, name, false);
  return c ? std::optional<Color>(*c) : std::nullopt;
}

std::optional<int> Theme::find_font_size(std::string_view kind, std::string_view name) const {
  const int* px = lookup(&Theme::_font_sizes, kind, name, false);
  return px ? std::optional<int>(*px) : std::nullopt;
}

// Points into the map, where the two methods above hand back copies: it must not be kept past
// clear() or the theme's life.
const StyleBox* Theme::find_stylebox(std::string_view kind, std::string_view name) const {
  return lookup(&Theme::_boxes, kind, name, false);
}

Color Theme::color(std::string_view kind, std::string_view name) const {
  if (const Color* c = lookup(&Theme::_colors, kind, name, true)) return *c;
  // The first argument is the key it is told once by. Its prefix keeps a colour and a font size of
  // the same name apart, so each gets its own line.
  ui_warn_once(cat("theme color ", kind, "/", name),
               cat("ui theme: no colour \"", name, "\" for ", kind, "; showing magenta"));
  return kStandInColor;
}

int Theme::font_size(std::string_view kind, std::string_view name) const {
  const int* px = lookup(&Theme::_font_sizes, kind, name, true);
  if (px && *px > 0) return *px;
  ui_warn_once(cat("theme font_size ", kind, "/", name),
               cat("ui theme: no font size \"", name, "\" for ", kind, "; using ", kStandInFontSize, " px"));
  return kStandInFontSize;
}

const StyleBox& Theme::stylebox(std::string_view kind, std::string_view name) const {
  if (const StyleBox* b = lookup(&Theme::_boxes, kind, name, true)) return *b;
  ui_warn_once(cat("theme stylebox ", kind, "/", name),
               cat("ui theme: no style box \"", name, "\" for ", kind, "; drawing a magenta frame"));
  return stand_in_box();
}

// Overwrites the entries it names and leaves the others in place, so running it on a restyled
// theme resets just these.
void add_default_theme(Theme& t) {
  const Color text{0.93f, 0.93f, 0.93f, 1};
  const Color gold{0.95f, 0.79f, 0.30f, 1};
  const Color dim{0.5f, 0.5f, 0.52f, 1};

  t.set_font_size("Label", "font_size", 36);
  t.set_color("Label", "font_color", colors::white);
  t.set_font_size("RichTextLabel", "font_size", 36);
  t.set_color("RichTextLabel", "default_color", colors::white);

  t.set_font_size("Button", "font_size", 40);
  t.set_color("Button", "font_color", text);
  t.set_color("Button", "font_hover_color", colors::white);
  t.set_color("Button", "font_pressed_color", gold);
  t.set_color("Button", "font_disabled_color", dim);
  t.set_color("Button", "font_focus_color", colors::white);
  t.set_stylebox("Button", "normal", StyleBox::flat({0.18f, 0.19f, 0.23f, 1}, {1, 1, 1, 0.15f}, 2).with_content(24, 12));
  t.set_stylebox("Button", "hover", StyleBox::flat({0.26f, 0.28f, 0.34f, 1}, {1, 1, 1, 0.3f}, 2).with_content(24, 12));
  t.set_stylebox("Button", "pressed", StyleBox::flat({0.11f, 0.12f, 0.15f, 1}, gold, 2).with_content(24, 12));
  t.set_stylebox("Button", "disabled",
                 StyleBox::flat({0.14f, 0.14f, 0.15f, 0.8f}, {1, 1, 1, 0.08f}, 2).with_content(24, 12));
  // With a clear fill, draw_style_box() skips the rectangle and draws just the frame, so what lies
  // beneath stays visible.
  t.set_stylebox("Button", "focus", StyleBox::flat(colors::transparent, gold, 4));

  // Picture buttons draw their pictures; only the focus frame comes from the theme.
  t.set_stylebox("TextureButton", "focus", StyleBox::flat(colors::transparent, gold, 4));

  t.set_stylebox("PanelContainer", "panel",
                 StyleBox::flat({0.1f, 0.1f, 0.12f, 0.92f}, {1, 1, 1, 0.25f}, 2).with_content(24, 24));

  t.set_color("ProgressRing", "ring_color", {0, 0, 0, 0.55f});
  t.set_color("ProgressRing", "fill_color", gold);

  t.set_color("ScrollContainer", "scroll_bar_color", {1, 1, 1, 0.35f});
}

void draw_style_box(Canvas& c, const StyleBox& box, const Rect2& rect) {
  switch (box.kind) {
    case StyleBox::Kind::empty:
      return;
    case StyleBox::Kind::flat:
      if (box.bg_color.a > 0) c.draw_rect(rect, box.bg_color);
      if (box.border_width > 0 && box.border_color.a > 0) {
        // Inside the rectangle, so neighbours do not overlap.
        double h = box.border_width / 2;
        // Half the width inward, for an outline centred on its path: a border of 4 is moved in by
        // 2, and its outer edge meets the rectangle's.
        c.draw_rect_outline(rect.grow(-h), box.border_color, box.border_width);
      }
      return;
    case StyleBox::Kind::texture: {
      // The box is const here, but its cache fields are mutable. An invalid result is cached too,
      // so a missing picture is looked up once per resolver generation and not on each draw.
      if (box.resolved_for != texture_resolver_generation()) {
        box.resolved = ui_picture(box.texture_path);
        box.resolved_for = texture_resolver_generation();
      }
      Texture tex = box.resolved;
      if (!tex.valid()) {
        draw_missing_picture(c, rect);
        return;
      }
      draw_nine_patch(c, tex, rect, box.patch, true, box.modulate);
      return;
    }
  }
}

// Cuts each axis at four points and draws the cells between neighbouring cuts. A picture 64 wide
// with margins of 16, drawn 200 wide from x = 0, is cut at 0, 16, 48, 64 and lands at 0, 16, 184,
// 200: the middle 32 texels stretch to 168.
void draw_nine_patch(Canvas& c, Texture tex, const Rect2& rect, const double m[4], bool draw_center, Color modulate) {
  if (!tex.valid()) return;
  double tw = tex.width, th = tex.height;
  // Borders wider than the picture or the target shrink to fit.
  double l = clamp(m[0], 0.0, tw), t = clamp(m[1], 0.0, th);
  // Right and bottom get what left and top leave over, so the cuts never cross: with margins of 16
  // on a picture 20 wide, left keeps 16, right gets 4 and the middle is empty.
  double r = clamp(m[2], 0.0, tw - l), b = clamp(m[3], 0.0, th - t);
  // Both borders of an axis shrink by the same factor: 16 + 16 on a target 24 wide gives 0.75, so
  // 12 each and no middle. The second test prevents a division by zero when there are no margins
  // and the target's width is negative.
  double sx = (l + r) > rect.size.x && l + r > 0 ? rect.size.x / (l + r) : 1.0;
  double sy = (t + b) > rect.size.y && t + b > 0 ? rect.size.y / (t + b) : 1.0;
  double dl = l * sx, dr = r * sx, dt = t * sy, db = b * sy;
  const double src_x[4] = {0, l, tw - r, tw};
  const double src_y[4] = {0, t, th - b, th};
  const double dst_x[4] = {rect.position.x, rect.position.x + dl, rect.end().x - dr, rect.end().x};
  const double dst_y[4] = {rect.position.y, rect.position.y + dt, rect.end().y - db, rect.end().y};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (row == 1 && col == 1 && !draw_center) continue;
      Rect2 src{src_x[col], src_y[row], src_x[col + 1] - src_x[col], src_y[row + 1] - src_y[row]};
      Rect2 dst{dst_x[col], dst_y[row], dst_x[col + 1] - dst_x[col], dst_y[row + 1] - dst_y[row]};
      // Drops cells without area. With all margins 0 just the centre cell is left, and the whole
      // picture stretches over the rectangle.
      if (src.size.x <= 0 || src.size.y <= 0 || dst.size.x <= 0 || dst.size.y <= 0) continue;
      c.draw_texture_region(tex, dst, src, modulate);
    }
  }
}

void draw_missing_picture(Canvas& c, const Rect2& r) {
  if (r.size.x <= 0 || r.size.y <= 0) return;
  c.draw_rect(r, Color{0.15f, 0.0f, 0.15f, 0.9f});
  // Four percent of the shorter side, but at least 2: a 200 by 100 box gets 4, a 40 by 40 one gets
  // 2 instead of 1.6.
  double w = std::max(2.0, std::min(r.size.x, r.size.y) * 0.04);
  c.draw_rect_outline(r.grow(-w / 2), Theme::kStandInColor, w);
  c.draw_line(r.position, r.end(), Theme::kStandInColor, w);
  c.draw_line({r.end().x, r.position.y}, {r.position.x, r.end().y}, Theme::kStandInColor, w);
}

// The key alone decides: a second message under a known key is dropped. Returns true when this
// call did the logging.
bool ui_warn_once(const std::string& key, std::string_view message) {
  static std::set<std::string> told;
  if (!told.insert(key).second) return false;
  log_warning(message);
  return true;
}

std::string ui_text(std::string text) {
  if (utf8_valid(text)) return text;
  std::string fixed = utf8_sanitize(text);
  // The raw text is the key, so two different bad texts are told apart even if they look the same
  // once cleaned; the log shows the cleaned one.
  ui_warn_once("utf8 " + text, cat("ui: text with invalid UTF-8 \"", printable(fixed), "\"; bad bytes show as U+FFFD"));
  return fixed;
}

Texture ui_picture(const std::string& path) {
  // No path means no picture was asked for, so nothing is logged.
  if (path.empty()) return {};
  Texture t = resolve_texture(path);
  // With a resolver the loader has said it already, once per path.
  if (!t.valid() && !has_texture_resolver()) {
    ui_warn_once("picture " + path, cat("ui: no picture loader for \"", printable(path), "\"; showing a stand-in"));
  }
  return t;
}

}  // namespace eng
