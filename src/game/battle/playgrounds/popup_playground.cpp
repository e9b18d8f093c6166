/*
 * Opens the run's popups from buttons or from a start option, over a drawn battlefield. The
 * constructor builds the field, the button panel, the dimmer and the two popup owners; `_ready()`
 * then creates the hero entity and the run data that the popups work with. Every request goes
 * through `open()`: settlements are filled with sample results by `settle()`, while a death runs
 * as a task that waits for the revive offer and ends in a defeat if it is declined. `_process()`
 * writes the outcome into the status line.
 */
#include "game/battle/playgrounds/popup_playground.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/core/scene_registry.h"
#include "engine/ecs/entity_registry.h"
#include "engine/io/os.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/ui_layer.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/combat/challenge_service.h"
#include "game/core/gd.h"
#include "game/core/music_res.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/core/tap_ad_service.h"
#include "game/ui/popups/dead_tips.h"
#include "game/ui/popups/dim_screen.h"
#include "game/ui/popups/upgrade_modal.h"
#include "game/view/game_theme.h"
#include "game/view/placeholders.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

constexpr eng::Vec2 kScreen{1080, 1920};
constexpr const char* kHeroRow = "1001";
// Rows the victory shows as unlocked: a hero and two items of the tables.
constexpr const char* kUnlockItems[] = {"w-100085", "w-100115"};

// Starts with defaults that make a complete record, then overwrites rarity and row when the item
// table has the id. An unknown id, or a run without services, still yields a usable entry with
// rarity 1 and an empty `cfg`.
Json unlock_record(const std::string& id) {
  Json r = {{"id", id}, {"rarity", 1}, {"res", ""}, {"cfg", Json::object()}};
  Services* s = services_if_any();
  if (const ItemCfg* item = s ? s->setting().item_cfg.find(id) : nullptr) {
    r["rarity"] = item->rarity;
    r["cfg"] = item->row();
  }
  return r;
}

}  // namespace

PopupPlayground::PopupPlayground(Show first) : eng::Node2D("PopupPlayground"), first_(first) {
  ensure_game_theme();
  make_child<RoomFloor>(kScreen);
  auto* hero = make_child<FighterShape>("Hero");
  hero->color = eng::Color{0.98f, 0.85f, 0.25f, 1};
  hero->radius = 60;
  hero->set_position({540, 760});
  for (int i = 0; i < 5; ++i) {
    auto* m = make_child<FighterShape>(eng::cat("Monster", i));
    m->square = true;
    // 1.2566 rad is a fifth of a full turn (72 degrees), so the five monsters stand evenly on a
    // circle of 300 px around the hero. The first is at (840, 760).
    m->set_position(eng::Vec2{540, 760} + eng::Vec2::from_angle(i * 1.2566) * 300);
  }

  panel_ = make_child<eng::UiLayer>("Panel");
  panel_->set_layer(20);
  panel_->focus_on_navigate = true;
  auto* title = panel_->make_child<KindLabel>("Title", "PopupBadge", "弹窗展示  方向键 / 十字键 移动焦点，回车 / A 打开");
  title->font_color = eng::colors::white;
  title->set_position({40, 40});
  status_ = panel_->make_child<KindLabel>("Status", "PopupBadge");
  status_->font_color = eng::colors::white;
  status_->set_position({40, 1200});
  auto* grid = panel_->make_child<eng::GridContainer>("Grid");
  grid->columns = 2;
  grid->set_rect({{60, 1320}, {960, 400}});
  const std::pair<const char*, const char*> names[] = {
      {"Victory", "胜利结算"}, {"Defeat", "失败结算"}, {"Pause", "暂停"}, {"Revive", "英雄倒下"}};
  // Runs parallel to `names`: entry i is what button i opens, so both lists must keep the same
  // order and length.
  const Show shows[] = {Show::victory, Show::defeat, Show::pause, Show::revive};
  for (int i = 0; i < 4; ++i) {
    auto* b = grid->make_child<eng::Button>(names[i].first, names[i].second);
    b->set_custom_minimum_size({470, 120});
    b->set_focus_mode(eng::FocusMode::all);
    const Show what = shows[i];
    b->pressed.connect(this, [this, what] { open(what); });
    buttons_.push_back(b);
  }

  auto* dim_layer = make_child<eng::UiLayer>("DimLayer");
  dim_layer->set_layer(35);
  // The popups can stop the game, and the dimmer has to keep working meanwhile. Its layer, 35,
  // lies above the panel's 20, so the buttons darken too.
  dim_layer->set_process_mode(eng::ProcessMode::Always);
  dim_ = dim_layer->make_child<DimScreen>();
  host_ = add_popup_host(this);
  tips_ = add_dead_tips(this);
}

eng::BaseButton* PopupPlayground::button(const std::string& name) const {
  for (eng::BaseButton* b : buttons_) {
    if (b->name() == name) return b;
  }
  return nullptr;
}

// Accepts "--popup pause" and "--popup=pause"; the last one given wins, so "--popup pause
// --popup=defeat" yields defeat. A "--popup" at the very end has no value and is ignored. The 8 is
// the length of "--popup=".
PopupPlayground::Show PopupPlayground::show_from_args(const std::vector<std::string>& args) {
  std::string text;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--popup" && i + 1 < args.size()) text = args[++i];
    if (args[i].rfind("--popup=", 0) == 0) text = args[i].substr(8);
  }
  if (text.empty()) return Show::none;
  if (text == "victory") return Show::victory;
  if (text == "defeat") return Show::defeat;
  if (text == "pause") return Show::pause;
  if (text == "revive") return Show::revive;
  eng::log_error("--popup: '" + text + "' is none of victory, defeat, pause, revive; nothing opens");
  return Show::none;
}

void PopupPlayground::_ready() {
  Services* s = services_if_any();
  if (!s) return;
  // A hero with its attributes and run data, as the battle scene's hero would have.
  auto attr = std::make_unique<C_RoleAttr>();
  attr->role_type = "player";
  if (const CharacterCfg* row = s->setting().characters.find(kHeroRow)) attr->attr.set_by_cfg(kHeroRow, row->attr);
  // As if a buff had raised the maximum: the revive brings the hero back to the maximum as read.
  attr->attr.add(Attr::max_hp_rate, 40);
  // Read after the rate is added, so the hero starts full at the raised maximum.
  attr->attr.set(Attr::hp, attr->get_attr(Attr::max_hp));
  // The components move into the entity here, so `attr` must be complete before this line and is
  // empty after it. Later code reaches them through `hero_`.
  hero_ = s->entities().create(std::move(attr), std::make_unique<C_RoundData>());
  s->challenge().set_player_id(hero_);
  s->challenge().start_time = eng::clock().ticks_msec();
  // A plugin that is already installed stays; the test one fills in just when there is none.
  if (!s->tap_ad().tap()) {
    eng::log_info("playgrounds/popups: no store plugin given; the test plugin grants each advert after 1 s");
    s->tap_ad().set_plugin(std::make_unique<TestStorePlugin>(true, 1.0));
  }
  host_->setup(nullptr);
  host_->pop_state_changed.connect(this, [this](bool open, ShownType) {
    if (open) {
      dim_->dim(0.2);
    } else {
      dim_->reset();
    }
  });
  tips_->popup_opened.connect(this, [this] { dim_->dim(0.2); });
  tips_->popup_closed.connect(this, [this] {
    // The offer can close while the host is showing a popup. The field then stays dark, and the
    // host's own closing signal clears it.
    if (!host_->visible()) dim_->reset();
  });
  s->music_res().music_play("bgm_battle");
  if (!buttons_.empty()) buttons_.front()->grab_focus();
  if (first_ != Show::none) start(open_first(first_));
}

// Started from `_ready()` when a start option names a popup.
eng::Task<> PopupPlayground::open_first(Show what) {
  // A few frames first: the panel below lays itself out while the game runs, and the pause
  // menu and the revive offer stop it.
  co_await eng::tree_sleep(*tree(), kFirstOpenDelay, true);
  open(what);
}

void PopupPlayground::_process(double) {
  Services* s = services_if_any();
  const C_RoleAttr* a = s ? s->entities().get<C_RoleAttr>(hero_) : nullptr;
  // Until `_ready()` has created the hero, or without services, there are no attributes to show
  // and the line keeps its text.
  if (!a) return;
  status_->set_text(eng::cat("英雄生命 ", static_cast<int>(a->hp()), " / ", static_cast<int>(a->get_attr(Attr::max_hp)),
                             "   复活 ", revives_, "   失败 ", defeats_, "   广告插件 ",
                             s->tap_ad().tap() ? "有" : "无"));
}

// Fills in a made-up result, longer and higher for a victory than for a defeat. The host is told
// just which popup to show, so the result and `interactive` must be set before `shown()`.
void PopupPlayground::settle(bool win) {
  Services* s = services_if_any();
  if (!s) return;
  RunResult r;
  r.time = win ? 3725 : 75;
  r.level = win ? 18 : 6;
  r.stage = win ? 20 : 7;
  r.diff = win ? 5 : 2;
  r.status = win;
  Json unlocks = Json::array();
  if (win) {
    // One unlock is written out by hand and two come from the item table. The JSON library turns a
    // braced list into an object when each element is a pair starting with a string, so keep every
    // entry in that shape or it becomes an array.
    unlocks.push_back(Json{{"id", "1002"}, {"rarity", 1}, {"res", ""}, {"cfg", {{"name", "香蕉侠"}, {"desc", ""}}}});
    for (const char* id : kUnlockItems) unlocks.push_back(unlock_record(id));
  }
  // A defeat stores the list too, but empty, so the key is there in both cases.
  r.round_data = std::make_shared<Json>(Json{{"round_unlock_list", std::move(unlocks)}});
  s->challenge().result = r;
  host_->interactive = !win;
  host_->shown(ShownType::Settlement);
}

void PopupPlayground::open(Show what) {
  switch (what) {
    case Show::victory: settle(true); break;
    case Show::defeat: settle(false); break;
    case Show::pause: host_->shown(ShownType::Pause); break;
    case Show::revive:
      // A second press while the offer is still open would start another death and count twice.
      if (!dying_) start(die());
      break;
    case Show::none: break;
  }
}

// `dying_` is set before the first wait and cleared as soon as the offer is answered, so it covers
// exactly the time the offer is open. The attribute pointer is not used after that wait, and the
// services are fetched again.
eng::Task<> PopupPlayground::die() {
  Services* s = services_if_any();
  C_RoleAttr* a = s ? s->entities().get<C_RoleAttr>(hero_) : nullptr;
  if (!a) co_return;
  dying_ = true;
  // The hero is at zero hit points before the offer opens, as after a real death.
  a->attr.set(Attr::hp, 0);
  const bool revived = co_await tips_->offer_revive(hero_);
  dying_ = false;
  if (revived) {
    // Nothing is restored here: the offer itself has dealt with the hero, and this just counts.
    ++revives_;
    co_return;
  }
  // As the battle scene does after a death without revive.
  ++defeats_;
  s = services_if_any();
  if (!s) co_return;
  // The run is closed as lost before the settlement opens, so the popup comes after the result.
  // Unlike the defeat button, this path does not use the sample figures of `settle()`.
  s->challenge().game_over(false);
  host_->shown(ShownType::Settlement);
}

void register_popup_playground(eng::SceneRegistry& reg) {
  // The arguments are read at each opening of the scene. Without services or an OS object the list
  // is empty, which gives `Show::none`, and the playground waits for a button.
  reg.add(PopupPlayground::kPath, [] {
    Services* s = services_if_any();
    const eng::OS* os = s ? s->platform().os : nullptr;
    return std::make_unique<PopupPlayground>(
        PopupPlayground::show_from_args(os ? os->get_cmdline_args() : std::vector<std::string>{}));
  });
}

}  // namespace kel
