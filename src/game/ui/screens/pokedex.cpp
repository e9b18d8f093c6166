/*
 * Turns the unlock rules and the monster table into a grid of tiles with a description panel above
 * it. show_category sets the current tab and calls rebuild, which gets plain records from
 * pokedex_entries and makes a tile for each; a tile's press hands its entry to show_entry, which
 * gets the texts from describe_entry and fills the widgets. The grid is built from the unlock
 * lists held by the panel, so _ready reads them before its first show_category. clear_detail runs
 * at the start of both rebuild and show_entry, so nothing of the previous entry stays on view.
 */
#include "game/ui/screens/pokedex.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/anim/skeleton_sprite.h"
#include "engine/core/log.h"
#include "engine/io/translation.h"
#include "engine/render/canvas.h"
#include "engine/ui/containers.h"
#include "game/core/gd.h"
#include "game/core/music_res.h"
#include "game/core/progressive_saver.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/tables/row_access.h"
#include "game/ui/item_tooltip.h"
#include "game/view/attr_display.h"
#include "game/view/box.h"
#include "game/view/game_theme.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

// Line width handed to wrap_text for the description, in that function's own units.
constexpr int kDescUnits = 34;
// Multiplies with the monster's own scale, because the sprite sits inside the scaled holder:
// monster 2101 at 0.6 comes out at 2.2 * 0.6 = 1.32.
constexpr double kFigureDisplayScale = 2.2;

// Item rules are those of treasures ("t-") and equipment ("e-"); hero and difficulty rules
// unlock no prop.
bool is_prop_rule(const std::string& id) { return !id.empty() && (id[0] == 't' || id[0] == 'e'); }

// Does nothing while there are no services or they hold no Gd, so the handlers that call it need
// no test of their own.
void click() {
  if (Services* s = services_if_any(); s && s->gd_if_any()) s->music_res().ui_sound_play("click");
}

// Reads the length of the first UTF-8 character from its lead byte: below 0x80 one byte, 110xxxxx
// two, 1110xxxx three, anything else four. "道" starts with 0xE9, and 0xE9 >> 4 is 0xE, so three
// bytes are kept. Cutting at one byte would leave a broken character on the tile.
std::string first_char(const std::string& s) {
  if (s.empty()) return "?";
  const unsigned char b = static_cast<unsigned char>(s[0]);
  const size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xe ? 3 : 4;
  return s.substr(0, std::min(len, s.size()));
}

// "%d" replaced in order by the numbers.
std::string fill_numbers(std::string format, std::initializer_list<int> numbers) {
  // The search starts at the front on each pass, which works because a number put in cannot form a
  // new "%d". Numbers left over are dropped, and marks left over stay in the text.
  for (int n : numbers) {
    const size_t at = format.find("%d");
    if (at == std::string::npos) break;
    format.replace(at, 2, std::to_string(n));
  }
  return format;
}

// A row without a rarity counts as 1, and others are held to 1..6: 0 gives 1 and 9 gives 6. The
// clamp comes before the narrowing to int, so a huge value cannot wrap round into the range.
int row_rarity(const Row& row) { return static_cast<int>(std::clamp<int64_t>(int_of(row, "rarity", 1), 1, 6)); }

}  // namespace

// The result goes on the sprite itself, inside the holder that enlarges all figures, so an id
// without a case still appears at the holder's 2.2.
double custom_scale(int64_t monster_id) {
  switch (monster_id) {
    case 2101:
      return 0.6;
    case 2201:
      return 0.7;
    case 2301:
      return 0.6;
    case 3101:
      return 0.5;
    case 3201:
      return 0.35;
    case 3301:
      return 0.2;
    case 33011:
    case 33012:
    case 33013:
    case 33014:
      return 0.35;
    default:
      return 1.0;
  }
}

// "%n" stores how many characters were read and does not count towards the result of 2; comparing
// it with the length rejects trailing text. "3-2" reads 3 characters of 3 and passes, while "3-2x"
// also yields two numbers but reads 3 of 4 and fails. The outputs are written on success only, so
// a caller's values survive a failure.
bool parse_first(const std::string& first, int& chapter, int& difficulty) {
  int c = 0, d = 0, used = 0;
  if (std::sscanf(first.c_str(), "%d-%d%n", &c, &d, &used) != 2 || used != static_cast<int>(first.size())) {
    return false;
  }
  chapter = c;
  difficulty = d;
  return true;
}

// Locked entries get a record too, so the number of tiles does not depend on the player's
// progress. The order is that of the table walked.
std::vector<PokedexEntry> pokedex_entries(const Setting& setting, PokedexCategory category,
                                          const std::vector<std::string>& unlocked_props,
                                          const std::vector<int64_t>& unlocked_monsters) {
  std::vector<PokedexEntry> out;
  if (category == PokedexCategory::PROPS) {
    for (const auto& [key, rule] : setting.unlock_info.data) {
      const std::string id = text_of(*rule, "unlock_item_id");
      // Tested before the lookup, so hero and difficulty rules do not raise the warning about a
      // missing item.
      if (!is_prop_rule(id)) continue;
      const ItemCfg* item = setting.item_cfg.find(id);
      if (!item) {
        eng::log_warning(eng::cat("bestiary: unlock rule ", key.str(), " names the item ", id,
                                  ", which no item table has; it is left out"));
        continue;
      }
      PokedexEntry e;
      e.type = category;
      e.id = id;
      e.cfg = item->cfg;
      e.unlock_tips = text_of(*rule, "desc", "???");
      e.unlocked = std::find(unlocked_props.begin(), unlocked_props.end(), id) != unlocked_props.end();
      out.push_back(std::move(e));
    }
    return out;
  }
  for (const auto& [key, row] : setting.monster.data) {
    PokedexEntry e;
    e.type = category;
    // A row may be keyed by a number or by text; for a text key the number comes from the row's id
    // column. The met list is searched for the number, while the entry carries it as text.
    const int64_t id = key.is_int() ? key.as_int() : int_of(*row, "id");
    e.id = std::to_string(id);
    e.cfg = row;
    e.unlocked = std::find(unlocked_monsters.begin(), unlocked_monsters.end(), id) != unlocked_monsters.end();
    out.push_back(std::move(e));
  }
  return out;
}

// Logs while it collects, which is all that _ready calls it for. Order and repeats of the input
// are kept, so an id listed twice without a row is reported twice.
std::vector<int64_t> unknown_met_monsters(const Setting& setting, const std::vector<int64_t>& unlocked_monsters) {
  std::vector<int64_t> out;
  for (int64_t id : unlocked_monsters) {
    if (setting.monster.row(RowKey(id))) continue;
    eng::log_warning(eng::cat("bestiary: the monster ", id, " met in a run has no monster row; it is not shown"));
    out.push_back(id);
  }
  return out;
}

// Fills one record in four ways. A locked prop returns early with its unlock text alone and an
// empty name, while a monster gets its name, scale and asset before the lock is tested, because
// the name is shown either way. big_tile starts true and is turned off just for a met monster,
// whose figure takes the tile's place.
PokedexDetail describe_entry(const PokedexEntry& e) {
  PokedexDetail d;
  // An entry without a row reads from this empty object, so the lookups below give their fallbacks
  // instead of following a null pointer.
  static const Row kEmpty = Row::object();
  const Row& row = e.cfg ? *e.cfg : kEmpty;
  d.big_tile = true;
  if (e.type == PokedexCategory::PROPS) {
    if (!e.unlocked) {
      d.desc = e.unlock_tips;
      return d;
    }
    d.name = text_of(row, "name", e.id);
    d.name_rarity = row_rarity(row);
    d.desc = text_of(row, "desc");
    // Tested after the lookup, so a desc column that holds an empty text gets the placeholder too.
    if (d.desc.empty()) d.desc = kNoDesc;
    auto attrs = row.find("attr");
    for (const AttrLineData& l : parse_treasure_attr(attrs != row.end() ? *attrs : Json::object())) {
      d.lines.push_back({l.title, l.desc, l.origin_value});
    }
    return d;
  }
  d.name = text_of(row, "name", e.id);
  // Monster names take the colour of rarity 1, whatever their row holds.
  d.name_rarity = 1;
  const int64_t id = int_of(row, "id");
  d.figure_scale = custom_scale(id);
  // The generic monster skeleton serves every monster until one has its own data.
  d.figure_asset = "monster/" + text_of(row, "res", e.id);
  if (!e.unlocked) {
    int chapter = 0, difficulty = 0;
    const std::string first = text_of(row, "first");
    if (parse_first(first, chapter, difficulty)) {
      // Translated before the numbers go in, because the lookup key is the format with its "%d"
      // marks. With first "2-1" the untranslated text becomes "首次出现在第2章，难度1".
      d.desc = fill_numbers(eng::tr(Pokedex::kFirstShown), {chapter, difficulty});
    } else {
      eng::log_warning(eng::cat("bestiary: monster ", id,
                                " gives no '<chapter>-<difficulty>' where it first shows up ('", first, "')"));
      d.desc = "???";
    }
    return d;
  }
  d.big_tile = false;
  d.figure = true;
  d.desc = text_of(row, "desc");
  return d;
}

// --- the tile

PokedexItem::PokedexItem(std::string name, double size) : BaseButton(std::move(name)), size_(size) {
  set_size({size, size});
  set_custom_minimum_size({size, size});
  set_focus_mode(eng::FocusMode::all);
  // entry_ starts out locked, so a new tile shows "?" until setup and then update are called.
  update();
}

// Works out the path but leaves the look alone, so update has to follow. A monster's res is cut at
// its first '/': "a/b" gives "monster/a.png", and a res without one is kept whole because find
// returns npos. An entry without a row leaves the path empty.
void PokedexItem::setup(const PokedexEntry& entry) {
  entry_ = entry;
  value_.clear();
  if (!entry_.cfg) return;
  if (entry_.type == PokedexCategory::PROPS) {
    value_ = "icons/" + text_of(*entry_.cfg, "icon_res") + ".png";
  } else {
    const std::string res = text_of(*entry_.cfg, "res");
    value_ = "monster/" + res.substr(0, res.find('/')) + ".png";
  }
}

// Sets one state's strings and clears the other's. That matters for the big tile, which is reused
// for one entry after another.
void PokedexItem::update() {
  if (entry_.unlocked) {
    text_.clear();
    icon_ = "assets/items/" + value_;
    const int q = entry_.cfg ? static_cast<int>(std::clamp<int64_t>(int_of(*entry_.cfg, "rarity", 1), 1, 6)) : 1;
    // Rarities start at 1 and the array at 0; the clamp above keeps q - 1 within its six elements.
    // Rarity 3 reads index 2 and ends the path in "3".
    bg_ = std::string("interface/assets/$pic_xjr_sd_pzk_") + QUALITY_BG[q - 1];
  } else {
    text_ = "?";
    icon_.clear();
    bg_.clear();
  }
}

// Paints from the entry itself: an unlocked tile is the first character of its name on its
// rarity's colour, and text_ is used in the locked branch only.
void PokedexItem::_draw(eng::Canvas& c) {
  const eng::Rect2 r{{0, 0}, {size_, size_}};
  // Drawn first and 6 units past each side, so the tile painted over it leaves a rim: a tile of
  // 150 gets a square of 162.
  if (has_focus()) c.draw_rect({{-6, -6}, {size_ + 12, size_ + 12}}, {1, 1, 0.6f, 0.55f});
  if (!entry_.unlocked) {
    // The empty-slot look.
    c.draw_rect(r, {0.16f, 0.16f, 0.19f, 0.95f});
    c.draw_rect_outline(r, {0.42f, 0.42f, 0.48f, 1}, 3);
    c.draw_text(r.size * 0.5, text_, static_cast<int>(size_ * 0.45), {0.75f, 0.75f, 0.8f, 1}, eng::HAlign::center,
                eng::VAlign::center);
    return;
  }
  const int q = entry_.cfg ? static_cast<int>(std::clamp<int64_t>(int_of(*entry_.cfg, "rarity", 1), 1, 6)) : 1;
  const eng::Color frame = rarity_color(q);
  // The fill is the rarity colour at 35 percent, which lets the full-colour outline and the white
  // character stand out.
  c.draw_rect(r, {frame.r * 0.35f, frame.g * 0.35f, frame.b * 0.35f, 0.95f});
  c.draw_rect_outline(r, frame, 5);
  const std::string name = entry_.cfg ? text_of(*entry_.cfg, "name", entry_.id) : entry_.id;
  c.draw_text(r.size * 0.5, first_char(name), static_cast<int>(size_ * 0.45), {1, 1, 1, 1}, eng::HAlign::center,
              eng::VAlign::center);
}

// --- the panel

Pokedex::Pokedex() : Control("Pokedex") {
  // Builds the fixed widgets with untranslated titles; _ready translates them, and rebuild adds
  // the tiles.
  ensure_game_theme();
  set_rect({{0, 0}, {Gd::kDesignWidth, Gd::kDesignHeight}});
  auto* dim = make_child<eng::ColorRect>("Dim");
  dim->color = eng::Color{0, 0, 0, 0.75f};
  dim->set_rect({{0, 0}, {Gd::kDesignWidth, Gd::kDesignHeight}});
  // Presses outside the box go nowhere (the menu below must not take them).
  dim->set_mouse_filter(eng::MouseFilter::stop);

  auto* box = make_child<eng::Panel>("Box");
  box->set_rect({{150, 110}, {880, 1700}});
  box->bg_color = eng::Color{0.1f, 0.1f, 0.14f, 1.0f};

  props_button_ = box->make_child<eng::Button>("PropsButton", kTitles[0]);
  monster_button_ = box->make_child<eng::Button>("MonsterButton", kTitles[1]);
  int i = 0;
  for (eng::Button* b : {props_button_, monster_button_}) {
    b->font_size = 30;
    b->set_focus_mode(eng::FocusMode::all);
    // The tabs stand at y 160 and 160 + 200 = 360, each 180 high, which leaves a gap of 20.
    // show_category later changes x and keeps y.
    b->set_rect({{kTabX, 160.0 + i * 200}, {kTabWidth, 180}});
    ++i;
  }
  props_button_->pressed.connect(this, [this] {
    click();
    show_category(PokedexCategory::PROPS);
  });
  monster_button_->pressed.connect(this, [this] {
    click();
    show_category(PokedexCategory::MONSTER);
  });

  category_label_ = box->make_child<eng::Label>("CategoryLabel", kTitles[0]);
  category_label_->font_size = 60;
  category_label_->halign = eng::HAlign::center;
  category_label_->set_rect({{0, 24}, {880, 90}});

  // The description panel.
  auto* desc_box = box->make_child<eng::Panel>("Description");
  desc_box->set_rect({{70, 130}, {790, 520}});
  desc_box->bg_color = eng::Color{1, 1, 1, 0.05f};
  big_tile_ = desc_box->make_child<PokedexItem>("BigTile", 200);
  big_tile_->set_position({30, 30});
  // The big tile is a picture here, so it takes neither focus nor presses, and its pressed signal
  // has no handler.
  big_tile_->set_focus_mode(eng::FocusMode::none);
  big_tile_->set_mouse_filter(eng::MouseFilter::ignore);
  // The holder carries the place and the common scale, so show_entry can give the sprite a scale
  // per monster without disturbing either.
  figure_holder_ = desc_box->make_child<eng::Node2D>("Figure");
  figure_holder_->set_position({130, 330});
  // The stand-in figure is small beside the tiles; the table's scales apply inside this one.
  figure_holder_->set_scale({kFigureDisplayScale, kFigureDisplayScale});
  figure_ = figure_holder_->make_child<eng::SkeletonSprite>("SkeletonSprite");
  name_label_ = desc_box->make_child<eng::Label>("NameLabel", "");
  name_label_->font_size = 48;
  name_label_->set_rect({{260, 30}, {510, 70}});
  desc_label_ = desc_box->make_child<eng::Label>("Desc", "");
  desc_label_->font_size = 30;
  desc_label_->set_rect({{260, 110}, {510, 160}});
  attr_list_ = desc_box->make_child<eng::VBoxContainer>("AttrListContainer");
  attr_list_->separation = 4;
  attr_list_->set_rect({{260, 270}, {510, 240}});

  scroll_ = box->make_child<eng::ScrollContainer>("Scroll");
  scroll_->set_rect({{50, 680}, {830, 850}});
  // A margin keeps the focus frames of the outer tiles inside the scroll window.
  auto* margin = scroll_->make_child<eng::MarginContainer>("Margin", 12);
  // Five tiles of 150 with four gaps of 10 take 790, and a margin of 12 on both sides makes 814,
  // which fits the window's 830. A change to kColumns or kSize needs this sum done again.
  grid_ = margin->make_child<eng::GridContainer>("Grid", kColumns);
  grid_->h_separation = 10;
  grid_->v_separation = 14;
  grid_->stretch_columns = false;

  close_button_ = box->make_child<eng::Button>("CloseButton", "返回");
  close_button_->font_size = 48;
  close_button_->set_focus_mode(eng::FocusMode::all);
  close_button_->set_rect({{290, 1560}, {300, 110}});
  close_button_->pressed.connect(this, [this] { close(); });
  hide();
}

Pokedex::~Pokedex() = default;

// Clears both lists before reading, so entering the tree again without services leaves no old
// unlocks behind. The props need a Gd as well as the services; the monsters need the services
// alone.
void Pokedex::_ready() {
  Services* s = services_if_any();
  unlocked_props_.clear();
  unlocked_monsters_.clear();
  if (s && s->gd_if_any()) unlocked_props_ = s->gd().saver.local_storage().item_unlock;
  if (s) {
    unlocked_monsters_ = s->progressive_saver().monster_unlocked();
    unknown_met_monsters(s->setting(), unlocked_monsters_);
  }
  show_category(PokedexCategory::PROPS);
  // Serves the first pass and later locale changes alike. It reads current_ when it runs, so the
  // heading follows the tab open at that moment.
  auto refresh = [this] {
    close_button_->set_text(eng::tr("返回"));
    props_button_->set_text(eng::tr(kTitles[0]));
    monster_button_->set_text(eng::tr(kTitles[1]));
    category_label_->set_text(eng::tr(kTitles[static_cast<int>(current_)]));
  };
  refresh();
  eng::translation().locale_changed.connect(this, refresh);
}

// Both tabs go back to kTabX before the current one moves to -75, so one tab sticks out by 20
// whichever was current before. current_ is set first because rebuild reads it.
void Pokedex::show_category(PokedexCategory c) {
  current_ = c;
  category_label_->set_text(eng::tr(kTitles[static_cast<int>(c)]));
  props_button_->set_position({kTabX, props_button_->position().y});
  monster_button_->set_position({kTabX, monster_button_->position().y});
  eng::Button* now = c == PokedexCategory::PROPS ? props_button_ : monster_button_;
  now->set_position({kCurrentTabX, now->position().y});
  rebuild();
}

void Pokedex::clear_detail() {
  detail_ = PokedexDetail{};
  name_label_->set_text("");
  desc_label_->set_text("");
  big_tile_->hide();
  for (const auto& n : attr_list_->children()) n->queue_free();
  figure_->clear_tracks();
  figure_->set_skeleton_data(nullptr);
  figure_holder_->hide();
}

// The old tiles are queued for deletion and their pointers dropped before new ones are made, so
// tiles_ holds none that is about to go. Without services the grid stays empty. The scroll returns
// to the top, as the old offset belonged to another list.
void Pokedex::rebuild() {
  clear_detail();
  for (PokedexItem* t : tiles_) t->queue_free();
  tiles_.clear();
  Services* s = services_if_any();
  if (!s) return;
  for (const PokedexEntry& e : pokedex_entries(s->setting(), current_, unlocked_props_, unlocked_monsters_)) {
    auto* tile = grid_->make_child<PokedexItem>("PokedexItem_" + e.id);
    tile->setup(e);
    tile->update();
    // Captures the tile and not e, because the records end with the loop while the tile keeps its
    // own copy of the entry.
    tile->pressed.connect(this, [this, tile] {
      click();
      show_entry(tile->entry());
    });
    tiles_.push_back(tile);
  }
  scroll_->set_scroll({0, 0});
}

// The entry may be a reference into a tile of the grid; clear_detail leaves those tiles alone, so
// it stays valid to the end.
void Pokedex::show_entry(const PokedexEntry& entry) {
  clear_detail();
  detail_ = describe_entry(entry);
  big_tile_->setup(entry);
  big_tile_->update();
  big_tile_->set_visible(detail_.big_tile);
  name_label_->set_text(detail_.name);
  name_label_->font_color = tip_rarity_color(detail_.name_rarity);
  desc_label_->set_text(wrap_text(detail_.desc, kDescUnits));
  for (const PokedexLine& l : detail_.lines) {
    auto* line = attr_list_->make_child<eng::Label>("AttrLine", l.title + "  " + l.desc);
    line->font_size = 30;
    // The sign picks the colour: values below zero are red, and zero counts as green.
    line->font_color = l.origin_value < 0 ? eng::Color::hex(0xe90b39) : eng::Color::hex(0x8cff38);
  }
  if (detail_.figure) {
    // The data is set before "idle" is looked up in it. A skeleton without that animation is still
    // shown, with no track started here.
    figure_->set_skeleton_data_res(detail_.figure_asset);
    figure_->set_scale({detail_.figure_scale, detail_.figure_scale});
    figure_holder_->show();
    if (figure_->has_animation("idle")) figure_->set_animation(0, "idle", true);
  }
}

void Pokedex::show_panel() {
  show();
  // Deferred, so the focus moves after the code that opened the panel has run.
  call_deferred([this] { props_button_->grab_focus(); });
}

// A hidden panel returns at once, so closing twice neither clicks nor emits twice. It hides before
// the signal, so handlers find it already gone.
void Pokedex::close() {
  if (!visible()) return;
  click();
  hide();
  back_to_menu.emit();
}

// Cancel is taken only while the panel shows; otherwise false leaves it to others.
bool Pokedex::_gui_input(const eng::GuiEvent& e) {
  if (visible() && e.is_action_pressed(eng::UiAction::cancel)) {
    close();
    return true;
  }
  return false;
}

}  // namespace kel
