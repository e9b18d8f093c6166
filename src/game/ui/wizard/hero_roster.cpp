/*
 * Keeps two index-based lists over fixed child controls: the heroes of a page over five picture
 * slots, and the weapons of a shelf over four places. Pointer, key and pad input ends in a few
 * methods that change indices and look fields, then report through signals; the `_draw` methods
 * paint from those fields and change nothing. A hero page is filled by `set_characters` before
 * focus or choice can act on it. A shelf is cleared, filled with `place`, then linked, because the
 * links are made from the number of weapons it holds at that moment. Career unlocks are read from
 * the save storage, and without it a hidden row counts as locked.
 */
#include "game/ui/wizard/hero_roster.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/ui/control.h"
#include "game/core/gd.h"
#include "game/core/input_service.h"
#include "game/core/music_res.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/tables/row_access.h"

namespace kel {

namespace {

// Silent when the name is empty or when no services or game data exist, so the panels also work
// without a running game.
void ui_sound(const std::string& name) {
  if (name.empty()) return;
  if (Services* s = services_if_any(); s && s->gd_if_any()) s->music_res().ui_sound_play(name);
}

bool pad_in_use() {
  const InputService* in = input_service();
  return in && in->using_gamepad;
}

// A placeholder picture: grey by the look's grayscale (0 full colour, 1 dimmed, 2 and above
// grey), darker by gray_ratio.
eng::Color picture_fill(const PictureLook& look, eng::Color base) {
  // Grayscale 1 gives t = 0.5, halfway to the grey mean; 2 or more gives full grey. A gray_ratio
  // of 1.5 then multiplies each channel by about 0.67. The floor of 1.0 on the ratio prevents a
  // division by zero and any brightening; alpha is left alone.
  const float grey = (base.r + base.g + base.b) / 3.0f;
  const float t = static_cast<float>(look.grayscale >= 2 ? 1.0 : look.grayscale * 0.5);
  eng::Color c = base.lerp(eng::Color{grey, grey, grey, base.a}, t);
  const float dim = static_cast<float>(1.0 / std::max(1.0, look.gray_ratio));
  return eng::Color{c.r * dim, c.g * dim, c.b * dim, c.a};
}

// Whether a picture is known to be missing (only a running backend can tell).
bool picture_missing(const std::string& path) {
  // Without a texture resolver nothing counts as missing, so `place` neither logs a warning nor
  // swaps the icon then.
  return eng::has_texture_resolver() && !eng::resolve_texture(path).valid();
}

}  // namespace

bool hero_available(const CharacterCfg& row) {
  if (!row.hide) return true;
  Gd* g = gd_if_any();
  return g && g->saver.local_storage().is_hero_unlocked(std::to_string(row.character_id));
}

void HeroPicture::_draw(eng::Canvas& c) {
  const eng::Rect2 r{{0, 0}, size()};
  if (!texture_path.empty()) {
    if (eng::Texture t = eng::resolve_texture(texture_path); t.valid()) c.draw_texture(t, r);
  }
  // The fill goes over the art at 0.85 alpha, so grey level and dimming show whether or not a
  // texture was found.
  c.draw_rect(r, picture_fill(look, eng::Color::hex(0xe0a43a)).with_alpha(0.85f));
  if (!caption.empty()) {
    c.draw_text({size().x / 2, size().y - 60}, caption, 34, eng::colors::white, eng::HAlign::center);
  }
  if (look.width > 0) c.draw_rect_outline(r, look.outline_color, look.width * 3);
}

CharacterPanel::CharacterPanel() : eng::Control("Characters") {
  set_size({kSlots * (kSlotSize.x + 16), kSlotSize.y + 120});
  for (int i = 0; i < kSlots; ++i) {
    const eng::Vec2 at{i * (kSlotSize.x + 16), 0};
    pictures_[i] = make_child<HeroPicture>(eng::cat("Anchor", i + 1));
    pictures_[i]->set_rect({at, kSlotSize});
    pictures_[i]->set_mouse_filter(eng::MouseFilter::ignore);
    // Touch areas take pointer presses only: keys and pads act through the wizard's manager.
    touches_[i] = make_child<eng::BaseButton>(eng::cat("Touch", i + 1));
    touches_[i]->set_rect({at, kSlotSize});
    touches_[i]->set_focus_mode(eng::FocusMode::none);
    touches_[i]->button_down.connect(this, [this, i] { on_touch(i); });
  }
  left_ = make_child<eng::Button>("PageLeft", "<");
  right_ = make_child<eng::Button>("PageRight", ">");
  for (eng::Button* b : {left_, right_}) b->set_focus_mode(eng::FocusMode::none);
  left_->set_rect({{0, kSlotSize.y + 20}, {120, 90}});
  right_->set_rect({{size().x - 120, kSlotSize.y + 20}, {120, 90}});
  // The arrows just report a direction; the page changes when the listener calls `set_characters`
  // with new rows.
  left_->pressed.connect(this, [this] { page_changed.emit(-1); });
  right_->pressed.connect(this, [this] { page_changed.emit(1); });
}

const CharacterCfg* CharacterPanel::row_at(int index) const {
  if (index < 0 || index >= static_cast<int>(characters_.size())) return nullptr;
  return characters_[index].row.get();
}

// Rebuilds the list from at most five rows; further rows are ignored, and a null row counts as an
// empty slot. Neither the focused nor the chosen index is reset here.
void CharacterPanel::set_characters(const std::vector<RowRef>& rows) {
  characters_.clear();
  for (int i = 0; i < kSlots; ++i) {
    const RowRef row = i < static_cast<int>(rows.size()) ? rows[i] : nullptr;
    const bool shown = row && !row->ban;
    pictures_[i]->set_visible(shown);
    touches_[i]->set_visible(shown);
    if (!shown) continue;
    pictures_[i]->texture_path = "assets/items/characters/" + row->selection_res;
    pictures_[i]->caption = row->name;
    // The slot is stored because list index and slot part ways after a gap: with the second of
    // three rows banned, the third hero has index 1 but slot 2.
    characters_.push_back({std::to_string(row->character_id), i, row});
  }
}

void CharacterPanel::focus_character(int value, bool direct) {
  if (characters_.empty()) return;
  const int count = static_cast<int>(characters_.size());
  // Stepping past either end wraps to the other: with 3 heroes, focus 2 plus 1 gives 3 and becomes
  // 0, and focus 0 minus 1 becomes 2. A direct index out of range is treated the same way.
  int target = direct ? value : current_focused_index + value;
  if (target < 0) target = count - 1;
  if (target >= count) target = 0;
  active_character(target);
  // Listeners get the new index as the argument; `current_focused_index` still holds the old one
  // while they run.
  character_preview.emit(target);
  current_focused_index = target;
}

void CharacterPanel::active_character(int index, bool force) {
  for (int i = 0; i < static_cast<int>(characters_.size()); ++i) {
    // The chosen hero is skipped so that it keeps its colour and white outline while the focus
    // previews others. `force` resets it too.
    if (i == current_character_index && !force) continue;
    PictureLook& look = pictures_[characters_[i].slot]->look;
    look.width = 0;
    look.gray_ratio = 1;
    look.outline_color = eng::colors::black;
    look.grayscale = hero_available(*characters_[i].row) ? 1 : 2;
  }
  if (index < 0 || index >= static_cast<int>(characters_.size())) return;
  PictureLook& look = pictures_[characters_[index].slot]->look;
  if (hero_available(*characters_[index].row)) {
    look.grayscale = 0;
  } else {
    look.grayscale = 2;
    // The darker ratio sets a focused locked hero apart from the unfocused locked ones, which are
    // equally grey but stay at ratio 1.
    look.gray_ratio = 1.5;
  }
}

void CharacterPanel::select_character(int index, bool sound) {
  const CharacterCfg* row = row_at(index);
  if (!row) return;
  // Forced, so the previously chosen hero loses its outline. This has to come before the new
  // outline is set below, since it resets every shown hero's width to 0.
  active_character(index, true);
  current_character_index = index;
  character_selected.emit(index);
  if (sound) ui_sound(row->choose_sound);
  PictureLook& look = pictures_[characters_[index].slot]->look;
  look.outline_color = eng::colors::white;
  look.width = 2;
}

void CharacterPanel::cancel_selected() {
  if (current_character_index < 0) return;
  // The page may have been replaced by a shorter one since the choice, so the index is checked
  // before its picture is touched.
  if (current_character_index < static_cast<int>(characters_.size())) {
    PictureLook& look = pictures_[characters_[current_character_index].slot]->look;
    look.outline_color = eng::colors::black;
    look.width = 0;
  }
  current_character_index = -1;
}

// Turns the slot into a list index, then focuses and previews that hero as `focus_character` does,
// without choosing it.
void CharacterPanel::on_touch(int slot) {
  for (int i = 0; i < static_cast<int>(characters_.size()); ++i) {
    if (characters_[i].slot != slot) continue;
    active_character(i);
    character_preview.emit(i);
    current_focused_index = i;
    return;
  }
}

// --- shelves

WeaponPlace::WeaponPlace(std::string name, int index) : eng::BaseButton(std::move(name)), index(index) {
  set_size(kSize);
}

void WeaponPlace::_draw(eng::Canvas& c) {
  const eng::Rect2 r{{0, 0}, size()};
  c.draw_rect(r, eng::Color{0.12f, 0.13f, 0.18f, 0.9f});
  if (eng::Texture t = eng::resolve_texture(icon_path); t.valid()) c.draw_texture(t, r.grow(-20));
  if (!caption.empty())
    c.draw_text({size().x / 2, size().y / 2 - 20}, caption, 30, eng::colors::white, eng::HAlign::center);
  if (locked) {
    c.draw_rect(r, eng::Color{0, 0, 0, 0.55f});
    c.draw_text({16, 12}, "锁", 30, eng::colors::white);
  }
  if (lit) c.draw_rect_outline(r, eng::Color::hex(0xf2c94c), 8);
  // Drawn 12 inside the edge, so the focus frame and the light's outline can be seen together.
  if (has_focus()) c.draw_rect_outline(r.grow(-12), eng::colors::white, 3);
}

WeaponDivider::WeaponDivider(int number) : eng::Control(eng::cat("WeaponDivider", number)) {
  set_size({MAX_COUNT * (WeaponPlace::kSize.x + 20), WeaponPlace::kSize.y});
  for (int i = 0; i < MAX_COUNT; ++i) {
    WeaponPlace* p = make_child<WeaponPlace>(eng::cat("Place", i + 1), i);
    p->set_position({i * (WeaponPlace::kSize.x + 20), 0});
    // Places take no focus until `toggle_focus(true)`.
    p->set_focus_mode(eng::FocusMode::none);
    p->hide();
    // A pointer press chooses the weapon and opens its tooltip.
    p->button_down.connect(this, [this, i] {
      select_weapon(i);
      request_tooltip(i);
    });
    p->focus_entered.connect(this, [this, p] {
      if (pad_in_use()) focus_in(p);
    });
    p->focus_exited.connect(this, [this, p] {
      // Leaving a place puts out its light unless its weapon is the chosen one.
      if (pad_in_use() && selected_ != p->index) p->lit = false;
    });
    places_[i] = p;
  }
}

bool WeaponDivider::place(const ItemCfg& row) {
  if (!can_place()) return false;
  // The count before the push is the next free place, which keeps weapon index and place index
  // equal throughout the shelf.
  WeaponPlace* p = places_[weapons.size()];
  weapons.push_back(row.item_id);
  const std::string icon = text_of(row.row(), "icon_res");
  p->icon_path = "assets/items/icons/" + icon;
  if (picture_missing(p->icon_path)) {
    eng::log_warning("武器图标缺失:" + eng::printable(icon));
    p->icon_path = kMissingIcon;
  }
  p->caption = text_of(row.row(), "name");
  Gd* g = gd_if_any();
  p->locked = row.hide && !(g && g->saver.local_storage().is_item_unlocked(row.item_id));
  p->show();
  return true;
}

void WeaponDivider::clear_divider() {
  for (WeaponPlace* p : places_) {
    p->hide();
    p->lit = false;
    // Old links could lead the focus to places hidden by this clear or to another shelf, so all
    // four sides are dropped.
    for (eng::Side s : {eng::Side::left, eng::Side::top, eng::Side::right, eng::Side::bottom}) {
      p->set_focus_neighbor(s, nullptr);
    }
  }
  weapons.clear();
  selected_.reset();
  focus_index_ = 0;
}

bool WeaponDivider::select_first_open() {
  for (int i = 0; i < static_cast<int>(weapons.size()); ++i) {
    if (places_[i]->locked) continue;
    // `select_weapon` does not move the focus index, so it is set here, before listeners run.
    focus_index_ = i;
    select_weapon(i);
    return true;
  }
  return false;
}

void WeaponDivider::select_weapon(int index) {
  if (weapons.empty() || index < 0 || index >= static_cast<int>(weapons.size())) return;
  // Returning before the cancel leaves the earlier choice standing when a locked place is tried.
  if (places_[index]->locked) return;
  cancel_select_weapon();
  selected_ = index;
  weapon_selected.emit(weapons[index], this);
  // Lit after the signal, so a listener that puts out this shelf's lights cannot leave the place
  // dark.
  places_[index]->lit = true;
}

void WeaponDivider::cancel_select_weapon() {
  for (WeaponPlace* p : places_) p->lit = false;
  selected_.reset();
}

// Never null: after a clear it is the first place, even though that is hidden. A pointer press
// does not change it.
WeaponPlace* WeaponDivider::get_grab_item() const { return places_[focus_index_]; }

void WeaponDivider::toggle_focus(bool state) {
  for (WeaponPlace* p : places_) p->set_focus_mode(state ? eng::FocusMode::all : eng::FocusMode::none);
  // The chosen place stays lit while the shelves are out of reach.
  if (!state && selected_) places_[*selected_]->lit = true;
}

// Call after the last `place` and before the links between shelves, since it overwrites top and
// bottom. With 3 weapons, place 0 gets place 2 on its left, as (0 + 3 - 1) % 3 = 2; adding n keeps
// the value from going negative. A single weapon links to itself, and an empty shelf skips the
// loop.
void WeaponDivider::link_neighbors() {
  const int n = static_cast<int>(weapons.size());
  for (int i = 0; i < n; ++i) {
    WeaponPlace* prev = places_[(i + n - 1) % n];
    WeaponPlace* next = places_[(i + 1) % n];
    places_[i]->set_focus_neighbor(eng::Side::left, prev);
    places_[i]->set_focus_neighbor(eng::Side::right, next);
    places_[i]->set_focus_neighbor(eng::Side::top, prev);
    places_[i]->set_focus_neighbor(eng::Side::bottom, next);
  }
}

// Links both directions at once, replacing the ring's up and down links on the two first places;
// other places keep theirs.
void WeaponDivider::set_topdown_neighbors(WeaponDivider& top) {
  places_[0]->set_focus_neighbor(eng::Side::top, top.places_[0]);
  top.places_[0]->set_focus_neighbor(eng::Side::bottom, places_[0]);
}

// Meant for the last shelf in use, with the first as argument, so that down from the last and up
// from the first meet.
void WeaponDivider::set_loop_neighbors(WeaponDivider& first) {
  if (&first == this) return;  // one shelf: its own ring is the loop
  places_[0]->set_focus_neighbor(eng::Side::bottom, first.places_[0]);
  first.places_[0]->set_focus_neighbor(eng::Side::top, places_[0]);
}

// A control that is not a visible place of this shelf is ignored.
void WeaponDivider::simulator_focus_in(eng::Control* place) {
  for (WeaponPlace* p : places_) {
    if (p == place && p->visible()) {
      focus_in(p);
      return;
    }
  }
}

void WeaponDivider::focus_in(WeaponPlace* p) {
  if (p->locked) return;
  p->lit = true;
  // Set before choosing, so a `weapon_selected` listener that asks for `get_grab_item` gets the
  // new place.
  focus_index_ = p->index;
  select_weapon(p->index);
}

void WeaponDivider::show_focus_toopltip() { request_tooltip(focus_index_); }

// A locked place still gives its tooltip, though it cannot be chosen. The point is centred and 80%
// down the place: for a 200 by 200 place at (400, 100) it is (500, 260).
void WeaponDivider::request_tooltip(int index) {
  if (index < 0 || index >= static_cast<int>(weapons.size())) return;
  WeaponPlace* p = places_[index];
  const eng::Vec2 at = p->global_position() + eng::Vec2{p->size().x * 0.5, p->size().y * 0.8};
  tooltip_requested.emit(weapons[index], at);
}

}  // namespace kel
