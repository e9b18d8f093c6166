#include "game/battle/playgrounds/arena.h"
#include "game/battle/playgrounds/enemy_playground.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/camera/camera_host.h"
#include "engine/camera/virtual_camera_2d.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/core/scene_registry.h"
#include "engine/core/scene_tree.h"
#include "engine/ecs/entity_registry.h"
#include "engine/physics/collision_object_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "engine/ui/control.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/collision_layers.h"
#include "game/combat/combat_context.h"
#include "game/combat/hurtbox.h"
#include "game/core/constant.h"
#include "game/core/event_bus.h"
#include "game/core/gd.h"
#include "game/core/music_res.h"
#include "game/core/services.h"
#include "game/player/player.h"
#include "game/player/player_scene.h"
#include "game/services/data_service.h"
#include "game/ui/touch_stick.h"
#include "game/view/placeholders.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

constexpr eng::Vec2 kRoomSize{2400, 2400};
constexpr double kTargetRadius = 42.0;
constexpr double kEliteRadius = 58.0;
// What a kill gives, as the battle scene would.
constexpr double kKillExp = 4.0;
constexpr double kKillGold = 1.0;

eng::Vec2 room_centre() { return kRoomSize / 2.0; }

}  // namespace

// --- ArenaRoom

ArenaRoom::ArenaRoom(eng::Vec2 size) : RoomBase("ArenaRoom") {
  viewport = size;
  make_child<RoomFloor>(size);
  // Walls just inside the edges keep the hero in; shots meet the bullet bounds first.
  auto* walls = make_child<eng::StaticBody2D>("Walls");
  walls->set_collision_layer(CollisionLayer::WALL);
  walls->set_collision_mask(0);
  const double w = kWall;
  const struct {
    eng::Vec2 centre;
    eng::Vec2 extent;
  } sides[] = {{{size.x / 2, w / 2}, {size.x, w}},
               {{size.x / 2, size.y - w / 2}, {size.x, w}},
               {{w / 2, size.y / 2}, {w, size.y}},
               {{size.x - w / 2, size.y / 2}, {w, size.y}}};
  for (const auto& s : sides) {
    auto* shape = walls->make_child<eng::CollisionShape2D>("Wall", eng::RectangleShape2D{s.extent});
    shape->set_position(s.centre);
  }
}

// --- TrainingTarget

TrainingTarget::TrainingTarget(Stats stats) : FighterBase("Target"), stats_(std::move(stats)) {
  add_to_group("ENEMY");
  set_collision_layer(CollisionLayer::ENEMY_BODY);
  set_collision_mask(0);
  const bool elite = stats_.role == "elite";
  const double r = elite ? kEliteRadius : kTargetRadius;
  make_child<eng::CollisionShape2D>("CollisionShape2D", eng::CircleShape2D{r});
  shape_ = make_child<FighterShape>();
  shape_->radius = r;
  shape_->square = elite;
  shape_->color = elite ? eng::Color::hex(0xe0a030) : eng::Color::hex(0xd9534f);
  auto* tag = make_child<FighterTag>(stats_.tag);
  tag->set_position({0, -r - 22});
  tag->fighter = eng::NodeRef<eng::Node>(this);
  auto hurt = std::make_unique<Hurtbox>("Hurtbox", false);
  hurt->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{r});
  add_child(std::move(hurt));
  make_child<eng::Node2D>("AimMarker");
}

C_Buff* TrainingTarget::c_buff() const { return combat::find<C_Buff>(entity_id); }

void TrainingTarget::_ready() {
  eng::EntityRegistry* reg = combat::registry();
  if (!reg) return;
  PlayerAttr attr;
  attr.set(Attr::max_hp, stats_.max_hp);
  attr.set(Attr::hp, stats_.max_hp);
  attr.set(Attr::def, stats_.def);
  attr.set(Attr::dodge, stats_.dodge);
  auto role = std::make_unique<C_RoleAttr>(attr);
  role->role_type = stats_.role;
  entity_id = reg->create(std::move(role), std::make_unique<C_Buff>());
  reg->bind_node(entity_id, this);
  // Searches may run before the first physics frame places the aim point.
  aim_position = global_position();
}

void TrainingTarget::take_damage(const DamageEvent& event, bool) {
  ++hits_;
  if (event.damage_value() > 0 && shape_) shape_->flash();
  took_damage.emit(event);
  C_RoleAttr* a = c_role_attr();
  if (a && a->hp() <= 0) _destroy();
}

void TrainingTarget::effect_hit_effect(const std::string&, eng::Vec2, double) {
  if (shape_) shape_->flash(0.08);
}

void TrainingTarget::destroy() { queue_free(); }

// --- Arena

PlaygroundStage build_playground_stage(eng::Node2D& scene, eng::Vec2 size, const std::string& hint_text) {
  PlaygroundStage st;
  // The start record the hero reads when it enters the tree (a fresh run, no check point).
  if (Services* s = services_if_any()) {
    Json& start = s->challenge().initial_status();
    start["diff"] = 1;
    start["weapon"] = Arena::kFirstGun;
    start["character"] = Arena::kHero;
    start["treasures"] = Json::object();
    start["chapter"] = 1;
    start["innerworld"] = false;
  }
  st.room = scene.make_child<ArenaRoom>(size);

  // The hero is a child of the scene itself, built now so that it enters the tree (and
  // waits for the scene to be ready before it wears its start weapon) with the scene.
  std::unique_ptr<Player> hero = build_player("player_01", Arena::kHero);
  hero->set_position(size / 2.0);
  st.player = scene.add_child(std::move(hero));

  auto* host = scene.make_child<eng::CameraHost>();
  host->set_limits({{0, 0}, size});
  st.camera = scene.make_child<eng::VirtualCamera2D>("PlayerCamera");
  st.camera->set_priority(Constant::CAMERA::PLAYER);
  st.camera->set_follow_target(st.player);
  st.camera->set_follow_offset({0, -60});
  st.camera->set_follow_smoothing(true, 6.0);
  st.camera->set_limits({{0, 0}, size});
  st.camera->set_position(size / 2.0);

  auto* ui = scene.make_child<eng::CanvasLayer>("UI");
  ui->set_layer(10);
  ui->make_child<TouchStick>();
  st.hud = ui->make_child<eng::Label>("Hud", "");
  st.hud->font_size = 40;
  st.hud->font_color = eng::Color::hex(0xf2c94c);
  st.hud->set_rect({{30, 40}, {1020, 60}});
  auto* hint = ui->make_child<eng::Label>("Hint", hint_text);
  hint->font_size = 30;
  hint->font_color = eng::Color{1, 1, 1, 0.7f};
  hint->set_rect({{30, 1850}, {1020, 50}});
  return st;
}

bool start_playground_stage(eng::Node2D& scene, const PlaygroundStage& st) {
  Services* s = services_if_any();
  if (!s) return false;
  ChallengeService& c = s->challenge();
  c.setup(&scene);
  c.set_battle_status(true);
  c.activate(st.room);
  // The run data takes the hero before it wears its start weapon (that waits for the
  // scene's ready signal); the second gun follows it into the other hand.
  s->data_service().setup(st.player);
  c.set_player_id(st.player->entity_id);
  scene.ready.connect(
      &scene,
      [] {
        if (Services* sv = services_if_any()) sv->data_service().wear_item(Arena::kSecondGun);
      },
      eng::CONNECT_ONE_SHOT);
  s->music_res().music_play("bgm_battle");
  if (Gd* g = gd_if_any()) {
    if (LoadingOverlay* l = g->loading_overlay(); l && l->shown()) l->fade_out();
  }
  if (eng::CameraHost* host = scene.find_child_of_type<eng::CameraHost>(false)) host->update(0.0);
  st.camera->snap_to_target();
  return true;
}

Arena::Arena() : eng::Node2D("Arena") {
  stage_ = build_playground_stage(*this, kRoomSize, "训练场  WASD / 方向键 / 摇杆 / 拖动 移动");
  room_ = stage_.room;
  player_ = stage_.player;
  camera_ = stage_.camera;
  hud_ = stage_.hud;

  // Training targets around the centre: two elites and a ring of ordinary ones.
  const eng::Vec2 c = room_centre();
  int n = 0;
  for (int i = 0; i < 8; ++i) {
    const double a = eng::kTau * i / 8.0 + 0.3;
    const double r = i % 2 == 0 ? 420.0 : 650.0;
    TrainingTarget::Stats stats{eng::cat("T", ++n), "normal", 60, 0, 5};
    spawn_target(stats, c + eng::Vec2::from_angle(a) * r);
  }
  spawn_target({eng::cat("E", 1), "elite", 180, 5, 0}, c + eng::Vec2{-850, -520});
  spawn_target({eng::cat("E", 2), "elite", 180, 5, 0}, c + eng::Vec2{820, 640});
}

Arena::~Arena() = default;

TrainingTarget* Arena::spawn_target(const TrainingTarget::Stats& stats, eng::Vec2 at) {
  auto t = std::make_unique<TrainingTarget>(stats);
  t->set_position(at);
  TrainingTarget* raw = add_child(std::move(t));
  raw->died.connect(this, [this](eng::Node* node) { on_target_died(node); });
  std::erase_if(targets_, [](const eng::NodeRef<TrainingTarget>& r) { return !r.valid(); });
  targets_.emplace_back(raw);
  return raw;
}

void Arena::_ready() {
  if (!start_playground_stage(*this, stage_)) return;
  if (C_RoleAttr* a = player_->c_role_attr()) a->attr.add(Attr::bounce_count, kTrainingBounces);
}

void Arena::_process(double) {
  Services* s = services_if_any();
  if (!s || !hud_) return;
  DataService& d = s->data_service();
  hud_->set_text(eng::cat("金币 ", number_text(d.gold()), "   等级 ", d.level, "   经验 ", number_text(d.exp_range[2]),
                          "   击杀 ", kills_));
}

void Arena::on_target_died(eng::Node* node) {
  auto* t = dynamic_cast<TrainingTarget*>(node);
  if (!t) return;
  ++kills_;
  Services* s = services_if_any();
  if (s) {
    s->data_service().add_exp(kKillExp);
    s->data_service().drop_gold_show(kKillGold, t->global_position());
  }
  // It comes back somewhere else in the room's middle part.
  eng::Rng& rng = eng::global_rng();
  const eng::Vec2 at =
      room_centre() + eng::Vec2::from_angle(rng.randf_range(0.0, eng::kTau)) * rng.randf_range(300.0, 800.0);
  start(respawn(t->stats(), at));
}

eng::Task<> Arena::respawn(TrainingTarget::Stats stats, eng::Vec2 at) {
  co_await eng::tree_sleep(*tree(), kRespawn, false);
  spawn_target(stats, at);
}

void register_playground_scenes(eng::SceneRegistry& reg) {
  reg.add(Arena::kPath, [] { return std::make_unique<Arena>(); });
  register_enemy_playground(reg);
}

}  // namespace kel
