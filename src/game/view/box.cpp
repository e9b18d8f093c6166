#include "game/view/box.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/anim/skeleton_sprite.h"
#include "engine/core/log.h"
#include "engine/core/scene_registry.h"
#include "engine/core/scene_tree.h"
#include "engine/core/tween.h"
#include "engine/render/utf8.h"
#include "engine/ui/control.h"
#include "game/combat/challenge_service.h"
#include "game/core/music_res.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/tables/row_access.h"
#include "game/view/interaction_prompt.h"

namespace kel {

namespace {

// Times in seconds. Growth ends before the flight does, so items land at full size. With items
// "die" starts about 0.3 + 0.5 + 0.2 = 1 s after opening, without them after 0.5 s.
constexpr double kOpenDelay = 0.3;
constexpr double kGrow = 0.3;
constexpr double kFlight = 0.5;
constexpr double kDieDelay = 0.2;

// Null when there are no services, so callers need a fallback for a missing entry. The entry
// belongs to the settings.
const ItemCfg* catalogue_entry(const std::string& id) {
  Services* s = services_if_any();
  return s ? s->setting().item_cfg.find(id) : nullptr;
}

}  // namespace

// A missing entry and an empty icon_res end the same way: the id itself becomes the file name.
std::string item_icon_path(const std::string& id) {
  std::string res;
  if (const ItemCfg* cfg = catalogue_entry(id)) res = text_of(cfg->row(), "icon_res");
  return "items/icons/" + (res.empty() ? id : res) + ".png";
}

// Values outside the range take the nearest end: 0 gets the first colour and 9 the sixth, so the
// table is never read out of bounds.
eng::Color rarity_color(int rarity) {
  static const uint32_t kColors[6] = {0xf9f5f1, 0x2fa7f1, 0xcd41e5, 0xecad4b, 0xe90b39, 0xa04d1f};
  return eng::Color::hex(kColors[std::clamp(rarity, 1, 6) - 1]);
}

// --- ItemTile

ItemTile::ItemTile(std::string name) : eng::Node2D(std::move(name)) {}

// Keeps the raw id in value and resolves the text apart from it. The id replaces a missing or
// empty name before ui_text runs, so both sources get the same treatment.
void ItemTile::set_drop_value(const std::string& item_id) {
  value = item_id;
  name_text.clear();
  if (const ItemCfg* cfg = catalogue_entry(item_id)) name_text = text_of(cfg->row(), "name");
  if (name_text.empty()) name_text = item_id;
  name_text = eng::ui_text(name_text);
}


// The rectangle is centred on the node's origin, from -36 to 36 on both axes, so the node's
// position is the tile's middle. Disabled tiles differ only in a more transparent background.
void ItemTile::_draw(eng::Canvas& c) {
  const eng::Color col = rarity_color(rarity);
  const eng::Rect2 r{{-kSize / 2, -kSize / 2}, {kSize, kSize}};
  c.draw_rect(r, eng::Color{0.08f, 0.08f, 0.1f, disabled ? 0.6f : 0.9f});
  c.draw_rect_outline(r, col, 4.0);
  // The picture when it loads (a missing one is said once in the log); otherwise the tile
  // itself stands in, with the first character of the name.
  if (eng::Texture t = picture_.get(); t.valid()) {
    c.draw_texture(t, r.grow(-6));
  } else if (!name_text.empty()) {
    // Decodes one whole code point; taking the first byte would cut a Chinese character apart.
    size_t i = 0;
    std::string first;
    eng::utf8_append(first, eng::utf8_next(name_text, i));
    c.draw_text({0, 0}, first, 40, col, eng::HAlign::center, eng::VAlign::center);
  }
}

// --- Box

Box::Box(std::string name) : eng::Node2D(std::move(name)) {
  // The children exist from construction on, so the accessors work before the box enters the tree.
  sprite_ = make_child<eng::SkeletonSprite>("BoxSprite");
  marker_ = make_child<eng::Node2D>("Marker");
  // Items start their flight here, 40 px above the box's origin, as y grows downwards.
  marker_->set_position({0, -40});
  focus_ = make_child<FocusDetectBox>();
  FocusAction open_action;
  open_action.text = "开启";
  open_action.action = Constant::Actions::FOCUS;
  open_action.key = "E";
  open_action.joypad_key = "A";
  focus_->actions.push_back(open_action);
}

// The default covers GATE and any unknown kind, so there is always a skeleton name.
const char* Box::skeleton_of(int box_type) {
  switch (box_type) {
    case Constant::BOX_TYPE::NORMAL: return "box03";
    case Constant::BOX_TYPE::ELITE: return "box04";
    case Constant::BOX_TYPE::REWARD: return "box02";
    default: return "box05";
  }
}

// Item 0 lands at (150, 0) and item 1 at about (23, -148). The offset depends on the index alone,
// so the layout is the same for each box.
eng::Vec2 Box::item_offset(int i) { return eng::Vec2::from_angle(30.0 * i) * kThrow; }

// box_type is read here and not in the constructor, because it is assigned after construction;
// setting it later no longer changes the skeleton.
void Box::_ready() {
  sprite_->set_skeleton_data_res(skeleton_of(box_type));
  sprite_->set_animation(0, "idle", true);
  // Whatever prompt fired, the box opens.
  focus_->action_pressed.connect(this, [this](ControlTipsItem*) { open(); });
}

// Items freed since the throw are left out, so the result can be shorter than drop_items and its
// indices need not match.
std::vector<eng::Node2D*> Box::thrown_items() const {
  std::vector<eng::Node2D*> out;
  for (const auto& r : thrown_) {
    if (eng::Node2D* n = r.get()) out.push_back(n);
  }
  return out;
}

void Box::open() {
  // The flag is set before anything else happens, so a second call during the sequence can't throw
  // or report the items twice.
  if (opened) return;
  opened = true;
  focus_->set_disabled(true);
  sprite_->set_animation(0, "open", false);
  if (Services* s = services_if_any()) s->music_res().ui_sound_play("box");
  start(opening());
}

// Whatever is returned implements BoxDrop; opening() relies on that and uses its cast without a
// check. A scene that fails the test is destroyed when this function returns, and a tile takes its
// place.
std::unique_ptr<eng::Node2D> Box::make_item(const std::string& id) const {
  std::unique_ptr<eng::Node> made = eng::scenes().has(kItemScene) ? eng::scenes().instantiate(kItemScene) : nullptr;
  if (made && dynamic_cast<BoxDrop*>(made.get()) && made->as_canvas_item()) {
    return std::unique_ptr<eng::Node2D>(static_cast<eng::Node2D*>(made.release()));
  }
  eng::ui_warn_once("box item scene", eng::cat("box: no dropped-item scene \"", kItemScene,
                                               "\" that takes box items; items lie as tiles"));
  return std::make_unique<ItemTile>();
}

eng::Task<> Box::opening() {
  co_await eng::tree_sleep(*tree(), kOpenDelay, false);
  // Taken outside the branch because the final report needs it too, even when it is 0.
  const int count = static_cast<int>(drop_items.size());
  if (count > 0) {
    eng::Node* container = nullptr;
    if (Services* s = services_if_any()) container = s->challenge().get_current_container();
    // Items go beside the box, not under it, as its children would disappear when it frees itself.
    if (!container) container = parent();
    auto flight = create_tween();
    // Makes the three tweens of each item, and all items, run together instead of in turn.
    flight->set_parallel(true);
    for (int i = 0; i < count; ++i) {
      const std::string& id = drop_items[static_cast<size_t>(i)];
      std::unique_ptr<eng::Node2D> item = make_item(id);
      auto* drop = dynamic_cast<BoxDrop*>(item.get());
      drop->set_drop_value(id);
      const ItemCfg* cfg = catalogue_entry(id);
      drop->set_drop_rarity(cfg ? cfg->rarity : 1);
      drop->set_drop_disabled(true);
      drop->set_drop_texture(item_icon_path(id));
      // Ownership moves to the container here; raw stays usable because the node itself doesn't
      // move.
      eng::Node2D* raw = container->add_child(std::move(item));
      // Must follow add_child, since a global position is resolved against the parent. The target
      // below is then computed in the container's own coordinates.
      raw->set_global_position(marker_->global_position());
      raw->set_scale({0, 0});
      thrown_.emplace_back(raw);
      const eng::Vec2 to = raw->position() + item_offset(i);
      flight->tween_scale(raw, {1, 1}, kGrow);
      // Each axis has its own tween that writes one coordinate and keeps the node's current other
      // one, so neither undoes the other. Only x gets the Quad curve.
      flight->tween_method<double>([raw](double x) { raw->set_position({x, raw->position().y}); }, raw->position().x,
                                   to.x, kFlight, raw)
          .set_trans(eng::Trans::Quad);
      flight->tween_method<double>([raw](double y) { raw->set_position({raw->position().x, y}); }, raw->position().y,
                                   to.y, kFlight, raw);
    }
    co_await eng::wait_for(flight->finished);
    // Asks for the list again after the wait, so an item freed in flight is skipped rather than
    // touched.
    for (eng::Node2D* item : thrown_items()) {
      if (auto* drop = dynamic_cast<BoxDrop*>(item)) drop->set_drop_disabled(false);
    }
    if (Services* s = services_if_any()) s->challenge().run_data().handle_box_open(drop_items);
  }
  co_await eng::tree_sleep(*tree(), kDieDelay, false);
  eng::TrackEntryRef die = sprite_->set_animation(0, "die", false);
  // A box without its animation data (a warning said so) ends at once instead of never.
  while (die) {
    // Waits for this very entry: another animation on the sprite may complete first, and its
    // signal must not end the box early.
    eng::TrackEntryRef done = co_await eng::wait_for(sprite_->animation_completed);
    if (done == die) break;
  }
  // Listeners get the box while it still exists; freeing it comes last because the lines before
  // still use its members.
  box_opened.emit(this);
  if (Services* s = services_if_any()) s->challenge().run_data().handle_box_count_opened(box_type, count);
  queue_free();
}

}  // namespace kel
