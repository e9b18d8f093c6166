// The settings panel of the main menu: full screen, the mute of the music and of the sound
// effects, a volume for each audio bus, the language and the renderer. It owns the user
// settings file "settings.cfg" (section [Settings]) and applies it every time the menu is
// entered, so the values hold through the battles after it.
//
// Choices of this build:
// - Every change applies at once and writes the whole file at once, the language included,
//   so nothing chosen is lost when the menu is left another way.
// - Without a stored "fullscreen" the window keeps the mode it has and the row shows that
//   mode, so the first toggle after a first start (or a lost file) is a real toggle.
// - Stored values of the wrong type, or out of range, read as their defaults.
// - The renderer is the platform's setting in the settings-override file: SDL's accelerated
//   renderer, or its software one for compatibility; it takes effect at the next start.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"

namespace eng {
class ColorRect;
class Label;
class ConfigFile;
}  // namespace eng

namespace kel {

// One row: a label over a background that brightens while the row's control has the focus.
class SettingsItem : public eng::Control {
 public:
  static constexpr eng::Vec2 kSize{780, 104};
  SettingsItem(std::string key, std::string text, std::string setting_type);

  const std::string key;
  const std::string setting_type;  // "check" or "choose"
  bool focused = false;
  eng::Label* label() const { return label_; }
  // The control of the row that takes the focus.
  virtual eng::BaseButton* control() const = 0;
  // Shows the texts in the current language.
  virtual void refresh_text();

 protected:
  void watch_focus(eng::BaseButton* b);

 private:
  std::string text_;
  eng::Label* label_ = nullptr;
  eng::ColorRect* bg_ = nullptr;
};

// A row with a check box (a toggle button): `item_checked(key, state)` on every change.
class CheckItem : public SettingsItem {
 public:
  CheckItem(std::string key, std::string text);
  bool checked() const;
  // Sets the box; a change raises item_checked, as a press does.
  void set_checked(bool on);
  eng::BaseButton* control() const override { return box_; }
  void refresh_text() override;
  eng::Signal<std::string, bool> item_checked;

 private:
  eng::Button* box_ = nullptr;
};

// The button of a choose row: a press moves to the next entry (round), left and right move
// back and on while it has the focus.
class ChooseButton : public eng::Button {
 public:
  using eng::Button::Button;
  eng::Signal<int> step;
  bool _gui_input(const eng::GuiEvent& e) override;
};

// A row that shows one of a list of entries (`label_now`); `choose_idx(key, index)` when the
// index changes.
class ChooseItem : public SettingsItem {
 public:
  ChooseItem(std::string key, std::string text, std::vector<std::string> entries, bool wraps = true);
  int choose_index() const { return index_; }
  void set_choose_index(int index, bool notify = true);
  const std::string& label_now() const;
  eng::BaseButton* control() const override { return button_; }
  void refresh_text() override;
  eng::Signal<std::string, int> choose_idx;

 private:
  void move(int by);
  std::vector<std::string> entries_;
  bool wraps_;
  int index_ = 0;
  ChooseButton* button_ = nullptr;
};

class SettingsPanel : public eng::Control {
 public:
  static constexpr const char* kFileName = "settings.cfg";
  static constexpr const char* SECTION = "Settings";
  static constexpr const char* kRendererSetting = "rendering/renderer/rendering_method";
  static constexpr const char* kRestartTip = "需要重启游戏才能生效";
  static constexpr double kRestartTipTime = 2.0;
  static constexpr int kVolumeStep = 10;
  struct Renderer {
    const char* name;
    const char* label;
  };
  // In list order; the second is what the start-up fallback after a lost device writes.
  static constexpr Renderer kRenderers[] = {{"forward_plus", "硬件加速渲染器"}, {"gl_compatibility", "软件渲染器(兼容)"}};
  struct Volume {
    const char* key;
    const char* bus;
    const char* text;
  };
  static constexpr Volume kVolumes[] = {
      {"volume_master", "Master", "总音量"}, {"volume_music", "Music", "音乐音量"}, {"volume_effect", "Effect", "音效音量"}};
  static constexpr const char* kLocales[] = {"en", "zh_CN"};

  SettingsPanel();
  ~SettingsPanel() override;
  static std::string path();

  // Opens the panel with its first row focused.
  void open();
  // Closes it (the mask, the back button, ui_cancel): writes the file, raises back_to_menu.
  void close();
  eng::Signal<> back_to_menu;

  const std::vector<SettingsItem*>& rows() const { return rows_; }
  SettingsItem* row(const std::string& key) const;
  eng::Control* mask() const { return mask_; }
  eng::BaseButton* back_button() const { return back_; }
  // The values in memory, as the file holds them after the next write.
  const eng::ConfigFile& config() const { return *config_; }
  bool last_write_ok() const { return write_ok_; }

  void _ready() override;
  bool _gui_input(const eng::GuiEvent& e) override;

 private:
  void on_item_checked(const std::string& key, bool state);
  void on_choose(const std::string& key, int index);
  void on_renderer(int index);
  void apply_volume(const char* bus, int percent) const;
  void set_mute(const char* bus, bool mute) const;
  void write();

  std::unique_ptr<eng::ConfigFile> config_;
  std::vector<SettingsItem*> rows_;
  eng::Control* mask_ = nullptr;
  eng::Button* back_ = nullptr;
  eng::Label* title_ = nullptr;
  bool write_ok_ = true;
  bool loading_ = false;
};

}  // namespace kel
