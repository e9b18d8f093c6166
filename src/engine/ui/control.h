// Interface module. A Control is a rectangle (position and size in its parent's space)
// drawn in design pixels; containers lay their children out, parents before children.
// Screens are built in code with the node names the game's logic looks up.
//
// This file: the Control base, the plain widgets and the box containers. Around it:
// buttons (button.h), grid, margin and scroll containers (containers.h), the progress
// ring and nine-patch panel (widgets.h), rich text with colour tags and wrapping
// (rich_text_label.h over text_layout.h), the theme (theme.h), and the interface layer
// (ui_layer.h), which routes pointer and key input to its controls, owns their focus and
// can be modal. Controls outside an interface layer draw but take no input.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/canvas_item.h"
#include "engine/input/input_event.h"
#include "engine/render/canvas.h"
#include "engine/ui/theme.h"

namespace eng {

class UiLayer;

// How TextureRect turns a path into a texture: the runtime points it at its backend.
using TextureResolver = std::function<Texture(const std::string&)>;
void set_texture_resolver(TextureResolver resolver);
Texture resolve_texture(const std::string& path);
bool has_texture_resolver();
// Bumped by set_texture_resolver, so cached pictures are looked up again.
uint64_t texture_resolver_generation();

// Which presses give a control the focus: none, pointer presses only, or pointer presses
// and keyboard/pad navigation.
enum class FocusMode : uint8_t { none, click, all };
// Whether a pointer over the control stops there (even when the control does nothing
// with it), goes on to its parent when unhandled, or passes the control by.
enum class MouseFilter : uint8_t { stop, pass, ignore };
enum class Side : uint8_t { left, top, right, bottom };

// The interface actions an event stands for, read through the layer's input map.
enum class UiAction : uint8_t {
  none,
  up,
  down,
  left,
  right,
  focus_next,
  focus_prev,
  accept,
  select,
  cancel,
  page_up,
  page_down,
  home,
  end,
};
const char* ui_action_name(UiAction a);

// An input event as its layer hands it to a control.
struct GuiEvent {
  static constexpr int kMouse = -1;

  const InputEvent* input = nullptr;
  UiAction action = UiAction::none;
  bool pressed = false;
  bool echo = false;
  int pointer = kMouse;  // pointer events: the mouse, or a finger
  Vec2 position;         // pointer events: in the receiving control's own space

  bool is_pointer() const { return input && (input->is_mouse() || input->is_touch()); }
  // The left mouse button or a finger going down, or up.
  bool is_pointer_press() const;
  bool is_pointer_release() const;
  bool is_pointer_move() const;
  bool is_emulated() const { return input && input->emulated; }
  bool is_action_pressed(UiAction a) const { return action == a && pressed && !echo; }
  bool is_action_released(UiAction a) const { return action == a && !pressed; }
};

class Control : public CanvasItem {
 public:
  explicit Control(std::string name = {});
  ~Control() override;

  Vec2 position() const { return position_; }
  void set_position(Vec2 p) {
    position_ = p;
    transform_changed();
  }
  Vec2 size() const { return size_; }
  void set_size(Vec2 s);
  Rect2 rect() const { return {position_, size_}; }
  void set_rect(const Rect2& r) {
    set_position(r.position);
    set_size(r.size);
  }
  Vec2 scale() const { return scale_; }
  void set_scale(Vec2 s) {
    scale_ = s;
    transform_changed();
  }
  double rotation() const { return rotation_; }
  void set_rotation(double r) {
    rotation_ = r;
    transform_changed();
  }
  // Scale and rotation turn about this point (local coordinates).
  Vec2 pivot_offset() const { return pivot_; }
  void set_pivot_offset(Vec2 p) {
    pivot_ = p;
    transform_changed();
  }
  // The smallest size that shows the content; containers never make a child smaller.
  virtual Vec2 get_minimum_size() const { return custom_min_; }
  void set_custom_minimum_size(Vec2 s) { custom_min_ = s; }
  Vec2 custom_minimum_size() const { return custom_min_; }
  Vec2 combined_minimum_size() const;

  Vec2 global_position() const { return get_global_transform().origin; }
  Rect2 global_rect() const;
  bool has_point(Vec2 global_point) const;
  // A point of the layer's space in this control's own space.
  Vec2 to_local(Vec2 global_point) const { return get_global_transform().affine_inverse().xform(global_point); }

  Transform2D get_transform() const override;
  Rect2 clip_rect() const override { return {{0, 0}, size_}; }
  Control* as_control() override { return this; }
  const Control* as_control() const override { return this; }

  // Containers place their children here; the layout pass runs it parents first.
  virtual void layout() {}

  // --- theme
  // Applies to this control and everything below it that sets none of its own.
  void set_theme(std::shared_ptr<Theme> theme);
  const std::shared_ptr<Theme>& theme() const { return theme_; }
  const Theme& effective_theme() const;
  // The kind the theme knows this widget by.
  virtual std::string_view theme_kind() const { return "Control"; }
  Color theme_color(std::string_view name) const { return effective_theme().color(theme_kind(), name); }
  int theme_font_size(std::string_view name) const { return effective_theme().font_size(theme_kind(), name); }
  const StyleBox& theme_stylebox(std::string_view name) const {
    return effective_theme().stylebox(theme_kind(), name);
  }

  // --- input and focus (inside an interface layer)
  MouseFilter mouse_filter() const { return mouse_filter_; }
  void set_mouse_filter(MouseFilter f) { mouse_filter_ = f; }
  FocusMode focus_mode() const { return focus_mode_; }
  void set_focus_mode(FocusMode m);
  // Disabled controls take neither focus nor presses.
  virtual bool is_disabled() const { return false; }
  // Keyboard and pad navigation can land here: focus mode all, shown, enabled, in a layer.
  bool is_focusable() const;
  // False when the control cannot take the focus (see is_focusable; click mode is enough).
  bool grab_focus();
  void release_focus();
  bool has_focus() const { return focused_; }
  bool is_hovered() const { return hovered_; }
  // Where navigation goes from here before the geometric search; a neighbour that cannot
  // take the focus is passed over in the same direction.
  void set_focus_neighbor(Side side, Control* c);
  Control* focus_neighbor(Side side) const;
  void set_focus_next(Control* c) { focus_next_ = c; }
  Control* focus_next() const { return focus_next_.get(); }
  void set_focus_previous(Control* c) { focus_prev_ = c; }
  Control* focus_previous() const { return focus_prev_.get(); }
  // The interface layer this control is in, or null.
  UiLayer* ui_layer() const;

  // An event its layer routes here: true when handled. A handled pointer press makes the
  // pointer's later events come here until it is released.
  virtual bool _gui_input(const GuiEvent& event) { return false; }
  // The press this control held was taken away (a modal layer opened, a scroll took the
  // drag): drop it without acting.
  virtual void _gui_cancel() {}
  // A drag that started on a control below this one has moved this far: true takes it
  // over (a scroll container dragging its content).
  virtual bool _gui_take_drag(Vec2 moved) { return false; }
  virtual void _focus_changed(bool focused) {}
  virtual void _hover_changed(bool hovered) {}

  Signal<> resized;
  Signal<> focus_entered;
  Signal<> focus_exited;
  Signal<> mouse_entered;
  Signal<> mouse_exited;

 protected:
  // True on first use and after any theme changed (or the control moved in the tree):
  // the widget then re-reads the theme values it caches.
  bool theme_refresh_due() const;

 private:
  friend class UiLayer;
  void set_focused(bool f);
  void set_hovered(bool h);

  Vec2 position_;
  Vec2 size_;
  Vec2 scale_{1, 1};
  Vec2 pivot_;
  Vec2 custom_min_;
  double rotation_ = 0.0;
  std::shared_ptr<Theme> theme_;
  mutable const Theme* theme_cache_ = nullptr;
  mutable uint64_t theme_cache_gen_ = 0;
  mutable uint64_t theme_seen_gen_ = 0;
  mutable Vec2 min_cache_;
  mutable uint64_t min_cache_pass_ = 0;
  NodeRef<Control> neighbors_[4];
  NodeRef<Control> focus_next_;
  NodeRef<Control> focus_prev_;
  MouseFilter mouse_filter_ = MouseFilter::pass;
  FocusMode focus_mode_ = FocusMode::none;
  bool focused_ = false;
  bool hovered_ = false;
};

// A filled rectangle.
class ColorRect : public Control {
 public:
  explicit ColorRect(std::string name = {}) : Control(std::move(name)) { set_mouse_filter(MouseFilter::stop); }
  Color color = colors::white;
  void _draw(Canvas& c) override { c.draw_rect({{0, 0}, size()}, color); }
};

// A rounded-looking panel: a fill and a border.
class Panel : public Control {
 public:
  explicit Panel(std::string name = {}) : Control(std::move(name)) { set_mouse_filter(MouseFilter::stop); }
  Color bg_color{0.1f, 0.1f, 0.12f, 0.9f};
  Color border_color{1, 1, 1, 0.25f};
  double border_width = 2.0;
  void _draw(Canvas& c) override;
};

// One style of text; the size and colour come from the theme unless set here.
class Label : public Control {
 public:
  explicit Label(std::string name = {});
  Label(std::string name, std::string text);

  const std::string& text() const { return text_; }
  void set_text(std::string t);
  std::optional<int> font_size;
  std::optional<Color> font_color;
  HAlign halign = HAlign::left;
  VAlign valign = VAlign::top;

  std::string_view theme_kind() const override { return "Label"; }
  int resolved_font_size() const;
  Color resolved_font_color() const;
  Vec2 get_minimum_size() const override;
  void _draw(Canvas& c) override;

 private:
  void refresh_theme() const;

  std::string text_;
  // Measuring asks the font; containers ask every frame, so the size is kept until the
  // text or the size changes.
  mutable Vec2 measured_;
  mutable int measured_size_ = -1;
  mutable int theme_size_ = Theme::kStandInFontSize;
  mutable Color theme_color_ = colors::white;
  mutable bool have_theme_size_ = false;
  mutable bool have_theme_color_ = false;
};

// A picture by path. A path that gives no picture draws the placeholder colour when one
// is set, else the missing-picture stand-in.
class TextureRect : public Control {
 public:
  using Control::Control;
  std::string texture_path;
  Texture texture;  // resolved from texture_path when that is set (again when it changes)
  Color placeholder = colors::transparent;
  void _draw(Canvas& c) override;

 private:
  std::string resolved_path_;
  uint64_t resolved_for_ = 0;
};

class ProgressBar : public Control {
 public:
  using Control::Control;
  double min_value = 0.0;
  double max_value = 100.0;
  double value = 0.0;
  Color bg_color{0, 0, 0, 0.6f};
  Color fill_color{0.3f, 0.85f, 0.3f, 1};
  void _draw(Canvas& c) override;
};

// Lays its children out in layout(). Each frame the outermost container of a nest lays
// the whole nest out in one pass from its _process (parents before children), so each
// minimum size is worked out once per pass; the containers inside it wait for it.
class Container : public Control {
 public:
  explicit Container(std::string name = {});
  void _process(double) override;
  // The visible control children, in order.
  template <typename Fn>
  void for_each_child(Fn&& fn) const {
    for (auto& ch : children()) {
      auto* c = as_layout_child(ch.get());
      if (c) fn(c);
    }
  }
  static Control* as_layout_child(Node* n);

 private:
  int8_t outermost_ = -1;  // -1: not known since it entered the tree
};

// Lays children out in a column (vertical) or a row, each at its minimum size along the
// axis and the container's size across it.
class BoxContainer : public Container {
 public:
  BoxContainer(std::string name, bool vertical) : Container(std::move(name)), vertical_(vertical) {}
  double separation = 8.0;
  // Where the children sit along the axis when they do not fill it.
  enum class Align { begin, center, end } alignment = Align::begin;

  void layout() override;
  Vec2 get_minimum_size() const override;

 private:
  bool vertical_;
};

class VBoxContainer : public BoxContainer {
 public:
  explicit VBoxContainer(std::string name = {}) : BoxContainer(std::move(name), true) {}
};

class HBoxContainer : public BoxContainer {
 public:
  explicit HBoxContainer(std::string name = {}) : BoxContainer(std::move(name), false) {}
};

// One layout pass over a subtree: every shown control's layout(), parents before
// children (what a frame's _process calls amount to). Minimum sizes asked for during
// the pass are worked out once and kept until it ends.
void lay_out_controls(Node* root);

// The nearest control above a node, stopping at a canvas layer.
Control* parent_control(const Node* n);
// The node as a control, or null.
inline Control* control_of(Node* n) {
  CanvasItem* ci = n ? n->as_canvas_item() : nullptr;
  return ci ? ci->as_control() : nullptr;
}
inline const Control* control_of(const Node* n) {
  const CanvasItem* ci = n ? n->as_canvas_item() : nullptr;
  return ci ? ci->as_control() : nullptr;
}

}  // namespace eng
