/*
 * Turns input events into calls on the controls below one canvas layer. Mouse and touch events go
 * to the control that holds the pointer, or else to the one under it and up through its parents;
 * other events are matched to UI actions, offered to the focus owner and its ancestors, and may
 * then move the focus. The layer is registered as an input router from entering the tree until
 * leaving it, and a check on each frame lets go of focus and holds that no longer apply. Focus,
 * hover and holds are kept as handles, since a control can be freed between two events.
 */
#include "engine/ui/ui_layer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui/containers.h"

namespace eng {

namespace {

const InputMap* g_default_map = nullptr;

struct ActionName {
  UiAction action;
  const char* name;
};
// In the order they are tried: Space is both ui_accept and ui_select, and accept wins.
constexpr ActionName kActions[] = {
    {UiAction::up, "ui_up"},
    {UiAction::down, "ui_down"},
    {UiAction::left, "ui_left"},
    {UiAction::right, "ui_right"},
    {UiAction::focus_prev, "ui_focus_prev"},
    {UiAction::focus_next, "ui_focus_next"},
    {UiAction::accept, "ui_accept"},
    {UiAction::select, "ui_select"},
    {UiAction::cancel, "ui_cancel"},
    {UiAction::page_up, "ui_page_up"},
    {UiAction::page_down, "ui_page_down"},
    {UiAction::home, "ui_home"},
    {UiAction::end, "ui_end"},
};

bool is_direction(UiAction a) {
  return a == UiAction::up || a == UiAction::down || a == UiAction::left || a == UiAction::right;
}

bool is_navigation(UiAction a) { return is_direction(a) || a == UiAction::focus_next || a == UiAction::focus_prev; }

// Called with directions only: whatever is not up, down or left comes out as right.
Side side_of(UiAction a) {
  switch (a) {
    case UiAction::up: return Side::top;
    case UiAction::down: return Side::bottom;
    case UiAction::left: return Side::left;
    default: return Side::right;
  }
}

// The mouse has one fixed id and each finger its own, so several touches can hold different
// controls at once.
int pointer_of(const InputEvent& e) { return e.is_touch() ? e.finger : GuiEvent::kMouse; }

}  // namespace

// Keeps the address, so the map must outlive its use here; null goes back to the built-in
// defaults.
void set_default_ui_input_map(const InputMap* map) { g_default_map = map; }

const InputMap& default_ui_input_map() {
  if (g_default_map) return *g_default_map;
  static const InputMap defaults = InputMap::with_defaults();
  return defaults;
}

UiLayer::UiLayer(std::string name) : CanvasLayer(std::move(name)) {
  // Signals rather than the enter/exit hooks, so subclasses may override those freely.
  tree_entered.connect([this] { entered(); });
  tree_exiting.connect([this] { exiting(); });
}

UiLayer::~UiLayer() {
  // For a layer destroyed while still registered; exiting() clears the pointer, so it is not
  // removed twice.
  if (registered_) registered_->remove_input_router(this);
}

void UiLayer::entered() {
  registered_ = tree();
  registered_->add_input_router(this);
  frame_connection_.disconnect();
  frame_connection_ = registered_->process_frame.connect(this, [this] { on_frame(); });
}

void UiLayer::exiting() {
  // First, so that held controls hear of the cancel before the layer lets go of the tree.
  cancel_all();
  frame_connection_.disconnect();
  if (registered_) registered_->remove_input_router(this);
  registered_ = nullptr;
}

void UiLayer::set_modal(bool modal) { modal_ = modal; }

const InputMap& UiLayer::input_map() const { return map_ ? *map_ : default_ui_input_map(); }

void UiLayer::set_theme(std::shared_ptr<Theme> theme) {
  theme_ = std::move(theme);
  // Swapping the pointer changes no Theme, so the counter is bumped by hand; otherwise controls
  // would go on with what they cached from the old one.
  Theme::bump_generation();
}

bool UiLayer::input_enabled() const { return visible() && is_inside_tree() && can_process(); }

void UiLayer::on_frame() {
  validate_focus();
  // A hidden or paused layer hears no release: let go of what it held.
  if (!input_enabled() && (!holds_.empty() || hovered_.valid())) cancel_all();
  // A freed control leaves its hold behind, and a pointer that sends nothing more would never
  // clear it.
  std::erase_if(holds_, [](const Hold& h) { return !h.target.valid(); });
}

void UiLayer::cancel_all() {
  std::vector<Hold> holds;
  // Emptied before anyone is told: a _gui_cancel that calls back into the layer finds no holds and
  // cannot change the list being walked.
  holds.swap(holds_);
  for (Hold& h : holds) {
    if (Control* t = h.target.get()) t->_gui_cancel();
  }
  if (Control* o = owner_.get()) o->_gui_cancel();  // a key held down on it
  axis_holds_.clear();
  set_hover(nullptr);
}

// ---- focus

bool UiLayer::in_layer(const Control* c) const { return c && c->is_inside_tree() && c->ui_layer() == this; }

Control* UiLayer::focus_owner() {
  validate_focus();
  return owner_.get();
}

void UiLayer::validate_focus() {
  // Index 0 means no owner was set. That differs from an owner that has been freed, which still
  // has an index while get() gives null.
  if (owner_.index() == 0) return;
  Control* c = owner_.get();
  if (!c) {
    // Freed: where it was is all that is left.
    owner_.reset();
    has_lost_rect_ = true;
    return;
  }
  bool keeps = in_layer(c) && c->is_visible_in_tree() && !c->is_disabled() && c->focus_mode() != FocusMode::none;
  if (keeps) {
    // Refreshed while the owner is fit to keep the focus, so that once it is gone the arrow keys
    // have a last place to go on from.
    owner_rect_ = c->global_rect();
  } else {
    drop_focus();
  }
}

bool UiLayer::set_focus_owner(Control* c, bool reveal) {
  if (!c || !in_layer(c) || c->focus_mode() == FocusMode::none || c->is_disabled() || !c->is_visible_in_tree()) {
    return false;
  }
  Control* old = owner_.get();
  if (old == c) return true;
  // The new state is complete before either control is told, so a control that asks for the focus
  // owner from set_focused already sees the new one.
  owner_ = c;
  owner_rect_ = c->global_rect();
  has_lost_rect_ = false;
  if (old) old->set_focused(false);
  c->set_focused(true);
  // Scroll views around it bring it into sight, innermost first.
  for (Control* p = reveal ? parent_control(c) : nullptr; p; p = parent_control(p)) {
    if (auto* s = dynamic_cast<ScrollContainer*>(p)) s->ensure_control_visible(c);
  }
  return true;
}

void UiLayer::drop_focus() {
  Control* c = owner_.get();
  owner_.reset();
  if (!c) return;
  // owner_rect_ still holds the last known place; this flag lets find_next_focus() start from it.
  has_lost_rect_ = true;
  c->set_focused(false);
}

// Gathers in tree order, a parent before its children. Nested canvas layers are left out with all
// that is below them.
void UiLayer::collect_controls(Node* n, std::vector<Control*>& out) const {
  for (auto& ch : n->children()) {
    Node* node = ch.get();
    if (node->as_canvas_layer()) continue;
    if (Control* c = control_of(node)) out.push_back(c);
    collect_controls(node, out);
  }
}

namespace {
// Added to the score of a control off to the side. It outweighs ordinary screen distances, while
// such controls still rank among themselves.
constexpr double kOffLine = 1e7;
}  // namespace

// The lowest score wins. Going down from a rectangle at x 0 to 100, y 0 to 40: one right below at
// y 60 to 100 scores 20 for the gap plus 0.06 for the centres. One at x 120 to 220, y 45 to 85 has
// a gap of just 5, but lies 20 to the side and so scores over 1e7.
Control* UiLayer::nearest(const Rect2& from, Side side, const std::vector<Control*>& exclude) {
  std::vector<Control*> all;
  collect_controls(this, all);
  Vec2 fc = from.center();
  Control* best = nullptr;
  double best_score = std::numeric_limits<double>::infinity();
  for (Control* c : all) {
    if (!c->is_focusable() || std::find(exclude.begin(), exclude.end(), c) != exclude.end()) continue;
    Rect2 r = c->global_rect();
    Vec2 rc = r.center();
    // Distance to go that way (edge to edge, 0 when they overlap) and how far off to the
    // side it lies (0 when the spans across overlap).
    double along, across;
    bool ahead;
    if (side == Side::left || side == Side::right) {
      // Goes by centres, with half a unit to spare, so a control level with the start is not
      // ahead, nor is one lying exactly on the start rectangle.
      ahead = side == Side::right ? rc.x > fc.x + 0.5 : rc.x < fc.x - 0.5;
      along = side == Side::right ? r.position.x - from.end().x : from.position.x - r.end().x;
      across = std::max({0.0, r.position.y - from.end().y, from.position.y - r.end().y});
    } else {
      ahead = side == Side::bottom ? rc.y > fc.y + 0.5 : rc.y < fc.y - 0.5;
      along = side == Side::bottom ? r.position.y - from.end().y : from.position.y - r.end().y;
      across = std::max({0.0, r.position.x - from.end().x, from.position.x - r.end().x});
    }
    if (!ahead) continue;
    // One in line (its span across overlaps) beats any off to the side, so a step down
    // a grid column passes a disabled button rather than turning into the next column.
    double score = (across > 0 ? kOffLine : 0.0) + std::max(0.0, along) + 3.0 * across + 1e-3 * fc.distance_to(rc);
    if (score < best_score) {
      best_score = score;
      best = c;
    }
  }
  return best;
}

Control* UiLayer::tree_order_step(Control* from, bool forward) {
  std::vector<Control*> all;
  collect_controls(this, all);
  if (all.empty()) return nullptr;
  auto it = std::find(all.begin(), all.end(), from);
  size_t n = all.size();
  // Without a known start, forward begins at n - 1 so that the first step lands on 0, and backward
  // begins at 0 so that it lands on n - 1. The search wraps round, and gives null if nothing but
  // the start itself can take the focus.
  size_t start = it == all.end() ? (forward ? n - 1 : 0) : static_cast<size_t>(it - all.begin());
  for (size_t k = 1; k <= n; ++k) {
    size_t i = forward ? (start + k) % n : (start + n - k) % n;
    if (all[i] != from && all[i]->is_focusable()) return all[i];
  }
  return nullptr;
}

// A neighbour set by hand comes before any search. If it cannot take the focus, the walk goes on
// from it: with A leading to a disabled B and B to C, a step from A reaches C. Each one visited
// goes into seen, so a ring of disabled neighbours ends the recursion.
Control* UiLayer::step(Control* from, const Rect2& from_rect, UiAction action, std::vector<Control*>& seen) {
  Control* explicit_next = nullptr;
  if (from) {
    if (action == UiAction::focus_next) {
      explicit_next = from->focus_next();
    } else if (action == UiAction::focus_prev) {
      explicit_next = from->focus_previous();
    } else {
      explicit_next = from->focus_neighbor(side_of(action));
    }
  }
  if (explicit_next && in_layer(explicit_next) &&
      std::find(seen.begin(), seen.end(), explicit_next) == seen.end()) {
    seen.push_back(explicit_next);
    if (explicit_next->is_focusable()) return explicit_next;
    // It cannot take the focus now: go on past it the same way.
    return step(explicit_next, explicit_next->global_rect(), action, seen);
  }
  if (action == UiAction::focus_next || action == UiAction::focus_prev) {
    return tree_order_step(from, action == UiAction::focus_next);
  }
  return nearest(from_rect, side_of(action), seen);
}

Control* UiLayer::find_next_focus(Control* from, UiAction action) {
  if (!is_navigation(action)) return nullptr;
  std::vector<Control*> seen;
  if (from) {
    seen.push_back(from);
    Control* to = step(from, from->global_rect(), action, seen);
    // Explicit neighbours that all lead nowhere: the nearest one that way after all.
    if (!to && is_direction(action) && from->focus_neighbor(side_of(action))) {
      // The search inside step() set out from the last neighbour of the chain; this one sets out
      // from the control itself, still passing over those already seen.
      to = nearest(from->global_rect(), side_of(action), seen);
    }
    return to;
  }
  // No owner, but a remembered place: arrows go on from there, while next and previous start from
  // an end of the tree order.
  if (has_lost_rect_) {
    if (is_direction(action)) return nearest(owner_rect_, side_of(action), seen);
    return tree_order_step(nullptr, action == UiAction::focus_next);
  }
  if (!focus_on_navigate) return nullptr;
  // The first navigation key picks the first focusable control, or the last one for focus_prev.
  return tree_order_step(nullptr, action != UiAction::focus_prev);
}

bool UiLayer::navigate(UiAction action) {
  Control* target = find_next_focus(focus_owner(), action);
  return target && set_focus_owner(target);
}

// ---- pointer

Vec2 UiLayer::to_layer(Vec2 p) const {
  Transform2D t = get_transform();
  // Has to match the transform that TreeDrawer::collect gives this layer, or the pointer would hit
  // beside what is drawn.
  if (follow_viewport() && tree()) t = tree()->canvas_transform * t;
  return t.affine_inverse().xform(p);
}

Control* UiLayer::hit(Node* n, Vec2 p) const {
  auto& ch = n->children();
  // Last child first, and a child's subtree before the child itself: the reverse of tree order, so
  // of overlapping controls the later one is hit.
  for (size_t i = ch.size(); i-- > 0;) {
    Node* node = ch[i].get();
    if (node->as_canvas_layer()) continue;
    CanvasItem* ci = node->as_canvas_item();
    if (ci && !ci->visible()) continue;
    Control* c = ci ? ci->as_control() : nullptr;
    // A clipping control hides its children outside itself, so they cannot be hit there.
    if (c && c->clip_children() && !c->has_point(p)) continue;
    if (Control* h = hit(node, p)) return h;
    // A control that ignores the mouse is passed over here, but its children have already had
    // their chance above.
    if (c && c->mouse_filter() != MouseFilter::ignore && c->has_point(p)) return c;
  }
  return nullptr;
}

Control* UiLayer::control_at(Vec2 point) const { return hit(const_cast<UiLayer*>(this), point); }

void UiLayer::set_hover(Control* c) {
  Control* old = hovered_.get();
  if (old == c) return;
  hovered_ = c;
  if (old) old->set_hovered(false);
  if (c) c->set_hovered(true);
}

UiLayer::Hold* UiLayer::find_hold(int pointer) {
  for (Hold& h : holds_) {
    if (h.pointer == pointer) return &h;
  }
  return nullptr;
}

bool UiLayer::input_holds(const InputEvent& e) const {
  if (!e.is_mouse() && !e.is_touch()) return false;
  int p = pointer_of(e);
  // A hold whose control has been freed does not count.
  return std::any_of(holds_.begin(), holds_.end(), [p](const Hold& h) { return h.pointer == p && h.target.valid(); });
}

GuiEvent UiLayer::gui_event(const InputEvent& e, const Control* to, Vec2 point) const {
  GuiEvent g;
  // Points at the caller's event, so a GuiEvent must not be kept after the handler returns.
  g.input = &e;
  g.pressed = e.pressed;
  g.echo = e.echo;
  g.pointer = pointer_of(e);
  g.position = to ? to->to_local(point) : point;
  return g;
}

bool UiLayer::route_pointer(const InputEvent& e) {
  Vec2 p = to_layer(e.position);
  int pid = pointer_of(e);
  bool press = (e.type == InputEventType::mouse_button || e.type == InputEventType::screen_touch) && e.pressed;
  bool release = (e.type == InputEventType::mouse_button || e.type == InputEventType::screen_touch) && !e.pressed;
  bool hover_move = e.type == InputEventType::mouse_motion && !e.emulated;

  if (Hold* h = find_hold(pid)) {
    Control* t = h->target.get();
    if (t && in_layer(t)) {
      if (e.type == InputEventType::mouse_motion || e.type == InputEventType::screen_drag) {
        // A control above the holder may take the drag over (a scroll view).
        Vec2 moved = p - h->press_point;
        // Goes outward from the holder, and the first ancestor to accept gets the hold. The old
        // holder is told to cancel because the rest of the drag, this event included, goes to the
        // new one.
        for (Control* a = parent_control(t); a; a = parent_control(a)) {
          if (a->_gui_take_drag(moved)) {
            t->_gui_cancel();
            h->target = a;
            t = a;
            break;
          }
        }
      }
      // For the mouse, only the button that began the hold ends it: with left held, a right
      // release still goes to the holder and the hold stays.
      bool ends = release && (e.type == InputEventType::screen_touch || e.button == h->button);
      // Done before the control hears of the release, so its handler finds the pointer free. h
      // must not be used from here on; t is what is left.
      if (ends) std::erase_if(holds_, [pid](const Hold& x) { return x.pointer == pid; });
      t->_gui_input(gui_event(e, t, p));
      if (hover_move) set_hover(control_at(p));
      return true;
    }
    // The holder was freed or has left the layer: the hold goes, and the event is treated as one
    // from a free pointer.
    std::erase_if(holds_, [pid](const Hold& x) { return x.pointer == pid; });
  }

  Control* target = control_at(p);
  if (hover_move) set_hover(target);
  // The wheel goes on up past controls that stop the pointer, so a list of buttons
  // still scrolls; it is used up all the same.
  bool wheel = e.type == InputEventType::mouse_wheel;
  bool stopped = false;
  for (Control* c = target; c; c = parent_control(c)) {
    if (c->mouse_filter() == MouseFilter::ignore) continue;
    bool handled = c->_gui_input(gui_event(e, c, p));
    bool stop = c->mouse_filter() == MouseFilter::stop;
    if (handled || (stop && !wheel)) {
      // Without reveal, so that pressing a partly visible control does not scroll it away from
      // under the pointer. An emulated press leaves the focus alone.
      if (press && !e.emulated && c->focus_mode() != FocusMode::none) set_focus_owner(c, false);
      // Only a handled press starts a hold; one that was merely stopped does not. Asking find_hold
      // again keeps it to one hold per pointer if the handler has caused one to be added.
      if (handled && press && !find_hold(pid)) holds_.push_back({pid, e.button, c, p});
      return true;
    }
    stopped = stopped || stop;
  }
  return stopped;
}

// ---- actions

bool UiLayer::classify(const InputEvent& e, UiAction& action, bool& pressed, bool& echo) {
  const InputMap& map = input_map();
  echo = e.echo;
  if (e.type == InputEventType::joy_axis) {
    // A stick sends a stream of values: only leaning past the dead zone is a press, and
    // only coming back inside it a release.
    UiAction now = UiAction::none;
    for (const ActionName& an : kActions) {
      if (!is_direction(an.action)) continue;
      auto m = map.match(an.name, e);
      if (m && m->pressed) now = an.action;
    }
    // Kept per device and axis, so one stick coming to rest does not release a direction held on
    // another.
    auto it = std::find_if(axis_holds_.begin(), axis_holds_.end(),
                           [&](const AxisHold& h) { return h.device == e.device && h.axis == e.axis; });
    UiAction held = it == axis_holds_.end() ? UiAction::none : it->action;
    // Leaning on (or resting) says nothing new.
    if (now == held) return false;
    // Leaning right gives one press of right, and more values past the dead zone give nothing.
    // Coming back inside gives one release of right, named from the stored action because the
    // event itself no longer matches a pressed direction.
    if (now == UiAction::none) {
      action = held, pressed = false;
      axis_holds_.erase(it);
    } else {
      action = now, pressed = true, echo = false;
      if (it == axis_holds_.end()) {
        axis_holds_.push_back({e.device, e.axis, now});
      } else {
        it->action = now;
      }
    }
    return true;
  }
  for (const ActionName& an : kActions) {
    auto m = map.match(an.name, e);
    if (m) {
      action = an.action;
      pressed = m->pressed;
      return true;
    }
  }
  return false;
}

bool UiLayer::route_action(const InputEvent& e) {
  UiAction action = UiAction::none;
  bool pressed = false, echo = false;
  if (!classify(e, action, pressed, echo)) return false;
  Control* owner = focus_owner();
  GuiEvent g;
  g.input = &e;
  g.action = action;
  g.pressed = pressed;
  g.echo = echo;
  // The focus owner and its ancestors hear the action first, releases too, so a control can use an
  // arrow key for itself before it would move the focus.
  for (Control* c = owner; c; c = parent_control(c)) {
    if (c->_gui_input(g)) return true;
  }
  // Echoes are let through, so a key held down keeps moving the focus; cancel below takes the
  // first press only.
  if (pressed && is_navigation(action)) {
    bool moved = navigate(action);
    // A layer with a focus owns the navigation keys even at the edge of its controls.
    return moved || owner != nullptr;
  }
  // With nobody connected, the cancel is not used up here and is reported as unused by this
  // function.
  if (action == UiAction::cancel && pressed && !echo && cancel_pressed.connection_count() > 0) {
    cancel_pressed.emit();
    return true;
  }
  return false;
}

bool UiLayer::route_input(const InputEvent& e) {
  validate_focus();
  bool used = (e.is_mouse() || e.is_touch()) ? route_pointer(e) : route_action(e);
  // A modal layer reports each event as used, even when no control took it.
  return used || modal_;
}

void UiLayer::input_taken_above(const InputEvent& e, bool by_blocker) {
  // A blocker ends holds, a key held on the focus owner and hover together, since their releases
  // may not arrive here. Otherwise holds stay, and at most the hover goes.
  if (by_blocker) {
    cancel_all();
  } else if (e.type == InputEventType::mouse_motion && !e.emulated) {
    set_hover(nullptr);  // the mouse is over something above
  }
}

}  // namespace eng
