/*
 * Runs the battle from the first stage to the end of the run. The constructor builds rooms, hero,
 * cameras, HUD and popups; _ready() binds them to the services and begins either a new stage or a
 * saved rest. From there phase_ goes round: the spawner's time-up starts the settlement coroutine,
 * which pays rewards, gathers gold, offers upgrades and saves, and a gate crossing leads to the
 * next stage. Victory and death set over_, which keeps late callbacks from unlocking popups or
 * handing control back to the hero.
 */
#include "game/battle/dream_scape.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/camera/camera_host.h"
#include "engine/camera/virtual_camera_2d.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/core/scene_registry.h"
#include "engine/core/scene_tree.h"
#include "engine/io/os.h"
#include "engine/nav/navigation_world.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/ui_layer.h"
#include "game/battle/background.h"
#include "game/battle/npc/begger.h"
#include "game/battle/npc/demon.h"
#include "game/battle/npc/wheel.h"
#include "game/battle/monster_spawner.h"
#include "game/battle/npc/trader_gambler.h"
#include "game/battle/playgrounds/arena.h"
#include "game/battle/room.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/combat_context.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/combat/hurtbox.h"
#include "game/core/constant.h"
#include "game/core/effect_service.h"
#include "game/core/event_bus.h"
#include "game/core/gd.h"
#include "game/core/input_service.h"
#include "game/core/music_res.h"
#include "game/core/progressive_saver.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/core/shaky_camera_2d.h"
#include "game/enemies/enemy.h"
#include "game/player/pickups.h"
#include "game/player/player.h"
#include "game/player/player_scene.h"
#include "game/run/round_data_util.h"
#include "game/services/data_service.h"
#include "game/services/new_run_status.h"
#include "game/tables/row_access.h"
#include "game/ui/level_time_label.h"
#include "game/view/attr_display.h"
#include "game/view/box.h"
#include "game/ui/popups/dead_tips.h"
#include "game/ui/popups/dim_screen.h"
#include "game/ui/popups/upgrade_modal.h"
#include "game/view/damage_text.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

Services* svc() { return services_if_any(); }

// Accepts text only when strtol uses up all of it and the value lies in lo to hi: for 1 to 5, "3"
// gives 3, while "3x" and "6" give nullopt. Empty text needs its own test because end then points
// at the terminator too. An overflowing number comes back as the largest or smallest long and
// fails the range.
std::optional<int> whole_in(const std::string& text, int lo, int hi) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < lo || v > hi) return std::nullopt;
  return static_cast<int>(v);
}

eng::Label* hud_label(eng::Node* parent, const char* name, eng::Rect2 rect, int size, eng::Color colour) {
  auto* l = parent->make_child<eng::Label>(name, "");
  l->font_size = size;
  l->font_color = colour;
  l->set_rect(rect);
  return l;
}

eng::ProgressBar* hud_bar(eng::Node* parent, const char* name, eng::Rect2 rect, eng::Color fill) {
  auto* b = parent->make_child<eng::ProgressBar>(name);
  b->set_rect(rect);
  b->fill_color = fill;
  b->set_mouse_filter(eng::MouseFilter::ignore);
  return b;
}

}  // namespace

// --- RunSetup

bool RunSetup::wanted(const std::vector<std::string>& args) {
  return std::find(args.begin(), args.end(), "--run") != args.end();
}

// A repeated option overrides the earlier one. A number out of range leaves the field's default in
// place and adds a message to problems, which may be null. Unknown arguments are passed over
// without a message, since the same list carries the game's other start options.
RunSetup RunSetup::from_args(const std::vector<std::string>& args, std::vector<std::string>* problems) {
  RunSetup out;
  auto bad = [problems](std::string text) {
    if (problems) problems->push_back(std::move(text));
  };
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--resume") {
      out.resume = true;
    } else if (auto v = option_value(args, i, "--hero")) {
      out.hero = *v;
    } else if (auto w = option_value(args, i, "--weapon")) {
      out.weapon = *w;
    } else if (auto c = option_value(args, i, "--chapter")) {
      if (auto n = whole_in(*c, 1, 5)) {
        out.chapter = *n;
      } else {
        bad("--chapter wants 1 to 5, got '" + eng::printable(*c) + "'");
      }
    } else if (auto d = option_value(args, i, "--difficulty")) {
      if (auto n = whole_in(*d, 1, 5)) {
        out.difficulty = *n;
      } else {
        bad("--difficulty wants 1 to 5, got '" + eng::printable(*d) + "'");
      }
    }
  }
  return out;
}

// Must run before the DreamScape is constructed, because build_world() already takes the chapter
// and hero from the initial status in the constructor.
void RunSetup::write_initial_status() const {
  write_new_run_status(NewRunStatus{.hero = hero, .weapon = weapon, .chapter = chapter, .difficulty = difficulty});
}

// --- DreamScape

const char* DreamScape::diff_caption(int difficulty) {
  static const char* const kCaptions[] = {"(我还年轻)", "(用力打我)", "(来点对手)", "(超级暴力)", "(复仇者)"};
  // Maps 1 to 5 onto indices 0 to 4; any other difficulty gives an empty caption instead of an
  // index outside the array.
  return difficulty >= 1 && difficulty <= 5 ? kCaptions[difficulty - 1] : "";
}

std::string DreamScape::stage_text(int stage) { return eng::cat("第 ", stage, " 关"); }

DreamScape::DreamScape() : eng::Node2D("DreamScape") { build_world(); }

DreamScape::~DreamScape() = default;

// Null without services or when the current room is not a Room, so callers test the result before
// they place the hero or camera.
Room* DreamScape::current_room() const {
  Services* s = svc();
  return s ? dynamic_cast<Room*>(s->challenge().current_room.get()) : nullptr;
}

// Counts the stages already passed, not the one in play: a running stage is captioned with this
// plus 1, a rest with the plain number.
int DreamScape::get_curr_stage() const {
  C_RoundData* rd = svc() ? svc()->data_service().round_data() : nullptr;
  return rd ? static_cast<int>(rd->get_number("passed_stage")) : 0;
}

// Called from the constructor, so it only creates and links nodes; connections to services and
// whatever needs the tree wait for _ready(). The rooms and the player must exist before the
// cameras, which take both, and the HUD and camera before the effect parts.
void DreamScape::build_world() {
  Services* s = svc();
  const Json* st = s ? &s->challenge().initial_status() : nullptr;
  const int chapter = st ? static_cast<int>(int_of(*st, "chapter", 1)) : 1;
  const std::string path = Room::scene_path(std::clamp(chapter, 1, 5));
  for (int i = 0; i < 2; ++i) {
    std::unique_ptr<eng::Node> n = eng::scenes().has(path) ? eng::scenes().instantiate(path) : nullptr;
    // While n and room point at the same node, n stays the owner until the cast is known to have
    // worked. A scene of another type gives a null room, is deleted by n, and a plain Room takes
    // its place.
    std::unique_ptr<Room> room(dynamic_cast<Room*>(n.get()));
    if (room) {
      n.release();
    } else {
      room = std::make_unique<Room>(chapter);
    }
    room->set_name(i == 0 ? "Room1" : "Room2");
    // The other room waits out of the way until the first link puts it above.
    if (i == 1) room->set_position({room->map_size.x + 2000.0, 0});
    rooms_.push_back(add_child(std::move(room)));
  }

  items_ = make_child<eng::Node2D>("Items");
  trader_ = make_child<ArmoryTrader>();
  gambler_ = make_child<Gambler>();
  // The gamble characters of the rest, hidden until a settlement shows them.
  begger_ = make_child<eng::Node2D>("BeggerAnchor")->make_child<Begger>();
  demon_ = make_child<eng::Node2D>("DemonAnchor")->make_child<Demon>();
  wheel_ = make_child<eng::Node2D>("WheelAnchor")->make_child<Wheel>();

  std::string hero = "1001";
  if (st) hero = text_of(*st, "character", "1001");
  std::string model = "01";
  // A hero missing from the table keeps model 01, so the name asked for below is then player_01.
  if (const CharacterCfg* row = s ? s->setting().characters.find(hero) : nullptr) model = row->model_no;
  std::unique_ptr<Player> p = build_player("player_" + model, hero);
  p->set_name("Player");
  player_ = add_child(std::move(p));

  effect_manager_ = make_child<EffectManager>();
  effect_manager_->set_z_index(Constant::DISPLAY_INDEX::EFFECT + 1);

  const PlaygroundCameras cams = add_playground_cameras(*this, rooms_[0]->map_size, player_);
  camera_ = cams.camera;
  player_camera_ = cams.player_camera;
  // A larger scale ratio gives a smaller zoom: a ratio of 2 halves it. Without the hub the ratio
  // counts as 1.
  const double ratio = gd_if_any() ? gd_if_any()->scale_ratio : 1.0;
  player_camera_->set_zoom({default_map_fov / ratio, default_map_fov / ratio});

  generator_ = make_child<MonsterSpawner>();

  hud_ = make_child<BattleHud>();
  health_warning_ = hud_->make_child<HealthWarning>();
  health_warning_->set_rect({{0, 0}, {Gd::kDesignWidth, Gd::kDesignHeight}});
  // The backdrop is moved to index 0 after this one, which pushes the red rim to index 1; both end
  // up ahead of the HUD's other pieces.
  hud_->move_child(health_warning_, 0);
  background_ = hud_->make_child<Background>();
  background_->set_rect({{0, 0}, {Gd::kDesignWidth, Gd::kDesignHeight}});
  // Behind the HUD's own pieces.
  hud_->move_child(background_, 0);
  info_node_ = hud_->make_child<eng::Control>("GameInfo");
  info_node_->set_rect({{0, 0}, {Gd::kDesignWidth, 150}});
  info_node_->set_mouse_filter(eng::MouseFilter::ignore);
  gold_label_ = hud_label(info_node_, "GoldLabel", {{30, 24}, {400, 50}}, 40, eng::Color::hex(0xf2c94c));
  hp_bar_ = hud_bar(info_node_, "HpBar", {{30, 80}, {440, 26}}, eng::Color{0.85f, 0.22f, 0.2f, 1});
  exp_bar_ = hud_bar(info_node_, "ExpBar", {{30, 114}, {440, 16}}, eng::Color{0.3f, 0.65f, 1.0f, 1});
  level_label_ = hud_label(info_node_, "LevelLabel", {{480, 98}, {140, 40}}, 30, eng::colors::white);
  auto* stage_box = info_node_->make_child<eng::Control>("StageDiffContainer");
  stage_box->set_rect({{620, 24}, {440, 60}});
  stage_box->set_mouse_filter(eng::MouseFilter::ignore);
  stage_label_ = hud_label(stage_box, "StageLabel", {{0, 0}, {180, 50}}, 40, eng::colors::white);
  diff_label_ = hud_label(stage_box, "DiffLabel", {{180, 4}, {260, 46}}, 32, eng::Color::hex(0xff9f43));
  // The on-screen pause button (the one way to pause on a touch screen) under the stage
  // line, and the pause key's hints beside it.
  pause_game_button_ = info_node_->make_child<eng::Button>("PauseGameButton", "II");
  pause_game_button_->font_size = 36;
  pause_game_button_->set_rect({{960, 96}, {90, 72}});
  pause_game_button_->pressed.connect(this, [this] { show_pause(); });
  keyboard_texture_ = hud_label(info_node_, "KeyboardTextureRect", {{820, 110}, {130, 44}}, 28, eng::Color{1, 1, 1, 0.7f});
  keyboard_texture_->set_text("Esc");
  joypad_texture_ = hud_label(info_node_, "JoypadTextureRect", {{820, 110}, {130, 44}}, 28, eng::Color{1, 1, 1, 0.7f});
  joypad_texture_->set_text("Start");
  for (eng::Label* hint : {keyboard_texture_, joypad_texture_}) hint->set_mouse_filter(eng::MouseFilter::ignore);
  auto* fps = hud_->make_child<FpsLabel>();
  fps->font_size = 24;
  fps->font_color = eng::Color{1, 1, 1, 0.5f};
  fps->set_rect({{960, 1880}, {120, 30}});
  set_effect_parts(hud_, camera_);

  auto* dim_layer = make_child<eng::UiLayer>("DimLayer");
  dim_layer->set_layer(35);
  // Always lets a fade begun by blur_background() go on while the tree is paused.
  dim_layer->set_process_mode(eng::ProcessMode::Always);
  dim_screen_ = dim_layer->make_child<DimScreen>();
  upgrade_modal_ = add_popup_host(this);
  dead_tips_ = add_dead_tips(this);
}

// The order counts. The services learn of the scene, its rooms and the hero first, because the
// resume, the spawner and the HUD calls below work through them. Without services the nodes stay
// unbound and nothing starts.
void DreamScape::_ready() {
  Services* s = svc();
  if (!s) return;
  ChallengeService& c = s->challenge();
  s->effect().setup(this);
  c.setup(this);
  c.unused_rooms.clear();
  for (Room* r : rooms_) c.unused_rooms.emplace_back(r);
  c.activate(rooms_[0]);
  place_camera_in(rooms_[0]);
  s->data_service().setup(player_);
  c.set_player_id(player_->entity_id);
  upgrade_modal_->setup(player_);
  // How the popup closed is dropped here: the blur, the hero's control and the camera depend only
  // on open or closed.
  upgrade_modal_->pop_state_changed.connect(this, [this](bool state, ShownType) { _on_modal_state_change(state); });
  generator_->enemy_spawned.connect(this, [this](Enemy* e) { _on_enemy_spawned(e); });
  generator_->player_ref = eng::NodeRef<FighterBase>(player_);

  CheckPointPort* cp = c.check_point();
  // Read once, before anything below can change the record, so the counters, the spawner, the pool
  // weights and the stage caption all follow the same answer.
  resumed_ = cp && cp->has_data();
  if (!resumed_) {
    // A new run's counters carry its set-up.
    const Json& st = c.initial_status();
    RoundDataUtil::choose_difficulty(player_->entity_id, static_cast<int>(int_of(st, "diff", 1)));
    RoundDataUtil::choose_chapter(player_->entity_id, static_cast<int>(int_of(st, "chapter", 1)));
  }
  if (cp) {
    // The check point keeps this callback, so it captures a NodeRef and returns an empty list once
    // the scene is gone.
    cp->set_drop_boxes([self = eng::NodeRef<DreamScape>(this)] {
      std::vector<SavedBox> out;
      if (DreamScape* d = self.get()) {
        for (const eng::NodeRef<Box>& ref : d->_gen_boxes) {
          // Opened boxes are left out, or a resumed run would hand out their items again.
          if (Box* b = ref.get(); b && !b->opened) out.push_back({b->box_type, b->drop_items});
        }
      }
      return out;
    });
    // Every save and clear while this scene lives moves the monsters met into the bestiary.
    cp->set_met_monsters([self = eng::NodeRef<DreamScape>(this)] {
      DreamScape* d = self.get();
      return d && d->generator_ ? d->generator_->take_unlocked_monsters() : std::vector<std::int64_t>{};
    });
  }
  // Only a new run starts the spawner here. A resumed one begins at rest, and the spawner gets its
  // first next_level() when the hero goes through a gate.
  if (!resumed_) {
    c.set_battle_status(true);
    generator_->init();
    phase_ = Phase::stage;
  } else {
    resume_check_point();
  }
  // Connected after a resume has put its data back, so the restoring reaches none of these
  // handlers; setup_data() then fills the gold, health and experience displays once.
  listen_event();
  setup_data();
  c.game_start();
  // The run's start built the pools afresh; a resumed run draws from them as the saved run left
  // them (purchases and shop offers moved their weights).
  if (resumed_) {
    CheckPointPort* cp = c.check_point();
    if (const Json* w = cp ? cell_of(cp->data(), "drop_pool_w") : nullptr) s->setting().restore_pool_weights(*w);
  }

  if (Room* r = current_room()) {
    player_->set_global_position(r->bridge_teleporter->global_position() - eng::Vec2{0, kHeroAboveBridge});
  }
  // The camera is brought up to date with zero time and snapped, so the view begins at the hero
  // instead of travelling there.
  camera_->host()->update(0.0);
  player_camera_->snap_to_target();
  if (C_RoundData* rd = s->data_service().round_data()) {
    diff_label_->set_text(diff_caption(static_cast<int>(rd->get_number("difficulty"))));
  }
  // With 0 stages passed a new run is captioned as stage 1. A resumed run keeps the caption
  // resume_check_point() wrote, the number of the stage already cleared.
  if (!resumed_) stage_label_->set_text(stage_text(get_curr_stage() + 1));
  s->music_res().music_play("bgm_battle");
  call_deferred([] {
    Gd* hub = gd_if_any();
    LoadingOverlay* l = hub ? hub->loading_overlay() : nullptr;
    if (l && l->shown()) l->fade_out();
  });
  setup_pause();
}

// Ties both cameras and the walkable map to the room's rectangle. The walkable part starts one
// inset in from the corner and loses two insets in width and height, one for each side. It must be
// called again whenever the active room changes or is scaled, as the limits are copies of the
// rectangle at the time of the call.
void DreamScape::place_camera_in(Room* room) {
  if (!room) return;
  const eng::Rect2 limits{room->position(), room->viewport};
  camera_->host()->set_limits(limits);
  player_camera_->set_limits(limits);
  // Monsters walk inside the room, with room for their bodies.
  if (eng::SceneTree* t = tree()) {
    const double inset = Room::kWall + 40.0;
    eng::NavigationWorld::of(*t).map().configure(
        {.bounds = {room->position() + eng::Vec2{inset, inset}, room->viewport - eng::Vec2{2 * inset, 2 * inset}}});
  }
}

// Rebuilds the rest between two stages from the saved record instead of starting a stage. Data and
// challenge are restored first, since the steps after them read the buffs, counters and gate list
// those calls bring back. It mirrors the end of settlement(), but draws nothing new.
void DreamScape::resume_check_point() {
  Services* s = svc();
  ChallengeService& c = s->challenge();
  CheckPointPort* cp = c.check_point();
  DataService& data = s->data_service();
  phase_ = Phase::rest;
  hud_->level_time()->hide();
  data.resume_check_point();
  c.resume_check_point();
  // The hero comes back with full health, measured against the maximum after the restore.
  if (C_RoleAttr* a = player_->c_role_attr()) a->attr.set(Attr::hp, a->get_attr(Attr::max_hp));
  // Restored buffs run no handler, so a blindness still held must limit the view again.
  if (const C_Buff* store = combat::find<C_Buff>(player_->entity_id)) {
    for (const BuffPtr& b : store->buff_data_list()) {
      // A buff with no layers left does not count, and one active buff is enough, hence the break.
      if (b->down_func == "remove_blind_effect" && b->r_layer_count > 0) {
        effect_service().blind_effect(true);
        break;
      }
    }
  }
  c.set_battle_status(false);
  start(move_hero_to_centre());
  const Json& d = cp->data();
  if (const Json* v = cell_of(d, "shop_list")) data.equip_shop_list() = *v;
  if (const Json* v = cell_of(d, "demon_item_list")) data.demon_item_list() = *v;
  // The flags are packed into the same type a stage's end yields, so show_rest_characters() serves
  // both; the false passed to it keeps new offers from being drawn.
  StageEndResult flags;
  flags.is_shop = flag_of(d, "is_shop");
  flags.is_gamble = flag_of(d, "is_gamble");
  flags.is_begger = flag_of(d, "is_begger");
  flags.is_demon = flag_of(d, "is_demon");
  flags.is_wheel = flag_of(d, "is_wheel");
  show_rest_characters(flags, false);
  std::vector<int64_t> gates;
  if (C_RoundData* rd = data.round_data()) {
    const Json& list = rd->get_type_v("next_gate_list");
    if (list.is_array()) {
      for (const Json& g : list) {
        if (g.is_number_integer()) gates.push_back(g.get<int64_t>());
      }
    }
  }
  // The gate states go in before the next rooms are generated, the same order as in settlement().
  c.set_gate_status(gates);
  c.generate_next_rooms();
  for (const SavedBox& box : cp->saved_boxes()) drop_item(box.items, box.box_type);
  stage_label_->set_text(stage_text(get_curr_stage()));
  // Putting the saved random state back lets the begger's and the wheel's draws go on from where
  // the save left them.
  if (const Json* seed = cell_of(d, "begger_seed_data")) data.set_begger_seed(SeedData::from_json(*seed));
  if (const Json* seed = cell_of(d, "wheel_seed_data")) data.set_wheel_seed(SeedData::from_json(*seed));
}

// Waits a frame because _ready() puts the hero above the bridge after starting this; moving to the
// centre at once would be overwritten.
eng::Task<> DreamScape::move_hero_to_centre() {
  co_await eng::tree_next_frame(*tree());
  if (Room* r = current_room()) {
    player_->set_global_position(r->center());
    player_camera_->snap_to_target();
  }
}

void DreamScape::listen_event() {
  Services* s = svc();
  EventBus& bus = s->event_bus();
  player_->took_damage.connect(this, [this](DamageEvent e) { _on_player_took_damage(e); });
  bus.took_buff.connect(this, [this](std::string text, int kind) { _on_player_took_buff(text, kind); });
  bus.reward_need_award.connect(this, [this] { _handle_reward_complete(); });
  trader_->request_open_shop.connect(this, [this] { _on_shop_item_show(); });
  gambler_->request_open_reward.connect(this, [this] { _on_reward_show(); });
  for (Room* r : rooms_) {
    for (Teleporter* t : r->teleporters) {
      // The signal brings only the room being left, so t is captured to let _map_changed() find
      // the room the gate leads to.
      t->teleported.connect(this, [this, t](Room* leaving) { _map_changed(leaving, t); });
    }
  }
  generator_->level_timeup.connect(this, [this] { _handle_timeup(); });
  generator_->level_startup.connect(this, [this] { _on_level_startup(); });
  // The HUD's clock is given the spawner's own timer, so the time shown is the one that ends the
  // stage.
  hud_->level_time()->set_timer(generator_->timeup_timer());
  bus.game_reset.connect(this, [this] { _on_game_reset(); });
  bus.gold_changed.connect(this, [this] { _on_gold_changed(); });
  bus.exp_changed.connect(this, [this] { update_expbar(); });
  bus.hide_info_node.connect(this, [this](double v) {
    info_node_->set_modulate(eng::Color{1, 1, 1, static_cast<float>(v)});
  });
  bus.hp_changed.connect(this, [this] { update_hpbar(); });
  bus.room_scale_changed.connect(this, [this](double v) { _handle_room_scale_changed(v); });
  bus.need_choose_attr.connect(this, [this] { start(level_up_on_demand()); });
}

// Takes the hero from one room to the next. The old room is deactivated before the new one is
// activated, and camera following is switched on again in case a small room had frozen it. If the
// gate has no target room, only that room change is left out: the next level, the caption and the
// clearing of boxes still happen. Boxes not opened by now are lost.
void DreamScape::_map_changed(Room* room, Teleporter* teleporter) {
  Services* s = svc();
  ChallengeService& c = s->challenge();
  phase_ = Phase::crossing;
  c.deactivate(room);
  Teleporter* target = teleporter ? teleporter->target_teleport.get() : nullptr;
  Room* next = target ? target->room.get() : nullptr;
  if (next) {
    place_camera_in(next);
    camera_->need_flow = true;
    player_camera_->set_follow_paused(false);
    c.activate(next);
  }
  generator_->next_level(1.0);
  info_node_->set_modulate(eng::colors::white);
  stage_label_->set_text(stage_text(get_curr_stage() + 1));
  for (const eng::NodeRef<Box>& ref : _gen_boxes) {
    if (Box* b = ref.get()) b->queue_free();
  }
  _gen_boxes.clear();
  // Popups are locked for the crossing, and interactive_again() lifts the lock after kGateLock.
  upgrade_modal_->interactive = false;
  start(interactive_again());
}

eng::Task<> DreamScape::interactive_again() {
  co_await eng::tree_sleep(*tree(), kGateLock, true);
  // The run may have ended during the wait; the end screen's lock must then stay.
  if (!over_) upgrade_modal_->interactive = true;
}

void DreamScape::_on_level_startup() {
  RoundDataUtil::next_stage_enter(player_->entity_id);
  phase_ = Phase::stage;
  start(stage_entry_frame());
}

// Runs a frame after the level's start. A boss stage shows no clock and goes back to the default
// room size, which matches _handle_room_scale_changed() refusing any scale but 1.0 for it.
eng::Task<> DreamScape::stage_entry_frame() {
  co_await eng::tree_next_frame(*tree());
  update_hpbar();
  hud_->level_time()->show();
  if (generator_->boss_level) {
    hud_->level_time()->hide();
    resize_map_default();
  }
}

// Scaling changes the room's rectangle, so the camera limits and the walkable map are set anew
// right after it. For a scale other than 1.0 the hero is also moved to the centre, since the old
// position may lie outside the new walls. At kSmallRoom or below the camera stops following as
// well.
void DreamScape::_handle_room_scale_changed(double s) {
  if (generator_->boss_level && s != 1.0) return;
  Room* r = current_room();
  if (!r) return;
  r->set_room_scale(s);
  place_camera_in(r);
  if (s != 1.0) player_->set_global_position(r->center());
  if (s <= kSmallRoom) {
    // The view holds the room's centre until the next gate.
    camera_->need_flow = false;
    player_camera_->set_follow_paused(true);
    player_camera_->set_position(r->center());
  }
}

void DreamScape::_on_enemy_spawned(Enemy* enemy) {
  // The damage signal does not say who was hit, so the enemy is captured, as a NodeRef that turns
  // null when the node is gone.
  eng::NodeRef<Enemy> ref(enemy);
  enemy->took_damage.connect(this, [this, ref](DamageEvent e) {
    if (Enemy* m = ref.get()) show_playground_hit(effect_manager_, m, e, false);
  });
  enemy->died.connect(this, [this](eng::Node* n) {
    if (auto* e = dynamic_cast<Enemy*>(n)) _handle_enemy_died(e);
  });
}

void DreamScape::_handle_enemy_died(Enemy* enemy) {
  // Enemies removed by the spawner's clean-up bring no kill, gold or experience; otherwise
  // sweeping the field would pay for each one left on it.
  if (generator_->cleaning_up()) return;
  ++kills_;
  drop_gold(enemy);
  if (Services* s = svc()) s->data_service().add_exp(enemy->_args.exp_drop);
}

void DreamScape::drop_gold(Enemy* enemy) {
  std::unique_ptr<eng::Node> n = eng::scenes().has(GoldScene) ? eng::scenes().instantiate(GoldScene) : nullptr;
  // Ownership passes from n to coin only after the cast succeeds, as with the rooms in
  // build_world(); if it fails, n deletes the node and no gold drops.
  std::unique_ptr<Item> coin(dynamic_cast<Item*>(n.get()));
  if (!coin) return;
  n.release();
  coin->value = enemy->_args.gold_drop;
  // The turn is only for show, so it uses the cosmetic generator and leaves the game's own random
  // sequence untouched.
  coin->set_rotation(eng::cosmetic_rng().randf_range(0.0, eng::kTau));
  coin->set_position(enemy->global_position());
  Item* raw = coin.get();
  _golds.emplace_back(raw);
  raw->picked_up.connect(this, [this](Item* g) { _on_gold_picked_up(g); });
  // pick_up_golds() may already have gone over the list, so a coin that drops during a settlement
  // has to be sent to the hero here.
  if (settling_) raw->set_attractor(player_->entity_id);
  // Joins the room's items at the end of the frame (the kill may come from inside a step).
  auto held = std::make_shared<std::unique_ptr<Item>>(std::move(coin));
  // The shared pointer lets the lambda be copied while the coin keeps a single owner. Until the
  // call runs, the closure owns the coin and _golds merely refers to it.
  call_deferred([this, held] {
    if (*held) items_->add_child(std::move(*held));
  });
}

// Removes this coin and any dead references, credits the gold, and only then looks whether the
// list is empty. During a settlement the last coin emits the signal that settlement() waits for,
// so its gold is already counted when the stage is closed. At other times an empty list has no
// effect.
void DreamScape::_on_gold_picked_up(Item* gold) {
  std::erase_if(_golds, [gold](const eng::NodeRef<Item>& r) { return !r.valid() || r.get() == gold; });
  Services* s = svc();
  if (s) s->data_service().add_gold(gold->value);
  player_->add_gold_effect(gold->value);
  if (_golds.empty() && settling_) gold_picked_cleaned.emit();
}

void DreamScape::setup_data() {
  _on_gold_changed();
  update_hpbar();
  update_expbar();
}

void DreamScape::_on_gold_changed() {
  if (Services* s = svc()) gold_label_->set_text(eng::cat("金币 ", number_text(s->data_service().gold())));
}

void DreamScape::update_hpbar() {
  C_RoleAttr* a = player_ ? player_->c_role_attr() : nullptr;
  if (!a) return;
  const double hp = a->hp();
  // At least 1, so the division below is defined. With 30 of 100 hit points the multiplier becomes
  // 0.3 * 0.8 = 0.24, which the warning rim turns into a depth of 0.7.
  const double max = std::max(a->get_attr(Attr::max_hp), 1.0);
  hp_bar_->max_value = max;
  hp_bar_->value = hp;
  health_multiplier_ = std::clamp(hp / max, 0.0, 1.0) * 0.8;
  health_warning_->multiplier = health_multiplier_;
}

void DreamScape::update_expbar() {
  Services* s = svc();
  if (!s) return;
  DataService& d = s->data_service();
  level_label_->set_text(eng::cat("Lv ", d.level));
  // The three values are used as the level's start, its end and the present experience. For 100,
  // 250 and 160 the bar's maximum is 150 and its value 60. Equal start and end would give a bar of
  // length zero, so that case is shown as full.
  const std::array<double, 3> r = d.get_exp_range();
  if (r[0] == r[1]) {
    exp_bar_->max_value = 1.0;
    exp_bar_->value = 1.0;
  } else {
    exp_bar_->max_value = r[1] - r[0];
    exp_bar_->value = r[2] - r[0];
  }
}

void DreamScape::_on_player_took_buff(const std::string& text, int kind) {
  static const eng::Color kinds[3] = {eng::Color{128 / 255.0f, 0, 128 / 255.0f, 1}, eng::Color{1, 0, 0, 1},
                                      eng::Color{0, 0, 1, 1}};
  // A kind outside 0 to 2 takes the nearest colour: -1 shows purple like 0, and 5 shows blue like
  // 2.
  effect_manager_->display_text(text, player_, kinds[std::clamp(kind, 0, 2)], 3.0, true);
}

// Creates a box, fresh or from a save, at the place the challenge service gives for its type;
// without such a place it stays at the origin of items_. The box belongs to items_, while
// _gen_boxes holds references so that a save can list it and a crossing can remove it.
Box* DreamScape::drop_item(const std::vector<std::string>& items, int index) {
  Services* s = svc();
  auto box = std::make_unique<Box>();
  box->drop_items = items;
  box->box_type = index;
  if (std::optional<eng::Vec2> at = s ? s->challenge().get_place_box_position(index) : std::nullopt) {
    box->set_position(*at);
  }
  Box* raw = items_->add_child(std::move(box));
  _gen_boxes.emplace_back(raw);
  raw->box_opened.connect(this, [this](Box* b) { on_box_opened(b); });
  return raw;
}

// Taking an opened box off the list keeps the next crossing from freeing it; dead references go in
// the same pass.
void DreamScape::on_box_opened(Box* box) {
  std::erase_if(_gen_boxes, [box](const eng::NodeRef<Box>& r) { return !r.valid() || r.get() == box; });
}

void DreamScape::setup_pause() {
  // The popup host reads the pause key (and a lost window focus) itself; this shows which
  // key it is: the pad's with a gamepad in use, the keyboard's on a desktop, none on a phone.
  const InputService* input = svc() ? svc()->input_service_if_any() : nullptr;
  const bool pad = input && input->using_gamepad;
  const std::string os = eng::OS::get_name();
  const bool desktop = os == "Linux" || os == "Windows" || os == "macOS";
  joypad_texture_->set_visible(pad);
  keyboard_texture_->set_visible(!pad && desktop);
}

void DreamScape::show_pause() {
  // Once the run is over the settlement popup holds the screen, so the button no longer opens a
  // pause.
  if (over_) return;
  upgrade_modal_->shown(ShownType::Pause);
}

// --- stage end

void DreamScape::_handle_timeup() { start(settlement()); }

// Goes through the stage's end in a fixed order and suspends at each popup. Rewards and gold come
// before pass_stage_end(), upgrades after it, then the shop, gates, boxes and characters of the
// rest are set up. The save comes last, so that the record holds what the player finds in this
// rest. Throughout, settling_ makes new coins fly to the hero.
eng::Task<> DreamScape::settlement() {
  Services* s = svc();
  if (!s) co_return;
  ChallengeService& c = s->challenge();
  DataService& data = s->data_service();
  settling_ = true;
  phase_ = Phase::settlement;
  // When the run is already marked as over at time-up, it ends in victory and no rest is prepared.
  if (c.is_game_over) {
    victory();
    co_return;
  }
  hud_->level_time()->hide();
  if (c.has_reward() && !c.award_reward().empty()) {
    upgrade_modal_->shown(ShownType::RewardPayout);
    co_await eng::wait_for(upgrade_modal_->popup_closed);
  }
  if (!_golds.empty()) {
    // The timer limits the wait: a coin that never reached the hero would otherwise hold the
    // settlement forever. Whichever comes first, the last pickup or the timer, emits the signal
    // awaited below, and the timer is cleared afterwards.
    _pick_gold_timer = gd().timer.set_timeout(kGoldCollectMs, this, [this] { pick_up_golds(true); });
    pick_up_golds();
    co_await eng::wait_for(gold_picked_cleaned);
    gd().timer.clear_timeout(_pick_gold_timer);
    _pick_gold_timer = 0;
  }
  const StageEndResult result = RoundDataUtil::pass_stage_end(player_->entity_id);
  if (data.upgrade_point > 0) {
    data.gen_upgrade_list();
    upgrade_modal_->shown(ShownType::Upgrade);
    co_await eng::wait_for(upgrade_modal_->popup_closed);
  }
  data.refresh_count = 0;
  data.attr_refresh_count = 0;
  data.gen_shop_list();
  c.set_gate_status(result.gate_list);
  drop_result_boxes(result.gatebox, result.normalbox, result.elitebox, result.rewardbox);
  show_rest_characters(result, true);
  c.generate_next_rooms();
  update_hpbar();
  // From here on dropped coins are no longer pulled in, and Phase::rest is what allows
  // _handle_reward_complete() to pay bounties early.
  settling_ = false;
  phase_ = Phase::rest;
  update_check_point(result);
  // The record is filled first, then listeners of game_presave get their turn, and only after both
  // is it written.
  s->event_bus().game_presave.emit();
  if (CheckPointPort* cp = c.check_point()) cp->save();
}

// Unforced, it just sends the coins to the hero, and _on_gold_picked_up() emits the signal when
// the last one lands. Forced by the timer, it emits the signal itself.
void DreamScape::pick_up_golds(bool force) {
  if (force) {
    // Coins still flying are counted when they arrive; the settlement goes on now.
    _pick_gold_timer = 0;
    gold_picked_cleaned.emit();
    return;
  }
  for (const eng::NodeRef<Item>& ref : _golds) {
    if (Item* g = ref.get()) g->set_attractor(player_->entity_id);
  }
}

void DreamScape::drop_result_boxes(const std::optional<std::vector<std::string>>& gate,
                                   const std::vector<std::string>& normal, const std::vector<std::string>& elite,
                                   const std::vector<std::string>& reward) {
  // A missing gate list and an empty one are treated alike: no box is dropped, as with the other
  // three kinds.
  if (gate && !gate->empty()) drop_item(*gate, Constant::BOX_TYPE::GATE);
  if (!normal.empty()) drop_item(normal, Constant::BOX_TYPE::NORMAL);
  if (!elite.empty()) drop_item(elite, Constant::BOX_TYPE::ELITE);
  if (!reward.empty()) drop_item(reward, Constant::BOX_TYPE::REWARD);
}

void DreamScape::show_rest_characters(const StageEndResult& result, bool draw_offers) {
  if (result.is_shop) trader_->shown();
  if (result.is_gamble) {
    gambler_->shown();
    // A resumed rest keeps the offers it saved.
    if (draw_offers) svc()->challenge().gen_reward_task();
  }
  if (result.is_begger) begger_->shown();
  if (result.is_demon) demon_->shown();
  if (result.is_wheel) wheel_->shown();
}

void DreamScape::_on_shop_item_show() { upgrade_modal_->shown(ShownType::Shop); }

void DreamScape::_on_reward_show() {
  // A second request while the board is already the open popup is ignored instead of showing it
  // again.
  if (upgrade_modal_->is_open() && upgrade_modal_->current_type() == ShownType::RewardBoard) return;
  upgrade_modal_->shown(ShownType::RewardBoard);
}

// A payout in progress also blocks, so a bounty completed during it does not start a second
// coroutine.
void DreamScape::_handle_reward_complete() {
  // Only between stages: a stage's own bounties are judged at its settlement.
  if (phase_ != Phase::rest || paying_early_) return;
  start(early_payout());
}

eng::Task<> DreamScape::early_payout() {
  Services* s = svc();
  if (!s) co_return;
  ChallengeService& c = s->challenge();
  // Tested before paying_early_ is raised, so this way out leaves the flag down.
  if (!c.has_reward()) co_return;
  paying_early_ = true;
  // The popup that caused it (the shop, a picked item) finishes closing first.
  if (upgrade_modal_->visible()) co_await eng::wait_for(upgrade_modal_->popup_closed);
  // get_reward_box() returns the whole list gathered so far, so its length before the payout marks
  // where the new entries begin. With 2 entries before and 3 after, the dropped box holds just the
  // third. This relies on a payout adding at the end of the list.
  const std::vector<std::string> before = s->challenge().bounties().get_reward_box(player_->entity_id);
  if (c.award_reward().empty()) {
    // Each way out after the flag is raised has to lower it, or no early payout could start again
    // in this scene.
    paying_early_ = false;
    co_return;
  }
  upgrade_modal_->shown(ShownType::RewardPayout);
  co_await eng::wait_for(upgrade_modal_->popup_closed);
  const std::vector<std::string> after = s->challenge().bounties().get_reward_box(player_->entity_id);
  // What this payout added, as one box of its own.
  if (after.size() > before.size()) {
    drop_item(std::vector<std::string>(after.begin() + static_cast<std::ptrdiff_t>(before.size()), after.end()),
              Constant::BOX_TYPE::REWARD);
  }
  c.gen_reward_task();
  paying_early_ = false;
}

// Writes the rest's state into the check point's record but does not save it; settlement() does
// that. The keys must stay the same as those read by resume_check_point() and _ready(), or the
// value is left out of a resumed run.
void DreamScape::update_check_point(const StageEndResult& result) {
  Services* s = svc();
  CheckPointPort* cp = s->challenge().check_point();
  if (!cp) return;
  DataService& data = s->data_service();
  // A reference, so the assignments below change the check point's own record and not a copy.
  Json& d = cp->data();
  d["level"] = generator_->level;
  // The unopened boxes reach the record through the check point's box source (set at the
  // scene's start), which it reads at the save.
  d["is_shop"] = result.is_shop;
  d["is_gamble"] = result.is_gamble;
  d["is_begger"] = result.is_begger;
  d["is_demon"] = result.is_demon;
  d["is_wheel"] = result.is_wheel;
  d["shop_list"] = data.equip_shop_list();
  d["demon_item_list"] = data.demon_item_list();
  const SeedData b = data.begger_rng.get_rand_data();
  const SeedData w = data.wheel_rng.get_rand_data();
  d["begger_seed_data"] = b.to_json();
  d["wheel_seed_data"] = w.to_json();
  // _ready() puts these weights back after game_start(), which builds the pools afresh.
  d["drop_pool_w"] = s->setting().moved_pool_weights();
  d["round_data"] = RoundDataUtil::check_point_round_data(player_->entity_id);
}

void DreamScape::victory() {
  Services* s = svc();
  ChallengeService& c = s->challenge();
  // Set before the waves are cleared and the popup opens, so that callbacks they set off already
  // find the run ended: no death() starts and the hero's control stays off.
  over_ = true;
  phase_ = Phase::over;
  if (Hurtbox* h = player_->hurtbox()) h->set_disabled(true);
  if (eng::SkeletonSprite* sk = player_->skeleton_sprite()) sk->set_animation(0, "attack", true);
  c.game_over(true);
  generator_->clear_waves();
  // The lock goes on before the settlement popup is asked for; interactive_again() leaves it alone
  // because over_ is set.
  upgrade_modal_->interactive = false;
  upgrade_modal_->shown(ShownType::Settlement);
  // The clear of the run's end took the monsters met so far; any left join them now.
  ProgressiveSaver& progress = s->progressive_saver();
  progress.add_monsters(generator_->take_unlocked_monsters());
  progress.flush();
}

// Shows the hit, then judges the hero by the hit points left. The dying_ test matters while the
// revive offer is open: a further hit at zero health would otherwise start a second death() beside
// the first.
void DreamScape::_on_player_took_damage(const DamageEvent& damage) {
  show_playground_hit(effect_manager_, player_, damage, true);
  update_hpbar();
  C_RoleAttr* a = player_->c_role_attr();
  if (over_ || dying_ || !a) return;
  if (a->hp() > 0) {
    effect_service().hurt_effect();
    return;
  }
  start(death());
}

eng::Task<> DreamScape::death() {
  dying_ = true;
  // The revive offer pauses the game until it is answered; a granted one refills the hero.
  const bool revived = co_await dead_tips_->offer_revive(player_->entity_id);
  // Lowered for both answers. A revived hero must be able to die again, and after a refusal over_
  // takes over as the guard with no wait in between.
  dying_ = false;
  if (revived) {
    update_hpbar();
    co_return;
  }
  Services* s = svc();
  if (!s) co_return;
  ChallengeService& c = s->challenge();
  over_ = true;
  phase_ = Phase::over;
  if (Hurtbox* h = player_->hurtbox()) h->set_disabled(true);
  player_->set_physics_process(false);
  // The run's data is saved before game_over() and before the check point is cleared, while the
  // run's counters are still in place.
  c.run_record().game_over_save_data(player_->entity_id);
  c.game_over(false);
  generator_->stop();
  upgrade_modal_->interactive = false;
  upgrade_modal_->shown(ShownType::Settlement);
  // With the record cleared, a later battle finds no data in _ready() and starts a new run instead
  // of resuming this one.
  if (CheckPointPort* cp = c.check_point()) cp->clear();
}

// Offers an upgrade outside the settlement, whenever need_choose_attr asks for one. It leaves
// phase_ alone, so the stage or rest goes on as before once the popup closes.
eng::Task<> DreamScape::level_up_on_demand() {
  Services* s = svc();
  if (!s) co_return;
  s->data_service().gen_upgrade_list();
  upgrade_modal_->shown(ShownType::Upgrade);
  co_await eng::wait_for(upgrade_modal_->popup_closed);
}

// An open popup blurs the field, takes control from the hero and pauses the camera; closing undoes
// all three. After the run's end control is not returned, whichever popup closes.
void DreamScape::_on_modal_state_change(bool state) {
  if (state) {
    blur_background();
  } else {
    clear_background_blur();
    // The character sheet borrows the hero while a popup shows; it comes back here. A hero
    // that never left stays where it is (moving it would take it out of the tree and in).
    eng::NodeRef<DreamScape> self(this);
    call_deferred([self] {
      Services* sv = svc();
      DreamScape* d = self.get();
      // The lookups are repeated because the call runs later, when the scene or the services may
      // be gone.
      if (d && sv && d->player_ && d->player_->parent() != d) sv->data_service().move_character_to(d);
    });
  }
  if (!over_) player_->toggle_control(!state);
  camera_->set_paused(state);
}

// _bg_covered makes this and clear_background_blur() harmless to repeat: a second popup does not
// restart the blur, and clearing an uncovered field changes nothing.
void DreamScape::blur_background() {
  if (_bg_covered) return;
  _bg_covered = true;
  info_node_->hide();
  dim_screen_->dim(0.2);
  background_->blur();
}

void DreamScape::clear_background_blur() {
  if (!_bg_covered) return;
  _bg_covered = false;
  info_node_->show();
  dim_screen_->reset();
  background_->reset();
}

// A reset can arrive while a popup covers the field, so the blur is lifted and the HUD shown
// before the spawner is stopped.
void DreamScape::_on_game_reset() {
  clear_background_blur();
  generator_->clear_waves(false);
  generator_->game_over = true;
}

// --- the run frame's view of the spawner

bool DreamScape::spawner_boss_level() const { return generator_ && generator_->boss_level; }
bool DreamScape::spawner_cleaning_up() const { return generator_ && generator_->cleaning_up(); }
void DreamScape::spawner_time_up() {
  if (generator_) generator_->_on_timeup();
}
bool DreamScape::spawner_next_is_final() const { return generator_ && generator_->is_next_final(); }
// Without a spawner the level reads as 1, while the yes-or-no questions above answer false.
int DreamScape::spawner_level() const { return generator_ ? generator_->level : 1; }

void register_battle_scenes(eng::SceneRegistry& reg) {
  register_room_scenes(reg);
  register_rest_npc_scenes(reg);
  reg.add(SpawnWarning::kPath, [] { return std::make_unique<SpawnWarning>(); });
  reg.add(DreamScape::kPath, [] {
    // `--run` on the command line starts a new run (or, with `--resume`, the saved one) when
    // the battle is the first scene; later battles (a restart, the menu's resume or start)
    // bring their own start record, which the command line must not replace.
    Services* s = services_if_any();
    const eng::OS* os = s ? s->platform().os : nullptr;
    const eng::SceneTree* tree = s ? s->platform().tree : nullptr;
    // A scene is instantiated before it becomes the tree's current one, so no current scene means
    // this battle opens the game.
    const bool first_scene = !tree || !tree->current_scene();
    const std::vector<std::string> args = os ? os->get_cmdline_args() : std::vector<std::string>{};
    if (s && first_scene && RunSetup::wanted(args)) {
      std::vector<std::string> problems;
      const RunSetup setup = RunSetup::from_args(args, &problems);
      for (const std::string& p : problems) eng::log_error("--run: " + p);
      CheckPointPort* cp = s->challenge().check_point();
      std::optional<std::string> why;
      // An empty answer means the saved run can be resumed. A reason is logged and shown as a tip
      // below, and a new run then starts from the same options.
      if (setup.resume && cp && cp->has_data()) why = cp->resume_problem();
      if (setup.resume && cp && cp->has_data() && !why) {
        s->challenge().set_check_point_data();
      } else {
        if (why) {
          eng::log_error("--resume: the saved run cannot be resumed: " + *why);
          if (Gd* g = gd_if_any()) g->show_tips(*why);
        }
        // The old record has to go even when --resume was not given: _ready() decides by
        // has_data() alone and would otherwise resume the saved run instead of starting the one
        // asked for.
        if (cp && cp->has_data()) cp->clear();
        setup.write_initial_status();
      }
    }
    return std::make_unique<DreamScape>();
  });
}

}  // namespace kel
