// Containers beyond the boxes of control.h: a grid, margins, a panel around its content,
// and a scrolling view that clips its content and follows the focus.
#pragma once

#include <string>

#include "engine/ui/control.h"

namespace eng {

// Children in rows of `columns` cells. A column is as wide as its widest child and a
// row as tall as its tallest; width left over is shared by the columns (so a grid of
// buttons fills a panel), height left over stays below the last row. Each child fills
// its cell.
class GridContainer : public Container {
 public:
  explicit GridContainer(std::string name = {}, int columns = 1) : Container(std::move(name)), columns(columns) {}
  int columns = 1;
  double h_separation = 8.0;
  double v_separation = 8.0;
  bool stretch_columns = true;

  Vec2 get_minimum_size() const override;
  void layout() override;

 private:
  // Column widths and row heights of the children's minimum sizes.
  void measure(std::vector<double>& widths, std::vector<double>& heights) const;
  mutable std::vector<double> widths_, heights_;
};

// Every child fills the container less its margins.
class MarginContainer : public Container {
 public:
  explicit MarginContainer(std::string name = {}, double all = 0.0)
      : Container(std::move(name)), margin_left(all), margin_top(all), margin_right(all), margin_bottom(all) {}
  double margin_left;
  double margin_top;
  double margin_right;
  double margin_bottom;

  Vec2 get_minimum_size() const override;
  void layout() override;
};

// A theme style box ("panel") behind children that fill it inside its content margins.
class PanelContainer : public Container {
 public:
  explicit PanelContainer(std::string name = {}) : Container(std::move(name)) { set_mouse_filter(MouseFilter::stop); }
  std::string_view theme_kind() const override { return "PanelContainer"; }
  Vec2 get_minimum_size() const override;
  void layout() override;
  void _draw(Canvas& c) override;

 private:
  const StyleBox& panel() const;
  mutable const StyleBox* panel_ = nullptr;
};

// Shows its first control child (the content) through a window of its own size: the
// content keeps at least its minimum size and at least the window's width (vertical
// scrolling) or height (horizontal). The mouse wheel and drags scroll it; a drag that
// starts on a button inside turns into scrolling once it has gone far enough, and the
// button lets go. A control inside that takes the focus is scrolled into view.
class ScrollContainer : public Container {
 public:
  static constexpr double kDragThreshold = 16.0;  // design pixels before a drag scrolls
  static constexpr double kWheelStep = 80.0;

  explicit ScrollContainer(std::string name = {});
  bool horizontal = false;
  bool vertical = true;
  bool show_scroll_bar = true;

  Vec2 scroll() const { return scroll_; }
  void set_scroll(Vec2 s);
  // How far the content can scroll on each axis.
  Vec2 max_scroll() const;
  // Scrolls the least that shows the whole control (or its start, when it is larger).
  void ensure_control_visible(const Control* c);

  std::string_view theme_kind() const override { return "ScrollContainer"; }
  Vec2 get_minimum_size() const override;
  void layout() override;
  bool _gui_input(const GuiEvent& e) override;
  bool _gui_take_drag(Vec2 moved) override;
  void _gui_cancel() override { dragging_ = false; }
  void _draw(Canvas& c) override;

 private:
  Control* content() const;
  Vec2 content_size() const;
  void place_content();

  Vec2 scroll_;
  Vec2 drag_last_;
  mutable Color bar_color_;
  bool dragging_ = false;
  bool has_last_ = false;
};

}  // namespace eng
