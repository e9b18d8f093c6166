/*
 * Shows the last step of the wizard and, when confirmed, writes the chosen run and loads the
 * battle. The wizard passes its choices in through setup and then calls open; the buttons or
 * change_difficulty move current_diff_, and confirm starts run_start. Starting, closing, going
 * home and switching the inner world are tasks with pauses, so the flags _started, closing_ and
 * transforming are raised before the first pause to refuse whatever must not overlap. The panel
 * talks back through two signals: started, when leaving begins, and back_to_menu, when closing has
 * finished.
 */
#include "game/ui/wizard/difficulty_panel.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/tween.h"
#include "game/combat/challenge_service.h"
#include "game/core/gd.h"
#include "game/core/music_res.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/services/new_run_status.h"
#include "game/tables/row_access.h"
#include "game/ui/item_tooltip.h"
#include "game/ui/popups/run_exit.h"

namespace kel {

namespace {

void ui_sound(const char* name) {
  if (Services* s = services_if_any(); s && s->gd_if_any()) s->music_res().ui_sound_play(name);
}

// The career's highest open difficulty (the first one without a career).
int difficulty_unlock() {
  Gd* g = gd_if_any();
  return g ? g->saver.local_storage().difficulty_unlock : 1;
}

// One row for each chapter. Null inner fields mean the chapter has no inner world, as for 2 and 3:
// the toggle is then hidden and its texts are left alone. A new chapter needs a row here, or the
// panel logs a warning and keeps the previous picture.
constexpr ChapterLook kChapterLooks[] = {
    {1, "interface/assets/$pic_xrjm_dtyl_3", "moster_05/monster_05_data", "angry",
     "interface/assets/$pic_xrjm_dtyl_3_3", "moster_34/monster_34_data", "interface/assets/$pic_bt_fs1",
     "interface/assets/$pic_bt_fs2", 1.0},
    {2, "interface/assets/$pic_xrjm_dtyl_3_1", "moster_04/monster_04-data", "attack_02", nullptr, nullptr, nullptr,
     nullptr, 1.0},
    {3, "interface/assets/$pic_xrjm_dtyl_3_2", "moster_06/monster_06_data", "angre", nullptr, nullptr, nullptr, nullptr,
     0.5},
};

}  // namespace

// Null for a chapter without a row, so callers test the result before using it.
const ChapterLook* chapter_look(int chapter) {
  for (const ChapterLook& l : kChapterLooks) {
    if (l.chapter == chapter) return &l;
  }
  return nullptr;
}

// --- UiButton

UiButton::UiButton(std::string name, std::string text) : eng::Button(std::move(name), std::move(text)) {
  // The sound is tied to the button going down, so it is heard before the press is completed.
  button_down.connect(this, [this] { _on_pressed_sound(); });
  mouse_entered.connect(this, [this] { _on_hover_sound(); });
  toggled.connect(this, [this](bool on) { toggle_change(on); });
}

void UiButton::_ready() {
  // The picture is looked up here because children are added after the constructor has run. A
  // button without one keeps a null pointer, and toggle_change then does nothing.
  if (!children().empty()) texture_rect_ = find_child_of_type<eng::TextureRect>();
}

void UiButton::toggle_change(bool state) {
  if (texture_rect_) texture_rect_->texture_path = state ? kLockOn : kLockOff;
}

void UiButton::_on_pressed_sound() { ui_sound("click"); }
void UiButton::_on_hover_sound() { ui_sound("hover"); }

// The index counts from 0 while the node name and the difficulty tables count from 1, hence the +
// 1 wherever an index is compared with the unlock value or used as a row number.
DifficultyButton::DifficultyButton(int idx, std::string text)
    : UiButton(eng::cat("Difficulty", idx + 1), std::move(text)), index(idx) {
  set_focus_mode(eng::FocusMode::none);  // keys and pads act through the wizard's manager
  auto* lock = make_child<eng::Label>("LockIcon", "锁");
  lock->font_size = 30;
  lock->set_rect({{8, 8}, {60, 40}});
  lock->set_mouse_filter(eng::MouseFilter::ignore);
  lock->hide();
  lock_icon_ = lock;
  // The button sends itself along, so the panel can serve all of them with one handler.
  pressed.connect(this, [this] { element_pressed.emit(this); });
}

void ChapterMonster::_draw(eng::Canvas& c) {
  // A scale of 0.5, as chapter 3 has, gives a circle of radius 45; the caption follows it, 10
  // below the edge.
  const double r = 90 * monster_scale;
  const eng::Vec2 mid = size() * 0.5;
  c.draw_circle(mid, r, eng::Color::hex(0x8a5a3c));
  c.draw_text({mid.x, mid.y + r + 10}, asset + " · " + animation, 24, eng::colors::white, eng::HAlign::center);
}

// --- the panel

DifficultyPanel::DifficultyPanel() : eng::Control("DifficSelection") {
  set_rect({{0, 0}, {Gd::kDesignWidth, Gd::kDesignHeight}});
  auto* dim = make_child<eng::ColorRect>("Dim");
  dim->color = eng::Color{0, 0, 0, 0.55f};
  dim->set_rect({{0, 0}, size()});
  dim->set_mouse_filter(eng::MouseFilter::ignore);
  // The mask around the panel: a press on it closes the panel, as the close button does.
  mask_ = make_child<eng::BaseButton>("Mask");
  mask_->set_rect({{0, 0}, size()});
  mask_->set_focus_mode(eng::FocusMode::none);
  mask_->pressed.connect(this, [this] { close(); });
  auto* body = make_child<eng::Panel>("Body");
  body->set_rect({{60, 200}, {960, 1520}});
  body_ = body;
  picture_ = body->make_child<eng::TextureRect>("TextureChapter");
  picture_->set_rect({{40, 40}, {880, 380}});
  picture_->placeholder = eng::Color::hex(0x3c4a5c);
  chapter_text_ = body->make_child<eng::Label>("ChapterBriefDesc", "");
  chapter_text_->font_size = 30;
  chapter_text_->set_rect({{40, 440}, {880, 160}});
  monster_ = body->make_child<ChapterMonster>("Monster");
  monster_->set_rect({{600, 60}, {300, 320}});
  monster_->set_mouse_filter(eng::MouseFilter::ignore);
  auto* row = body->make_child<eng::HBoxContainer>("DifficultyContainer");
  row->separation = 16;
  row->set_rect({{40, 640}, {880, 140}});
  for (int i = 0; i < kDifficulties; ++i) {
    buttons_[i] = row->make_child<DifficultyButton>(i, std::to_string(i + 1));
    buttons_[i]->set_custom_minimum_size({160, 140});
    auto* icon = body->make_child<eng::ColorRect>(eng::cat("FocusIcon", i + 1));
    icon->color = eng::Color::hex(0xf2c94c);
    // The bars stand under the buttons without being laid out by the row: 176 is the button width
    // of 160 plus the separation of 16, so bar 2 starts at 40 + 352 = 392, just like button 2.
    // Change these numbers together.
    icon->set_rect({{40 + i * 176.0, 790}, {160, 10}});
    icon->set_mouse_filter(eng::MouseFilter::ignore);
    icon->hide();
    focus_icons_[i] = icon;
  }
  for (int i = 0; i < kDescLabels; ++i) {
    desc_[i] = body->make_child<eng::Label>(eng::cat("LabelDesc", i + 1), "");
    desc_[i]->font_size = 32;
    desc_[i]->set_rect({{40, 830 + i * 60.0}, {880, 56}});
  }
  inner_ = body->make_child<eng::Button>("InnerWorld", "里世界");
  inner_->toggle_mode = true;
  inner_->set_focus_mode(eng::FocusMode::none);
  inner_->set_rect({{40, 1100}, {300, 110}});
  inner_->toggled.connect(this, [this](bool on) { toggle_inner_world(on); });
  auto* glow = body->make_child<eng::ColorRect>("InnerWorldGlow");
  glow->color = eng::Color{1, 0.8f, 0.3f, 0.35f};
  glow->set_rect({{30, 1090}, {320, 130}});
  glow->set_mouse_filter(eng::MouseFilter::ignore);
  glow->hide();
  inner_glow_ = glow;
  confirm_ = body->make_child<eng::Button>("ConfirmButton", "开始战斗");
  confirm_->set_rect({{580, 1330}, {340, 130}});
  close_ = body->make_child<eng::Button>("CloseButton", "返回");
  close_->set_rect({{40, 1330}, {240, 130}});
  home_ = body->make_child<eng::Button>("HomeButton", "主菜单");
  home_->set_rect({{300, 1330}, {240, 130}});
  // Keys and pads reach these actions through the wizard's manager, so none of the buttons may
  // take the focus.
  for (eng::Button* b : {confirm_, close_, home_}) b->set_focus_mode(eng::FocusMode::none);
  confirm_->pressed.connect(this, [this] { confirm(); });
  close_->pressed.connect(this, [this] { close(); });
  home_->pressed.connect(this, [this] { home(); });
  set_shown(false);
}

void DifficultyPanel::_ready() {
  const int open = difficulty_unlock();
  for (DifficultyButton* b : buttons_) {
    b->element_pressed.connect(this, [this](DifficultyButton* pressed) { choose(pressed); });
    // With an unlock value of 3, index 2 gives 3 > 3, which is false, and stays open; index 3 is
    // the first locked one. The visible lock icon is also what change_difficulty reads later.
    const bool locked = b->index + 1 > open;
    b->set_disabled(locked);
    b->lock_icon()->set_visible(locked);
  }
  // Selects the first difficulty at once, so current_diff_ is set before the player touches
  // anything; confirm refuses to run without it.
  show_difficulty(buttons_[0]);
  set_toggle_icon(false);
}

// Visibility and focus change together, and confirm relies on that: a hidden panel cannot start a
// run.
void DifficultyPanel::set_shown(bool on) {
  set_visible(on);
  focused = on;
}

// The innerworld flag outlives a change of chapter, because setup does not reset it. Switched on
// in chapter 1 and carried to chapter 2, it is still true, but chapter 2 has no inner picture, so
// the run counts as a normal one.
bool DifficultyPanel::inner_world_in_effect() const {
  const ChapterLook* look = chapter_look(chapter_id);
  return innerworld && look && look->inner_picture;
}

void DifficultyPanel::setup(std::string hero, std::vector<std::string> hero_treasures, std::string start_weapon,
                            int chapter) {
  character_id = std::move(hero);
  treasures = std::move(hero_treasures);
  weapon = std::move(start_weapon);
  chapter_id = chapter;
  // Comes last because it reads the chapter_id stored just above.
  show_chapter_look();
}

// Brings toggle, text, picture and monster in line with chapter_id and innerworld, so it has to be
// called after either changes. The text comes from the chapteri table when the inner world applies
// and from the chapter table otherwise.
void DifficultyPanel::show_chapter_look() {
  const ChapterLook* look = chapter_look(chapter_id);
  const bool has_inner = look && look->inner_picture;
  inner_->set_visible(has_inner);
  const bool inner = has_inner && innerworld;
  Services* s = services_if_any();
  const Row* row = s ? (inner ? s->setting().chapteri : s->setting().chapter).row(chapter_id) : nullptr;
  chapter_text_->set_text(row ? wrap_text(text_of(*row, "desc"), kTextUnits) : "");
  if (!look) {
    eng::log_warning(eng::cat("difficulty panel: chapter ", chapter_id, " has no look"));
    return;
  }
  picture_->texture_path = inner ? look->inner_picture : look->picture;
  monster_->asset = inner ? look->inner_monster : look->monster;
  monster_->monster_scale = look->monster_scale;
  monster_->play("idle", true);
}

void DifficultyPanel::open(bool grow) {
  set_shown(true);
  // A tween still running from an earlier opening or closing would go on moving the panel against
  // this one.
  if (grow_) grow_->kill();
  if (!grow) {
    // Closing leaves the panel at scale 0 in its closed position, so opening without the growth
    // must put both back.
    set_position({0, 0});
    set_scale({1, 1});
    return;
  }
  set_position(kClosedPosition);
  set_scale({0, 0});
  grow_ = create_tween();
  grow_->set_parallel(true);
  // t drives position and scale together: at t = 0.5 the panel is half size and halfway between
  // its closed position and the origin.
  grow_->tween_method<double>(
      [this](double t) {
        set_position(kClosedPosition.lerp({0, 0}, t));
        set_scale({t, t});
      },
      0.0, 1.0, kGrowSeconds);
}

// The table row is looked up by the difficulty counted from 1. Labels beyond the row's lines are
// emptied, and a missing row empties them all, so no text of the previous difficulty stays behind.
void DifficultyPanel::show_desc(int difficulty) {
  Services* s = services_if_any();
  const Row* row = s ? s->setting().difficulty.row(difficulty) : nullptr;
  const std::vector<std::string> lines = row ? texts_of(*row, "desc") : std::vector<std::string>{};
  // Rows with more lines than labels show the first four.
  for (int i = 0; i < kDescLabels; ++i) desc_[i]->set_text(i < static_cast<int>(lines.size()) ? lines[i] : "");
}

void DifficultyPanel::choose(DifficultyButton* b) {
  // A locked difficulty is refused here as well as by the disabled button, with the unlock value
  // read afresh.
  if (b->index + 1 > difficulty_unlock() || b->disabled()) return;
  show_desc(b->index + 1);
  for (int i = 0; i < kDifficulties; ++i) focus_icons_[i]->set_visible(i == b->index);
  current_diff_ = b;
}

// Shows one bar but hides none and does not test the lock; the caller does both first, as
// change_difficulty does.
void DifficultyPanel::show_difficulty(DifficultyButton* b) {
  show_desc(b->index + 1);
  focus_icons_[b->index]->show();
  current_diff_ = b;
}

void DifficultyPanel::change_difficulty(int value) {
  if (!current_diff_) return;
  // The ends hold: -1 at index 0 stays at 0. A locked target falls back to the first difficulty,
  // so with 2 unlocked, +1 from index 1 reaches the locked index 2 and lands on 0.
  int target = std::clamp(current_diff_->index + value, 0, kDifficulties - 1);
  if (buttons_[target]->lock_icon()->visible()) target = 0;
  for (eng::Control* icon : focus_icons_) icon->hide();
  show_difficulty(buttons_[target]);
}

void DifficultyPanel::confirm() {
  // A panel that is shrinking is still visible and focused, so closing_ has to be tested on its
  // own.
  if (!focused || !current_diff_ || closing_) return;
  start(run_start());
}

// Plays the monster's start animation, fades the overlay in, then writes the run and changes the
// scene. The services are fetched and tested again after each pause, since they may be gone by
// then.
eng::Task<> DifficultyPanel::run_start() {
  if (_started) co_return;
  // Set before the signal and the first pause: a second confirm returns above, and close and home
  // are refused from now on.
  _started = true;
  started.emit();
  const ChapterLook* look = chapter_look(chapter_id);
  if (look) monster_->play(look->start_animation, true);
  Services* s = services_if_any();
  if (!s || !s->gd_if_any()) co_return;
  co_await s->gd().sleep(kStartAnimationSeconds);
  s = services_if_any();
  if (!s || !s->gd_if_any()) co_return;
  if (LoadingOverlay* l = s->gd().loading_overlay()) l->fade_in();
  co_await s->gd().sleep(kFadeSeconds);
  s = services_if_any();
  if (!s || !s->gd_if_any() || !s->challenge_if_any()) co_return;
  // Written before the scene change is asked for, so the choices are in place when the battle
  // loads. The difficulty is stored counted from 1, and the inner world as it applies to this
  // chapter, not as the raw flag.
  write_new_run_status(NewRunStatus{.hero = character_id,
                                    .weapon = weapon,
                                    .chapter = chapter_id,
                                    .difficulty = current_diff_->index + 1,
                                    .innerworld = inner_world_in_effect()});
  note_start_weapon(s->challenge().check_point(), text_of(s->challenge().initial_status(), "weapon"));
  s->gd().start_change_scene(kBattleScene);
  s->challenge().set_battle_status(true);
}

// Refused once a start is under way, and while a close is running, so back_to_menu is sent once
// and the wizard steps back once.
void DifficultyPanel::close() {
  if (_started || closing_) return;
  closing_ = true;
  start(close_task());
}

eng::Task<> DifficultyPanel::close_task() {
  ui_sound("click");
  // Stops an opening that has not finished; the shrinking starts from full size all the same.
  if (grow_) grow_->kill();
  grow_ = create_tween();
  grow_->set_parallel(true);
  grow_->tween_method<double>(
      [this](double t) {
        set_position(eng::Vec2{0, 0}.lerp(kClosedPosition, t));
        set_scale({1 - t, 1 - t});
      },
      0.0, 1.0, kGrowSeconds);
  Gd* g = gd_if_any();
  if (!g) {
    closing_ = false;
    co_return;
  }
  co_await g->sleep(kGrowSeconds);
  // The panel is hidden and its flag cleared before the signal goes out, because the wizard takes
  // a visible panel as a reason to refuse opening it again.
  closing_ = false;
  set_shown(false);
  back_to_menu.emit();
}

void DifficultyPanel::home() {
  if (_started) return;
  // Leaving from the first moment: no start, close or second home during the pause.
  _started = true;
  // The same signal as a run start sends, so the wizard locks its own exits and no second scene
  // change is asked for from there.
  started.emit();
  start(home_task());
}

eng::Task<> DifficultyPanel::home_task() {
  ui_sound("click");
  Gd* g = gd_if_any();
  if (!g) co_return;
  co_await g->sleep(kGrowSeconds);
  if ((g = gd_if_any())) g->start_change_scene(kMenuScene);
}

void DifficultyPanel::toggle_inner_world(bool state) {
  if (transforming || _started) {
    // Refused: the toggle shows the state that holds.
    inner_->set_button_pressed_no_signal(innerworld);
    return;
  }
  start(inner_world_task(state));
}

eng::Task<> DifficultyPanel::inner_world_task(bool state) {
  // Raised across the pause so that a second switch cannot begin before this one has been applied.
  // Without a Gd there is no pause and the change takes effect at once.
  transforming = true;
  Gd* g = gd_if_any();
  if (g) co_await g->sleep(kChangeTexSeconds);
  set_toggle_icon(state);
  // Must precede show_chapter_look, which picks the picture, monster and text by this flag.
  innerworld = state;
  show_chapter_look();
  transforming = false;
  inner_glow_->show();
}

void DifficultyPanel::set_toggle_icon(bool state) {
  const ChapterLook* look = chapter_look(chapter_id);
  // A chapter without toggle pictures keeps the button's text and icon as they are; its toggle is
  // hidden anyway.
  if (!look || !look->toggle_on) return;
  inner_->set_text(state ? "里世界 开" : "里世界 关");
  toggle_icon_ = state ? look->toggle_on : look->toggle_off;
}

}  // namespace kel
