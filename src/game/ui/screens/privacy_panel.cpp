/*
 * Builds a modal consent box over the menu, with two document panels opened by its links. _ready
 * reloads the stored consent and either shows the box or goes straight to setup_store; on_agree
 * records the consent, hides the box and calls setup_store as well, so both ways end in the same
 * step. The box and the documents are children of the cover, whose visibility stands for that of
 * the whole panel.
 */
#include "game/ui/screens/privacy_panel.h"

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/rich_text_label.h"
#include "game/core/gd.h"
#include "game/core/privacy_consent.h"
#include "game/core/services.h"
#include "game/core/tap_ad_service.h"
#include "game/view/game_theme.h"

namespace kel {

namespace {

constexpr const char* kConsentText =
    "欢迎来到 Kelvaron！\n\n"
    "在开始游戏之前，请阅读并同意下方的《用户协议》与《隐私政策》。"
    "我们只在您同意之后才会发送游戏统计数据（如开始一局、通过一关），"
    "其中不含您的姓名或联系方式。您可以随时删除用户数据文件夹中的文件撤回同意。";

constexpr const char* kUserAgreement =
    "1. 本游戏供个人娱乐使用。\n"
    "2. 存档、设置与生涯记录保存在本机的用户数据文件夹中。\n"
    "3. 请勿修改游戏文件以获得不正当的优势。";

// The file name told to the player here has to match the one the consent is stored under, or
// deleting it would not withdraw the consent.
constexpr const char* kPrivacyPolicy =
    "1. 统计数据：开始一局、通过一关、登录与广告的次数，附带本机的安装编号。\n"
    "2. 统计数据只在您同意后发送，不用于识别您的身份。\n"
    "3. 删除用户数据文件夹中的 privacy_3.cfg 即可撤回同意，下次启动时会再次询问。";

// All buttons of the panel are made here, so they can all take the focus, which set_showing and
// on_link hand to them.
eng::Button* button(eng::Control* parent, const char* name, const char* text, eng::Rect2 rect) {
  auto* b = parent->make_child<eng::Button>(name, text);
  b->set_rect(rect);
  b->set_focus_mode(eng::FocusMode::all);
  b->font_size = 48;
  return b;
}

}  // namespace

PrivacyPanel::PrivacyPanel() : UiLayer("PrivacyPanel") {
  ensure_game_theme();
  set_layer(kLayer);
  // Covers the menu: nothing under it takes a press while it shows.
  auto* cover = make_child<eng::ColorRect>("Cover");
  cover->color = eng::Color{0, 0, 0, 0.75f};
  cover->set_rect({{0, 0}, {Gd::kDesignWidth, Gd::kDesignHeight}});
  panel_ = cover;
  auto* box = cover->make_child<eng::Panel>("Box");
  box->set_rect({{90, 420}, {900, 1080}});
  box->bg_color = eng::Color{0.1f, 0.1f, 0.14f, 1.0f};
  auto* title = box->make_child<eng::Label>("Title", "用户协议与隐私政策");
  title->font_size = 60;
  title->halign = eng::HAlign::center;
  title->set_rect({{0, 40}, {900, 90}});
  auto* text = box->make_child<eng::RichTextLabel>("Text", kConsentText);
  text->font_size = 38;
  text->set_rect({{60, 160}, {780, 460}});
  user_link_ = button(box, "UserLink", "《用户协议》", {{80, 650}, {350, 100}});
  privacy_link_ = button(box, "PrivacyLink", "《隐私政策》", {{470, 650}, {350, 100}});
  decline_ = button(box, "Decline", "拒绝", {{80, 880}, {350, 130}});
  agree_ = button(box, "Agree", "同意", {{470, 880}, {350, 130}});
  user_link_->pressed.connect(this, [this] { on_link(kUserLink); });
  privacy_link_->pressed.connect(this, [this] { on_link("privacy"); });
  decline_->pressed.connect(this, [this] { on_decline(); });
  agree_->pressed.connect(this, [this] { on_agree(); });
  first_doc_ = make_document("FirstDocument", "用户协议", kUserAgreement);
  second_doc_ = make_document("SecondDocument", "隐私政策", kPrivacyPolicy);
}

// The document starts hidden, and on_link finds its button by the name "Close", so that name has
// to stay. Closing passes the focus back to the agree button, because the focused one disappears
// with the document.
eng::Control* PrivacyPanel::make_document(const char* name, const char* title_text, const char* body) {
  auto* doc = panel_->make_child<eng::Panel>(name);
  doc->set_rect({{60, 300}, {960, 1320}});
  doc->bg_color = eng::Color{0.1f, 0.1f, 0.14f, 1.0f};
  auto* title = doc->make_child<eng::Label>("Title", title_text);
  title->font_size = 56;
  title->halign = eng::HAlign::center;
  title->set_rect({{0, 40}, {960, 90}});
  auto* text = doc->make_child<eng::RichTextLabel>("Text", body);
  text->font_size = 38;
  text->set_rect({{60, 170}, {840, 900}});
  eng::Button* close = button(doc, "Close", "关闭", {{330, 1140}, {300, 120}});
  close->pressed.connect(this, [this, doc] {
    doc->hide();
    agree_->grab_focus();
  });
  doc->hide();
  return doc;
}

void PrivacyPanel::_ready() {
  Services* s = services_if_any();
  // Without services nothing is loaded and the panel stays as it was built.
  if (!s) return;
  // Read again: the file may have been removed or written since the services started.
  s->privacy_consent().load();
  if (!s->privacy_consent().agreed()) {
    set_showing(true);
  } else {
    set_showing(false);
    setup_store();
  }
}

bool PrivacyPanel::showing() const { return panel_->visible(); }

// Visibility and the modal state change together, so a hidden panel does not stay modal over the
// menu.
void PrivacyPanel::set_showing(bool on) {
  panel_->set_visible(on);
  set_modal(on);
  if (on) call_deferred([this] { agree_->grab_focus(); });
}

void PrivacyPanel::on_link(const std::string& target) {
  eng::Control* doc = target == kUserLink ? first_doc_ : second_doc_;
  doc->show();
  // The cast gives null when the child is absent or of another type; the document then opens
  // without moving the focus.
  if (eng::Button* close = dynamic_cast<eng::Button*>(doc->find_child("Close"))) close->grab_focus();
}

// The consent is recorded before setup_store, so the store plugin starts with it in place. Without
// services the box still hides, but nothing is recorded.
void PrivacyPanel::on_agree() {
  Services* s = services_if_any();
  if (s) s->privacy_consent().agree();
  set_showing(false);
  setup_store();
}

// Leaves the box and the stored consent as they are; without a Gd no toast appears.
void PrivacyPanel::on_decline() {
  if (Gd* g = gd_if_any()) g->show_tips(kDeclineTip, kDeclineTipTime);
}

void PrivacyPanel::setup_store() {
  if (Services* s = services_if_any()) s->tap_ad().setup_taptap();
}

}  // namespace kel
