/*
 * Builds a gate out of child nodes, fills its text and icon from a `gate_info` row, and reacts to
 * two circular areas that watch for the player's body. Entering the outer area opens the seal,
 * shows the panel and raises the camera's priority; leaving it undoes this unless `inside` is set.
 * Both animations write `seal_open`, which `_draw` turns into the seal's opacity. `_ready`
 * connects the areas and then disables the gate, so `set_disabled(false)` must follow before it
 * reacts.
 */
#include "game/view/gate.h"

#include <nlohmann/json.hpp>

#include "engine/anim/animation_player.h"
#include "engine/camera/virtual_camera_2d.h"
#include "engine/physics/area_2d.h"
#include "engine/physics/collision_object_2d.h"
#include "engine/ui/control.h"
#include "game/combat/collision_layers.h"
#include "game/core/event_bus.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/tables/row_access.h"
#include "game/view/game_theme.h"

namespace kel {

namespace {

// Radii of the two checks. The inner one is the smaller, so a body walking in meets the outer
// check first.
constexpr double kInner = 120.0;
constexpr double kOuter = 360.0;
constexpr double kWidth = 240.0;
constexpr double kHeight = 300.0;
constexpr double kDissolve = 0.5;

// The area sits on no layer and is not monitorable, so it detects without being detected. Its mask
// admits player bodies, which is why the handlers ignore the body they are given.
eng::Area2D* make_check(eng::Node* parent, const char* name, double radius) {
  auto* a = parent->make_child<eng::Area2D>(name);
  a->set_collision_layer(0);
  a->set_collision_mask(CollisionLayer::PLAYER_BODY);
  a->set_monitorable(false);
  a->make_child<eng::CollisionShape2D>("CollisionShape2D", eng::CircleShape2D{radius});
  return a;
}

// Only direct children are visited; a shape nested deeper would keep its state.
void switch_shapes(eng::Area2D* area, bool off) {
  for (auto& c : area->children()) {
    if (auto* s = dynamic_cast<eng::CollisionShape2D*>(c.get())) s->set_disabled(off);
  }
}

// The door's row: integer keys in the table, a text id here.
const Row* door_row(const std::string& id) {
  // An empty id has to stop here: `strtoll` would leave `end` on the terminator and the lookup
  // would go on with row 0.
  Services* s = services_if_any();
  if (!s || id.empty()) return nullptr;
  const CfgTable& t = s->setting().gate_info;
  if (t.key_kind == KeyKind::integer) {
    char* end = nullptr;
    const long long n = std::strtoll(id.c_str(), &end, 10);
    // The whole id must be a number: "12" looks up row 12, while "12a" stops at the "a" and gives
    // null.
    return end && *end == '\0' ? t.row(static_cast<std::int64_t>(n)) : nullptr;
  }
  return t.row(id);
}

void emit_info_opacity(double v) {
  if (Services* s = services_if_any()) s->event_bus().hide_info_node.emit(v);
}

}  // namespace

Gate::Gate(std::string name) : eng::Node2D(std::move(name)) {
  ensure_game_theme();
  anim_ = make_child<eng::AnimationPlayer>("AnimationPlayer");
  eng::Animation& destroy = anim_->create_animation("destroy", kDissolve);
  // The seal opens evenly, so 0.25 s into the 0.5 s animation `seal_open` is 0.5.
  destroy.add_property_track<double>([this](double v) { seal_open = v; }, eng::Interpolation::Linear, this)
      .key(0.0, 0.0)
      .key(kDissolve, 1.0);
  eng::Animation& reset = anim_->create_animation("RESET", 0.01);
  // A single key at time 0 puts the seal back to closed without a transition.
  reset.add_property_track<double>([this](double v) { seal_open = v; }, eng::Interpolation::Nearest, this).key(0.0, 0.0);

  state_ = make_child<eng::TextureRect>("State");
  state_->set_rect({{-48, -kHeight * 0.62}, {96, 96}});
  inside_check_ = make_check(this, "InsideCheck", kInner);
  outside_check_ = make_check(this, "OutsideCheck", kOuter);

  desc_ = make_child<eng::Panel>("DescTips");
  // The panel spans y from -450 to -330, so its lower edge meets the top of the lintel drawn in
  // `_draw`.
  desc_->set_rect({{-230, -kHeight - 150}, {460, 120}});
  desc_label_ = desc_->make_child<KindLabel>("Label", "GateLabel");
  desc_label_->halign = eng::HAlign::center;
  desc_label_->valign = eng::VAlign::center;
  desc_label_->set_rect({{12, 0}, {436, 120}});
  desc_->hide();

  camera_ = make_child<eng::VirtualCamera2D>("VirtualCamera2D");
  camera_->set_position({0, -kHeight / 2});
  camera_->set_priority(0);
  // Comes last because it writes to the label and the icon made above. The empty id leaves the
  // description blank and picks the default icon.
  set_gate_id("");
}

const std::string& Gate::description() const { return desc_label_->text(); }

// The overlay is looked up on each call, so one added after construction is still found. Callers
// must handle null.
eng::CanvasItem* Gate::door_overlay() const {
  eng::Node* n = find_child("Overlay", true);
  return n ? n->as_canvas_item() : nullptr;
}

// An id without a row is accepted: the text becomes empty and the icon falls back to
// `kDefaultIcon`.
void Gate::set_gate_id(const std::string& id) {
  gate_id_ = id;
  const Row* row = door_row(id);
  desc_label_->set_text(row ? text_of(*row, "desc") : std::string());
  std::string icon = row ? text_of(*row, "icon_res") : std::string();
  if (icon.empty()) icon = kDefaultIcon;
  // "$icon_" is a literal part of the file name, not a substitution: the default gives
  // "items/gates/$icon_dutu.png".
  state_->texture_path = "items/gates/$icon_" + icon + ".png";
}

void Gate::set_disabled(bool d) {
  disabled_ = d;
  // The shapes switch in a deferred call, while `disabled_` changes at once. The references let
  // that call skip an area that is gone by then.
  eng::NodeRef<eng::Area2D> in(inside_check_), out(outside_check_);
  call_deferred([in, out, d] {
    if (eng::Area2D* a = in.get()) switch_shapes(a, d);
    if (eng::Area2D* a = out.get()) switch_shapes(a, d);
  });
  // Enabling only switches the shapes; disabling also closes the seal, drops the camera and hides
  // the panel and overlay.
  if (!d) return;
  camera_->set_priority(0);
  anim_->play("RESET");
  desc_->hide();
  if (eng::CanvasItem* o = door_overlay()) o->hide();
}

void Gate::toggle_icon(bool show) { state_->set_visible(show); }

eng::Task<> Gate::dissolve() {
  anim_->play("destroy");
  while (true) {
    std::string done = co_await eng::wait_for(anim_->animation_finished);
    // The signal reports whichever animation ended, so the end of "RESET" is passed over and the
    // wait goes on.
    if (done == "destroy") break;
  }
}

void Gate::reset() { anim_->play("RESET"); }

void Gate::_ready() {
  inside_check_->body_entered.connect(this, [this](eng::PhysicsBody2D*) { inside = true; });
  inside_check_->body_exited.connect(this, [this](eng::PhysicsBody2D*) { inside = false; });
  outside_check_->body_entered.connect(this, [this](eng::PhysicsBody2D*) { on_outside_entered(); });
  outside_check_->body_exited.connect(this, [this](eng::PhysicsBody2D*) { on_outside_exited(); });
  set_disabled(true);
}

void Gate::on_outside_entered() {
  if (eng::CanvasItem* o = door_overlay()) {
    // A gate with an overlay hides it instead of playing "destroy", so the seal itself does not
    // move.
    o->hide();
  } else {
    anim_->play("destroy");
  }
  ouside = true;
  desc_->show();
  camera_->set_priority(kFocusPriority);
  emit_info_opacity(0.2);
}

void Gate::on_outside_exited() {
  ouside = false;
  // `ouside` is already false at this point; the seal, panel, camera and info opacity stay as they
  // are.
  if (inside) return;
  anim_->play("RESET");
  desc_->hide();
  emit_info_opacity(1.0);
  camera_->set_priority(0);
  if (eng::CanvasItem* o = door_overlay()) o->show();
}

void Gate::_draw(eng::Canvas& c) {
  // Two pillars and a lintel, and the seal between them that opens as the hero comes.
  const eng::Color stone = eng::Color::hex(0x6b5b4a);
  const eng::Color edge = eng::Color::hex(0x3a2f26);
  // The pillars are `p` wide, which leaves an opening of 240 - 2 * 34 = 172 between them.
  const double w = kWidth, h = kHeight, p = 34.0;
  c.draw_rect({{-w / 2, -h}, {p, h}}, stone);
  c.draw_rect({{w / 2 - p, -h}, {p, h}}, stone);
  c.draw_rect({{-w / 2 - 12, -h - 30}, {w + 24, 40}}, stone);
  c.draw_rect_outline({{-w / 2 - 12, -h - 30}, {w + 24, h + 30}}, edge, 4.0);
  const float seal = static_cast<float>(1.0 - seal_open);
  // Opacity runs from 0.75 when sealed to 0.25 when fully open, so a tint remains in the opening.
  c.draw_rect({{-w / 2 + p, -h + 10}, {w - 2 * p, h - 10}}, eng::Color{0.35f, 0.75f, 1.0f, 0.25f + 0.5f * seal});
  if (disabled_) c.draw_rect({{-w / 2 + p, -h + 10}, {w - 2 * p, h - 10}}, eng::Color{0, 0, 0, 0.35f});
}

}  // namespace kel
