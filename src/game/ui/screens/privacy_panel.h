// The privacy consent over the main menu. It shows at a start while no consent is on file
// (the consent counts only when the file says `is_agree` is true) and covers the menu until
// the player agrees; declining shows a toast and keeps it. The two links of its text open the
// user agreement and the privacy policy, each in a panel of its own with a close button.
// Agreeing records the consent and sets the store plugin up; analytics, which wait for the
// consent too, go out from then on.
#pragma once

#include <string>

#include "engine/ui/ui_layer.h"

namespace eng {
class Button;
class Control;
}  // namespace eng

namespace kel {

class PrivacyPanel : public eng::UiLayer {
 public:
  static constexpr int kLayer = 10;  // above the menu, below the toasts
  static constexpr const char* kDeclineTip = "需要您同意后方可继续使用！";
  static constexpr double kDeclineTipTime = 1.5;
  // The link target that opens the first document; any other opens the second.
  static constexpr const char* kUserLink = "user";

  PrivacyPanel();

  bool showing() const;
  eng::Control* panel() const { return panel_; }
  eng::Control* first_document() const { return first_doc_; }
  eng::Control* second_document() const { return second_doc_; }
  eng::Button* agree_button() const { return agree_; }
  eng::Button* decline_button() const { return decline_; }
  eng::Button* user_link() const { return user_link_; }
  eng::Button* privacy_link() const { return privacy_link_; }

  void on_link(const std::string& target);
  void on_agree();
  void on_decline();

  void _ready() override;

 private:
  eng::Control* make_document(const char* name, const char* title, const char* text);
  void set_showing(bool on);
  void setup_store();

  eng::Control* panel_ = nullptr;
  eng::Control* first_doc_ = nullptr;
  eng::Control* second_doc_ = nullptr;
  eng::Button* agree_ = nullptr;
  eng::Button* decline_ = nullptr;
  eng::Button* user_link_ = nullptr;
  eng::Button* privacy_link_ = nullptr;
};

}  // namespace kel
