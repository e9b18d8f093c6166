/*
 * Works out where controls sit, which theme they use and who has the focus, draws the plain
 * widgets, and runs layout passes. A pass walks down from the outermost container, and each
 * layout() places children from minimum sizes that are kept under the pass number. Themes and
 * pictures are cached against generation counters, so a change only bumps a number and each user
 * catches up when it next looks. Focus and hover changes go through set_focused and set_hovered,
 * which ignore repeats.
 */
#include "engine/ui/control.h"

#include <algorithm>

#include "engine/render/fonts.h"
#include "engine/ui/ui_layer.h"

namespace eng {

namespace {
// Built on first use, so a resolver can be set even while other files' statics are being
// initialized.
TextureResolver& resolver() {
  static TextureResolver r;
  return r;
}
// Starts above TextureRect's initial 0, so a path is looked up on the first draw.
uint64_t g_resolver_gen = 1;
// The layout pass under way (0: none), during which minimum sizes are kept.
uint64_t g_pass = 0;
// Only grows, so a size kept in one pass cannot match a later one.
uint64_t g_pass_seq = 0;
}  // namespace

void set_texture_resolver(TextureResolver r) {
  resolver() = std::move(r);
  ++g_resolver_gen;
}
// Calling an empty std::function throws, so with no resolver the result is an empty texture.
Texture resolve_texture(const std::string& path) { return resolver() ? resolver()(path) : Texture{}; }
bool has_texture_resolver() { return static_cast<bool>(resolver()); }
uint64_t texture_resolver_generation() { return g_resolver_gen; }

const char* ui_action_name(UiAction a) {
  switch (a) {
    case UiAction::none: return "none";
    case UiAction::up: return "ui_up";
    case UiAction::down: return "ui_down";
    case UiAction::left: return "ui_left";
    case UiAction::right: return "ui_right";
    case UiAction::focus_next: return "ui_focus_next";
    case UiAction::focus_prev: return "ui_focus_prev";
    case UiAction::accept: return "ui_accept";
    case UiAction::select: return "ui_select";
    case UiAction::cancel: return "ui_cancel";
    case UiAction::page_up: return "ui_page_up";
    case UiAction::page_down: return "ui_page_down";
    case UiAction::home: return "ui_home";
    case UiAction::end: return "ui_end";
  }
  return "none";
}

bool GuiEvent::is_pointer_press() const {
  if (!input || !pressed) return false;
  return (input->type == InputEventType::mouse_button && input->button == SDL_BUTTON_LEFT) ||
         input->type == InputEventType::screen_touch;
}

bool GuiEvent::is_pointer_release() const {
  if (!input || pressed) return false;
  return (input->type == InputEventType::mouse_button && input->button == SDL_BUTTON_LEFT) ||
         input->type == InputEventType::screen_touch;
}

// The pressed flag is not consulted: hovering counts as a move as much as dragging does.
bool GuiEvent::is_pointer_move() const {
  return input && (input->type == InputEventType::mouse_motion || input->type == InputEventType::screen_drag);
}

Control::Control(std::string name) : CanvasItem(std::move(name)) {
  // Moved in the tree, it may be under another theme now.
  tree_entered.connect([this] { theme_seen_gen_ = theme_cache_gen_ = 0; });
}

Control::~Control() = default;

// Containers set sizes every pass; the comparison keeps resized from firing when nothing changed.
void Control::set_size(Vec2 s) {
  if (s == size_) return;
  size_ = s;
  resized.emit();
}

// The larger of content and custom minimum on each axis: content 40x20 with custom 100x0 gives
// 100x20. A change made during a pass after the first request shows only in the next pass; outside
// a pass nothing is kept.
Vec2 Control::combined_minimum_size() const {
  if (g_pass != 0 && min_cache_pass_ == g_pass) return min_cache_;
  Vec2 m = get_minimum_size();
  m = {std::max(m.x, custom_min_.x), std::max(m.y, custom_min_.y)};
  if (g_pass != 0) {
    min_cache_ = m;
    min_cache_pass_ = g_pass;
  }
  return m;
}

Transform2D Control::get_transform() const {
  // Most controls neither turn nor scale, and the drawing walk asks for every ancestor
  // of every item: no trigonometry for them.
  if (rotation_ == 0.0 && scale_ == Vec2{1, 1}) return Transform2D::translation(position_);
  // Rotate and scale about the pivot, then place.
  Transform2D t = Transform2D::make({}, rotation_, scale_);
  // The origin is chosen so that the pivot stays at position + pivot. With position (10, 0), pivot
  // (50, 50) and scale 2, the pivot moves to (100, 100), the origin becomes (-40, -50), and the
  // pivot lands on (60, 50).
  Vec2 pivot_moved = t.basis_xform(pivot_);
  t.origin = position_ + pivot_ - pivot_moved;
  return t;
}

Rect2 Control::global_rect() const {
  Transform2D g = get_global_transform();
  Vec2 a = g.xform({0, 0});
  Vec2 b = g.xform(size_);
  // A negative scale swaps the corners; min and abs keep the size positive.
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::abs(b.x - a.x), std::abs(b.y - a.y)}};
}

bool Control::has_point(Vec2 global_point) const {
  Vec2 local = to_local(global_point);
  // Right and bottom edges are excluded, so neighbours that touch do not both claim the shared
  // edge.
  return local.x >= 0 && local.y >= 0 && local.x < size_.x && local.y < size_.y;
}

void Control::set_theme(std::shared_ptr<Theme> theme) {
  theme_ = std::move(theme);
  // Controls below hold raw pointers to the theme just replaced; the new generation makes them
  // look again before using one.
  Theme::bump_generation();
}

// The nearest control with a theme wins, this one included, then the interface layer's theme, then
// the project's. The search ends at the first canvas layer, so a theme set above a layer does not
// reach inside it.
const Theme& Control::effective_theme() const {
  if (theme_cache_gen_ != Theme::generation() || !theme_cache_) {
    theme_cache_ = &Theme::project();
    for (const Node* n = this; n; n = n->parent()) {
      if (auto* c = control_of(n)) {
        if (c->theme_) {
          theme_cache_ = c->theme_.get();
          break;
        }
      } else if (auto* layer = dynamic_cast<const UiLayer*>(n)) {
        if (layer->theme()) theme_cache_ = layer->theme().get();
        break;
      } else if (n->as_canvas_layer()) {
        break;
      }
    }
    theme_cache_gen_ = Theme::generation();
  }
  return *theme_cache_;
}

// Reports each change once, so a caller that gets true must refresh or mark stale everything it
// caches from the theme.
bool Control::theme_refresh_due() const {
  if (theme_seen_gen_ == Theme::generation()) return false;
  theme_seen_gen_ = Theme::generation();
  return true;
}

void Control::set_focus_mode(FocusMode m) {
  focus_mode_ = m;
  if (m == FocusMode::none && focused_) release_focus();
}

UiLayer* Control::ui_layer() const {
  for (Node* n = parent(); n; n = n->parent()) {
    // The first canvas layer decides: if it is not an interface layer the result is null, even
    // when one lies further up.
    if (n->as_canvas_layer()) return dynamic_cast<UiLayer*>(n);
  }
  return nullptr;
}

bool Control::is_focusable() const {
  return focus_mode_ == FocusMode::all && !is_disabled() && is_inside_tree() && is_visible_in_tree() &&
         ui_layer() != nullptr;
}

bool Control::grab_focus() {
  UiLayer* layer = ui_layer();
  if (!layer) return false;
  return layer->set_focus_owner(this);
}

void Control::release_focus() {
  if (!focused_) return;
  if (UiLayer* layer = ui_layer()) {
    if (layer->focus_owner_unchecked() == this) {
      layer->drop_focus();
      return;
    }
  }
  // Reached when the flag is set but no layer counts this control as its owner, for instance after
  // it left the layer.
  set_focused(false);
}

void Control::set_focus_neighbor(Side side, Control* c) { neighbors_[static_cast<int>(side)] = c; }
Control* Control::focus_neighbor(Side side) const { return neighbors_[static_cast<int>(side)].get(); }

void Control::set_focused(bool f) {
  if (f == focused_) return;
  // Set before the hook and the signal, so both see the new state through has_focus().
  focused_ = f;
  _focus_changed(f);
  (f ? focus_entered : focus_exited).emit();
}

void Control::set_hovered(bool h) {
  if (h == hovered_) return;
  hovered_ = h;
  _hover_changed(h);
  (h ? mouse_entered : mouse_exited).emit();
}

void Panel::_draw(Canvas& c) {
  c.draw_rect({{0, 0}, size()}, bg_color);
  if (border_width > 0) c.draw_rect_outline({{0, 0}, size()}, border_color, border_width);
}

Label::Label(std::string name) : Control(std::move(name)) { set_mouse_filter(MouseFilter::ignore); }

Label::Label(std::string name, std::string text) : Label(std::move(name)) { text_ = ui_text(std::move(text)); }

void Label::set_text(std::string t) {
  if (t == text_) return;
  text_ = ui_text(std::move(t));
  measured_size_ = -1;
}

void Label::refresh_theme() const {
  // Both flags fall together, because theme_refresh_due will not report the same change again for
  // the second value.
  if (theme_refresh_due()) have_theme_size_ = have_theme_color_ = false;
}

// Only what is not set on the label is read, so a label with both set never logs a
// stand-in for a theme that lacks them.
int Label::resolved_font_size() const {
  if (font_size && *font_size > 0) return *font_size;
  refresh_theme();
  if (!have_theme_size_) {
    theme_size_ = theme_font_size("font_size");
    have_theme_size_ = true;
  }
  return theme_size_;
}

Color Label::resolved_font_color() const {
  if (font_color) return *font_color;
  refresh_theme();
  if (!have_theme_color_) {
    theme_color_ = theme_color("font_color");
    have_theme_color_ = true;
  }
  return theme_color_;
}

Vec2 Label::get_minimum_size() const {
  int px = resolved_font_size();
  if (measured_size_ != px) {
    measured_ = effective_theme().fonts().measure(text_, px);
    measured_size_ = px;
  }
  return measured_;
}

void Label::_draw(Canvas& c) {
  if (text_.empty()) return;
  Vec2 s = size();
  // An anchor rather than a left edge: in a label 200 wide it is 0, 100 or 200, and draw_text
  // receives the matching alignment.
  double x = halign == HAlign::left ? 0 : (halign == HAlign::center ? s.x / 2 : s.x);
  double y = valign == VAlign::top ? 0 : (valign == VAlign::center ? s.y / 2 : s.y);
  c.draw_text({x, y}, text_, resolved_font_size(), resolved_font_color(), halign, valign);
}

void TextureRect::_draw(Canvas& c) {
  if (!texture_path.empty() && (resolved_path_ != texture_path || resolved_for_ != texture_resolver_generation())) {
    // Noted before the lookup, so a path without a picture is not tried again on every draw, only
    // after the path or resolver changes.
    resolved_path_ = texture_path;
    resolved_for_ = texture_resolver_generation();
    texture = ui_picture(texture_path);
  }
  Rect2 r{{0, 0}, size()};
  if (texture.valid()) {
    c.draw_texture(texture, r);
  } else if (placeholder.a > 0) {
    c.draw_rect(r, placeholder);
  } else if (!texture_path.empty()) {
    draw_missing_picture(c, r);
  }
}

void ProgressBar::_draw(Canvas& c) {
  c.draw_rect({{0, 0}, size()}, bg_color);
  double span = max_value - min_value;
  // An empty or reversed range draws no fill and avoids dividing by zero. Value 50 in 0 to 200
  // fills a quarter.
  double f = span > 0 ? clamp((value - min_value) / span, 0.0, 1.0) : 0.0;
  if (f > 0) c.draw_rect({{0, 0}, {size().x * f, size().y}}, fill_color);
}

Control* parent_control(const Node* n) {
  for (Node* p = n ? n->parent() : nullptr; p; p = p->parent()) {
    if (p->as_canvas_layer()) return nullptr;
    if (Control* c = control_of(p)) return c;
  }
  return nullptr;
}

Container::Container(std::string name) : Control(std::move(name)) {
  // A move can put it under another container or free it from one, so the answer is worked out
  // again.
  tree_entered.connect([this] { outermost_ = -1; });
}

void Container::_process(double) {
  if (outermost_ < 0) {
    outermost_ = 1;
    for (Node* n = parent(); n && !n->as_canvas_layer(); n = n->parent()) {
      // Plain controls in between do not matter: a container anywhere above, within the same
      // layer, takes over the layout.
      if (dynamic_cast<Container*>(n)) {
        outermost_ = 0;
        break;
      }
    }
  }
  if (outermost_ == 1) lay_out_controls(this);
}

// Hidden children, and nodes that are not controls, take up no room and no separation.
Control* Container::as_layout_child(Node* n) {
  auto* ci = n->as_canvas_item();
  if (!ci || !ci->visible()) return nullptr;
  return ci->as_control();
}

Vec2 BoxContainer::get_minimum_size() const {
  Vec2 total;
  int n = 0;
  for_each_child([&](Control* c) {
    Vec2 m = c->combined_minimum_size();
    if (vertical_) {
      total.y += m.y;
      total.x = std::max(total.x, m.x);
    } else {
      total.x += m.x;
      total.y = std::max(total.y, m.y);
    }
    ++n;
  });
  // Gaps lie between children only: three of height 20 with separation 8 need 76. Without the test
  // an empty box would get a negative size.
  if (n > 1) (vertical_ ? total.y : total.x) += separation * (n - 1);
  return total;
}

void BoxContainer::layout() {
  Vec2 min_all = get_minimum_size();
  // With 100 to fill and 76 needed, 24 is free: center starts at 12, end at 24. When children do
  // not fit, they start at 0 and run past the end.
  double free = vertical_ ? size().y - min_all.y : size().x - min_all.x;
  double at = 0.0;
  if (free > 0 && alignment == Align::center) at = free / 2;
  if (free > 0 && alignment == Align::end) at = free;
  for_each_child([&](Control* c) {
    Vec2 m = c->combined_minimum_size();
    if (vertical_) {
      c->set_position({0, at});
      c->set_size({std::max(size().x, m.x), m.y});
      at += m.y + separation;
    } else {
      c->set_position({at, 0});
      c->set_size({m.x, std::max(size().y, m.y)});
      at += m.x + separation;
    }
  });
}

namespace {
void lay_out_subtree(Node* n) {
  if (CanvasItem* ci = n->as_canvas_item()) {
    if (!ci->visible()) return;  // laid out in the pass of the frame it shows again
    // Must come before the children are visited: it sets the sizes their own layout() reads.
    if (Control* c = ci->as_control()) c->layout();
  }
  for (auto& ch : n->children()) {
    // Another layer runs passes of its own.
    if (!ch->as_canvas_layer()) lay_out_subtree(ch.get());
  }
}
}  // namespace

void lay_out_controls(Node* root) {
  if (!root) return;
  // A call made during a pass joins it and leaves the number alone, so the sizes kept so far stay
  // valid until the outer call ends.
  bool outer = g_pass == 0;
  if (outer) g_pass = ++g_pass_seq;
  lay_out_subtree(root);
  if (outer) g_pass = 0;
}

}  // namespace eng
