/*
 * Shows rows of switches and choices, applies a change at once and keeps it in the settings file.
 * _ready loads the file, connects the rows and passes the values through on_item_checked and
 * on_choose with loading_ set, so they take effect without a click or a write; later the same
 * handlers answer the player. Rows report their key and new state by signal, and the key picks
 * what changes. The renderer goes its own way, into the project settings override.
 */
#include "game/ui/screens/settings_panel.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_server.h"
#include "engine/core/log.h"
#include "engine/io/config_file.h"
#include "engine/io/os.h"
#include "engine/io/project_settings.h"
#include "engine/io/translation.h"
#include "engine/io/user_dir.h"
#include "engine/ui/containers.h"
#include "game/core/gd.h"
#include "game/core/music_res.h"
#include "game/core/services.h"
#include "game/view/game_theme.h"

namespace kel {

namespace {

constexpr const char* kOn = "开";
constexpr const char* kOff = "关";
// The logarithm of 0 has no finite value, so a volume of 0% uses this level instead.
constexpr double kSilentDb = -80.0;

// Prefers the server of the platform services and falls back to the current one. The result can be
// null, which the callers test.
eng::AudioServer* audio() {
  Services* s = services_if_any();
  if (s && s->platform().audio) return s->platform().audio;
  return eng::AudioServer::current();
}

void click() {
  if (Services* s = services_if_any(); s && s->gd_if_any()) s->music_res().ui_sound_play("click");
}

}  // namespace

// --- rows

SettingsItem::SettingsItem(std::string key_, std::string text, std::string type)
    : Control("SettingsItem_" + key_), key(std::move(key_)), setting_type(std::move(type)), text_(std::move(text)) {
  ensure_game_theme();
  set_custom_minimum_size(kSize);
  set_size(kSize);
  bg_ = make_child<eng::ColorRect>("Bg");
  bg_->color = eng::Color{1, 1, 1, 0.06f};
  bg_->set_rect({{0, 0}, kSize});
  // The background and the label ignore the mouse, so they do not take presses meant for what lies
  // around them.
  bg_->set_mouse_filter(eng::MouseFilter::ignore);
  // text_ keeps the untranslated text, which refresh_text needs as its lookup key after a locale
  // change.
  label_ = make_child<eng::Label>("Label", eng::tr(text_));
  label_->font_size = 44;
  label_->valign = eng::VAlign::center;
  label_->set_rect({{30, 0}, {420, kSize.y}});
  label_->set_mouse_filter(eng::MouseFilter::ignore);
}

void SettingsItem::refresh_text() { label_->set_text(eng::tr(text_)); }

// The focus sits on the button inside the row, so the row follows that button's signals to light
// up. Subclasses call this once their button exists.
void SettingsItem::watch_focus(eng::BaseButton* b) {
  b->focus_entered.connect(this, [this] {
    focused = true;
    bg_->color = eng::Color{1, 1, 1, 0.2f};
  });
  b->focus_exited.connect(this, [this] {
    focused = false;
    bg_->color = eng::Color{1, 1, 1, 0.06f};
  });
}

CheckItem::CheckItem(std::string key_, std::string text) : SettingsItem(std::move(key_), std::move(text), "check") {
  box_ = make_child<eng::Button>("CheckBox", kOff);
  box_->toggle_mode = true;
  box_->font_size = 44;
  box_->set_focus_mode(eng::FocusMode::all);
  box_->set_rect({{520, 10}, {230, kSize.y - 20}});
  // Runs for a press and for a set_checked that changes the state, so the text follows both.
  box_->toggled.connect(this, [this](bool on) {
    box_->set_text(eng::tr(on ? kOn : kOff));
    item_checked.emit(key, on);
  });
  watch_focus(box_);
}

void CheckItem::refresh_text() {
  SettingsItem::refresh_text();
  box_->set_text(eng::tr(checked() ? kOn : kOff));
}

bool CheckItem::checked() const { return box_->button_pressed(); }
void CheckItem::set_checked(bool on) { box_->set_button_pressed(on); }

// Left and right become steps of -1 and 1 and count as handled, so they change the value instead
// of moving the focus. Other events go on to Button.
bool ChooseButton::_gui_input(const eng::GuiEvent& e) {
  if (e.is_action_pressed(eng::UiAction::left)) {
    step.emit(-1);
    return true;
  }
  if (e.is_action_pressed(eng::UiAction::right)) {
    step.emit(1);
    return true;
  }
  return Button::_gui_input(e);
}

// A press steps forward and the direction keys step either way, all through move. The first entry
// shows untranslated until refresh_text or set_choose_index runs.
ChooseItem::ChooseItem(std::string key_, std::string text, std::vector<std::string> entries, bool wraps)
    : SettingsItem(std::move(key_), std::move(text), "choose"), entries_(std::move(entries)), wraps_(wraps) {
  button_ = make_child<ChooseButton>("Value", entries_.empty() ? "" : entries_.front());
  button_->font_size = 40;
  button_->set_focus_mode(eng::FocusMode::all);
  button_->set_rect({{400, 10}, {350, kSize.y - 20}});
  button_->pressed.connect(this, [this] { move(1); });
  button_->step.connect(this, [this](int by) { move(by); });
  watch_focus(button_);
}

const std::string& ChooseItem::label_now() const { return button_->text(); }

void ChooseItem::move(int by) {
  const int n = static_cast<int>(entries_.size());
  if (n == 0) return;
  int next = index_ + by;
  if (wraps_) {
    // In C++ the remainder keeps the sign, so n is added before the second one. With 2 entries,
    // going back from index 0 gives -1 % 2 = -1, then (-1 + 2) % 2 = 1, the last entry.
    next = ((next % n) + n) % n;
  } else {
    next = std::clamp(next, 0, n - 1);
  }
  set_choose_index(next);
}

// The text is set even for an unchanged index, but the signal needs a real change, so stepping
// against the end of a list that does not wrap raises nothing. index_ is stored before the signal,
// so a handler that reads the row sees the new value.
void ChooseItem::set_choose_index(int index, bool notify) {
  const int n = static_cast<int>(entries_.size());
  if (n == 0) return;
  index = std::clamp(index, 0, n - 1);
  const bool changed = index != index_;
  index_ = index;
  button_->set_text(eng::tr(entries_[static_cast<size_t>(index_)]));
  if (changed && notify) choose_idx.emit(key, index_);
}

void ChooseItem::refresh_text() {
  SettingsItem::refresh_text();
  if (!entries_.empty()) button_->set_text(eng::tr(entries_[static_cast<size_t>(index_)]));
}

// --- the panel

std::string SettingsPanel::path() { return eng::user_path(kFileName); }

SettingsPanel::SettingsPanel() : Control("Settings"), config_(std::make_unique<eng::ConfigFile>()) {
  ensure_game_theme();
  set_rect({{0, 0}, {Gd::kDesignWidth, Gd::kDesignHeight}});
  // Pressing outside the box closes the panel.
  auto* dim = make_child<eng::ColorRect>("Dim");
  dim->color = eng::Color{0, 0, 0, 0.7f};
  dim->set_rect({{0, 0}, {Gd::kDesignWidth, Gd::kDesignHeight}});
  dim->set_mouse_filter(eng::MouseFilter::ignore);
  // A full-screen button without focus catches presses beside the box. The dim above ignores the
  // mouse so that they reach it.
  auto* mask = make_child<eng::BaseButton>("Mask");
  mask->set_rect({{0, 0}, {Gd::kDesignWidth, Gd::kDesignHeight}});
  mask->set_focus_mode(eng::FocusMode::none);
  mask->pressed.connect(this, [this] { close(); });
  mask_ = mask;
  auto* box = make_child<eng::Panel>("Box");
  box->set_rect({{90, 300}, {900, 1320}});
  box->bg_color = eng::Color{0.1f, 0.1f, 0.14f, 1.0f};
  title_ = box->make_child<eng::Label>("Title", "设置");
  title_->font_size = 64;
  title_->halign = eng::HAlign::center;
  title_->set_rect({{0, 30}, {900, 100}});
  auto* list = box->make_child<eng::VBoxContainer>("ItemsContainer");
  list->separation = 14;
  list->set_rect({{60, 150}, {SettingsItem::kSize.x, 1000}});

  auto add = [&](SettingsItem* r) { rows_.push_back(r); };
  add(list->make_child<CheckItem>("fullscreen", "全屏"));
  add(list->make_child<CheckItem>("music", "音乐"));
  add(list->make_child<CheckItem>("effect_music", "音效"));
  std::vector<std::string> steps;
  // The labels start at 0% and rise by kVolumeStep, so index times step is the percentage, which
  // _ready and on_choose rely on. These rows do not wrap, so a step past the loudest does not jump
  // to silence.
  for (int v = 0; v <= 100; v += kVolumeStep) steps.push_back(eng::cat(v, "%"));
  for (const Volume& v : kVolumes) add(list->make_child<ChooseItem>(v.key, v.text, steps, false));
  // The order has to match kLocales, because the index picks the locale. The renderer labels below
  // are built from kRenderers and match by themselves.
  add(list->make_child<ChooseItem>("language", "语言", std::vector<std::string>{"English", "中文"}));
  std::vector<std::string> renderers;
  for (const Renderer& r : kRenderers) renderers.emplace_back(r.label);
  add(list->make_child<ChooseItem>("renderer", "渲染器", renderers));

  auto* back = box->make_child<eng::Button>("Back", "返回");
  back->font_size = 48;
  back->set_focus_mode(eng::FocusMode::all);
  back->set_rect({{300, 1180}, {300, 110}});
  back->pressed.connect(this, [this] { close(); });
  back_ = back;
  hide();
}

SettingsPanel::~SettingsPanel() = default;

// Gives null for a key without a row, so callers have to test the result.
SettingsItem* SettingsPanel::row(const std::string& key) const {
  for (SettingsItem* r : rows_) {
    if (r->key == key) return r;
  }
  return nullptr;
}

void SettingsPanel::_ready() {
  Services* s = services_if_any();
  eng::OS* os = s ? s->platform().os : nullptr;
  const eng::Error read = config_->load(path());
  // A file that cannot be read is no error here: the cleared config makes the defaults below
  // apply.
  if (read != eng::Error::ok) {
    eng::log_info("no settings");
    config_->clear();
  }
  // Entry applies what is stored; nothing is written until the player changes something.
  loading_ = true;
  for (SettingsItem* r : rows_) {
    if (auto* check = dynamic_cast<CheckItem*>(r)) {
      check->item_checked.connect(this, [this](const std::string& k, bool on) { on_item_checked(k, on); });
      bool value = config_->get<bool>(SECTION, check->key, true);
      // Without a stored value the box shows the window's present state, or off when there is no
      // OS object. The other boxes default to on.
      if (check->key == "fullscreen" && !config_->has_section_key(SECTION, "fullscreen")) {
        value = os && os->is_fullscreen();
      }
      // The signal is already connected, so a change here runs on_item_checked once, and the
      // direct call below repeats it with the same value.
      check->set_checked(value);
      // A stored value that equals the box's state raises no toggle: apply it here.
      on_item_checked(check->key, value);
    } else if (auto* choose = dynamic_cast<ChooseItem*>(r)) {
      choose->choose_idx.connect(this, [this](const std::string& k, int i) { on_choose(k, i); });
      int index = 0;
      // The row shows what the project settings hold, and a name not in kRenderers leaves index 0.
      // Skipping on_choose keeps entry from showing the restart tip and rewriting the override
      // file.
      if (choose->key == "renderer") {
        const std::string now = s && s->platform().settings ? s->platform().settings->get(kRendererSetting, "") : "";
        for (int i = 0; i < static_cast<int>(std::size(kRenderers)); ++i) {
          if (now == kRenderers[i].name) index = i;
        }
        choose->set_choose_index(index, false);
        continue;
      }
      bool volume = choose->key.rfind("volume_", 0) == 0;
      const int64_t stored = config_->get<int64_t>(SECTION, choose->key, volume ? 100 : 0);
      // Volumes are stored as percentages and divided down to an index: if the step were 10, a
      // stored 75 would give index 7 and be applied as 70. For the language, anything but 1 counts
      // as 0.
      index = volume ? static_cast<int>(std::clamp<int64_t>(stored, 0, 100) / kVolumeStep)
                     : (stored == 1 ? 1 : 0);
      // Set without the signal and then applied by a direct call, so the value is applied once
      // whether or not the index changed.
      choose->set_choose_index(index, false);
      on_choose(choose->key, index);
    }
  }
  loading_ = false;
  auto refresh = [this] {
    for (SettingsItem* r : rows_) r->refresh_text();
    title_->set_text(eng::tr("设置"));
    back_->set_text(eng::tr("返回"));
  };
  refresh();
  eng::translation().locale_changed.connect(this, refresh);
}

void SettingsPanel::on_item_checked(const std::string& key, bool state) {
  Services* s = services_if_any();
  if (!loading_) click();
  if (key == "fullscreen") {
    // At entry only a stored value changes the window.
    if (!loading_ || config_->has_section_key(SECTION, "fullscreen")) {
      if (eng::OS* os = s ? s->platform().os : nullptr) os->set_fullscreen(state);
    }
  } else if (key == "music") {
    // The box says "sound on" while the bus takes "mute", so the state is turned round.
    set_mute("Music", !state);
  } else if (key == "effect_music") {
    set_mute("Effect", !state);
  }
  if (loading_) return;
  config_->set_value(SECTION, key, eng::ConfigValue(state));
  write();
}

void SettingsPanel::on_choose(const std::string& key, int index) {
  if (key == "renderer") {
    on_renderer(index);
    return;
  }
  if (key == "language") {
    // Any index but 1 picks the first locale. While loading, refresh is not connected yet, so
    // _ready calls it itself afterwards.
    eng::translation().set_locale(kLocales[index == 1 ? 1 : 0]);
    if (loading_) return;
    click();
    config_->set_value(SECTION, key, eng::ConfigValue(static_cast<int64_t>(index)));
    write();
    return;
  }
  for (const Volume& v : kVolumes) {
    if (key != v.key) continue;
    // The percentage is stored, not the index, so a saved volume keeps its meaning if kVolumeStep
    // changes.
    const int percent = index * kVolumeStep;
    apply_volume(v.bus, percent);
    if (loading_) return;
    click();
    config_->set_value(SECTION, key, eng::ConfigValue(static_cast<int64_t>(percent)));
    write();
  }
}

// The choice goes to the override file and the running renderer is left as it is, hence the
// restart tip. The clamp keeps the index inside kRenderers.
void SettingsPanel::on_renderer(int index) {
  Services* s = services_if_any();
  const Renderer& r = kRenderers[std::clamp(index, 0, static_cast<int>(std::size(kRenderers)) - 1)];
  eng::log_info(eng::cat("rendering_method: ", r.name));
  if (s && s->gd_if_any()) s->gd().show_tips(kRestartTip, kRestartTipTime);
  eng::ProjectSettings* settings = s ? s->platform().settings : nullptr;
  if (!settings) return;
  settings->set_setting(kRendererSetting, eng::ConfigValue(std::string(r.name)));
  if (settings->save_custom(eng::override_path()) != eng::Error::ok) {
    eng::log_error("cannot write the settings override file " + eng::override_path());
  }
}

// Turns a linear share into decibels: 100% is 0 dB, and 50% is 20 * log10(0.5), about -6 dB.
void SettingsPanel::apply_volume(const char* bus, int percent) const {
  if (eng::AudioServer* a = audio()) {
    a->set_bus_volume_db(bus, percent <= 0 ? kSilentDb : eng::linear_to_db(percent / 100.0));
  }
}

// The mute is separate from the bus volume, so switching a sound back on returns it at the level
// chosen before.
void SettingsPanel::set_mute(const char* bus, bool mute) const {
  if (eng::AudioServer* a = audio()) a->set_bus_mute(bus, mute);
}

void SettingsPanel::write() {
  write_ok_ = config_->save(path()) == eng::Error::ok;
  // The values stay in memory and go out with the next write.
  if (!write_ok_) eng::log_error("settings: " + path() + " could not be written: " + config_->last_error());
}

void SettingsPanel::open() {
  show();
  // The focus goes to the button inside the first row, not to the row.
  call_deferred([this] {
    if (!rows_.empty()) rows_.front()->control()->grab_focus();
  });
}

// The mask, the back button and cancel all end here, and a hidden panel returns at once, so
// back_to_menu goes out once per visit. The write gives values left over from a failed one another
// try.
void SettingsPanel::close() {
  if (!visible()) return;
  click();
  hide();
  write();
  back_to_menu.emit();
}

// While hidden it lets cancel pass, so another screen can take it.
bool SettingsPanel::_gui_input(const eng::GuiEvent& e) {
  if (visible() && e.is_action_pressed(eng::UiAction::cancel)) {
    close();
    return true;
  }
  return false;
}

}  // namespace kel
