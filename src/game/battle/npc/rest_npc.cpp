/*
 * Holds what the rest room's characters share: focus boxes switched together, placing at the
 * room's spot, the greeting, and small helpers for gold, sound and thrown props. A derived
 * constructor adds its choices, _ready() turns them off, and a later showing turns them on and
 * places the node. A press travels from a box's signal, with the index of its choice, to the
 * derived class's press(). The helpers look the services up on each call and fall back to a
 * neutral value when there are none. The scene paths that build these characters and their props
 * are registered here too.
 */
#include "game/battle/npc/rest_npc.h"
#include "game/battle/npc/begger.h"
#include "game/battle/npc/demon.h"
#include "game/battle/npc/wheel.h"

#include "engine/anim/skeleton_sprite.h"
#include "engine/core/log.h"
#include "engine/core/scene_registry.h"
#include "engine/core/scene_tree.h"
#include "engine/physics/area_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "engine/physics/collision_object_2d.h"
#include "engine/ui/control.h"
#include "game/combat/collision_layers.h"
#include "game/combat/combat_context.h"
#include "game/core/constant.h"
#include "game/core/gd.h"
#include "game/core/music_res.h"
#include "game/core/services.h"
#include "game/player/player.h"
#include "game/services/data_service.h"
#include "game/view/dialog.h"
#include "game/view/game_theme.h"
#include "game/view/interaction_prompt.h"

namespace kel {

namespace {
constexpr double kGreetReach = 420.0;
// Small enough that the boxes of the demon and the wheel, 500 px apart, never overlap.
constexpr double kChoiceReach = 75.0;
constexpr eng::Vec2 kTagOffset{-70, 40};
}  // namespace

RestCharacter::RestCharacter(std::string name, NpcKind kind) : eng::Node2D(std::move(name)), kind_(kind) { hide(); }

void RestCharacter::set_disabled(bool d) {
  disabled_ = d;
  // The list holds plain pointers; the boxes belong to the nodes they were made under and have to
  // live as long as the character.
  for (FocusDetectBox* b : boxes_) b->set_disabled(d);
}

void RestCharacter::leave() {
  set_disabled(true);
  hide();
}

FocusDetectBox* RestCharacter::add_focus_box(eng::Node& parent, const std::string& prompt) {
  auto* box = parent.make_child<FocusDetectBox>();
  FocusAction a;
  a.text = prompt;
  a.action = Constant::Actions::FOCUS;
  a.key = "E";
  a.joypad_key = "A";
  a.long_press = false;
  box->actions.push_back(a);
  // Listing the box is what makes set_disabled() reach it. A box added later does not take over
  // the current state; it follows from the next call on.
  boxes_.push_back(box);
  return box;
}

void RestCharacter::place() {
  Services* s = services_if_any();
  if (s && s->challenge_if_any()) {
    // Without a spot for this kind the character keeps its former position, but is shown all the
    // same.
    if (std::optional<eng::Vec2> at = s->challenge().get_npc_pos(kind_)) set_global_position(*at);
  }
  show();
}

// --- RestNpc

RestNpc::RestNpc(std::string name, NpcKind kind, std::string skeleton, std::string greeting)
    : RestCharacter(std::move(name), kind), greeting_(std::move(greeting)) {
  ensure_game_theme();
  sprite_ = make_child<eng::SkeletonSprite>("Sprite");
  sprite_->set_skeleton_data_res(skeleton);
  dialog_ = make_child<Dialog>();
  dialog_->set_position({0, -260});
  greet_ = make_child<eng::Area2D>("Area2D");
  // On no layer and not monitorable, the area only listens: it notices player bodies and is itself
  // noticed by nothing.
  greet_->set_collision_layer(0);
  greet_->set_collision_mask(CollisionLayer::PLAYER_BODY);
  greet_->set_monitorable(false);
  greet_->make_child<eng::CollisionShape2D>("CollisionShape2D", eng::CircleShape2D{kGreetReach});
}

FocusDetectBox* RestNpc::choice(int i) const {
  return i >= 0 && i < choice_count() ? choices_[static_cast<size_t>(i)] : nullptr;
}

eng::Label* RestNpc::price_tag(int i) const {
  return i >= 0 && i < static_cast<int>(tags_.size()) ? tags_[static_cast<size_t>(i)] : nullptr;
}

FocusDetectBox* RestNpc::add_choice(const std::string& name, eng::Vec2 at, const std::string& prompt) {
  auto* holder = make_child<eng::Node2D>(name);
  holder->set_position(at);
  FocusDetectBox* box = add_focus_box(*holder, prompt);
  // Neighbouring choices lie 160 px apart and two radii make 150 px, so their circles do not
  // touch.
  box->set_detect_shape(eng::CircleShape2D{kChoiceReach});
  auto* tag = holder->make_child<KindLabel>("Price_Tag", "GoldLabel");
  tag->set_rect({kTagOffset, {140, 50}});
  tag->halign = eng::HAlign::center;
  // Taken before the push, so the first choice gets 0. Box and tag are pushed together, which
  // keeps choice(i) and price_tag(i) on the same choice.
  const int index = choice_count();
  choices_.push_back(box);
  tags_.push_back(tag);
  box->action_pressed.connect(this, [this, index](ControlTipsItem* p) {
    if (p) press(index, p->action);
  });
  return box;
}

void RestNpc::_ready() {
  // The call is virtual, so an override runs here too. It also means a showing must come after
  // _ready(), or its boxes would be switched off again.
  set_disabled(true);
  greet_->body_entered.connect(this, [this](eng::PhysicsBody2D* body) { on_body_entered(body); });
}

void RestNpc::on_body_entered(eng::Node2D* body) {
  if (!body || !body->is_in_group("PLAYER")) return;
  // A body still at the origin is one being set up, not a hero walking in.
  if (body->global_position() == eng::Vec2{} || global_position() == eng::Vec2{}) return;
  ++greetings_;
  sound(greeting_);
}

eng::EntityId RestNpc::hero() const {
  Services* s = services_if_any();
  return s ? s->challenge().p_entity_id : eng::kNoEntity;
}

Player* RestNpc::hero_node() const {
  Services* s = services_if_any();
  return s ? s->data_service().player() : nullptr;
}

double RestNpc::gold() const {
  Services* s = services_if_any();
  // Without services the purse counts as empty, so any price above 0 is refused.
  return s ? s->data_service().gold() : 0.0;
}

void RestNpc::toast(const std::string& text) const {
  if (Gd* g = gd_if_any()) g->show_tips(text, 1.5);
}

void RestNpc::sound(const std::string& name) const {
  if (Services* s = services_if_any()) s->music_res().ui_sound_play(name);
}

void RestNpc::throw_prop(const char* scene, eng::Vec2 from, eng::Vec2 to) const {
  eng::Node2D* layer = combat::effect_layer();
  if (!layer || !eng::scenes().has(scene)) return;
  std::unique_ptr<eng::Node> made = eng::scenes().instantiate(scene);
  // A scene that builds something other than a ThrownProp is dropped here, and the unique_ptr
  // frees it.
  auto* prop = dynamic_cast<ThrownProp*>(made.get());
  if (!prop) return;
  // The prop joins the layer before its global position is set, because that position depends on
  // the parent. The layer owns it from here on, and the plain pointer taken above stays valid.
  layer->add_child(std::move(made));
  prop->set_global_position(from);
  // Only the direction is passed on, so a near target and a far one get the same speed.
  prop->setup((to - from).normalized());
}

eng::SignalAwaiter<> RestNpc::wait(double seconds) { return eng::tree_sleep(*tree(), seconds, false); }

// --- ThrownProp

ThrownProp::ThrownProp(std::string name, eng::Color color, double radius)
    : eng::Node2D(std::move(name)), color_(color), radius_(radius) {}

void ThrownProp::setup(eng::Vec2 direction) { dir_ = direction; }

void ThrownProp::_process(double delta) {
  life_ += delta;
  // The path is 1400 * 0.5 = about 700 px long, however far away the target was; the prop neither
  // stops at it nor tests for it.
  set_position(position() + dir_ * (kSpeed * delta));
  set_rotation(rotation() + 12.0 * delta);
  if (life_ >= kLife) queue_free();
}

void ThrownProp::_draw(eng::Canvas& c) {
  // A flat bar centred on the node, so that it spins about its middle: radius 26 gives 52 by 20.8
  // px.
  c.draw_rect({{-radius_, -radius_ * 0.4}, {radius_ * 2, radius_ * 0.8}}, color_);
}

// Must have run before a prop is thrown, as throw_prop() silently does nothing for an unknown
// path. Each lambda names the base pointer type so that all builders return the same one.
void register_rest_npc_scenes(eng::SceneRegistry& reg) {
  reg.add(Begger::kPath, [] { return std::unique_ptr<eng::Node>(std::make_unique<Begger>()); });
  reg.add(Demon::kPath, [] { return std::unique_ptr<eng::Node>(std::make_unique<Demon>()); });
  reg.add(Wheel::kPath, [] { return std::unique_ptr<eng::Node>(std::make_unique<Wheel>()); });
  reg.add(Begger::kBottleScene, [] {
    return std::unique_ptr<eng::Node>(std::make_unique<ThrownProp>("Bottle", eng::Color::hex(0x6fbf5a), 26.0));
  });
  reg.add(Wheel::kDartScene, [] {
    return std::unique_ptr<eng::Node>(std::make_unique<ThrownProp>("Dart", eng::Color::hex(0xe90b39), 22.0));
  });
}

}  // namespace kel
