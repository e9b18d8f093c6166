/*
 * Sizes and places child controls in two passes: get_minimum_size() reports what the children
 * need, and layout() gives them their rectangles. The grid shares one measuring step between both
 * passes, while the margin and panel containers lay their children over one another in an inner
 * rectangle. ScrollContainer moves a single content child by a negative offset; wheel, drag and
 * ensure_control_visible() all go through set_scroll(), which clamps the offset before placing the
 * child.
 */
#include "engine/ui/containers.h"

#include <algorithm>

namespace eng {

// ---- GridContainer

void GridContainer::measure(std::vector<double>& widths, std::vector<double>& heights) const {
  // A column count of zero or less is treated as one, which also keeps the divisions below valid.
  int cols = std::max(1, columns);
  widths.assign(static_cast<size_t>(cols), 0.0);
  heights.clear();
  int i = 0;
  for_each_child([&](Control* c) {
    Vec2 m = c->combined_minimum_size();
    // Children fill row by row: with 3 columns, child 4 (counting from 0) lands in column 1 of row
    // 1.
    size_t col = static_cast<size_t>(i % cols), row = static_cast<size_t>(i / cols);
    if (row >= heights.size()) heights.push_back(0.0);
    widths[col] = std::max(widths[col], m.x);
    heights[row] = std::max(heights[row], m.y);
    ++i;
  });
  // Columns that no child reached (fewer children than columns) take no room.
  if (i < cols) widths.resize(static_cast<size_t>(i));
}

Vec2 GridContainer::get_minimum_size() const {
  measure(widths_, heights_);
  Vec2 s;
  for (double w : widths_) s.x += w;
  for (double h : heights_) s.y += h;
  // Gaps lie only between columns, so 3 columns have 2. The guard also keeps size() - 1 from
  // wrapping round when there are none.
  if (widths_.size() > 1) s.x += h_separation * double(widths_.size() - 1);
  if (heights_.size() > 1) s.y += v_separation * double(heights_.size() - 1);
  return s;
}

void GridContainer::layout() {
  Vec2 min = get_minimum_size();  // fills widths_ and heights_
  if (widths_.empty()) return;
  if (stretch_columns && size().x > min.x) {
    // Spare width is split evenly, whatever each column's own width: 330 wide with a minimum of
    // 300 over 3 columns adds 10 to each. Rows keep their minimum heights.
    double extra = (size().x - min.x) / double(widths_.size());
    for (double& w : widths_) w += extra;
  }
  int cols = std::max(1, columns);
  int i = 0;
  double y = 0.0, x = 0.0;
  for_each_child([&](Control* c) {
    size_t col = static_cast<size_t>(i % cols), row = static_cast<size_t>(i / cols);
    // Column 0 starts a new row, so y moves down by the height of the row just finished; the first
    // child has no row above it.
    if (col == 0 && i > 0) {
      y += heights_[row - 1] + v_separation;
      x = 0.0;
    }
    c->set_position({x, y});
    c->set_size({widths_[col], heights_[row]});
    x += widths_[col] + h_separation;
    ++i;
  });
}

// ---- MarginContainer

Vec2 MarginContainer::get_minimum_size() const {
  Vec2 m;
  for_each_child([&](Control* c) {
    Vec2 cm = c->combined_minimum_size();
    // Children overlap rather than stack, so the largest width and the largest height count,
    // possibly from different children.
    m = {std::max(m.x, cm.x), std::max(m.y, cm.y)};
  });
  return m + Vec2{margin_left + margin_right, margin_top + margin_bottom};
}

void MarginContainer::layout() {
  Vec2 inner_pos{margin_left, margin_top};
  Vec2 inner = size() - Vec2{margin_left + margin_right, margin_top + margin_bottom};
  for_each_child([&](Control* c) {
    Vec2 cm = c->combined_minimum_size();
    c->set_position(inner_pos);
    // A child never gets less than its minimum, so it sticks out past the margins when the
    // container is too small.
    c->set_size({std::max(inner.x, cm.x), std::max(inner.y, cm.y)});
  });
}

// ---- PanelContainer

const StyleBox& PanelContainer::panel() const {
  // The box pointer is kept between calls and fetched again when the theme is due for a refresh.
  if (theme_refresh_due() || !panel_) panel_ = &theme_stylebox("panel");
  return *panel_;
}

Vec2 PanelContainer::get_minimum_size() const {
  Vec2 m;
  for_each_child([&](Control* c) {
    Vec2 cm = c->combined_minimum_size();
    m = {std::max(m.x, cm.x), std::max(m.y, cm.y)};
  });
  return m + panel().content_size();
}

void PanelContainer::layout() {
  Rect2 inner = panel().content_rect({{0, 0}, size()});
  for_each_child([&](Control* c) {
    Vec2 cm = c->combined_minimum_size();
    c->set_position(inner.position);
    c->set_size({std::max(inner.size.x, cm.x), std::max(inner.size.y, cm.y)});
  });
}

void PanelContainer::_draw(Canvas& c) { draw_style_box(c, panel(), {{0, 0}, size()}); }

// ---- ScrollContainer

namespace {
constexpr double kBarWidth = 8.0;
constexpr double kBarGap = 4.0;
}  // namespace

ScrollContainer::ScrollContainer(std::string name) : Container(std::move(name)) {
  // Content is normally larger than the window and shifted under it, so the part outside has to be
  // clipped.
  set_clip_children(true);
  set_mouse_filter(MouseFilter::stop);
}

// Only the first layout child scrolls; later ones are neither sized nor moved here.
Control* ScrollContainer::content() const {
  for (auto& ch : children()) {
    if (Control* c = as_layout_child(ch.get())) return c;
  }
  return nullptr;
}

Vec2 ScrollContainer::content_size() const {
  Control* c = content();
  return c ? c->size() : Vec2{};
}

Vec2 ScrollContainer::max_scroll() const {
  Vec2 cs = content_size();
  // Zero on an axis that does not scroll or whose content fits, which makes set_scroll() pin that
  // axis to 0.
  return {horizontal ? std::max(0.0, cs.x - size().x) : 0.0, vertical ? std::max(0.0, cs.y - size().y) : 0.0};
}

void ScrollContainer::set_scroll(Vec2 s) {
  Vec2 m = max_scroll();
  scroll_ = {clamp(s.x, 0.0, m.x), clamp(s.y, 0.0, m.y)};
  place_content();
}

void ScrollContainer::place_content() {
  // Scrolling down by 100 puts the content at y = -100.
  if (Control* c = content()) c->set_position(-scroll_);
}

Vec2 ScrollContainer::get_minimum_size() const {
  // Along a scrolling axis the window can be as small as wanted.
  Control* c = content();
  Vec2 cm = c ? c->combined_minimum_size() : Vec2{};
  return {horizontal ? 0.0 : cm.x, vertical ? 0.0 : cm.y};
}

void ScrollContainer::layout() {
  Control* c = content();
  if (!c) return;
  Vec2 cm = c->combined_minimum_size();
  // The bar has a gutter of its own, so it never covers the content.
  double gutter = show_scroll_bar && vertical && !horizontal ? kBarWidth + kBarGap : 0.0;
  // Along a scrolling axis the content gets its minimum; across it, it fills the window. A
  // vertical scroller 400 wide with a bar gives its content 400 - 12 = 388.
  Vec2 s{horizontal ? cm.x : std::max(cm.x, size().x - gutter), vertical ? cm.y : std::max(cm.y, size().y)};
  c->set_size(s);
  // Clamps the old offset against the new sizes, so content that shrank is not left scrolled past
  // its end. The child must be resized first, because max_scroll() reads its size.
  set_scroll(scroll_);
}

void ScrollContainer::ensure_control_visible(const Control* target) {
  if (!target || !is_ancestor_of(target)) return;
  // The target's rectangle in this container's own space.
  Transform2D to_me = get_global_transform().affine_inverse() * target->get_global_transform();
  Vec2 a = to_me.xform({0, 0});
  Vec2 b = to_me.xform(target->size());
  // A mirrored transform can swap the two corners, hence min and abs.
  Rect2 r{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::abs(b.x - a.x), std::abs(b.y - a.y)}};
  Vec2 s = scroll_;
  // lo and hi are measured from the window's edge with the current scroll already in them, so the
  // result is a change to the offset. In a window of 400, a target from 350 to 450 scrolls on by
  // 50, and one starting at -30 scrolls back by 30.
  auto fit = [](double& scroll, double lo, double hi, double window) {
    if (hi - lo > window || lo < 0) {
      scroll += lo;  // larger than the window: show its start
    } else if (hi > window) {
      scroll += hi - window;
    }
  };
  if (vertical) fit(s.y, r.position.y, r.end().y, size().y);
  if (horizontal) fit(s.x, r.position.x, r.end().x, size().x);
  set_scroll(s);
}

bool ScrollContainer::_gui_input(const GuiEvent& e) {
  const InputEvent& in = *e.input;
  if (in.type == InputEventType::mouse_wheel) {
    Vec2 m = max_scroll();
    // With nothing to scroll the wheel event is left unhandled.
    if (m.x <= 0 && m.y <= 0) return false;
    // Wheel up (positive) shows what is above.
    Vec2 by{horizontal ? -in.relative.x * kWheelStep : 0.0, -in.relative.y * kWheelStep};
    // A container that scrolls only sideways lets an ordinary vertical wheel move it.
    if (!vertical && horizontal && by.x == 0) by.x = -in.relative.y * kWheelStep;
    set_scroll(scroll_ + by);
    return true;
  }
  if (e.is_emulated()) return false;  // the original event does the scrolling
  if (e.is_pointer_press()) {
    dragging_ = true;
    has_last_ = true;
    drag_last_ = e.position;
    return true;
  }
  if (dragging_ && e.is_pointer_move()) {
    if (has_last_) {
      Vec2 d = e.position - drag_last_;
      // The content follows the pointer: moving it up by 10 raises the scroll by 10.
      set_scroll(scroll_ - Vec2{horizontal ? d.x : 0.0, vertical ? d.y : 0.0});
    }
    drag_last_ = e.position;
    has_last_ = true;
    return true;
  }
  if (dragging_ && e.is_pointer_release()) {
    dragging_ = false;
    return true;
  }
  return false;
}

bool ScrollContainer::_gui_take_drag(Vec2 moved) {
  Vec2 m = max_scroll();
  // Takes the drag only when movement along a scrollable axis reaches the threshold and the
  // content overflows on that axis.
  bool along = (vertical && m.y > 0 && std::abs(moved.y) >= kDragThreshold) ||
               (horizontal && m.x > 0 && std::abs(moved.x) >= kDragThreshold);
  if (!along) return false;
  dragging_ = true;
  // The first move after this only records its position, so the content does not jump by the
  // distance already covered.
  has_last_ = false;  // the next event sets where the drag goes on from
  return true;
}

void ScrollContainer::_draw(Canvas& c) {
  if (!show_scroll_bar || !vertical) return;
  Vec2 cs = content_size();
  if (cs.y <= size().y || cs.y <= 0) return;
  // The bar is to the window as the window is to the content: 400 over 1600 gives 100. The floor
  // of 24 keeps it visible on very long content.
  double h = std::max(24.0, size().y * size().y / cs.y);
  double m = max_scroll().y;
  // Maps the scroll range onto the track left over by the bar: at scroll 600 of 1200, a bar of 100
  // in a window of 400 sits at 300 * 600 / 1200 = 150.
  double y = m > 0 ? (size().y - h) * scroll_.y / m : 0.0;
  if (theme_refresh_due()) bar_color_ = theme_color("scroll_bar_color");
  c.draw_rect({size().x - kBarWidth, y, kBarWidth, h}, bar_color_);
}

}  // namespace eng
