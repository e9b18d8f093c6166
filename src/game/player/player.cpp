#include "game/player/player.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/anim/animation_player.h"
#include "engine/anim/animation_state_machine.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/ecs/entity_registry.h"
#include "engine/input/input.h"
#include "engine/physics/area_2d.h"
#include "engine/physics/collision_object_2d.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/combat/c_weapon.h"
#include "game/combat/challenge_service.h"
#include "game/combat/collision_layers.h"
#include "game/combat/combat_context.h"
#include "game/combat/hurtbox.h"
#include "game/combat/weapon_sys.h"
#include "game/core/music_res.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/player/c_equip.h"
#include "game/player/c_treasure.h"
#include "game/player/player_items.h"
#include "game/player/skin_service.h"
#include "game/tables/row_access.h"
#include "game/view/gold_display.h"
#include "game/view/placeholders.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

const char* state_animation(RoleState s) {
  switch (s) {
    case RoleState::Idle:
      return "idle";
    case RoleState::Walk:
      return "walk";
    case RoleState::Attack:
      return "attack";
    case RoleState::Hurt:
      return "hurt";
    case RoleState::Dead:
      return "die";
  }
  return "idle";
}

// The start treasures: a map treasure id -> count (a list of ids counts each once).
std::vector<std::pair<std::string, int>> treasures_of(const Json& st) {
  std::vector<std::pair<std::string, int>> out;
  const Json* t = cell_of(st, "treasures");
  if (!t) return out;
  if (t->is_object()) {
    for (auto it = t->begin(); it != t->end(); ++it) out.emplace_back(it.key(), static_cast<int>(as_int(*it, 1)));
  } else if (t->is_array()) {
    for (const Json& v : *t) {
      if (v.is_string()) out.emplace_back(v.get<std::string>(), 1);
    }
  }
  return out;
}

}  // namespace

Player::Player() : FighterBase("Player") {
  add_to_group("PLAYER");
  set_collision_layer(CollisionLayer::PLAYER_BODY);
  set_collision_mask(CollisionLayer::WALL);
}

Player::~Player() = default;

void Player::set_parts(const Parts& p) {
  skeleton_ = p.skeleton;
  hurtbox_ = p.hurtbox;
  skin_attachments_ = p.skin_attachments;
  behinds_ = p.behinds;
  gun_mark_l_ = p.gun_mark_l;
  gun_mark_r_ = p.gun_mark_r;
  animation_player_ = p.animation_player;
  animation_tree_ = p.animation_tree;
  gold_display_ = p.gold_display;
  collect_detector_ = p.collect_detector;
  collector_shape_ = p.collector_shape;
  tips_position_ = p.tips_position;
  body_shape_ = p.body_shape;
  if (collect_detector_) {
    collect_detector_->area_entered.connect(this, [this](eng::Area2D* a) {
      if (auto* pickup = dynamic_cast<Attractable*>(a)) pickup->set_attractor(entity_id);
    });
  }
}

eng::Vec2 Player::tips_pos() const { return tips_position_ ? tips_position_->global_position() : global_position(); }

eng::Node2D* Player::gun_mark(const std::string& hand) const { return hand == "l" ? gun_mark_l_ : gun_mark_r_; }

std::string Player::hand_weapon(const std::string& hand) const {
  auto it = hands_.find(hand);
  return it == hands_.end() ? std::string() : it->second.weapon_id;
}

eng::EntityId Player::hand_weapon_entity(const std::string& hand) const {
  auto it = hands_.find(hand);
  return it == hands_.end() ? eng::kNoEntity : it->second.entity;
}

int Player::circle_baby_count() const {
  int n = 0;
  for (const auto& b : circle_baby_list) n += b.valid() ? 1 : 0;
  return n;
}

int Player::equip_rarity_count(int rarity) const {
  const C_Equip* e = combat::find<C_Equip>(entity_id);
  return e ? e->get_rarity_count(rarity) : 0;
}

int Player::treasure_rarity_count(int rarity) const {
  const C_Treasure* t = combat::find<C_Treasure>(entity_id);
  return t ? t->get_rarity_count(rarity) : 0;
}

int Player::diff_suit_count() const {
  const C_Equip* e = combat::find<C_Equip>(entity_id);
  return e ? e->get_diff_suit_count() : 0;
}

// --- start-up

void Player::_ready() {
  // The skin slots by node name (a later one of the same name replaces an earlier one).
  for (eng::Node2D* box : {skin_attachments_, behinds_}) {
    if (!box) continue;
    for (const auto& c : box->children()) {
      if (auto* n = dynamic_cast<eng::Node2D*>(c.get())) attachments[n->name()] = eng::NodeRef<eng::Node2D>(n);
    }
  }
  // The skin service, the animation tree, the hand bones, the first state.
  Services* s = services_if_any();
  if (s) s->skin_service().setup(this);
  if (animation_tree_) animation_tree_->set_active(true);
  if (skeleton_) {
    hand_l_ = skeleton_->find_bone("hand_l01");
    hand_r_ = skeleton_->find_bone("hand_r01");
  }
  state_change();
  // What the start treasures place around the hero (followers) reads the aim point before
  // the first physics frame refreshes it.
  aim_position = marker_position();
  if (!s) return;

  // The hero's entity.
  build_entity();

  // The start weapon and treasures.
  const Json& st = s->challenge().initial_status();
  const std::string weapon = text_of(st, "weapon");
  auto treasures = treasures_of(st);
  if (!weapon.empty()) {
    start(wear_start_items(weapon, std::move(treasures)));
  } else {
    wear_treasures(treasures);
  }
}

void Player::build_entity() {
  Services* s = services_if_any();
  const Json& st = s->challenge().initial_status();
  const std::string character = text_of(st, "character", "1001");
  const CharacterCfg* row = s->setting().characters.find(character);
  if (!row) eng::log_error(eng::cat("no hero row '", character, "'; the hero starts with the base values"));

  // The record: base values first (the hero rows were balanced on top of them), then the
  // row's attributes added.
  PlayerAttr attr;
  attr.set_by_cfg(character);
  attr.set(Attr::max_hp, kBaseMaxHp);
  attr.set(Attr::lv_attr_pool_rarity, kBaseLvAttrPoolRarity);
  attr.set(Attr::shop_price_rate, kBaseShopPriceRate);
  attr.set(Attr::room_size_rate, kBaseRoomSizeRate);
  if (row) {
    for (const auto& [a, v] : row->attr) attr.add(a, v);
  }
  // The run-start ping, at every battle start (new run, resume, restart).
  s->challenge().run_record().send_insert(static_cast<int>(int_of(st, "diff", 1)), row ? row->character_id : 0);

  // The components; a resumed run takes its saved counters, a new one 30 gold.
  auto role = std::make_unique<C_RoleAttr>(attr);
  role->role_type = "player";
  // The hero starts whole (the record alone would leave it at 0 hit points).
  role->attr.set(Attr::hp, role->get_attr(Attr::max_hp));
  auto round = std::make_unique<C_RoundData>();
  CheckPointPort* cp = s->challenge().check_point();
  if (cp && cp->has_data()) {
    if (const Json* saved = cell_of(cp->data(), "round_data"); saved && saved->is_object()) {
      round->set_round_data(*saved);
    }
  } else {
    round->add_money(kStartGold);
  }
  std::vector<std::unique_ptr<eng::Component>> list;
  list.push_back(std::move(role));
  list.push_back(std::move(round));
  list.push_back(std::make_unique<C_Buff>());
  for (auto& c : player_items().make_components()) list.push_back(std::move(c));

  // The entity, bound to this node.
  entity_id = s->entities().create(std::move(list));
  s->entities().bind_node(entity_id, this);

  // Difficulty and chapter into the run counters, the item records, the hero's skills.
  C_RoundData* rd = s->entities().get<C_RoundData>(entity_id);
  rd->set_type_v("difficulty", int_of(st, "diff", 1));
  rd->set_type_v("chapter", int_of(st, "chapter", 1));
  player_items().set_entity_id(entity_id);
  if (row) {
    if (C_Buff* store = s->entities().get<C_Buff>(entity_id)) store->set_by_cfg(row->buffs, entity_id);
  }
}

eng::Task<> Player::wear_start_items(std::string weapon, std::vector<std::pair<std::string, int>> treasures) {
  // The battle scene hands the hero to the run data in its own ready step, which follows
  // the hero's.
  eng::Node* p = parent();
  if (p && !p->is_ready()) co_await eng::wait_for(p->ready);
  if (Services* s = services_if_any()) s->challenge().run_data().wear_item(weapon);
  wear_treasures(treasures);
}

void Player::wear_treasures(const std::vector<std::pair<std::string, int>>& treasures) {
  for (const auto& [id, count] : treasures) {
    for (int i = 0; i < count; ++i) player_items().wear_treasure(entity_id, id);
  }
}

// --- every physics frame

eng::Vec2 Player::get_movement() const {
  if (guide_move) return {0, -1};
  if (!controlable) return {};
  eng::Input* in = input_;
  if (!in) {
    Services* s = services_if_any();
    in = s ? s->platform().input : nullptr;
  }
  if (!in) return {};
  // Normalised: any tilt of the stick, and a diagonal, walks at full speed.
  return in->get_vector("move_left", "move_right", "move_up", "move_down", kStickDeadzone).normalized();
}

void Player::physics_process(double delta) {
  // The wanted direction.
  direction = get_movement();
  // Nothing more before start-up or after the teardown.
  if (entity_id == eng::kNoEntity) return;
  C_RoleAttr* attr = c_role_attr();
  if (!attr) return;

  // The immunity window after a hit; a hurtbox switched off for any reason comes back
  // after the same half second.
  if (hurtbox_) {
    if (is_hurt) {
      hurtbox_->set_disabled(true);
      is_hurt = false;
    }
    if (hurtbox_->disabled()) {
      hurt_delta_ns += eng::to_nanos(delta);
      if (hurt_delta_ns > kImmunity) {
        hurtbox_->set_disabled(false);
        hurt_delta_ns = 0;
      }
    }
  }

  // Speed: a speed attribute of -100 stands still, below it the hero creeps at 1 px/s.
  double real_speed = kBaseSpeed * (attr->get_attr(Attr::speed) + 100.0) / 100.0;
  if (real_speed < 0) real_speed = 1.0;
  eng::Vec2 velocity = direction * real_speed;

  // The stand and move clocks.
  if (C_RoundData* rd = combat::find<C_RoundData>(entity_id)) {
    if (!velocity.is_zero_approx()) {
      rd->stand_time = 0.0;
      rd->move_time += delta;
    } else {
      rd->move_time = 0.0;
      rd->stand_time += delta;
    }
  }

  // A pending push, spent within this frame.
  if (delta > 0) velocity += acceleration / delta;
  acceleration = {};

  // Slide along the room.
  set_velocity(velocity);
  move_and_slide(delta);

  // The state from what the slide left.
  state = this->velocity().is_zero_approx() ? RoleState::Idle : RoleState::Walk;

  // Facing: kept while the horizontal input is zero.
  const int facing = direction.x < 0 ? 1 : (direction.x > 0 ? -1 : last_direction);
  last_direction = facing;
  if (facing != blend_direction) {
    blend_direction = facing;
    set_skeleton_scale(facing);
  }

  update_gun_position();
  if (state != last_state) {
    last_state = state;
    state_change();
  }
}

void Player::set_skeleton_scale(int facing) {
  skeleton_scale_ = facing;
  if (skeleton_) skeleton_->set_scale({static_cast<double>(facing), std::abs(skeleton_->scale().y)});
  if (Services* s = services_if_any()) s->skin_service().update_slot(facing);
}

void Player::update_gun_position() {
  const eng::Vec2 mirror{static_cast<double>(skeleton_scale_), 1.0};
  if (gun_mark_l_ && hand_l_) gun_mark_l_->set_global_position(hand_l_.global_position() + L_OFFSET * mirror);
  if (gun_mark_r_ && hand_r_) gun_mark_r_->set_global_position(hand_r_.global_position() + R_OFFSET * mirror);
  set_scale({role_scale, role_scale});
}

void Player::state_change() {
  if (!animation_tree_) return;
  if (state == RoleState::Idle) {
    animation_tree_->set_blend_position("idle", static_cast<double>(blend_direction));
    animation_tree_->travel("idle");
  } else if (state == RoleState::Walk) {
    animation_tree_->set_blend_position("walk", static_cast<double>(blend_direction));
    animation_tree_->travel("walk");
  }
}

void Player::fire_show() {
  if (!animation_tree_) return;
  animation_tree_->travel("attack");
  animation_tree_->travel(state_animation(state));
}

void Player::show_hurt() {
  if (skeleton_) {
    skeleton_->set_animation(1, "hurt", true);
    skeleton_->set_empty_animation(1, 0.0);
  }
  if (animation_tree_) animation_tree_->travel("idle");
}

// --- weapons

bool Player::wear_weapon(const std::string& weapon_id, eng::EntityId owner, const std::string& hand) {
  Services* s = services_if_any();
  if (!s) return false;
  std::shared_ptr<const WeaponCfg> row = s->setting().weapons.share(weapon_id);
  if (!row) {
    eng::log_error(eng::cat("no weapon row '", weapon_id, "'"));
    return false;
  }
  std::unique_ptr<WeaponBase> weapon = instance_weapon(row->path);
  if (!weapon) {
    report_weapon_fault(weapon_id + "|" + row->path,
                        eng::cat("weapon ", eng::printable(weapon_id), ": no weapon scene at '",
                                 eng::printable(row->path), "', the hand stays empty"));
    return false;
  }
  // The weapon's entity, before its node enters the tree.
  const eng::EntityId wid = weapon->setup(row, owner);
  // The equipment's record of the hands.
  player_items().wear_weapon_suit(entity_id, hand, weapon_id, wid);
  // On the hand's gun mark (it enters the tree and aims from there).
  eng::Node2D* mark = gun_mark(hand);
  if (mark) {
    mark->add_child(std::move(weapon));
  } else {
    eng::log_error("the hero's scene has no gun mark for hand " + hand);
  }
  // The row's offset places the weapon against the hand; (0, 0) keeps the hand's offset.
  const eng::Vec2 offset = row->offset;
  if (offset != eng::Vec2{}) {
    if (hand == "l") {
      L_OFFSET = offset * eng::Vec2{-1, 1};
    } else {
      R_OFFSET = offset;
    }
    update_gun_position();
  }
  weapon_entities_.push_back(wid);
  hands_[hand] = {weapon_id, wid};
  return true;
}

void Player::drop_weapon(const std::string& slot) {
  player_items().drop_weapon_suit(entity_id, slot);
  const eng::EntityId wid = hand_weapon_entity(slot);
  eng::Node2D* mark = gun_mark(slot);
  if (mark && mark->child_count() > 0) {
    std::unique_ptr<eng::Node> taken = mark->remove_child(mark->child(0));
    if (auto* w = dynamic_cast<WeaponBase*>(taken.get())) w->weapon_free();
    // Freed when the frame ends: the drop may come from inside the weapon's own step.
    auto held = std::make_shared<std::unique_ptr<eng::Node>>(std::move(taken));
    call_deferred([held] { held->reset(); });
  }
  std::erase(weapon_entities_, wid);
  hands_.erase(slot);
}

std::vector<eng::Node*> Player::get_weapon_target() const {
  if (weapon_entities_.empty()) return {};
  C_WeaponFire* f = combat::find<C_WeaponFire>(weapon_entities_.front());
  return f ? f->live_targets() : std::vector<eng::Node*>{};
}

// --- hits and pushes

void Player::set_knockback(eng::Vec2 dir, double intensity) {
  acceleration = dir.is_zero_approx() ? eng::Vec2{} : dir * (intensity + speed);
}

void Player::take_damage(const DamageEvent& event, bool) {
  // The damage has been applied by the caller; the battle scene judges death.
  took_damage.emit(event);
  if (Services* s = services_if_any()) s->music_res().ui_sound_play("battle_hurt");
  if (C_RoundData* rd = combat::find<C_RoundData>(entity_id)) rd->round_type_add("hurt_c", 1);
  is_hurt = true;
}

void Player::set_active(bool active) {
  if (hurtbox_) hurtbox_->set_disabled(!active);
  if (body_shape_) {
    eng::NodeRef<eng::CollisionShape2D> shape(body_shape_);
    call_deferred([shape, active] {
      if (auto* sh = shape.get()) sh->set_disabled(!active);
    });
  }
  if (!is_destroyed) set_physics_process(active);
}

// --- looks

void Player::active_skin(const std::vector<std::string>& suits) {
  if (Services* s = services_if_any()) s->skin_service().apply_skin(skeleton_, suits);
}

void Player::add_gold_effect(double value) {
  if (!gold_display_) return;
  auto effect = std::make_unique<GoldEffect>();
  effect->set_rotation(eng::global_rng().randf_range(0.0, 5.0));
  GoldEffect* e = gold_display_->add_child(std::move(effect));
  gold_display_->add_gold(static_cast<int>(value));
  start(gold_effect_task(eng::NodeRef<eng::Node>(e)));
}

eng::Task<> Player::gold_effect_task(eng::NodeRef<eng::Node> effect) {
  auto* e = dynamic_cast<GoldEffect*>(effect.get());
  if (!e) co_return;
  co_await eng::wait_for(e->animation_finished);
  if (eng::Node* again = effect.get()) again->queue_free();
}

void Player::set_collect_size(eng::Vec2 v) {
  if (collector_shape_) collector_shape_->set_scale(v);
}

// --- run data passthroughs

void Player::add_gold(double value) {
  if (C_RoundData* rd = combat::find<C_RoundData>(entity_id)) rd->add_money(value);
}

void Player::add_exp(double value) {
  if (C_RoundData* rd = combat::find<C_RoundData>(entity_id)) rd->add_exp(value);
}

// --- teardown

void Player::_destroy() {
  Services* s = services_if_any();
  // Both hands are sold: the sell price is booked as income and counted.
  for (const char* hand : {"l", "r"}) {
    const std::string id = hand_weapon(hand);
    if (id.empty()) continue;
    if (s) {
      const WeaponCfg* row = s->setting().weapons.find(id);
      if (C_RoundData* rd = combat::find<C_RoundData>(entity_id)) {
        if (row) rd->add_money(std::floor(row->sell_price));
        rd->round_type_add("sell_w_c", 1);
      }
    }
    drop_weapon(hand);
  }
  player_items().disconnect_signal(entity_id);
  const eng::EntityId id = entity_id;
  entity_id = eng::kNoEntity;
  if (eng::EntityRegistry* r = combat::registry()) r->remove(id);
}

}  // namespace kel
