// The last step of the run set-up wizard, the difficulty panel `DifficSelection`: the
// chosen chapter (picture, introduction, a monster of the chapter), five difficulty buttons
// locked by the career's `difficulty_unlock`, and the inner-world toggle. Its start writes
// the run's start record, notes the start weapon in the check point and loads the battle.
//
// The start runs once per visit: from its first moment the close, the mask, the home
// button and the toggle do nothing, and `started` tells the wizard to lock its own ways out,
// so only one scene change is ever asked for. The home button shuts the start in the same
// way from its press, and no start begins while the panel is closing.
//
// Choices of this build:
// - The inner world is offered only for a chapter that has one (chapter 1): elsewhere the
//   toggle hides and the run starts in the normal world, while the toggle keeps its state
//   for a return to that chapter.
// - Opening the panel shows the look of the toggle's state: with the inner world on, the
//   inner-world picture, text and monster, never the normal chapter under a lit toggle.
// - The monster is a placeholder figure naming its data set and animation.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"

namespace eng {
class Label;
class TextureRect;
class Tween;
}  // namespace eng

namespace kel {

// The game's button: "click" on the way down, "hover" when the pointer comes over it, and a
// toggle shows the lock pictures in its descendant picture (when it has one).
class UiButton : public eng::Button {
 public:
  static constexpr const char* kLockOn = "interface/assets/$pic_suo_1_1";
  static constexpr const char* kLockOff = "interface/assets/$pic_suo_1_2";
  explicit UiButton(std::string name = {}, std::string text = {});
  eng::TextureRect* texture_rect() const { return texture_rect_; }
  void _ready() override;

 protected:
  virtual void toggle_change(bool state);
  virtual void _on_pressed_sound();
  virtual void _on_hover_sound();

 private:
  eng::TextureRect* texture_rect_ = nullptr;
};

class DifficultyButton : public UiButton {
 public:
  DifficultyButton(int index, std::string text);
  int index = 0;
  eng::Control* lock_icon() const { return lock_icon_; }
  eng::Signal<DifficultyButton*> element_pressed;

 private:
  eng::Control* lock_icon_ = nullptr;
};

// What the panel shows for a chapter.
struct ChapterLook {
  int chapter;
  const char* picture;
  const char* monster;
  const char* start_animation;
  const char* inner_picture;  // null: no inner world
  const char* inner_monster;
  const char* toggle_off;
  const char* toggle_on;
  double monster_scale;
};
// The look of a chapter 1..3, or null.
const ChapterLook* chapter_look(int chapter);

// The chapter's monster: a placeholder figure of a skeletal data set playing an animation.
class ChapterMonster : public eng::Control {
 public:
  using eng::Control::Control;
  std::string asset;
  std::string animation;
  bool looping = true;
  double monster_scale = 1.0;
  void play(const std::string& name, bool loop) {
    animation = name;
    looping = loop;
  }
  void _draw(eng::Canvas& c) override;
};

class DifficultyPanel : public eng::Control {
 public:
  static constexpr int kDifficulties = 5;
  static constexpr int kDescLabels = 4;
  // The run start's waits: the monster's start animation, then the overlay's fade-in.
  static constexpr double kStartAnimationSeconds = 1.2;
  static constexpr double kFadeSeconds = 0.5;
  static constexpr double kGrowSeconds = 0.2;
  static constexpr double kChangeTexSeconds = 0.3;
  static constexpr eng::Vec2 kClosedPosition{960, 540};
  static constexpr int kTextUnits = 52;  // the chapter text's line width (a wide character is two)

  DifficultyPanel();

  void setup(std::string character_id, std::vector<std::string> treasures, std::string weapon, int chapter);
  // Shows the panel (growing from its corner when `grow`).
  void open(bool grow);
  void confirm();
  void change_difficulty(int value);
  // The close and the mask: one step back.
  void close();
  // The home button: back to the main menu.
  void home();
  // The inner-world toggle's new state.
  void toggle_inner_world(bool state);

  int chapter_id = 1;
  std::string character_id;
  std::string weapon;
  std::vector<std::string> treasures;
  bool innerworld = false;
  bool focused = false;
  bool transforming = false;
  bool is_started() const { return _started; }
  // The wizard is leaving another way: no start from here on.
  void block_start() { _started = true; }
  DifficultyButton* current_diff() const { return current_diff_; }
  DifficultyButton* button(int index) const { return buttons_[index]; }
  eng::Control* focus_icon(int index) const { return focus_icons_[index]; }
  eng::Label* desc_label(int index) const { return desc_[index]; }
  eng::Label* chapter_text() const { return chapter_text_; }
  eng::TextureRect* chapter_picture() const { return picture_; }
  ChapterMonster* monster() const { return monster_; }
  eng::BaseButton* inner_world() const { return inner_; }
  eng::BaseButton* confirm_button() const { return confirm_; }
  eng::BaseButton* close_button() const { return close_; }
  eng::BaseButton* home_button() const { return home_; }
  eng::BaseButton* mask() const { return mask_; }
  // The toggle's icon picture.
  const std::string& toggle_icon() const { return toggle_icon_; }
  // Whether the start record's inner-world flag would be on now.
  bool inner_world_in_effect() const;

  eng::Signal<> back_to_menu;
  // The run start has begun (the wizard locks its exits).
  eng::Signal<> started;

  void _ready() override;

 private:
  void choose(DifficultyButton* b);
  void show_difficulty(DifficultyButton* b);
  void show_desc(int difficulty);
  void show_chapter_look();
  void set_toggle_icon(bool state);
  void set_shown(bool on);
  eng::Task<> run_start();
  eng::Task<> close_task();
  eng::Task<> home_task();
  eng::Task<> inner_world_task(bool state);

  DifficultyButton* buttons_[kDifficulties] = {};
  eng::Control* focus_icons_[kDifficulties] = {};
  eng::Label* desc_[kDescLabels] = {};
  DifficultyButton* current_diff_ = nullptr;
  eng::TextureRect* picture_ = nullptr;
  eng::Label* chapter_text_ = nullptr;
  ChapterMonster* monster_ = nullptr;
  eng::Button* inner_ = nullptr;
  eng::Control* inner_glow_ = nullptr;
  eng::Button* confirm_ = nullptr;
  eng::Button* close_ = nullptr;
  eng::Button* home_ = nullptr;
  eng::BaseButton* mask_ = nullptr;
  eng::Control* body_ = nullptr;
  std::shared_ptr<eng::Tween> grow_;
  std::string toggle_icon_;
  bool _started = false;
  bool closing_ = false;  // a close is under way: no start until the panel has gone
};

}  // namespace kel
