/*
 * Builds the whole menu in the constructor, then wires signals and picks the first entry in
 * _ready, when the services are consulted. Presses from the entries arrive as keys in
 * on_menu_item_pressed, which moves the selection and branches to a panel, a run or quitting.
 * Opening a panel takes the focus away from the entries, and the panel's back_to_menu signal gives
 * it back. _pressable is the shared lock: it is cleared just before a run is resumed or set up,
 * and nothing here sets it again.
 */
#include "game/ui/screens/main_menu.h"

#include "engine/core/log.h"
#include "engine/io/os.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/ui_layer.h"
#include "game/combat/challenge_service.h"
#include "game/core/gd.h"
#include "game/core/music_res.h"
#include "game/core/progressive_saver.h"
#include "game/core/services.h"
#include "game/core/tap_ad_service.h"
#include "game/ui/screens/chat_group_button.h"
#include "game/ui/screens/menu_item.h"
#include "game/ui/screens/pokedex.h"
#include "game/ui/screens/privacy_panel.h"
#include "game/ui/screens/settings_panel.h"
#include "game/ui/wizard/character_selection.h"
#include "game/ui/popups/run_exit.h"
#include "game/view/game_theme.h"

#include <nlohmann/json.hpp>
#include <optional>

namespace kel {

namespace {

struct Entry {
  const char* key;
  const char* text;
};
// The menu's entries in list order; the resume entry starts hidden.
constexpr Entry kEntries[] = {
    {"resume", "继续游戏"},
    {"start_game", "开始游戏"},
    {"settings", "设置"},
    {"pokedex", "图鉴"},
    {"exit", "退出游戏"},
};

}  // namespace

MainMenu::MainMenu() : Node("MainMenu") {
  ensure_game_theme();
  layer_ = make_child<eng::UiLayer>("MenuLayer");
  screen_ = layer_->make_child<eng::Control>("Screen");
  screen_->set_rect({{0, 0}, {Gd::kDesignWidth, Gd::kDesignHeight}});
  auto* bg = screen_->make_child<eng::ColorRect>("Background");
  bg->color = eng::Color::hex(0x1b1d2a);
  bg->set_rect({{0, 0}, {Gd::kDesignWidth, Gd::kDesignHeight}});
  auto* band = screen_->make_child<eng::ColorRect>("Band");
  band->color = eng::Color::hex(0xf2c94c);
  band->set_rect({{0, 560}, {Gd::kDesignWidth, 12}});
  auto* title = screen_->make_child<eng::Label>("Title", kTitle);
  title->font_size = 150;
  title->font_color = eng::Color::hex(0xf2c94c);
  title->halign = eng::HAlign::center;
  title->valign = eng::VAlign::center;
  title->set_rect({{0, 320}, {Gd::kDesignWidth, 240}});
  diagnostic_ = screen_->make_child<eng::Label>("Diagnostic", "");
  diagnostic_->font_size = 24;
  diagnostic_->font_color = eng::Color{1, 1, 1, 0.35f};
  diagnostic_->set_rect({{24, 1780}, {600, 120}});
  auto* list = screen_->make_child<eng::VBoxContainer>("Items");
  list->separation = 24;
  // The list is centred by its width: the space left over beside an entry is halved to give x.
  list->set_rect({{(Gd::kDesignWidth - MenuItem::kSize.x) / 2, 780}, {MenuItem::kSize.x, 900}});
  for (const Entry& e : kEntries) {
    MenuItem* it = list->make_child<MenuItem>(e.key, e.text);
    // items_ keeps the order of kEntries, and _ready relies on it when it takes index 1 as
    // start_game.
    items_.push_back(it);
  }
  item("resume")->hide();
  chat_ = screen_->make_child<ChatGroupButton>();
  // The x comes from the size the button gave itself in its constructor, which leaves 30 pixels to
  // the right edge.
  chat_->set_position({Gd::kDesignWidth - chat_->size().x - 30, 1780});
  settings_ = screen_->make_child<SettingsPanel>();
  pokedex_ = screen_->make_child<Pokedex>();
  privacy_ = make_child<PrivacyPanel>();
}

// Returns null for an unknown key. The constructor and _ready use the result unchecked for
// "resume" and "exit", so those keys must stay in kEntries.
MenuItem* MainMenu::item(const std::string& key) const {
  for (MenuItem* it : items_) {
    if (it->key == key) return it;
  }
  return nullptr;
}

void MainMenu::_ready() {
  Services* s = services_if_any();
  Gd* g = gd_if_any();
  if (g) {
    diagnostic_->set_text(eng::cat(static_cast<int>(g->viewport.x), "x", static_cast<int>(g->viewport.y), "\n",
                                   g->steam_id, "\n", g->steam_persona_name));
  }
  if (s && s->platform().os) s->platform().os->set_window_title(kTitle);
  for (MenuItem* it : items_) {
    it->menu_item_pressed.connect(this, [this](const std::string& key) { on_menu_item_pressed(key); });
  }
  settings_->back_to_menu.connect(this, [this] { back_to_menu("settings"); });
  pokedex_->back_to_menu.connect(this, [this] { back_to_menu("pokedex"); });
  if (s) s->music_res().music_play("bgm_main");
  // Stays null without services or a challenge service, in which case the menu starts as if no run
  // were saved.
  CheckPointPort* cp = s && s->challenge_if_any() ? s->challenge().check_point() : nullptr;
  MenuItem* first = nullptr;
  if (cp && cp->has_data()) {
    first = item("resume");
    first->show();
  } else {
    // Index 1 is start_game, the first visible entry while resume is hidden.
    first = items_[1];
  }
  first->selected = true;
  if (eng::OS::get_name() == "Web") item("exit")->hide();
  // Deferred, so it runs after _ready has returned. The highlight and the focused flag are set
  // directly as well, so they do not depend on the focus_entered signal arriving.
  call_deferred([this, first] {
    first->on_focus();
    first->focused = true;
    focus_item(first);
    // The menu takes over from the loading overlay once it is up.
    if (Gd* hub = gd_if_any()) {
      if (LoadingOverlay* l = hub->loading_overlay(); l && l->shown()) l->fade_out();
    }
  });
}

// Accepts null because back_to_menu passes on whatever item() finds.
void MainMenu::focus_item(MenuItem* it) {
  if (it) it->grab_item_focus();
}

// The chat button is switched along with the entries; otherwise keys or a pad could still reach it
// behind an open panel.
void MainMenu::set_items_focusable(bool on) {
  for (MenuItem* it : items_) it->set_focusable(on);
  chat_->button()->set_focus_mode(on ? eng::FocusMode::all : eng::FocusMode::none);
}

// The entries must be focusable again before one can take the focus, so that step comes first and
// the grab is deferred.
void MainMenu::back_to_menu(const std::string& key) {
  set_items_focusable(true);
  // key is captured by copy, since the caller's string may be gone when the deferred call runs.
  call_deferred([this, key] { focus_item(item(key)); });
}

void MainMenu::on_menu_item_pressed(const std::string& key) {
  // Once a run is being started or resumed, later presses are dropped here, before the selection
  // moves.
  if (!_pressable) return;
  for (MenuItem* it : items_) {
    it->selected = it->key == key;
    // A selected entry can keep its highlight after losing the focus, so the others are cleared
    // explicitly; otherwise two entries could stay lit.
    if (!it->selected) it->on_unfocus();
  }
  if (key == "resume") {
    on_resume();
  } else if (key == "start_game") {
    on_start_game();
  } else if (key == "settings") {
    // The focus is taken away before the panel opens, so keys do not go on working the entries
    // behind it. back_to_menu undoes this.
    set_items_focusable(false);
    settings_->open();
  } else if (key == "pokedex") {
    set_items_focusable(false);
    pokedex_->show_panel();
  } else if (key == "exit") {
    // Ends the main loop; the runtime then takes everything down in order.
    if (Services* s = services_if_any(); s && s->platform().tree) s->platform().tree->quit(0);
  }
}

// Each check comes before the lock, so an attempt that fails leaves the menu usable. The check
// point is asked again here instead of relying on what _ready saw.
void MainMenu::on_resume() {
  Services* s = services_if_any();
  if (!s || !s->challenge_if_any()) return;
  CheckPointPort* cp = s->challenge().check_point();
  if (!cp || !cp->has_data()) return;
  if (std::optional<std::string> why = cp->resume_problem()) {
    // A saved run the tables cannot rebuild: say why and keep the menu.
    eng::log_error("resume: the saved run cannot be resumed: " + *why);
    s->gd().show_tips(*why);
    return;
  }
  // Locked before the fade begins, so a second press during it cannot start another scene change.
  // The overlay is optional; without it the change simply goes ahead unfaded.
  _pressable = false;
  if (LoadingOverlay* l = s->gd().loading_overlay()) l->fade_in();
  // The saved run is handed over before the change to the battle scene is requested.
  s->challenge().set_check_point_data();
  s->gd().start_change_scene(kBattleScene);
}

void MainMenu::on_start_game() {
  Services* s = services_if_any();
  if (!s || !s->challenge_if_any()) return;
  // With a store plugin a store user comes first; the next press goes ahead.
  if (StorePlugin* plugin = s->tap_ad().tap();
      plugin && plugin->serves_login() && !s->progressive_saver().has_store_user()) {
    plugin->send_login();
    // Leaves with _pressable still true; locking before this point would make the menu ignore that
    // next press.
    return;
  }
  _pressable = false;
  open_run_set_up();
}

}  // namespace kel
