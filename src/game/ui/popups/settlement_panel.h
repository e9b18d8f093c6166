// The run settlement: the popup host's Settlement module, which closes a run after the last
// stage or at the hero's death. It shows the outcome (a badge, a picture, a title and a
// message), four result lines (time, difficulty, stage, level) that slide in, the items and
// heroes this run unlocked, and two ways on: a new game (to the run set-up) or home (to the
// main menu). The host gives it no close button, so its own buttons are the only way on, and
// after the first press of either the other does nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/task.h"
#include "engine/ui/control.h"
#include "game/ui/popups/modal.h"

namespace eng {
class Button;
class RichTextLabel;
class TextureRect;
}  // namespace eng

namespace kel {

// The badge over the result: a picture and a text coloured by its status.
class FinalStatusTips : public eng::Control {
 public:
  enum class Status { FAILE = 0, SUCCESS = 1, UNLOCK = 2 };
  FinalStatusTips();
  Status type = Status::SUCCESS;
  std::string text = "恭喜你";
  std::string tex[3];
  eng::Color color[3] = {eng::colors::black, eng::colors::black, eng::colors::black};
  // Shows the text, its colour and the picture of the status.
  void update();
  eng::Label* label() const { return label_; }
  eng::TextureRect* picture() const { return picture_; }
  void _ready() override { update(); }

 private:
  eng::TextureRect* picture_ = nullptr;
  eng::Label* label_ = nullptr;
};

class SettlementPanel : public PopupModule {
 public:
  // Label and result key of each line, in order.
  struct Field {
    const char* label;
    const char* key;
  };
  static const Field FIELDS[4];
  static constexpr double kLineSlide = 1.0;
  static constexpr double kVoiceDelay = 1.0;
  static constexpr double kHeroVoiceDelay = 1.5;

  SettlementPanel();

  // "00:00" for none; minutes and seconds ("01:15") under an hour; past it hours too
  // ("1:02:05").
  static std::string time_convert(int64_t seconds);

  void shown() override;
  void display() override { display_result(); }
  void display_result();
  void on_new_game();
  void on_home();
  bool changing() const { return changing_; }

  FinalStatusTips* status_tips() const { return tips_; }
  eng::TextureRect* illustration() const { return illustration_; }
  eng::Label* title_label() const { return title_label_; }
  eng::TextureRect* result_title() const { return result_title_; }
  eng::RichTextLabel* desc_label() const { return desc_; }
  eng::Control* unlock_container() const { return unlocks_; }
  eng::Button* new_game_button() const { return new_game_; }
  eng::Button* home_button() const { return home_; }
  // The result lines as shown: (label, value) in order.
  std::vector<std::pair<std::string, std::string>> result_lines() const;
  // The voices asked for so far, in order (the sound bank plays them a frame later).
  const std::vector<std::string>& voice_log() const { return voice_log_; }

 private:
  void build();
  void leave(bool new_run);
  eng::Task<> play_voices(bool win, std::string hero_sound);
  void play(const std::string& sound);

  eng::TextureRect* illustration_ = nullptr;
  eng::TextureRect* result_title_ = nullptr;
  eng::Label* title_label_ = nullptr;
  eng::RichTextLabel* desc_ = nullptr;
  FinalStatusTips* tips_ = nullptr;
  eng::Control* result_items_ = nullptr;
  eng::Control* unlocks_ = nullptr;
  eng::Control* particles_ = nullptr;
  eng::Button* new_game_ = nullptr;
  eng::Button* home_ = nullptr;
  std::vector<std::string> voice_log_;
  bool changing_ = false;
};

}  // namespace kel
