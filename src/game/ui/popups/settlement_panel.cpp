/*
 * Builds the widgets of the end-of-run screen once, in the constructor, and fills them from the
 * challenge service's result when display_result runs. Filling picks the list of unlocks, sets
 * badge, title, picture and text by outcome, rebuilds the result lines and tiles, and starts a
 * coroutine for the later voices. The child pointers set by build are shared by these steps and
 * are not checked again, so build has to come first. Both buttons end in leave, where one flag
 * lets a single exit through.
 */
#include "game/ui/popups/settlement_panel.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/rich_text_label.h"
#include "game/combat/c_round_data.h"
#include "game/combat/challenge_service.h"
#include "game/core/gd.h"
#include "game/core/music_res.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/ui/popups/run_exit.h"
#include "game/view/box.h"
#include "game/view/game_theme.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

// Takes the place of the win text and of the lose text alike when the run unlocked something.
constexpr const char* kUnlockText = "有新的道具加入了商店，这将让你接下来的战斗变得更加轻松.";
constexpr const char* kWinText =
    "嘿，我们的英雄，你成功从加工厂救回一部分我们的兄弟姐妹，但是现在还是不值得开庆功宴的时候，我们还有更多的同胞需要去拯救.";
constexpr const char* kLoseText = "你失败了，先返回基地，下次再来复仇吧";
// Only the start of a path: display_result appends 1 for a win and a random number from 2 to 3 for
// a defeat.
constexpr const char* kPicture = "interface/assets/$pic_js_chahua";

// An unlocked item or hero: a tile in its rarity's colour with the first character of its
// name (the item slots of the character sheet draw the same records).
class UnlockTile : public eng::Control {
 public:
  // Missing keys have fallbacks: rarity 1, an empty id, and the id as name when there is no cfg
  // object or it has no name. The record itself must be a JSON object, as json::value throws on
  // other kinds.
  UnlockTile(const Json& record) : eng::Control("UnlockTile") {
    set_custom_minimum_size({120, 120});
    rarity_ = record.value("rarity", 1);
    id_ = record.value("id", std::string());
    std::string name = id_;
    if (auto cfg = record.find("cfg"); cfg != record.end() && cfg->is_object()) name = cfg->value("name", id_);
    first_ = first_character(name);
  }
  int rarity() const { return rarity_; }
  const std::string& id() const { return id_; }
  void _draw(eng::Canvas& c) override {
    const eng::Rect2 r{{0, 0}, size()};
    c.draw_rect(r, eng::Color{0.08f, 0.08f, 0.1f, 0.95f});
    c.draw_rect_outline(r, rarity_color(rarity_), 6);
    c.draw_text(size() / 2, first_, 56, eng::colors::white, eng::HAlign::center, eng::VAlign::center);
  }

 private:
  // Cuts one whole UTF-8 character, not one byte, by reading its length from the lead byte. For
  // 0xE6, c >> 4 is 14, so three bytes are taken, as for most Chinese characters; 0x41 is below
  // 0x80 and takes one. A byte that can't lead a character counts as one, and an empty name gives
  // "?".
  static std::string first_character(const std::string& s) {
    if (s.empty()) return "?";
    const unsigned char c = static_cast<unsigned char>(s[0]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    return s.substr(0, std::min(n, s.size()));
  }
  int rarity_ = 1;
  std::string id_;
  std::string first_;
};

// Confetti over a won run.
class VictoryParticles : public eng::Control {
 public:
  VictoryParticles() : eng::Control("VictoryParticles") {
    set_mouse_filter(eng::MouseFilter::ignore);
    // A local generator with a constant seed gives the same scatter for each panel.
    eng::Rng rng(20261231);
    for (auto& b : bits_) {
      // With radius 9, centres in this range keep the circles inside the 1080 by 800 rect that
      // build gives the control.
      b.pos = {rng.randf_range(40, 1040), rng.randf_range(40, 700)};
      b.color = rarity_color(static_cast<int>(rng.randi_range(2, 5)));
    }
  }
  void _draw(eng::Canvas& c) override {
    for (const auto& b : bits_) c.draw_circle(b.pos, 9, b.color);
  }

 private:
  struct Bit {
    eng::Vec2 pos;
    eng::Color color;
  };
  Bit bits_[48];
};

// Integers are tested first, since is_number holds for them too and the way through double could
// lose digits. Fractions are cut toward zero (3.9 gives "3"), strings pass unchanged, and null,
// booleans, arrays and objects give an empty text.
std::string number_text(const Json& v) {
  if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
  if (v.is_number()) return std::to_string(static_cast<int64_t>(v.get<double>()));
  if (v.is_string()) return v.get<std::string>();
  return {};
}

}  // namespace

// The order here is the order of the rows. Each key must also be a key of the values object in
// display_result, or the row shows an empty value.
const SettlementPanel::Field SettlementPanel::FIELDS[4] = {
    {"时间", "time"}, {"难度", "diff"}, {"关卡", "stage"}, {"等级", "level"}};

FinalStatusTips::FinalStatusTips() : eng::Control("FinalStatusTips") {
  set_custom_minimum_size({360, 110});
  picture_ = make_child<eng::TextureRect>("Texture");
  picture_->set_rect({{0, 0}, {360, 110}});
  picture_->placeholder = eng::Color{0.95f, 0.8f, 0.3f, 1};
  label_ = make_child<KindLabel>("Label", "PopupBadge", text);
  label_->set_rect({{0, 0}, {360, 110}});
  label_->halign = eng::HAlign::center;
  label_->valign = eng::VAlign::center;
}

// Changing type, text, color or tex shows nothing until this copies them into the two children.
// The status is the index into color, tex and the placeholder colours, so UNLOCK (2) takes the
// third entry of each; a new status needs an entry in all three.
void FinalStatusTips::update() {
  const int i = static_cast<int>(type);
  label_->set_text(text);
  label_->font_color = color[i];
  picture_->texture_path = tex[i];
  static const eng::Color kStandIn[3] = {{0.55f, 0.55f, 0.6f, 1}, {0.95f, 0.8f, 0.3f, 1}, {0.45f, 0.8f, 0.95f, 1}};
  picture_->placeholder = kStandIn[i];
}

SettlementPanel::SettlementPanel() : PopupModule("SettlementPanel") {
  ensure_game_theme();
  set_size({1080, 1920});
  build();
}

void SettlementPanel::build() {
  auto* back = make_child<eng::Panel>("Back");
  back->set_rect({{60, 120}, {960, 1640}});
  back->bg_color = eng::Color{0.08f, 0.07f, 0.1f, 0.96f};

  particles_ = make_child<VictoryParticles>();
  particles_->set_rect({{0, 0}, {1080, 800}});
  particles_->hide();

  illustration_ = make_child<eng::TextureRect>("Illustration");
  illustration_->set_rect({{240, 170}, {600, 420}});
  illustration_->placeholder = eng::Color{0.22f, 0.2f, 0.3f, 1};

  result_title_ = make_child<eng::TextureRect>("ResultTitle");
  result_title_->set_rect({{290, 560}, {500, 130}});
  result_title_->placeholder = eng::Color{0.6f, 0.15f, 0.12f, 1};
  // A child of the title picture, so its rect counts from the picture's corner, not from the
  // panel's.
  title_label_ = result_title_->make_child<KindLabel>("Label", "PopupTitle");
  title_label_->set_rect({{0, 0}, {500, 130}});
  title_label_->halign = eng::HAlign::center;
  title_label_->valign = eng::VAlign::center;

  tips_ = make_child<FinalStatusTips>();
  tips_->set_position({360, 710});

  desc_ = make_child<eng::RichTextLabel>("ResultDescLabel");
  desc_->set_rect({{120, 840}, {840, 170}});
  desc_->font_size = 34;
  desc_->halign = eng::HAlign::center;

  // Placed by hand, not by a container, so that the lines can slide.
  result_items_ = make_child<eng::Control>("ResultItems");
  result_items_->set_rect({{200, 1030}, {680, 360}});

  auto* unlocks = make_child<eng::HBoxContainer>("UnlockItemContainer");
  unlocks->set_rect({{140, 1410}, {800, 130}});
  unlocks->separation = 16;
  unlocks->alignment = eng::BoxContainer::Align::center;
  unlocks_ = unlocks;

  const std::vector<eng::Button*> b = add_popup_buttons(this, false, {{140, 1600}, {800, 120}}, 60, {320, 110},
                                                       {{"NewGameButton", "新游戏"}, {"HomeButton", "返回主页"}});
  // The pointers are taken by position: the order of the name list above decides which button
  // starts a run and which goes home.
  new_game_ = b[0];
  home_ = b[1];
  new_game_->pressed.connect(this, [this] { on_new_game(); });
  home_->pressed.connect(this, [this] { on_home(); });
}

// 7384 seconds give 7384 / 3600 = 2, 7384 / 60 % 60 = 3 and 7384 % 60 = 4, so "2:03:04". The form
// changes between 3599 ("59:59") and 3600 ("1:00:00"). Negative times count as none.
std::string SettlementPanel::time_convert(int64_t seconds) {
  if (seconds <= 0) return "00:00";
  // Large enough for any int64_t: at most 16 digits of hours, six more characters and the
  // terminator.
  char buf[32];
  if (seconds < 3600) {
    std::snprintf(buf, sizeof buf, "%02d:%02d", static_cast<int>(seconds / 60), static_cast<int>(seconds % 60));
  } else {
    std::snprintf(buf, sizeof buf, "%lld:%02d:%02d", static_cast<long long>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  }
  return buf;
}

// Only visibility and focus; the content comes from display, which the host calls after this.
void SettlementPanel::shown() {
  show();
  // Deferred: the host shows itself only after its module.
  call_deferred([this] { new_game_->grab_focus(); });
}

// The name is logged before the check for services, so voice_log also fills where no sound can be
// played.
void SettlementPanel::play(const std::string& sound) {
  voice_log_.push_back(sound);
  if (Services* s = services_if_any(); s && s->gd_if_any()) s->music_res().ui_sound_play(sound);
}

void SettlementPanel::display_result() {
  // Services, Gd and the run are checked one by one, so the panel still fills when some of them
  // are absent.
  Services* s = services_if_any();
  if (Gd* g = gd_if_any()) {
    clear_layer(g->effectlayer.get());
    clear_layer(g->under_effect_layer.get());
    clear_layer(g->babylayer.get());
  }
  if (s && s->gd_if_any()) s->music_res().music_stop();
  ChallengeService* run = s ? s->challenge_if_any() : nullptr;
  if (!run || !run->result) eng::log_warning("settlement: no run result; the panel shows an empty defeat");
  // A default result replaces a missing one, so the code below reads its fields without checking
  // again.
  const RunResult result = run && run->result ? *run->result : RunResult{};

  // The unlocks: from the hero's run data while it lives, else from the copy in the result.
  Json unlocks = Json::array();
  // The first source that exists decides, even when its list is empty; lists are not merged.
  if (C_RoundData* rd = result.round_d()) {
    unlocks = *rd->round_unlock_list;
  } else if (result.round_unlock_list) {
    unlocks = *result.round_unlock_list;
  } else if (result.round_data && result.round_data->contains("round_unlock_list")) {
    unlocks = (*result.round_data)["round_unlock_list"];
  }
  // empty() is false for a JSON number or string, so a value of the wrong kind would otherwise
  // show the unlock badge without any tile.
  if (!unlocks.is_array()) unlocks = Json::array();

  // Unlocks change only the badge and the message. Title, picture, confetti and sounds follow the
  // status, so a lost run with one unlock shows the UNLOCK badge beside the defeat title.
  const bool unlocked = !unlocks.empty();
  using S = FinalStatusTips::Status;
  std::string picture;
  if (result.status) {
    tips_->type = unlocked ? S::UNLOCK : S::SUCCESS;
    tips_->text = unlocked ? "已解锁" : "恭喜你";
    desc_->set_text(unlocked ? kUnlockText : kWinText);
    picture = eng::cat(kPicture, 1);
    title_label_->set_text("胜    利");
    result_title_->texture_path = "interface/assets/$pic_xjr_sq_ui_jsjin_za";
    result_title_->placeholder = eng::Color{0.85f, 0.6f, 0.12f, 1};
    particles_->show();
  } else {
    tips_->type = unlocked ? S::UNLOCK : S::FAILE;
    tips_->text = unlocked ? "已解锁" : "真遗憾";
    desc_->set_text(unlocked ? kUnlockText : kLoseText);
    picture = eng::cat(kPicture, eng::global_rng().randi_range(2, 3));
    title_label_->set_text("失    败");
    result_title_->texture_path = "interface/assets/$pic_xjr_sq_ui_jsyin_za";
    result_title_->placeholder = eng::Color{0.35f, 0.38f, 0.45f, 1};
    particles_->hide();
  }
  play(result.status ? "vic" : "lose");
  tips_->update();
  illustration_->texture_path = picture;

  Gd::empty_child(result_items_);
  // Each element is a pair that starts with a string, so nlohmann builds an object here and not an
  // array of arrays; the find by key below depends on that.
  const Json values = {{"time", result.time}, {"diff", result.diff}, {"stage", result.stage}, {"level", result.level}};
  for (int i = 0; i < 4; ++i) {
    auto* line = result_items_->make_child<eng::HBoxContainer>(eng::cat("ResultLine", i));
    line->set_custom_minimum_size({680, 76});
    auto* field = line->make_child<KindLabel>("field", "ResultField", FIELDS[i].label);
    field->set_custom_minimum_size({240, 76});
    std::string value;
    if (auto v = values.find(FIELDS[i].key); v != values.end()) {
      // Compared as std::string, because == on two char pointers would compare addresses.
      value = std::string(FIELDS[i].key) == "time" ? time_convert(v->get<int64_t>()) : number_text(*v);
    }
    line->make_child<KindLabel>("value", "ResultValue", value);
    // Each line slides in from a little to the right, the next a little later.
    auto* slide = line;
    // Rows are 76 high at a pitch of 88, so the fourth ends at 340 of the container's 360. Row 2
    // rests at y 176, starts 40 to the right of it and waits 0.1 seconds.
    const eng::Vec2 rest = {0, 88.0 * i};
    slide->set_position(rest + eng::Vec2{10.0 + 15.0 * i, 0});
    std::shared_ptr<eng::Tween> t = slide->create_tween();
    t->tween_property<eng::Vec2>(
         slide, [slide] { return slide->position(); }, [slide](eng::Vec2 p) { slide->set_position(p); }, rest,
         kLineSlide)
        .set_trans(eng::Trans::Elastic)
        .set_ease(eng::Ease::Out)
        .set_delay(0.05 * i);
  }

  Gd::empty_child(unlocks_);
  for (const Json& record : unlocks) {
    // Records that are not objects are skipped, since the tile's constructor would throw on them.
    if (record.is_object()) unlocks_->make_child<UnlockTile>(record);
  }

  std::string hero_sound;
  if (result.status && s) {
    // An unknown hero leaves the sound empty, and play_voices then stops after the general win
    // voice.
    if (const CharacterCfg* hero = s->setting().characters.find(run ? run->get_character_id() : std::string())) {
      hero_sound = hero->win_sound;
    }
  }
  start(play_voices(result.status, hero_sound));
}

// The sound name is taken by value because the coroutine goes on after display_result has returned
// and its local string is gone. A winning hero's voice comes 1.0 + 1.5 = 2.5 seconds after the
// start; a defeat has only the first voice.
eng::Task<> SettlementPanel::play_voices(bool win, std::string hero_sound) {
  co_await eng::tree_sleep(*tree(), kVoiceDelay, true);
  play(win ? "v_win" : "v_lose");
  if (!win || hero_sound.empty()) co_return;
  co_await eng::tree_sleep(*tree(), kHeroVoiceDelay, true);
  play(hero_sound);
}

std::vector<std::pair<std::string, std::string>> SettlementPanel::result_lines() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& line : result_items_->children()) {
    // Lines of an earlier display can still be children while they wait for deletion; counting
    // them would list rows twice.
    if (line->is_queued_for_deletion()) continue;
    auto* field = dynamic_cast<eng::Label*>(line->find_child("field", false));
    auto* value = dynamic_cast<eng::Label*>(line->find_child("value", false));
    if (field && value) out.emplace_back(field->text(), value->text());
  }
  return out;
}

// The flag goes up before the exit starts, so a press that comes while leave_run is at work finds
// it set. Nothing in this class lowers it again.
void SettlementPanel::leave(bool new_run) {
  if (changing_) return;
  changing_ = true;
  RunExit exit;
  exit.new_run = new_run;
  exit.scene = new_run ? kRunSetupScene : kMenuScene;
  start(leave_run(exit));
}

void SettlementPanel::on_new_game() { leave(true); }
void SettlementPanel::on_home() { leave(false); }

}  // namespace kel
