/*
 * Builds a practice fight and holds the helpers that set up a playground's cameras, HUD and run.
 * The Arena constructor checks the setup, writes the start record and only then builds the hero,
 * who reads that record. _ready() ties the scene to the services, starts the run and snaps the
 * cameras. From then on signals drive it: a hit shows a number, a death pays the hero and starts a
 * delayed respawn, and an opened box starts a delayed replacement. The free functions get the
 * scene, room or hero as arguments and keep no state of their own.
 */
#include "game/battle/playgrounds/arena.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "engine/camera/camera_host.h"
#include "engine/camera/virtual_camera_2d.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/core/scene_registry.h"
#include "engine/core/scene_tree.h"
#include "engine/io/os.h"
#include "engine/nav/navigation_world.h"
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
#include "game/core/effect_service.h"
#include "game/core/event_bus.h"
#include "game/core/gd.h"
#include "game/core/music_res.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/core/shaky_camera_2d.h"
#include "game/player/player.h"
#include "game/player/player_scene.h"
#include "game/services/data_service.h"
#include "game/ui/level_time_label.h"
#include "game/view/box.h"
#include "game/view/damage_text.h"
#include "game/view/gate.h"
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
  objects_ = make_child<eng::Node2D>("Objects");
  // Walls just inside the edges keep the hero in; shots meet the bullet bounds first.
  auto* walls = make_child<eng::StaticBody2D>("Walls");
  walls->set_collision_layer(CollisionLayer::WALL);
  // The mask is empty: the walls are there for others to run into and look for nothing themselves.
  walls->set_collision_mask(0);
  const double w = kWall;
  // Each side is a centre and a full size. In a 2400 room the left wall is centred at x = 45 and
  // is 90 wide, so the hero can walk between 90 and 2310.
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
  // Only nodes are built here. Hit points and the other attributes belong to the entity, which
  // _ready() creates.
  add_to_group("ENEMY");
  set_collision_layer(CollisionLayer::ENEMY_BODY);
  set_collision_mask(0);
  // Only the exact role "elite" gives the larger square target; any other text makes an ordinary
  // one.
  const bool elite = stats_.role == "elite";
  // One radius serves the body, the drawn shape and the hurtbox, so the three change together.
  const double r = elite ? kEliteRadius : kTargetRadius;
  make_child<eng::CollisionShape2D>("CollisionShape2D", eng::CircleShape2D{r});
  shape_ = make_child<FighterShape>();
  shape_->radius = r;
  shape_->square = elite;
  shape_->color = elite ? eng::Color::hex(0xe0a030) : eng::Color::hex(0xd9534f);
  auto* tag = make_child<FighterTag>(stats_.tag);
  // The tag sits 22 above the body's edge: at y = -64 for an ordinary target, at -80 for an elite.
  tag->set_position({0, -r - 22});
  tag->fighter = eng::NodeRef<eng::Node>(this);
  auto hurt = std::make_unique<Hurtbox>("Hurtbox", false);
  hurt->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{r});
  add_child(std::move(hurt));
  make_child<eng::Node2D>("AimMarker");
}

C_Buff* TrainingTarget::c_buff() const { return combat::find<C_Buff>(entity_id); }

// Creates the entity that carries the attributes and the buff store. hp starts equal to max_hp, so
// a respawned target comes back at full health. Without a registry the target stays a node with no
// entity made for it.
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

// Reacts to a hit but takes no hit points off itself; it only reads hp() to see whether the target
// dies. The signal goes out before that check, so listeners can place the damage number before the
// target is destroyed. A hit of 0 damage still counts in hits_ but gives no flash.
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

// The node is queued, not deleted on the spot, because this runs inside take_damage() and the
// signal handlers around it.
void TrainingTarget::destroy() { queue_free(); }

// --- Arena

namespace {

// The ids of a comma-separated list, empty entries dropped.
std::vector<std::string> id_list(const std::string& list) {
  std::vector<std::string> out;
  // For "a,,b" the commas at 1 and 2 give "a" and an empty piece that is dropped; the last search
  // finds no comma, so min() makes the end of the text the limit and "b" is kept. from then passes
  // the size and the loop ends.
  for (size_t from = 0; from <= list.size();) {
    const size_t comma = std::min(list.find(',', from), list.size());
    if (comma > from) out.push_back(list.substr(from, comma - from));
    from = comma + 1;
  }
  return out;
}

// Treasure ids as the start record holds them: id -> count.
Json treasure_record(const std::vector<std::string>& ids) {
  Json out = Json::object();
  // An id not seen yet counts as 0 before the addition, so the list x, y, x becomes x: 2, y: 1.
  for (const std::string& id : ids) out[id] = out.value(id, 0) + 1;
  return out;
}

}  // namespace

void write_playground_status(const std::string& hero, const std::string& weapon,
                             const std::vector<std::string>& treasures) {
  Services* s = services_if_any();
  if (!s) return;
  // The record is changed in place: these keys are overwritten, and any others keep what they
  // held.
  Json& st = s->challenge().initial_status();
  st["diff"] = 1;
  st["weapon"] = weapon;
  st["character"] = hero;
  st["treasures"] = treasure_record(treasures);
  st["chapter"] = 1;
  st["innerworld"] = false;
}

std::optional<std::string> option_value(const std::vector<std::string>& args, size_t& i, std::string_view key) {
  const std::string& a = args[i];
  // The character after the key must be '=', so "--heroes=1" is not taken for "--hero". The size
  // test comes first so that this character exists. "--hero=" counts as given, with an empty
  // value.
  if (a.size() > key.size() && a.compare(0, key.size(), key) == 0 && a[key.size()] == '=') {
    return a.substr(key.size() + 1);
  }
  // Here i moves onto the value, and the caller's loop then steps past it. A key that stands last
  // has no value and counts as not given.
  if (a == key && i + 1 < args.size()) return args[++i];
  return std::nullopt;
}

ArenaSetup ArenaSetup::from_args(const std::vector<std::string>& args) {
  ArenaSetup out;
  for (size_t i = 0; i < args.size(); ++i) {
    // The tests can be chained because option_value() leaves i alone when it finds no match, so
    // each branch looks at the same argument.
    if (auto hero = option_value(args, i, "--hero")) {
      out.hero = *hero;
    } else if (auto weapons = option_value(args, i, "--weapons")) {
      out.weapons = id_list(*weapons);
    } else if (auto treasures = option_value(args, i, "--treasures")) {
      for (std::string& id : id_list(*treasures)) out.treasures.push_back(std::move(id));
    }
  }
  return out;
}

namespace {

// The setup with every row checked against the loaded tables.
ArenaSetup checked(ArenaSetup setup, Services* s) {
  // Without services there are no tables to look in, and the setup goes through as given.
  if (!s) return setup;
  if (!s->setting().characters.find(setup.hero)) {
    eng::log_error(eng::cat("arena: no hero row '", eng::printable(setup.hero), "', the hero is ", Arena::kHero));
    setup.hero = Arena::kHero;
  }
  std::vector<std::string> worn;
  // With the ids A, X, B, C, where X has no row, A and B are worn in that order, X is reported as
  // no hand weapon and C as one too many. Only accepted ids fill a hand, so a wrong one does not
  // use up a place.
  for (const std::string& id : setup.weapons) {
    const WeaponCfg* row = s->setting().weapons.find(id);
    // The towers' rows are weapons of the snake stick, never held in a hand.
    if (!row || row->item.hide) {
      eng::log_error(eng::cat("arena: '", eng::printable(id), "' is no hand weapon row, it is left out"));
    } else if (worn.size() == 2) {
      eng::log_error(eng::cat("arena: the hero has two hands, '", eng::printable(id), "' is left out"));
    } else {
      worn.push_back(id);
    }
  }
  setup.weapons = std::move(worn);
  return setup;
}

}  // namespace

Arena::Arena(ArenaSetup setup) : eng::Node2D("Arena"), setup_(checked(std::move(setup), services_if_any())) {
  Services* s = services_if_any();
  // Reads the checked setup_, since the argument has been moved from. The first weapon becomes the
  // start weapon in the record; the rest are worn later, through _ready().
  write_playground_status(setup_.hero, setup_.weapons.empty() ? std::string() : setup_.weapons.front(),
                          setup_.treasures);
  room_ = make_child<ArenaRoom>(kRoomSize);

  // The hero is a child of the scene itself, built now so that it enters the tree (and
  // waits for the scene to be ready before it wears its start weapon) with the scene.
  std::string model = "01";
  // The row's model number picks which player scene is built; "01" serves when there are no
  // services or the hero has no row.
  if (const CharacterCfg* row = s ? s->setting().characters.find(setup_.hero) : nullptr) model = row->model_no;
  std::unique_ptr<Player> hero = build_player("player_" + model, setup_.hero);
  hero->set_position(room_centre());
  // add_child() takes the hero over, and player_ only points to it from here on.
  player_ = add_child(std::move(hero));

  // Training targets around the centre: two elites and a ring of ordinary ones.
  const eng::Vec2 c = room_centre();
  int n = 0;
  // Eight targets stand 45 degrees apart, in turn 420 and 650 from the centre: T1 is near, T2 far.
  // The 0.3 radians turn the ring so that none stands exactly level with the centre or straight
  // above or below it.
  for (int i = 0; i < 8; ++i) {
    const double a = eng::kTau * i / 8.0 + 0.3;
    const double r = i % 2 == 0 ? 420.0 : 650.0;
    // The values follow the order of the fields in Stats: tag, role, 60 hit points, no defence,
    // dodge 5.
    TrainingTarget::Stats stats{eng::cat("T", ++n), "normal", 60, 0, 5};
    spawn_target(stats, c + eng::Vec2::from_angle(a) * r);
  }
  // The elites have three times the hit points, some defence and no dodge. With the centre at
  // (1200, 1200) they stand at (350, 680) and (2020, 1840), outside the ring.
  spawn_target({eng::cat("E", 1), "elite", 180, 5, 0}, c + eng::Vec2{-850, -520});
  spawn_target({eng::cat("E", 2), "elite", 180, 5, 0}, c + eng::Vec2{820, 640});

  // Texts over the fighters, above them.
  effect_manager_ = make_child<EffectManager>();
  effect_manager_->set_z_index(Constant::DISPLAY_INDEX::EFFECT + 1);
  gate_ = make_child<Gate>();
  gate_->set_position(room_centre() + kGateOffset);
  gate_->set_gate_id(kGateId);
  place_box();

  // The cameras are given player_ to follow, so this has to come after the hero is built.
  const PlaygroundCameras cams = add_playground_cameras(*this, kRoomSize, player_);
  camera_ = cams.camera;
  player_camera_ = cams.player_camera;

  const PlaygroundHud hud = add_playground_hud(
      *this, {.font_size = 40,
              .status_rect = {{30, 40}, {1020, 60}},
              .hint = "训练场  WASD / 方向键 / 摇杆 / 拖动 移动   E 长按 开箱"});
  hud_ = hud.hud;
  info_ = hud.status;
  // Must be done before _ready(), which hands this scene to the effect service.
  set_effect_parts(hud_, camera_);
}

Arena::~Arena() = default;

Json Arena::treasures_from_args(const std::vector<std::string>& args) {
  return treasure_record(ArenaSetup::from_args(args).treasures);
}

TrainingTarget* Arena::spawn_target(const TrainingTarget::Stats& stats, eng::Vec2 at) {
  auto t = std::make_unique<TrainingTarget>(stats);
  // The position is set before the target joins the scene, because its _ready() copies it into
  // aim_position.
  t->set_position(at);
  TrainingTarget* raw = add_child(std::move(t));
  raw->died.connect(this, [this](eng::Node* node) { on_target_died(node); });
  // The handler holds a node reference, not the raw pointer, so a hit reported after the target is
  // gone is dropped.
  eng::NodeRef<TrainingTarget> ref(raw);
  raw->took_damage.connect(this, [this, ref](DamageEvent e) {
    if (TrainingTarget* target = ref.get()) show_hit(target, e, false);
  });
  // Targets that were freed are swept out whenever a new one comes, so respawns do not make the
  // list grow. Between a death and the next spawn it can still hold dead references, and readers
  // must check them.
  std::erase_if(targets_, [](const eng::NodeRef<TrainingTarget>& r) { return !r.valid(); });
  targets_.emplace_back(raw);
  return raw;
}

Box* Arena::box() const { return box_.get(); }

void Arena::place_box() {
  auto box = std::make_unique<Box>();
  box->box_type = Constant::BOX_TYPE::NORMAL;
  for (const char* id : kBoxItems) box->drop_items.emplace_back(id);
  box->set_position(room_centre() + kBoxOffset);
  Box* raw = add_child(std::move(box));
  // Opening a box arranges its successor: box_back() waits kBoxBack seconds and calls place_box()
  // again, which wires the new box in the same way.
  raw->box_opened.connect(this, [this](Box*) { start(box_back()); });
  // A reference, so that box() gives null once the opened box is freed.
  box_ = eng::NodeRef<Box>(raw);
}

eng::Task<> Arena::box_back() {
  co_await eng::tree_sleep(*tree(), kBoxBack, false);
  // The items it threw last time are picked up by nobody here: the room is swept first.
  if (eng::Node* objects = room_->objects()) Gd::empty_child(objects);
  place_box();
}

void Arena::show_hit(eng::Node* target, const DamageEvent& event, bool on_hero) {
  show_playground_hit(effect_manager_, target, event, on_hero);
}

PlaygroundCameras add_playground_cameras(eng::Node2D& scene, eng::Vec2 size, Player* player) {
  PlaygroundCameras c;
  c.camera = scene.make_child<ShakyCamera2D>("Camera");
  c.camera->host()->set_limits({{0, 0}, size});
  c.camera->set_flow_target(player);
  c.player_camera = scene.make_child<eng::VirtualCamera2D>("PlayerCamera");
  c.player_camera->set_priority(Constant::CAMERA::PLAYER);
  c.player_camera->set_follow_target(player);
  // The camera looks at a point 60 above the hero's own position.
  c.player_camera->set_follow_offset({0, -60});
  c.player_camera->set_follow_smoothing(true, 6.0);
  c.player_camera->set_limits({{0, 0}, size});
  c.player_camera->set_position(size / 2.0);
  return c;
}

void snap_playground_cameras(const PlaygroundCameras& cameras) {
  // A step of 0 seconds brings the battle camera up to date without time passing. The hero's
  // camera follows with smoothing, so it has to be told to jump or it would glide over from the
  // room's centre.
  cameras.camera->host()->update(0.0);
  cameras.player_camera->snap_to_target();
}

void keep_playground_agents_inside(eng::Node& scene, eng::Vec2 room_size, double wall) {
  eng::SceneTree* t = scene.tree();
  if (!t) return;
  // The 40 comes on top of the wall's thickness. For a room of 2400 with walls of 90 the inset is
  // 130, and the bounds start at (130, 130) with a size of 2140, so they end at 2270. The scene
  // must already be in a tree, otherwise nothing is set.
  const double inset = wall + 40.0;
  eng::NavigationWorld::of(*t).map().configure({.bounds = {{inset, inset}, room_size - eng::Vec2{2 * inset, 2 * inset}}});
}

PlaygroundHud add_playground_hud(eng::Node2D& scene, const PlaygroundHudLayout& layout) {
  PlaygroundHud out;
  out.hud = scene.make_child<BattleHud>();
  out.hud->level_time()->hide();
  out.status = out.hud->make_child<eng::Label>(layout.status_name, layout.status_text);
  out.status->font_size = layout.font_size;
  out.status->font_color = eng::Color::hex(0xf2c94c);
  out.status->set_rect(layout.status_rect);
  if (!layout.hint.empty()) {
    auto* hint = out.hud->make_child<eng::Label>("Hint", layout.hint);
    hint->font_size = 30;
    hint->font_color = eng::Color{1, 1, 1, 0.7f};
    hint->set_rect({{30, 1850}, {1020, 50}});
  }
  return out;
}

void show_playground_hero_hits(eng::Node& receiver, Player* player, EffectManager* texts) {
  // The handler keeps player and texts as plain pointers, so both must live as long as the
  // connection does.
  player->took_damage.connect(&receiver, [player, texts](DamageEvent e) {
    show_playground_hit(texts, player, e, true);
    C_RoleAttr* a = player->c_role_attr();
    // The hit that takes the last hit points still shows its number but plays no hurt effect.
    if (a && a->hp() > 0) effect_service().hurt_effect();
  });
}

std::vector<std::string> playground_args() {
  Services* s = services_if_any();
  const eng::OS* os = s ? s->platform().os : nullptr;
  return os ? os->get_cmdline_args() : std::vector<std::string>{};
}

void show_playground_hit(EffectManager* texts, eng::Node* target, const DamageEvent& event, bool on_hero) {
  // Heals are not shown.
  if (!texts || event.damage_value() <= 0) return;
  // The hero's red is decided first, so a crit on the hero is red and not yellow.
  const eng::Color colour = on_hero ? eng::Color{1, 0, 0, 1}
                                    : (event.is_crit ? eng::Color::hex(0xFFFF00) : eng::colors::white);
  texts->display_text(eng::cat(event.damage_value()), target, colour, 0.5, false);
}

void Arena::_ready() {
  Services* s = services_if_any();
  // Without services nothing below is wired up and no run starts.
  if (!s) return;
  // The scene hands itself to the screen effects, whose camera and HUD it carries.
  s->effect().setup(this);
  gate_->set_disabled(false);
  show_playground_hero_hits(*this, player_, effect_manager_);
  s->event_bus().took_buff.connect(this, [this](std::string text, int kind) {
    static const eng::Color kinds[3] = {eng::Color{128 / 255.0f, 0, 128 / 255.0f, 1}, eng::Color{1, 0, 0, 1},
                                        eng::Color{0, 0, 1, 1}};
    // The clamp keeps an unknown kind inside the three colours: -1 takes the first and 7 the last.
    effect_manager_->display_text(text, player_, kinds[std::clamp(kind, 0, 2)], 3.0, true);
  });
  s->event_bus().hide_info_node.connect(this, [this](double alpha) {
    if (info_) info_->set_modulate(eng::Color{1, 1, 1, static_cast<float>(alpha)});
  });
  // The first weapon is the start weapon; the others follow it into the other hand.
  start_playground_run(*this, room_, player_, {setup_.weapons.begin() + std::min<size_t>(1, setup_.weapons.size()),
                                               setup_.weapons.end()});
  // Added to what the hero already has, not set.
  if (C_RoleAttr* a = player_->c_role_attr()) a->attr.add(Attr::bounce_count, kTrainingBounces);
  snap_playground_cameras({camera_, player_camera_});
}

// `later` holds the weapons after the start weapon. Arena passes its list from the second entry
// on; for an empty list the min() there keeps the start of the range at its end, so nothing is
// passed.
bool start_playground_run(eng::Node2D& scene, RoomBase* room, Player* player, std::vector<std::string> later) {
  Services* s = services_if_any();
  if (!s) return false;
  ChallengeService& c = s->challenge();
  c.setup(&scene);
  c.set_battle_status(true);
  c.activate(room);
  // The run data takes the hero before it wears its start weapon (that waits for the
  // scene's ready signal); the later weapons follow it into the other hand.
  s->data_service().setup(player);
  c.set_player_id(player->entity_id);
  // The list is copied into the handler, which runs after this function has returned. One shot, so
  // that the weapons are not worn a second time if the signal comes again.
  scene.ready.connect(
      &scene,
      [later] {
        Services* sv = services_if_any();
        for (const std::string& w : later) {
          if (sv) sv->data_service().wear_item(w);
        }
      },
      eng::CONNECT_ONE_SHOT);
  s->music_res().music_play("bgm_battle");
  if (Gd* g = gd_if_any()) {
    if (LoadingOverlay* l = g->loading_overlay(); l && l->shown()) l->fade_out();
  }
  return true;
}

void Arena::_process(double) {
  Services* s = services_if_any();
  if (!s || !info_) return;
  DataService& d = s->data_service();
  // The line is rebuilt from the data service each frame, so a change in gold, level, experience
  // or kills needs no signal to reach it.
  info_->set_text(eng::cat("金币 ", number_text(d.gold()), "   等级 ", d.level, "   经验 ", number_text(d.exp_range[2]),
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
  // The distance of 300 to 800 keeps the new target off the centre, where the hero starts, and
  // well inside the walls: each coordinate stays between 400 and 2000.
  const eng::Vec2 at =
      room_centre() + eng::Vec2::from_angle(rng.randf_range(0.0, eng::kTau)) * rng.randf_range(300.0, 800.0);
  // The stats go into the coroutine by value, because the dead target does not last through the
  // wait.
  start(respawn(t->stats(), at));
}

eng::Task<> Arena::respawn(TrainingTarget::Stats stats, eng::Vec2 at) {
  co_await eng::tree_sleep(*tree(), kRespawn, false);
  // This makes a new node with the same stats and tag. spawn_target() connects its signals afresh,
  // so its own death leads back to on_target_died().
  spawn_target(stats, at);
}

}  // namespace kel
