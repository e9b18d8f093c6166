/*
 * A table of buttons drives this playground: the constructor turns its rows into buttons, and a
 * press calls the row's member handler. Most handlers end in place_hazard or place_follower, which
 * build a node from its scene path, set it up and hand it to a combat effect layer that then owns
 * it. _ready runs the base start first and then adds the standing test monster. When something
 * cannot be built, the helpers return null and the room is left as it was.
 */
#include "game/battle/playgrounds/skill_playground.h"

#include "engine/core/log.h"
#include "engine/core/scene_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/ui_layer.h"
#include "game/battle/playgrounds/arena.h"
#include "game/combat/combat_context.h"
#include "game/core/event_bus.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_scene.h"
#include "game/enemies/hazards/map_hazard.h"
#include "game/handlers/ring.h"
#include "game/player/followers/follower_base.h"
#include "game/player/player.h"
#include "game/tables/row_access.h"

namespace kel {

namespace {

using Handler = void (SkillPlayground::*)();

// Ties a node name, which button() searches for, to the label on screen and to the member function
// a press calls.
struct ButtonRow {
  const char* name;
  const char* label;
  Handler handler;
};

// The row order is the order in the grid. The fourteen rows fill four lines of four columns, the
// last line with two buttons.
const ButtonRow kButtons[] = {
    {"Button", "危险物 1", &SkillPlayground::_on_button_pressed},
    {"Button2", "危险物 2", &SkillPlayground::_on_button_2_pressed},
    {"Button3", "危险物 3", &SkillPlayground::_on_button_3_pressed},
    {"Button4", "远程宝宝", &SkillPlayground::_on_button_4_pressed},
    {"UiButton", "毒宝宝", &SkillPlayground::_on_ui_button_pressed},
    {"Button5", "激光宝宝", &SkillPlayground::_on_button_5_pressed},
    {"Button6", "护士宝宝", &SkillPlayground::_on_button_6_pressed},
    {"Button7", "近战宝宝", &SkillPlayground::_on_button_7_pressed},
    {"Button8", "坚果宝宝", &SkillPlayground::_on_button_8_pressed},
    {"Button9", "减速宝宝", &SkillPlayground::_on_button_9_pressed},
    {"Button10", "油池", &SkillPlayground::_on_button_10_pressed},
    {"Button11", "核管道", &SkillPlayground::_on_button_11_pressed},
    {"Button12", "管道盖", &SkillPlayground::_on_button_12_pressed},
    {"Button13", "增益提示", &SkillPlayground::_on_button_13_pressed},
};

// The test monster: it takes hits where it stands.
EnemySpawnArgs test_enemy_args() {
  EnemySpawnArgs a;
  a.id = 1101;
  a.name = "1101";
  a.hp = 3000;
  a.speed = 300;
  a.attack = 20;
  a.max_speed = 200;
  a.gold_drop = 1;
  a.exp_drop = 2;
  a.behavior = "default";
  a.def = 0;
  return a;
}

}  // namespace

SkillPlayground::SkillPlayground() : RoomPlayground("SkillPlayground", 1, "RoomStyle1", "技能试验场  点按钮放宝宝和危险物") {
  write_playground_status(kHero, kWeapon);
  panel_ = make_child<eng::UiLayer>("Panel");
  panel_->set_layer(20);
  auto* grid = panel_->make_child<eng::GridContainer>("Grid");
  grid->columns = 4;
  grid->set_rect({{20, 1480}, {1040, 380}});
  for (const ButtonRow& row : kButtons) {
    auto* b = grid->make_child<eng::Button>(row.name, row.label);
    // Four buttons of 250 px take 1000 of the grid's 1040 px, and four lines of 86 px take 344 of
    // its 380, which leaves 40 and 36 px for the gaps. A fifth line would not fit.
    b->set_custom_minimum_size({250, 86});
    // A copy of the member pointer goes into the closure, which calls it on this playground.
    const Handler h = row.handler;
    b->pressed.connect(this, [this, h] { (this->*h)(); });
    buttons_.push_back(b);
  }
}

// Searches by node name and returns null when no button has it, so a caller must check the result.
eng::BaseButton* SkillPlayground::button(const std::string& name) const {
  for (eng::BaseButton* b : buttons_) {
    if (b->name() == name) return b;
  }
  return nullptr;
}

void SkillPlayground::_ready() {
  RoomPlayground::_ready();
  std::unique_ptr<eng::Node> node = eng::scenes().instantiate(enemy_scene_path(1101));
  // The cast also covers a null node. On failure the unique_ptr still owns the node and frees it,
  // and test_enemy() stays null.
  auto* e = dynamic_cast<Enemy*>(node.get());
  if (!e) {
    eng::log_error("playgrounds/skill_playground: monster 1101 has no scene; no test monster");
    return;
  }
  // Ownership passes from the Node pointer to the Enemy pointer only after the cast has succeeded;
  // releasing earlier would leak a node of another type.
  node.release();
  std::unique_ptr<Enemy> owned(e);
  owned->setup(test_enemy_args());
  // The target, the position and the movement lock are set before add_child, so the monster enters
  // the tree complete.
  owned->player = eng::NodeRef<FighterBase>(player());
  owned->set_position(kEnemyAt);
  owned->_move_locked = true;
  enemy_ = add_child(std::move(owned));
}

// Turns a table row into its scene path and leaves the rest to place_hazard. Missing services are
// reported like a missing row.
eng::Node* SkillPlayground::place_hazard_row(std::int64_t row, eng::Vec2 at, bool under) {
  Services* s = services_if_any();
  const Row* r = s ? s->setting().weapon_detail.row(row) : nullptr;
  if (!r) {
    eng::log_error(eng::cat("playgrounds/skill_playground: the map-hazard table has no row ", row));
    return nullptr;
  }
  return place_hazard(text_of(*r, "path"), at, under);
}

eng::Node* SkillPlayground::place_hazard(const std::string& path, eng::Vec2 at, bool under) {
  // An unknown path gives a null node, and the cast of null is null, so the one test below covers
  // an unknown path, a scene that is no MapHazard and a missing layer.
  std::unique_ptr<eng::Node> node = eng::scenes().has(path) ? eng::scenes().instantiate(path) : nullptr;
  auto* h = dynamic_cast<MapHazard*>(node.get());
  eng::Node* layer = under ? combat::under_effect_layer() : combat::effect_layer();
  if (!h || !layer) {
    eng::log_error("playgrounds/skill_playground: no map hazard at " + path);
    return nullptr;
  }
  node.release();
  std::unique_ptr<MapHazard> hazard(h);
  // The damage and position are set before the hazard joins the layer.
  hazard->setup(kDamage, at);
  return layer->add_child(std::move(hazard));
}

// Fails without a log line, unlike the hazards. If there is no layer, the follower already made is
// freed on return.
eng::Node* SkillPlayground::place_follower(const std::string& path, int distance) {
  std::unique_ptr<FollowerBase> f = instance_follower(path);
  eng::Node* layer = combat::effect_layer();
  if (!f || !layer) return nullptr;
  f->setup(player(), distance);
  return layer->add_child(std::move(f));
}

void SkillPlayground::_on_button_pressed() { place_hazard_row(1, {600, 600}, false); }
void SkillPlayground::_on_button_2_pressed() { place_hazard_row(2, {600, 600}, false); }
void SkillPlayground::_on_button_3_pressed() { place_hazard_row(3, {1600, 600}, true); }
void SkillPlayground::_on_button_4_pressed() { place_follower("follower/ranged_baby/ranged_baby_follower", 100); }
void SkillPlayground::_on_ui_button_pressed() { place_follower("follower/poison_baby/poison_baby_follower", 150); }
void SkillPlayground::_on_button_5_pressed() { place_follower("follower/laser_baby/laser_baby_follower", 200); }
void SkillPlayground::_on_button_6_pressed() { place_follower("follower/nurse_baby/nurse_baby_follower", 250); }
void SkillPlayground::_on_button_7_pressed() { place_follower("follower/melee_baby/melee_baby_follower", 300); }

// Adds a nut and then turns the whole ring anew, because the angles depend on how many orbiters
// there are: the second press makes n 2, and both nuts get a new rotation, for i = 0 and i = 1.
void SkillPlayground::_on_button_8_pressed() {
  eng::Node* nut = place_follower("follower/nut_baby/nut_baby_follower", 10);
  Player* hero = player();
  if (!nut || !hero) return;
  // References to nodes that are gone are dropped before counting; left in, they would raise n and
  // leave gaps in the ring.
  std::erase_if(hero->circle_baby_list, [](const eng::NodeRef<eng::Node>& r) { return !r.valid(); });
  hero->circle_baby_list.emplace_back(nut);
  const int n = static_cast<int>(hero->circle_baby_list.size());
  for (int i = 0; i < n; ++i) {
    if (auto* orbiter = dynamic_cast<eng::Node2D*>(hero->circle_baby_list[static_cast<size_t>(i)].get())) {
      orbiter->set_rotation(eng::deg_to_rad(ring_degrees(i, n)));
    }
  }
}

void SkillPlayground::_on_button_9_pressed() { place_follower("follower/slow_baby/slow_baby_follower", 350); }
// This pool and the two pipe parts below name their scene path directly and need no row of the
// hazard table.
void SkillPlayground::_on_button_10_pressed() {
  place_hazard("projectiles/map_atk/oil_fire_pool/oil_fire_pool", {700, 600}, true);
}
void SkillPlayground::_on_button_11_pressed() {
  place_hazard("projectiles/map_atk/nuclear_pipe/nuclear_pipe", {1200, 1500}, false);
}
void SkillPlayground::_on_button_12_pressed() {
  place_hazard("projectiles/map_atk/nuclear_pipe/pipe_cover", {1900, 1000}, true);
}
void SkillPlayground::_on_button_13_pressed() {
  if (Services* s = services_if_any()) s->event_bus().emit_took_buff("|持续回合：2");
}

}  // namespace kel
