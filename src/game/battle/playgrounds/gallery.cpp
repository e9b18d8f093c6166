/*
 * Puts the world widgets, the battle HUD and a panel of buttons together as children in the
 * constructor, then connects them to the running services in `_ready()`. Effect buttons go through
 * the global effect service, which `_ready()` has given this node; speech, gold, the damage burst
 * and the box act on the child widgets directly. Work that spans frames, the loading overlay and
 * the replacement of an opened box, runs as tasks started on this node. `_process()` keeps a
 * trickle of damage texts and coins going beside them.
 */
#include "game/battle/playgrounds/gallery.h"

#include "engine/anim/animation_player.h"
#include "engine/camera/camera_host.h"
#include "engine/camera/virtual_camera_2d.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/containers.h"
#include "engine/ui/rich_text_label.h"
#include "engine/ui/ui_layer.h"
#include "game/core/constant.h"
#include "game/core/effect_service.h"
#include "game/core/gd.h"
#include "game/core/interactive_service.h"
#include "game/core/services.h"
#include "game/core/shaky_camera_2d.h"
#include "game/ui/control_fake_button.h"
#include "game/ui/cream_overlay.h"
#include "game/ui/level_time_label.h"
#include "game/ui/speed_effect.h"
#include "game/ui/virtual_joystick.h"
#include "game/view/box.h"
#include "game/view/damage_text.h"
#include "game/view/dialog.h"
#include "game/view/game_theme.h"
#include "game/view/gate.h"
#include "game/view/gold_display.h"
#include "game/view/interaction_prompt.h"
#include "game/view/placeholders.h"

namespace kel {

namespace {

constexpr eng::Vec2 kScreen{1080, 1920};
constexpr int kPanelLayer = 20;
constexpr double kTextEvery = 0.35;
// Used twice: one id per item tile, and all three as the drops of the box. The repeated id is not
// merged, so the box holds three entries.
constexpr const char* kItems[3] = {"w-100011", "w-100021", "w-100011"};
constexpr const char* kLines[] = {"欢迎来到部件展示！", "要来点面包吗？", "小心，奶油来了！", "这扇门通向折扣。"};

}  // namespace

// The order matters: `build_world()` creates `camera_` and the HUD is made next, because
// `set_effect_parts()` at the end takes both pointers.
Gallery::Gallery() : eng::Node2D("Gallery") {
  ensure_game_theme();
  build_world();
  hud_ = make_child<BattleHud>();
  // The stick and the button below the gallery's panel.
  hud_->joystick()->set_default_base_position({140, 1660});
  hud_->action_button()->set_position({880, 1690});
  hud_->boss_info()->show();
  stage_timer_ = make_child<eng::Timer>("StageTimer");
  stage_timer_->set_one_shot(true);
  stage_timer_->set_wait_time(kStageTime);
  stage_timer_->set_autostart(true);
  hud_->level_time()->set_timer(stage_timer_);
  build_panel();
  set_effect_parts(hud_, camera_);
}

void Gallery::build_world() {
  make_child<RoomFloor>(kScreen);
  camera_ = make_child<ShakyCamera2D>("Camera");
  view_camera_ = make_child<eng::VirtualCamera2D>("ViewCamera");
  view_camera_->set_priority(Constant::CAMERA::PLAYER);
  view_camera_->set_position(kScreen / 2);

  gate_ = make_child<Gate>();
  gate_->set_position({260, 920});
  gate_->set_gate_id("1002");

  // `place_box()` finds this node by its name, so it has to exist before the first call. It holds
  // the box alone, which lets `box_back()` empty it without touching the other widgets.
  auto* objects = make_child<eng::Node2D>("Objects");
  (void)objects;
  place_box();

  for (int i = 0; i < 3; ++i) {
    auto* tile = make_child<ItemTile>();
    tile->set_drop_value(kItems[i]);
    // Rarities 2, 4 and 6, at x = 420, 560 and 700.
    tile->set_drop_rarity(2 + 2 * i);
    tile->set_position({420.0 + 140.0 * i, 1000});
  }

  gold_ = make_child<GoldDisplay>();
  gold_->set_position({520, 620});

  dialog_ = make_child<Dialog>();
  dialog_->set_position({830, 620});

  prompts_ = make_child<FocusDetectBox>();
  prompts_->set_position({850, 1000});
  FocusAction open;
  open.key = "E";
  open.joypad_key = "A";
  FocusAction recycle;
  recycle.text = "回收";
  recycle.action = Constant::Actions::RECYCLE;
  recycle.key = "R";
  recycle.joypad_key = "X";
  recycle.long_press = false;
  prompts_->actions = {open, recycle};

  text_anchor_ = make_child<eng::Node2D>("TextAnchor");
  text_anchor_->set_position({560, 760});
  effects_ = make_child<EffectManager>();
  effects_->set_z_index(Constant::DISPLAY_INDEX::EFFECT + 1);
}

Box* Gallery::box() const { return box_.get(); }

// Runs once while the world is built and again after each opened box. The box is filled while the
// unique_ptr still owns it; `add_child()` then takes ownership, so the signal and `box_` use the
// pointer it returns.
void Gallery::place_box() {
  eng::Node* objects = find_child("Objects", false);
  auto box = std::make_unique<Box>();
  box->box_type = Constant::BOX_TYPE::ELITE;
  for (const char* id : kItems) box->drop_items.emplace_back(id);
  box->set_position({560, 880});
  Box* raw = objects->add_child(std::move(box));
  raw->box_opened.connect(this, [this](Box*) { start(box_back()); });
  box_ = eng::NodeRef<Box>(raw);
}

// Leaves the opened box and whatever else lies under "Objects" standing for 3 s, then clears the
// node and puts a fresh box there. The node is looked up after the wait instead of being held
// across it.
eng::Task<> Gallery::box_back() {
  co_await eng::tree_sleep(*tree(), 3.0, false);
  if (eng::Node* objects = find_child("Objects", false)) Gd::empty_child(objects);
  place_box();
}

// Adds to the grid and to `buttons_` together, so both keep the same order and `button(name)` can
// find the result. The minimum size fixes a height of 84 and asks for no width.
eng::BaseButton* Gallery::add_button(const std::string& name, const std::string& text) {
  auto* b = grid_->make_child<eng::Button>(name, text);
  b->set_custom_minimum_size({0, 84});
  buttons_.push_back(b);
  return b;
}

eng::BaseButton* Gallery::button(const std::string& name) const {
  for (eng::BaseButton* b : buttons_) {
    if (b->name() == name) return b;
  }
  return nullptr;
}

void Gallery::build_panel() {
  panel_ = make_child<eng::UiLayer>("Panel");
  panel_->set_layer(kPanelLayer);
  panel_->focus_on_navigate = true;

  auto* title = panel_->make_child<eng::Label>("Title", "部件展示  方向键 / 十字键 移动焦点，回车 / A 按下");
  title->font_size = 34;
  title->set_rect({{30, 40}, {1020, 60}});

  auto* frame = panel_->make_child<eng::PanelContainer>("Buttons");
  frame->set_rect({{40, 1060}, {1000, 0}});
  // Fourteen buttons in four columns make four rows, the last with two. At 84 px each they need
  // 336 px from y = 1060, so they reach 1396 plus gaps and padding, above the rich text at 1470.
  grid_ = frame->make_child<eng::GridContainer>("Grid", 4);

  add_button("Tips", "提示")->pressed.connect(this, [] { gd().show_tips("一条提示：金币不足时也这样出现"); });
  add_button("Loading", "加载")->pressed.connect(this, [this] { start(run_loading()); });
  add_button("Shake", "震屏")->pressed.connect(this, [] { effect_service().camera_shake_preset("bump"); });
  add_button("Poison", "中毒")->pressed.connect(this, [] { effect_service().time_poison_effect(3.0); });
  // The first press turns blindness on and the next one off; the state lives in `blind_`, not in
  // the button. The boss banner works the same way with `banner_`.
  add_button("Blind", "致盲")->pressed.connect(this, [this] {
    blind_ = !blind_;
    effect_service().blind_effect(blind_);
  });
  add_button("Hurt", "受伤")->pressed.connect(this, [] { effect_service().hurt_effect(); });
  add_button("Boss", "首领")->pressed.connect(this, [this] {
    banner_ = !banner_;
    effect_service().show_boss_entry(banner_ ? "面包大王" : "", banner_);
  });
  add_button("Cream", "奶油")->pressed.connect(this, [] {
    if (CreamEffect* c = effect_service().get_cream_effect()) c->set_cream_time(1.0);
  });
  add_button("Say", "对话")->pressed.connect(this, [this] {
    // Both ends of the range can be drawn, hence the size minus one: four lines give indexes 0 to
    // 3.
    dialog_->speak(kLines[eng::global_rng().randi_range(0, std::size(kLines) - 1)]);
  });
  add_button("Gold", "金币")->pressed.connect(this, [this] { gold_->add_gold(5); });
  add_button("Burst", "伤害×30")->pressed.connect(this, [this] { damage_burst(30); });
  add_button("OpenBox", "开箱")->pressed.connect(this, [this] {
    // `box()` can be null, for instance in the moments when no box stands, so the press then does
    // nothing.
    if (Box* b = box()) b->open();
  });
  add_button("Disabled", "禁用")->set_disabled(true);
  // A picture button whose picture is missing: the stand-in shows, and one log line.
  auto* pic = grid_->make_child<eng::TextureButton>("Picture");
  pic->set_texture(eng::TextureButton::Slot::normal, "ui/gallery/missing_button.png");
  pic->set_custom_minimum_size({0, 84});
  // `add_button()` makes plain buttons, so this one is entered by hand; otherwise
  // `button("Picture")` would return null.
  buttons_.push_back(pic);

  // The bytes 0xFF and 0xFE never occur in valid UTF-8, so the text exercises the decoder's
  // replacement path.
  auto* rich = panel_->make_child<eng::RichTextLabel>(
      "RichText",
      "[color=f2c94c]金色[/color]与[color=66ccff]蓝色[/color]的文字，长句按字换行；坏字节\xff\xfe显示为替换符。");
  rich->font_size = 30;
  rich->set_rect({{40, 1470}, {1000, 90}});
  // A kind the theme does not know: magenta at the stand-in size, and one log line each.
  auto* missing = panel_->make_child<KindLabel>("MissingTheme", "GalleryUnknownKind", "主题缺失的标签");
  missing->set_rect({{40, 1570}, {1000, 50}});
}

// Without services the node stays a plain set of widgets: no focus is taken and the prompts are
// not connected.
void Gallery::_ready() {
  Services* s = services_if_any();
  if (!s) return;
  // Comes before the boss bar is requested, since this call tells the effect service which node
  // carries the HUD parts.
  s->effect().setup(this);
  camera_->host()->update(0.0);
  if (auto bar = s->effect().show_boss_hp("面包大王", 1000); bar && bar->progress_bar) bar->progress_bar->value = 70;
  // The gate explains its door and the prompts hold the interaction focus, as if the hero
  // stood at them.
  gate_->desc_tips()->show();
  gate_->animation_player()->play("destroy");
  prompts_->items_container()->show();
  std::vector<eng::Node*> nodes;
  for (const auto& p : prompts_->ctrl_nodes()) nodes.push_back(p.get());
  if (InteractiveService* is = interactive_service()) is->set_focus(prompts_, nodes);
  prompts_->action_pressed.connect(this, [this](ControlTipsItem* p) {
    ++prompts_fired_;
    gd().show_tips(p->text + "！");
  });
  dialog_->speak(kLines[0]);
  if (!buttons_.empty()) buttons_[0]->grab_focus();
  // An overlay still up from the scene change would cover the gallery.
  if (LoadingOverlay* l = s->gd().loading_overlay(); l && l->shown()) l->fade_out();
}

void Gallery::_process(double delta) {
  // A steady trickle of texts and coins, so the labels are always at work.
  text_clock_ += delta;
  if (text_clock_ < kTextEvery) return;
  // Subtracting keeps the remainder, so the average pace holds at any frame rate: a clock of 0.36
  // leaves 0.01. After a 1 s frame 0.65 is left, and the next frame shows another text at once,
  // one text per frame.
  text_clock_ -= kTextEvery;
  ++text_seq_;
  // Texts 4, 8, 12 and so on are yellow and reach up to 180; the others are white and stop at 60.
  // Every third text also brings a coin, so the twelfth does both.
  const bool crit = text_seq_ % 4 == 0;
  effects_->display_text(eng::cat(eng::global_rng().randi_range(3, crit ? 180 : 60)), text_anchor_,
                         crit ? eng::Color::hex(0xFFFF00) : eng::colors::white);
  if (text_seq_ % 3 == 0) gold_->add_gold(1);
}

// All texts start in the same call at the same anchor, which loads the text display at once. Every
// fifth is red, so a burst of 30 has six red ones, at i = 0, 5, ... 25.
void Gallery::damage_burst(int count) {
  for (int i = 0; i < count; ++i) {
    effects_->display_text(eng::cat(eng::global_rng().randi_range(1, 999)), text_anchor_,
                           i % 5 == 0 ? eng::Color{1, 0, 0, 1} : eng::colors::white);
  }
}

// Progress follows frames, not time: 91 steps from 0 to exactly 1.0, about 1.5 s at 60 frames a
// second. The division by 90.0 keeps the fractions that whole numbers would lose.
eng::Task<> Gallery::run_loading() {
  LoadingOverlay* l = gd().loading_overlay();
  if (!l) co_return;
  l->fade_in();
  for (int i = 0; i <= 90; ++i) {
    l->set_progress(i / 90.0);
    co_await eng::tree_next_frame(*tree());
  }
  l->fade_out();
}

}  // namespace kel
