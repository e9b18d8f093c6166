// The player module: the hero in the arena (this file), its scene (player_scene.h) and the
// hook through which the item records plug into the hero's entity (player_items.h).
//
// `Player` is a kinematic body that walks on the four move actions, faces left or right by
// mirroring its skeletal sprite, carries up to two weapons on its hand bones, takes hits
// through its hurtbox with half a second of immunity after each, and draws pickups to
// itself. When it enters the tree it builds the hero's entity (attributes, run counters,
// buffs, the item records, the node); everything else reaches the hero through that id.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/skeleton_sprite.h"
#include "engine/core/clock.h"
#include "engine/core/task.h"
#include "game/combat/buff/buff_sys.h"
#include "game/combat/fighter_base.h"
#include "game/view/damage_text.h"
#include "game/weapons/weapon_base.h"

namespace eng {
class Area2D;
class AnimationPlayer;
class AnimationStateMachine;
class CollisionShape2D;
class Input;
}  // namespace eng

namespace kel {

class Hurtbox;
class GoldDisplay;

// What a pickup offers the hero's collector.
class Attractable {
 public:
  virtual ~Attractable() = default;
  virtual void set_attractor(eng::EntityId entity_id) = 0;
};

class Player : public FighterBase, public BuffTickSource, public WeaponHolder, public TextTarget {
 public:
  static constexpr double kBaseSpeed = 500.0;  // px/s at a speed attribute of 0
  static constexpr eng::Nanos kImmunity = 500'000'000;
  static constexpr double kStartGold = 30.0;
  // Stick tilts up to this are read as no input; anything past it walks at full speed.
  static constexpr double kStickDeadzone = 0.2;
  // Base values of the hero's record before the hero row's attributes are added.
  static constexpr double kBaseMaxHp = 10.0;
  static constexpr double kBaseLvAttrPoolRarity = 5.0;
  // The shop charges this percent of an offer's price; discount trinkets take from it.
  static constexpr double kBaseShopPriceRate = 100.0;
  static constexpr double kBaseRoomSizeRate = 1.0;

  Player();
  ~Player() override;

  // --- members of the hero
  std::optional<RoleState> last_state;  // none handed to the animation tree yet
  int blend_direction = 1;              // 1 faces left (the art's own facing), -1 right
  int last_direction = 1;
  bool controlable = true;
  bool guide_move = false;
  double role_scale = 1.0;
  eng::Vec2 L_OFFSET{-10, 0};
  eng::Vec2 R_OFFSET{10, 0};
  eng::Vec2 acceleration;
  bool is_hurt = false;
  eng::Nanos hurt_delta_ns = 0;
  bool is_carry = false;
  std::vector<eng::NodeRef<eng::Node>> circle_baby_list;
  std::map<std::string, eng::NodeRef<eng::Node2D>> attachments;

  double hurt_delta() const { return eng::to_seconds(hurt_delta_ns); }
  int skeleton_scale() const { return skeleton_scale_; }
  void set_skeleton_scale(int facing);

  eng::SkeletonSprite* skeleton_sprite() const { return skeleton_; }
  Hurtbox* hurtbox() const { return hurtbox_; }
  eng::CollisionShape2D* collector_shape() const { return collector_shape_; }
  eng::Node2D* tips_position() const { return tips_position_; }
  // Where floating texts over the hero start, and the node that those shown on it follow.
  eng::Vec2 tips_pos() const override;
  eng::Node2D* tips_anchor() const override { return tips_position_; }
  eng::Node2D* gun_mark(const std::string& hand) const;
  // The weapon row id held in a hand ("" when empty).
  std::string hand_weapon(const std::string& hand) const;
  eng::EntityId hand_weapon_entity(const std::string& hand) const;
  bool hand_free(const std::string& hand) const { return hand_weapon(hand).empty(); }

  // --- operations
  // Mounts a weapon of the weapon table in hand "l" or "r"; false when the row or its
  // scene is missing (nothing changes then).
  bool wear_weapon(const std::string& weapon_id, eng::EntityId owner, const std::string& hand);
  void drop_weapon(const std::string& slot);
  eng::Vec2 get_movement() const override;
  void toggle_control(bool state) { controlable = state; }
  void set_active(bool active);
  void set_knockback(eng::Vec2 dir, double intensity) override;
  void take_damage(const DamageEvent& event, bool reset_hurtbox = true) override;
  void show_hurt();
  void fire_show() override;
  void state_change();
  void update_gun_position();
  void active_skin(const std::vector<std::string>& suits);
  void add_gold_effect(double value = 1.0);
  void set_collect_size(eng::Vec2 v);
  std::vector<eng::Node*> get_weapon_target() const override;
  void carry() { is_carry = true; }
  void drop_carry() { is_carry = false; }
  // The hero shows no hit flash.
  void effect_hit_effect(const std::string& damage_type, eng::Vec2 pos, double rot) override {}
  void _destroy() override;
  void add_gold(double value);
  void add_exp(double value);

  // Where movement input comes from: the runtime's input unless a test hands in its own.
  void set_input(eng::Input* input) { input_ = input; }

  // --- buff tick source
  // Entity ids of the mounted weapons in mounting order; the first is the main weapon.
  std::vector<eng::EntityId> weapon_entity_array() const override { return weapon_entities_; }
  int circle_baby_count() const override;
  // Read from the hero's equipment record (its hands and five slots) and treasure record.
  int equip_rarity_count(int rarity) const override;
  int treasure_rarity_count(int rarity) const override;
  int diff_suit_count() const override;

  // --- the scene's parts (set by the scene builder)
  struct Parts {
    eng::SkeletonSprite* skeleton = nullptr;
    Hurtbox* hurtbox = nullptr;
    eng::Node2D* skin_attachments = nullptr;
    eng::Node2D* behinds = nullptr;
    eng::Node2D* gun_mark_l = nullptr;
    eng::Node2D* gun_mark_r = nullptr;
    eng::AnimationPlayer* animation_player = nullptr;
    eng::AnimationStateMachine* animation_tree = nullptr;
    GoldDisplay* gold_display = nullptr;
    eng::Area2D* collect_detector = nullptr;
    eng::CollisionShape2D* collector_shape = nullptr;
    eng::Node2D* tips_position = nullptr;
    eng::CollisionShape2D* body_shape = nullptr;
  };
  void set_parts(const Parts& p);

  void physics_process(double delta) override;
  void _ready() override;

 private:
  eng::Task<> wear_start_items(std::string weapon, std::vector<std::pair<std::string, int>> treasures);
  void wear_treasures(const std::vector<std::pair<std::string, int>>& treasures);
  eng::Task<> gold_effect_task(eng::NodeRef<eng::Node> effect);
  void build_entity();

  eng::SkeletonSprite* skeleton_ = nullptr;
  Hurtbox* hurtbox_ = nullptr;
  eng::Node2D* skin_attachments_ = nullptr;
  eng::Node2D* behinds_ = nullptr;
  eng::Node2D* gun_mark_l_ = nullptr;
  eng::Node2D* gun_mark_r_ = nullptr;
  eng::AnimationPlayer* animation_player_ = nullptr;
  eng::AnimationStateMachine* animation_tree_ = nullptr;
  GoldDisplay* gold_display_ = nullptr;
  eng::Area2D* collect_detector_ = nullptr;
  eng::CollisionShape2D* collector_shape_ = nullptr;
  eng::Node2D* tips_position_ = nullptr;
  eng::CollisionShape2D* body_shape_ = nullptr;
  eng::BoneHandle hand_l_;
  eng::BoneHandle hand_r_;
  struct Hand {
    std::string weapon_id;
    eng::EntityId entity = eng::kNoEntity;
  };
  std::map<std::string, Hand> hands_;
  std::vector<eng::EntityId> weapon_entities_;
  eng::Input* input_ = nullptr;
  int skeleton_scale_ = 1;
};

}  // namespace kel
