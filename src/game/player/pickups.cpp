/*
 * Moves coins to whoever attracts them and lets the hero take or recycle items through a prompt. A
 * flying item ends in `pick_up`, which emits its signal and queues the node for deletion. A
 * dropped item replaces that step with its own: a prompt press goes through `handle_action` into a
 * coroutine, which settles the beggar's price first and then emits the pick or recycles. The scene
 * names registered at the end build both kinds.
 */
#include "game/player/pickups.h"

#include <cmath>

#include "engine/anim/animation_player.h"
#include "engine/core/log.h"
#include "engine/core/scene_registry.h"
#include "engine/core/scene_tree.h"
#include "engine/physics/collision_object_2d.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/challenge_service.h"
#include "game/combat/collision_layers.h"
#include "game/combat/combat_context.h"
#include "game/core/constant.h"
#include "game/core/event_bus.h"
#include "game/core/music_res.h"
#include "game/core/services.h"
#include "game/player/player_items.h"
#include "game/view/interaction_prompt.h"
#include "game/view/pickup_looks.h"

namespace kel {

namespace {

constexpr double kBeggarWait = 1.0;
// A degree a frame, as the light's turn is meant at 60 frames a second.
constexpr double kShineTurn = M_PI / 180.0;
constexpr const char* kFlyEffect = "global/effects/fly_effect";

}  // namespace

// --- Item

Item::Item(std::string name) : eng::Area2D(std::move(name)) {
  set_collision_layer(CollisionLayer::PICKUP);
  // With no mask and no monitoring the item detects nothing itself; other areas have to find it
  // through its layer.
  set_collision_mask(0);
  set_monitoring(false);
  shape_ = make_child<eng::CollisionShape2D>("CollisionShape2D", eng::CircleShape2D{kShapeRadius});
}

Item::~Item() = default;

void Item::pick_up() {
  // `queue_free` leaves the node alive until the frame ends, so the flag keeps a second call from
  // emitting again.
  if (picked_) return;
  picked_ = true;
  picked_up.emit(this);
  queue_free();
}

void Item::_process(double delta) {
  if (picked_ || attractor_entity_id == eng::kNoEntity) return;
  eng::Node2D* target = combat::node2d_of(combat::node_of(attractor_entity_id));
  if (!target) return;  // the attractor is gone: the item stays where it is
  const eng::Vec2 to = target->global_position();
  const double dist = global_position().distance_to(to);
  // Also guards the division below: past this point the distance is above 50, never zero.
  if (dist <= PICK_UP_DIS) {
    pick_up();
    return;
  }
  // Raised before the step, so the first flying frame already uses 525 px/s, 8.75 px at 60 frames
  // a second.
  speed *= acc;
  // Capped at the remaining distance so a fast item lands on its target instead of overshooting;
  // the next step then picks it up.
  const double step = std::min(dist, delta * speed);
  set_global_position(global_position() + (to - global_position()) / dist * step);
}

// --- DropedItem

DropedItem::DropedItem(std::string name) : Item(std::move(name)) {
  lights_ = make_child<ItemGlow>();
  shining_ = make_child<ShineRays>();
  tile_ = make_child<ItemTile>("Sprite2D");
  anim_ = make_child<eng::AnimationPlayer>("AnimationPlayer");
  // The light's loop while it can be taken, and the still pose while it flies.
  anim_->create_animation("idle", 1.6, eng::LoopMode::Linear);
  anim_->create_animation("RESET", 0.01);
  focus_ = make_child<FocusDetectBox>();
  FocusAction take;
  take.text = "拾取";
  take.action = Constant::Actions::FOCUS;
  take.key = "E";
  take.joypad_key = "A";
  take.long_press = false;
  FocusAction recycle;
  recycle.text = "回收";
  recycle.action = Constant::Actions::RECYCLE;
  recycle.key = "R";
  recycle.joypad_key = "X";
  recycle.long_press = true;
  recycle.press_time = 0.8;
  focus_->actions = {take, recycle};
}

DropedItem::~DropedItem() = default;

void DropedItem::set_drop_value(const std::string& id) {
  item_id = id;
  tile_->set_drop_value(id);
}

void DropedItem::set_drop_rarity(int r) {
  rarity = r;
  tile_->set_drop_rarity(r);
  lights_->color = shining_->color = drop_light_color(r);
}

void DropedItem::set_texture(const std::string& path) { tile_->set_drop_texture(path); }

void DropedItem::set_disabled(bool d) {
  disabled_ = d;
  tile_->set_drop_disabled(d);
  set_process(!d);
  // The deferred call holds a node reference, not a raw pointer, as the shape may be gone by the
  // time it runs.
  eng::NodeRef<eng::CollisionShape2D> shape(shape_);
  call_deferred([shape, d] {
    if (eng::CollisionShape2D* s = shape.get()) s->set_disabled(d);
  });
  lights_->set_visible(!d);
  shining_->set_visible(!d);
  focus_->set_disabled(d);
  anim_->play(d ? "RESET" : "idle");
}

// Changes the look only: `disabled_` and processing are left alone, so on a disabled item the rays
// show without turning.
void DropedItem::shine() {
  lights_->set_visible(true);
  shining_->set_visible(true);
  anim_->play("idle");
}

void DropedItem::_ready() {
  set_drop_rarity(rarity);
  focus_->action_pressed.connect(this, [this](ControlTipsItem* prompt) {
    if (prompt) handle_action(prompt->action);
  });
  if (is_begger_buff && eng::scenes().has(kFlyEffect)) add_child(eng::scenes().instantiate(kFlyEffect));
  if (rarity > 4) {
    if (Services* s = services_if_any()) s->music_res().ui_sound_play(kRareSound);
  }
  // An item disabled before it entered the tree keeps its still pose.
  if (!disabled_) anim_->play("idle");
}

void DropedItem::_process(double) {
  // The light turns instead of the item flying: a dropped item waits for its prompt.
  shining_->set_rotation(shining_->rotation() + kShineTurn);
}

void DropedItem::handle_action(const std::string& action) {
  // Stays set across the beggar's one-second wait, so further presses are ignored until the first
  // is done.
  if (is_pick) return;
  is_pick = true;
  start(action_task(action));
}

eng::Task<> DropedItem::action_task(std::string action) {
  Services* s = services_if_any();
  if (is_begger_buff && s) {
    // Cleared before anything is paid or awaited, so a later press on the same item costs nothing
    // more.
    is_begger_buff = false;
    const eng::EntityId hero = s->challenge().p_entity_id;
    C_RoleAttr* attr = combat::find<C_RoleAttr>(hero);
    // With a count of 1 or more one such treasure is given up, and both the buff and the wait are
    // skipped.
    if (attr && attr->get_attr(Attr::begger_no_buff_count) >= 1) {
      player_items().find_and_drop(hero, "begger_no_buff_count");
    } else {
      s->challenge().run_data().begger_item_buff();
      co_await eng::tree_sleep(*tree(), kBeggarWait, false);
    }
  }
  // Taking only announces the item and leaves the node in place; recycling frees it here.
  if (s && action == Constant::Actions::FOCUS) {
    s->event_bus().equip_picked.emit(item_id, this);
  } else if (s && action == Constant::Actions::RECYCLE) {
    s->challenge().run_data().recycle_item(item_id);
    queue_free();
  }
  // An item still lying in the room after the action can be used again.
  is_pick = false;
}

void register_pickup_scenes(eng::SceneRegistry& registry) {
  registry.add("entities/items/gold", [] {
    auto coin = std::make_unique<Item>("Gold");
    // `Item` has no picture of its own, so the coin's look is added as a child.
    coin->make_child<CoinLook>();
    return std::unique_ptr<eng::Node>(std::move(coin));
  });
  registry.add(DropedItem::kScene, [] { return std::unique_ptr<eng::Node>(std::make_unique<DropedItem>()); });
}

}  // namespace kel
