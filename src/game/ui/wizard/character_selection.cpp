/*
 * Builds the run set-up screen and turns the signals of its buttons, the hero panel, the weapon
 * shelves and the manager into the choices for a run. A step change is asked of the manager with
 * change_step; the screen's own step moves in on_step_changed, the handler of the manager's
 * step_changed, and modify_step then shows or masks the panels. The hero, weapon and chapter are
 * held as members and handed to the difficulty panel by setup_difficulty just before the panel
 * opens. From there the panel runs the start itself, and its started signal locks the exits here.
 * Pointer handlers check the step themselves, while on_index and on_confirmed branch on it.
 */
#include "game/ui/wizard/character_selection.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/ui/containers.h"
#include "engine/ui/ui_layer.h"
#include "game/combat/challenge_service.h"
#include "game/core/gd.h"
#include "game/core/input_service.h"
#include "game/core/music_res.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/services/data_service.h"
#include "game/tables/row_access.h"
#include "game/ui/equip_panel.h"
#include "game/ui/item_tooltip.h"
#include "game/ui/popups/run_exit.h"
#include "game/ui/wizard/selection_control_manager.h"
#include "game/view/game_theme.h"

namespace kel {

namespace {

// Silent without services or a Gd, so handlers can call it with no check of their own.
void ui_sound(const char* name) {
  if (Services* s = services_if_any(); s && s->gd_if_any()) s->music_res().ui_sound_play(name);
}

// Without a Gd the answer is 1, so _ready leaves chapter 1 open and locks 2 and 3.
int chapter_unlock() {
  Gd* g = gd_if_any();
  return g ? g->saver.local_storage().chapter_unlock : 1;
}

// Labels made here ignore the mouse. Some lie on top of a control, such as the lock text on a
// chapter button, and would otherwise take the press meant for it.
eng::Label* add_label(eng::Control* parent, const char* name, int size, eng::Rect2 rect, std::string text = {}) {
  auto* l = parent->make_child<eng::Label>(name, std::move(text));
  l->font_size = size;
  l->set_rect(rect);
  l->set_mouse_filter(eng::MouseFilter::ignore);
  return l;
}

// A touch-blocking mask over a panel of another step.
eng::Control* add_mask(eng::Control* parent, const char* name, eng::Rect2 rect) {
  auto* m = parent->make_child<eng::ColorRect>(name);
  m->color = eng::Color{0, 0, 0, 0.45f};
  m->set_rect(rect);
  m->set_mouse_filter(eng::MouseFilter::stop);
  return m;
}

eng::Button* add_button(eng::Control* parent, const char* name, const char* text, eng::Rect2 rect) {
  auto* b = parent->make_child<UiButton>(name, text);
  b->set_rect(rect);
  // Keys and pads act through the manager; the buttons are for pointers.
  b->set_focus_mode(eng::FocusMode::none);
  return b;
}

// The three bands are stacked with gaps of 20: the hero band ends at 180 + 440 = 620, the middle
// one runs from 640 to 1340 and the chapter one from 1360 to 1880. The masks, the case and its
// door reuse these rectangles, so a change here moves a panel together with whatever covers it.
constexpr eng::Rect2 kHeroRect{{40, 180}, {1000, 440}};
constexpr eng::Rect2 kMiddleRect{{40, 640}, {1000, 700}};
constexpr eng::Rect2 kChapterRect{{40, 1360}, {1000, 520}};

}  // namespace

bool open_run_set_up() {
  Services* s = services_if_any();
  // The checks come before the first effect: a false result leaves the overlay, the saved run and
  // the scene as they were.
  if (!s || !s->gd_if_any() || !s->challenge_if_any()) return false;
  if (LoadingOverlay* l = s->gd().loading_overlay()) l->fade_in();
  if (CheckPointPort* cp = s->challenge().check_point()) cp->clear();
  s->gd().start_change_scene(CharacterSelection::kPath);
  return true;
}

ChapterButton::ChapterButton(int number)
    : UiButton(eng::cat("Chapter", number), eng::cat("第", number, "章")), chapter(number) {
  set_focus_mode(eng::FocusMode::none);
  lock_ = add_label(this, "LockIcon", 30, {{8, 8}, {60, 40}}, "锁");
  lock_->hide();
  auto* f = make_child<eng::ColorRect>("FocusIcon");
  f->color = eng::Color::hex(0xf2c94c);
  // The bar is 280 wide to match the minimum width the wizard gives a chapter button; change both
  // together.
  f->set_rect({{0, 0}, {280, 10}});
  f->set_mouse_filter(eng::MouseFilter::ignore);
  f->hide();
  focus_ = f;
}

CharacterSelection::CharacterSelection() : eng::Node("CharacterSelection") {
  ensure_game_theme();
  layer_ = make_child<eng::UiLayer>("SelectionLayer");
  auto* screen = layer_->make_child<eng::Control>("Screen");
  screen->set_rect({{0, 0}, {Gd::kDesignWidth, Gd::kDesignHeight}});
  auto* bg = screen->make_child<eng::ColorRect>("Background");
  bg->color = eng::Color::hex(0x1b1d2a);
  bg->set_rect({{0, 0}, {Gd::kDesignWidth, Gd::kDesignHeight}});

  header_ = add_label(screen, "Header", 56, {{0, 60}, {Gd::kDesignWidth, 90}}, kPickHero);
  header_->halign = eng::HAlign::center;
  // The close control: a touch button first, a gamepad hint second.
  auto* close_control = screen->make_child<eng::Control>("CloseControl");
  close_control->set_rect({{24, 50}, {200, 110}});
  close_ = add_button(close_control, "CloseButton", "返回", {{0, 0}, {200, 110}});
  close_->pressed.connect(this, [this] { back_to_main_menu(); });
  close_hint_ = add_label(close_control, "PadHint", 30, {{0, 0}, {200, 110}}, "Back 返回");
  close_hint_->hide();

  // Step 1: the hero panel.
  auto* hero_area = screen->make_child<eng::Control>("HeroArea");
  hero_area->set_rect(kHeroRect);
  characters_ = hero_area->make_child<CharacterPanel>();
  // Centres the panel in the 1000 wide area by its own width: a panel 800 wide would start at x =
  // 100.
  characters_->set_position({(kHeroRect.size.x - characters_->size().x) / 2, 0});
  hero_mask_ = add_mask(screen, "HeroMask", kHeroRect);

  // The attribute panel and, in the same place, the display case with its door.
  attr_panel_ = screen->make_child<eng::Panel>("AttrPanel");
  attr_panel_->set_rect(kMiddleRect);
  hero_name_ = add_label(attr_panel_, "NameLabel", 44, {{30, 20}, {600, 60}});
  attr_list_ = attr_panel_->make_child<eng::Control>("AttrList");
  attr_list_->set_rect({{30, 100}, {940, 380}});
  skill_label_ = add_label(attr_panel_, "SkillDesc", 28, {{30, 480}, {940, 100}});
  unlock_label_ = add_label(attr_panel_, "UnlockLabel", 32, {{30, 590}, {640, 80}});
  unlock_label_->font_color = eng::Color::hex(0xff7a5c);
  hero_confirm_ = add_button(attr_panel_, "ConfirmButton1", "选择", {{700, 580}, {270, 100}});
  hero_confirm_->pressed.connect(this, [this] { on_hero_confirm_pressed(); });

  case_ = screen->make_child<eng::Panel>("DisplayCase");
  case_->set_rect(kMiddleRect);
  add_label(case_, "CaseTitle", 40, {{30, 20}, {600, 60}}, "选择初始武器");
  for (int i = 0; i < kShelves; ++i) {
    shelves_[i] = case_->make_child<WeaponDivider>(i + 1);
    // Shelves are 110 apart: the first sits at y = 100 and the fifth at 100 + 4 * 110 = 540, above
    // the confirm button at 580.
    shelves_[i]->set_position({30, 100 + i * 110.0});
  }
  weapon_confirm_ = add_button(case_, "WeaponConfirm", "确定", {{700, 580}, {270, 100}});
  weapon_confirm_->pressed.connect(this, [this] { on_weapon_confirm_pressed(); });
  // The door covers the same rectangle as the attribute panel and is shown at step 1, so it must
  // ignore the mouse or it could take presses meant for the hero's confirm button.
  door_ = screen->make_child<eng::ColorRect>("CaseDoor");
  static_cast<eng::ColorRect*>(door_)->color = eng::Color{0.2f, 0.22f, 0.3f, 0};
  door_->set_rect(kMiddleRect);
  door_->set_mouse_filter(eng::MouseFilter::ignore);

  // Step 3: the chapter panel.
  auto* chapters = screen->make_child<eng::Panel>("ChapterPanel");
  chapters->set_rect(kChapterRect);
  chapter_row_ = chapters->make_child<eng::HBoxContainer>("ChapterRow");
  static_cast<eng::HBoxContainer*>(chapter_row_)->separation = 30;
  chapter_row_->set_rect({{40, 40}, {920, 200}});
  for (int c = 1; c <= CHAPTER_COUNT; ++c) {
    ChapterButton* b = chapter_row_->make_child<ChapterButton>(c);
    b->set_custom_minimum_size({280, 200});
    // c is captured by value because the loop variable is gone by the time of a press. The handler
    // does not test the step: the chapter mask is what keeps pointers off these buttons outside
    // step 3. A press picks the chapter, and opening the difficulty panel is left to the confirm
    // button.
    b->pressed.connect(this, [this, c] {
      select_chapter(c);
      ui_sound("click");
    });
    chapter_buttons_[c - 1] = b;
  }
  chapter_label_ = add_label(chapters, "ChapterLabel", 40, {{40, 270}, {600, 80}});
  chapter_confirm_ = add_button(chapters, "ChapterConfirm", "确定", {{690, 380}, {270, 110}});
  chapter_confirm_->pressed.connect(this, [this] { on_chapter_confirm_pressed(); });
  chapter_mask_ = add_mask(screen, "ChapterMask", kChapterRect);

  attr_pop_ = screen->make_child<AttrPop>();
  // Two tooltips exist so that one can be shown on either half of the screen; on_tooltip_requested
  // picks one and hides the other.
  tooltip_ = screen->make_child<AttrTipsPanel>("ItemTooltip", false);
  tooltip_flip_ = screen->make_child<AttrTipsPanel>("ItemTooltipMirrored", true);
  tooltip_->hide();
  tooltip_flip_->hide();

  auto* tips = screen->make_child<eng::Control>("ControllerTips");
  tips->set_mouse_filter(eng::MouseFilter::ignore);
  inner_tips_ = add_label(tips, "inner_control_tips_item", 28, {{600, 1850}, {460, 50}}, "Y / I 里世界");
  inner_tips_->hide();

  difficulty_ = screen->make_child<DifficultyPanel>();
  manager_ = make_child<SelectionControlManager>();
  manager_->set_layer(layer_);
}

CharacterSelection::~CharacterSelection() = default;

void CharacterSelection::_ready() {
  // The signals are connected before show_page runs at the end, so that a preview raised while the
  // first hero is focused already finds its handler. Without services the hero count stays 0,
  // max_page is 0 and the page comes up empty.
  Services* s = services_if_any();
  characters_->character_preview.connect(this, [this](int i) { on_character_preview(i); });
  characters_->character_selected.connect(this, [this](int i) { on_character_selected(i); });
  characters_->page_changed.connect(this, [this](int o) { on_page_changed(o); });
  current_characters_.clear();
  int heroes = 0;
  if (s) heroes = static_cast<int>(s->setting().characters.size());
  max_page = last_page(heroes);
  if (s) s->music_res().music_play("bgm_main");
  const int open = chapter_unlock();
  for (ChapterButton* b : chapter_buttons_) {
    // With an unlock value of 2, chapter 3 gives 3 > 2 and is disabled with its lock shown, while
    // 1 and 2 stay open.
    const bool locked = b->chapter > open;
    b->set_disabled(locked);
    b->lock_icon()->set_visible(locked);
  }
  select_chapter(1);
  toggle_selection_focus(true);
  // The panel emits this once its shrinking has ended. That is the moment the wizard goes back one
  // step and the shelves get the focus that opening the panel took away.
  difficulty_->back_to_menu.connect(this, [this] {
    manager_->change_step(-1);
    toggle_selection_focus(true);
  });
  // Raised for a run start and for the panel's own way home, so in both cases the wizard's way out
  // is shut too.
  difficulty_->started.connect(this, [this] { lock_exits(); });
  manager_->page_changed.connect(this, [this](int o) { on_page_changed(o); });
  manager_->select_index.connect(this, [this](int v) { on_index(v, false); });
  manager_->select_index_y.connect(this, [this](int v) { on_index(v, true); });
  manager_->confirmed.connect(this, [this] { on_confirmed(); });
  manager_->step_changed.connect(this, [this](int step) { on_step_changed(step); });
  manager_->request_tooltip.connect(this, [this] { on_request_tooltip(); });
  manager_->tooltip_denied.connect(this, [this] { close_tooltip(); });
  manager_->exit.connect(this, [this] { back_to_main_menu(); });
  // Goes through the toggle button, not the panel's state, so a key press runs the same handler as
  // a touch. Chapters without an inner world hide the toggle, and the request is then ignored.
  manager_->inner_world_requested.connect(this, [this] {
    eng::BaseButton* toggle = difficulty_->inner_world();
    if (_current_step == 4 && difficulty_->visible() && toggle->visible())
      toggle->set_button_pressed(!toggle->button_pressed());
  });
  manager_->close_requested.connect(this, [this] {
    if (difficulty_->visible()) difficulty_->close();
  });
  for (WeaponDivider* d : shelves_) {
    d->weapon_selected.connect(this,
                               [this](const std::string& w, WeaponDivider* shelf) { on_weapon_selected(w, shelf); });
    d->tooltip_requested.connect(this, [this](const std::string& id, eng::Vec2 at) { on_tooltip_requested(id, at); });
    d->tooltip_denied.connect(this, [this] { close_tooltip(); });
  }
  // Both step members are still 1 here, so this lays out step 1 without the clean-up that a return
  // from step 2 does.
  modify_step();
  // Lifts the overlay that open_run_set_up faded in. The Gd is looked up when the deferred call
  // runs, not now, and an overlay that is not shown is left alone.
  call_deferred([] {
    if (Gd* g = gd_if_any()) {
      if (LoadingOverlay* l = g->loading_overlay(); l && l->shown()) l->fade_out();
    }
  });
  // Either the touch button or the pad hint is visible, not both; the choice is made from the
  // input in use at this moment.
  const InputService* in = input_service();
  const bool pad = in && in->using_gamepad;
  close_hint_->set_visible(pad);
  close_->set_visible(!pad);
  current_page = 0;
  show_page();
}

// Copies one page out of the whole roster, in the order the settings hold it. With 7 heroes page 0
// takes entries 0 to 4 and page 1 takes entries 5 and 6. The first hero of the new page is then
// focused.
void CharacterSelection::show_page() {
  current_characters_.clear();
  if (Services* s = services_if_any()) {
    int at = 0;
    for (const auto& entry : s->setting().characters) {
      if (at >= current_page * PAGE_COUNT && at < (current_page + 1) * PAGE_COUNT)
        current_characters_.push_back(entry.second);
      ++at;
    }
  }
  characters_->set_characters(current_characters_);
  characters_->focus_character(0, true);
}

// Reached from both the hero panel and the manager. Pages turn at step 1 alone, and a step past
// either end is dropped, not wrapped: with max_page 1, an offset of +1 on page 1 asks for 2 and
// does nothing.
void CharacterSelection::on_page_changed(int offset) {
  if (_current_step != 1) return;
  const int to = current_page + offset;
  if (to < 0 || to > max_page) return;
  current_page = to;
  show_page();
}

void CharacterSelection::on_step_changed(int step) {
  // The old step must be saved before it is overwritten, because modify_step compares the two to
  // recognise a return from step 2 to step 1.
  _last_step = _current_step;
  _current_step = step;
  modify_step();
  inner_tips_->set_visible(step == 4);
}

// Each case sets just what differs from the steps next to it. Steps 3 and 4 touch nothing but the
// chapter mask and rely on step 2 having masked the heroes and shown the case, so a jump straight
// to step 3 would leave the step 1 panels up.
void CharacterSelection::modify_step() {
  switch (_current_step) {
    case 1:
      hero_mask_->hide();
      // A return from the weapons undoes the hero's choice: the selection is cancelled, the header
      // asks for a hero again and the last focused hero is made active. The first layout in _ready
      // skips this.
      if (_last_step == 2) {
        characters_->cancel_selected();
        header_->set_text(kPickHero);
        characters_->active_character(characters_->current_focused_index);
      }
      door_->show();
      attr_panel_->show();
      case_->hide();
      chapter_mask_->show();
      break;
    case 2:
      door_->hide();
      attr_panel_->hide();
      case_->show();
      hero_mask_->show();
      chapter_mask_->show();
      break;
    case 3:
      chapter_mask_->hide();
      break;
    case 4:
      chapter_mask_->show();
      break;
    default:
      break;
  }
}

void CharacterSelection::on_index(int value, bool vertical) {
  switch (_current_step) {
    case 1:
      characters_->focus_character(value);
      break;
    case 2: {
      WeaponPlace* from = _weapon_selected_node.get();
      // No weapon is selected when nothing could be placed or all the placed ones are locked;
      // arrows then have no starting point.
      if (!from) return;
      // For the vertical axis -1 means top and +1 bottom; for the horizontal axis -1 means left
      // and +1 right.
      const eng::Side side = vertical ? (value < 0 ? eng::Side::top : eng::Side::bottom)
                                      : (value < 0 ? eng::Side::left : eng::Side::right);
      // Locked places are passed over in the same direction (a ring ends back at the start).
      auto* place = dynamic_cast<WeaponPlace*>(from->focus_neighbor(side));
      // The hop limit is the number of places on all shelves. It ends the walk even if the links
      // run into a ring of locked places that does not contain the starting one. A neighbour that
      // is not a WeaponPlace turns into null and ends it as well.
      for (int hops = 0; place && place->locked && place != from && hops < kShelves * WeaponDivider::MAX_COUNT;
           ++hops) {
        place = dynamic_cast<WeaponPlace*>(place->focus_neighbor(side));
      }
      if (!place || place->locked) return;
      if (auto* shelf = dynamic_cast<WeaponDivider*>(place->parent())) shelf->simulator_focus_in(place);
      break;
    }
    case 3: {
      // The sum may leave the range for a moment; it is put right before use. Moving past an end
      // leads to chapter 1 from either side, and so does a locked chapter: with 2 unlocked, +1
      // from 2 gives 3, which select_chapter replaces with 1.
      current_chapter += value;
      if (current_chapter < 1 || current_chapter > CHAPTER_COUNT) current_chapter = 1;
      select_chapter(current_chapter);
      break;
    }
    case 4:
      difficulty_->change_difficulty(value);
      break;
    default:
      break;
  }
}

void CharacterSelection::on_confirmed() {
  // The flag set by the hero preview gates the confirm key at all four steps, not just the first.
  if (!_confirmable || leaving_) return;
  switch (_current_step) {
    case 1:
      characters_->confirm();
      manager_->change_step(1);
      break;
    case 2:
      if (selected_weapon_.empty()) return;  // every weapon of the hero is locked
      close_tooltip();
      manager_->change_step(1);
      break;
    case 3:
      manager_->change_step(1);
      open_chosen_chapter();
      break;
    case 4:
      difficulty_->confirm();
      break;
    default:
      break;
  }
}

// Has to run before the panel opens, since it is what gives the panel the hero, treasures, weapon
// and chapter it shows and later starts with. Without a chosen hero the panel keeps its earlier
// values.
void CharacterSelection::setup_difficulty() {
  const CharacterCfg* hero = selected_character_.get();
  if (!hero) return;
  difficulty_->setup(std::to_string(hero->character_id), hero->treasures, selected_weapon_, current_chapter);
}

void CharacterSelection::open_chosen_chapter() {
  // A visible panel means the chapter was already confirmed; a repeated key must not restart its
  // opening.
  if (difficulty_->visible()) return;
  select_chapter(current_chapter);
  ui_sound("click");
  setup_difficulty();
  difficulty_->open(true);
  // The shelves lose focus while the panel is open, and the panel's back_to_menu handler gives it
  // back.
  toggle_selection_focus(false);
}

void CharacterSelection::on_hero_confirm_pressed() {
  if (!_confirmable || _current_step != 1 || leaving_) return;
  characters_->confirm();
  manager_->change_step(1);
}

void CharacterSelection::on_weapon_confirm_pressed() {
  // An empty weapon means none could be selected, so the wizard stays at this step; the key path
  // in on_confirmed holds the same rule.
  if (_current_step != 2 || leaving_ || selected_weapon_.empty()) return;
  close_tooltip();
  manager_->change_step(1);
}

void CharacterSelection::on_chapter_confirm_pressed() {
  if (difficulty_->visible() || _current_step != 3 || leaving_) return;
  manager_->change_step(1);
  ui_sound("click");
  setup_difficulty();
  difficulty_->open(false);
  toggle_selection_focus(false);
}

void CharacterSelection::select_chapter(int chapter) {
  // Any chapter that is locked or out of range becomes 1, so current_chapter holds a playable
  // chapter after this call whatever the caller passed.
  if (chapter > chapter_unlock() || chapter < 1 || chapter > CHAPTER_COUNT) chapter = 1;
  current_chapter = chapter;
  Services* s = services_if_any();
  const Row* row = s ? s->setting().chapter.row(chapter) : nullptr;
  chapter_label_->set_text(row ? text_of(*row, "brief") : "");
  for (ChapterButton* b : chapter_buttons_) {
    const bool chosen = b->chapter == chapter;
    // The chosen button is drawn in full colour (0) and the others grey (3), so exactly one also
    // shows its focus bar.
    b->grayscale = chosen ? 0 : 3;
    b->focus_icon()->set_visible(chosen);
  }
}

void CharacterSelection::toggle_selection_focus(bool state) {
  focused = state;
  for (WeaponDivider* d : shelves_) d->toggle_focus(state);
}

// Runs as heroes are looked at, before any is chosen. It decides whether the hero may be confirmed
// at all: for a locked one the confirm button is hidden for pointers and _confirmable stops the
// keys.
void CharacterSelection::on_character_preview(int index) {
  const CharacterCfg* row = characters_->row_at(index);
  if (!row) return;
  show_attributes(*row);
  const bool available = hero_available(*row);
  _confirmable = available;
  show_lock_state(*row);
  hero_confirm_->set_visible(available);
}

void CharacterSelection::show_lock_state(const CharacterCfg& row) {
  const bool available = hero_available(row);
  // A locked hero hides the chapter buttons and shows the text on how to unlock it; an open hero
  // does the reverse.
  chapter_row_->set_visible(available);
  unlock_label_->set_text(available ? "" : row.unlock_desc);
}

// Rebuilds the attribute lines from nothing: the old ones are removed first, or the lines of two
// heroes would pile up. A hero without a table row or an attr cell still gets a name and a skill
// text, with an empty list between them.
void CharacterSelection::show_attributes(const CharacterCfg& row) {
  hero_name_->set_text(row.name);
  while (!attr_list_->children().empty()) attr_list_->remove_child(attr_list_->children().back().get());
  Services* s = services_if_any();
  const Row* full = s ? s->setting().character.row(std::to_string(row.character_id)) : nullptr;
  const Row* attrs = full ? cell_of(*full, "attr") : nullptr;
  // The pop-up may be explaining a line that has just been removed, so it is closed before new
  // ones are made.
  attr_pop_->close();
  if (attrs) {
    // Two columns of lines; pointing at one (or focusing it) explains it in the pop-up.
    int i = 0;
    for (const auto& [name, entry] : DataService::parse_role_attrs(*attrs)) {
      auto* line = attr_list_->make_child<AttrLine>(entry.title, entry.value, entry.tips, entry.origin_value);
      // Even entries go left, odd ones right, two to a row: entry 3 gets x = 1 * 480 and y = 1
      // line height.
      line->set_position({(i % 2) * 480.0, (i / 2) * line->size().y});
      line->focused.connect(this, [this](AttrLine* l, std::string t, std::string d) { attr_pop_->display(l, t, d); });
      line->unfocused.connect(this, [this](AttrLine*, std::string, std::string) { attr_pop_->close(); });
      ++i;
    }
  }
  skill_label_->set_text(wrap_text(row.desc, kSkillUnits));
}

void CharacterSelection::on_character_selected(int index) {
  const CharacterCfg* row = characters_->row_at(index);
  if (!row) return;
  ui_sound("click");
  selected_character_ = characters_->characters()[index].row;
  show_attributes(*row);
  place_weapons(*row);
  // The order matters: the shelves are filled, the old weapon is forgotten, and then the first
  // open place is selected, whose signal stores the new weapon through on_weapon_selected.
  // Clearing later would erase that choice. If no shelf has an open place the weapon stays empty,
  // and step 2 cannot be confirmed.
  selected_weapon_.clear();
  for (WeaponDivider* d : shelves_) {
    if (d->select_first_open()) break;
  }
  header_->set_text(row->name);
  show_lock_state(*row);
}

// Fills the shelves one after another in the order of the hero's weapon list and links the places
// for arrow keys. A full shelf is linked within itself and to the next before filling moves on.
void CharacterSelection::place_weapons(const CharacterCfg& row) {
  for (WeaponDivider* d : shelves_) d->clear_divider();
  // The reference points at a place of the previous hero, so it is dropped along with the shelf
  // contents.
  _weapon_selected_node = eng::NodeRef<WeaponPlace>();
  Services* s = services_if_any();
  if (!s) return;
  int current = 0;
  for (const std::string& id : row.weapon) {
    const ItemCfg* item = s->setting().item_cfg.find(id);
    if (!item) {
      eng::log_warning(std::string(kWeaponMissing) + eng::printable(id));
      // An unknown id is logged and takes up no place, so the weapons after it close the gap.
      continue;
    }
    if (!shelves_[current]->can_place()) {
      // Weapons that do not fit on the fifth shelf are left out; the last shelf is still linked
      // below.
      if (current + 1 >= kShelves) break;
      shelves_[current]->link_neighbors();
      shelves_[current + 1]->set_topdown_neighbors(*shelves_[current]);
      ++current;
    }
    shelves_[current]->place(*item);
  }
  shelves_[current]->link_neighbors();
  if (current > 0) shelves_[current]->set_topdown_neighbors(*shelves_[current - 1]);
  // Ties the last used shelf to the first, so vertical movement can go round. With a single used
  // shelf, that shelf is passed to itself.
  shelves_[current]->set_loop_neighbors(*shelves_[0]);
}

void CharacterSelection::on_weapon_selected(const std::string& weapon, WeaponDivider* shelf) {
  ui_sound("click");
  for (WeaponDivider* d : shelves_) {
    // The other shelves drop their selection so that one weapon is chosen across the case. The
    // shelf that sent the signal is skipped, or its fresh choice would be cancelled too.
    if (d != shelf) d->cancel_select_weapon();
  }
  selected_weapon_ = weapon;
  _weapon_selected_node = eng::NodeRef<WeaponPlace>(shelf->get_grab_item());
}

void CharacterSelection::on_request_tooltip() {
  if (_current_step != 2) return;
  WeaponPlace* p = _weapon_selected_node.get();
  if (!p) return;
  if (auto* shelf = dynamic_cast<WeaponDivider*>(p->parent())) shelf->show_focus_toopltip();
}

void CharacterSelection::on_tooltip_requested(const std::string& item_id, eng::Vec2 point) {
  Services* s = services_if_any();
  const ItemCfg* item = s ? s->setting().item_cfg.find(item_id) : nullptr;
  if (!item) return;
  ItemSlotData data;
  data.rarity = item->rarity;
  data.res = text_of(item->row(), "icon_res");
  data.id = item_id;
  data.slot = "weapon";
  data.cfg = item;
  // A point on the right half uses the normal tooltip, the left half (and the exact middle) the
  // mirrored one.
  const bool right = point.x > Gd::kDesignWidth / 2;
  AttrTipsPanel* shown = right ? tooltip_ : tooltip_flip_;
  AttrTipsPanel* hidden = right ? tooltip_flip_ : tooltip_;
  shown->show();
  shown->display(data, point);
  hidden->hide();
}

void CharacterSelection::close_tooltip() {
  tooltip_->hide();
  tooltip_flip_->hide();
}

// leaving_ stops the confirm handlers and the way back, the manager's lock is set for keys and
// pads, and the disabled button covers pointers. Nothing here undoes it: the screen is about to be
// replaced.
void CharacterSelection::lock_exits() {
  leaving_ = true;
  manager_->locked = true;
  close_->set_disabled(true);
}

void CharacterSelection::back_to_main_menu() {
  if (leaving_ || difficulty_->is_started()) return;
  // Locked before the pause begins, so a second press during it finds leaving_ set and returns.
  lock_exits();
  difficulty_->block_start();
  start(leave_for_menu());
}

eng::Task<> CharacterSelection::leave_for_menu() {
  ui_sound("click");
  Gd* g = gd_if_any();
  if (!g) co_return;
  co_await g->sleep(kExitPause);
  // The Gd is fetched again because it may have gone away during the pause.
  if ((g = gd_if_any())) g->start_change_scene(kMenuScene);
}

}  // namespace kel
