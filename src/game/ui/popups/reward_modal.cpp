/*
 * Builds the bounty cards and the two popups that hold three of them each. The board fills its
 * cards from the challenge service's offers when it is shown and again after an accept; a card's
 * button only emits `accept_task`, and the board checks the price and asks the service. The payout
 * fills the same kind of card from the last results. On a card, `setup` has to run before
 * `set_item_id` or `reset_item_id`, because it stores the rarity that colours the frame.
 */
#include "game/ui/popups/reward_modal.h"

#include <nlohmann/json.hpp>

#include "engine/ui/button.h"
#include "game/combat/challenge_service.h"
#include "game/core/event_bus.h"
#include "game/core/gd.h"
#include "game/core/input_service.h"
#include "game/core/music_res.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/services/data_service.h"
#include "game/tables/row_access.h"
#include "game/ui/item_tooltip.h"
#include "game/ui/popups/item_module_support.h"
#include "game/view/box.h"
#include "game/view/game_theme.h"

namespace kel {

namespace {

constexpr eng::Vec2 kCardSize{960, 500};

// Null both without services and for a mission with no row; the callers then hide the card or
// ignore the press.
const RewardCfg* reward_row(int64_t mission_id) {
  Services* s = services_if_any();
  return s ? s->setting().rewards.find(RowKey(mission_id)) : nullptr;
}

// Every rarity but 2 and 3 gets the colour of rarity 1, the same fallback as in `type_title`.
eng::Color bounty_color(int rarity) {
  switch (rarity) {
    case 2: return eng::Color{0.78f, 0.8f, 0.86f, 1};
    case 3: return eng::Color{0.95f, 0.76f, 0.2f, 1};
    default: return eng::Color{0.72f, 0.45f, 0.24f, 1};
  }
}

// The card's lettering: light on the dark card.
eng::Label* card_label(eng::Control* parent, const char* name, int size, eng::Color color, eng::Rect2 rect) {
  auto* l = parent->make_child<eng::Label>(name);
  l->font_size = size;
  l->font_color = color;
  l->set_rect(rect);
  return l;
}

constexpr eng::Color kInk{0.92f, 0.92f, 0.95f, 1};
constexpr eng::Color kGold{0.95f, 0.79f, 0.3f, 1};

}  // namespace

const char* RewardItem::type_title(int rarity) {
  switch (rarity) {
    case 2: return "白银挑战";
    case 3: return "黄金挑战";
    default: return "青铜挑战";
  }
}

// The button and the state mark are both built whatever the mode, so their accessors are never
// null; `show_mode` only picks which one is seen. The card stays hidden until `setup` gets a row.
RewardItem::RewardItem(std::string name, bool show_mode) : eng::Control(std::move(name)), show_mode_(show_mode) {
  ensure_game_theme();
  set_size(kCardSize);
  auto* back = make_child<eng::Panel>("Back");
  back->set_rect({{0, 0}, kCardSize});
  back->bg_color = eng::Color{0.1f, 0.09f, 0.13f, 0.96f};
  icon_bg_ = make_child<eng::Panel>("IconBG");
  icon_bg_->set_rect({{30, 90}, {180, 180}});
  icon_ = icon_bg_->make_child<eng::Label>("Icon");
  icon_->font_size = 72;
  // Dark on the frame's rarity colour.
  icon_->font_color = eng::Color{0.08f, 0.07f, 0.1f, 1};
  icon_->set_rect({{0, 0}, {180, 180}});
  icon_->halign = eng::HAlign::center;
  reward_type_ = card_label(this, "RewardType", 44, kInk, {{30, 20}, {400, 60}});
  mission_type_ = card_label(this, "MissonTypeLabel", 36, kGold, {{500, 20}, {430, 60}});
  mission_type_->halign = eng::HAlign::right;
  condition_v_ = card_label(this, "ConditionV", 34, kInk, {{240, 100}, {690, 60}});
  for (int i = 0; i < 4; ++i) {
    // Four rows at 170, 225, 280 and 335; the last ends at 385, just above the button at 400.
    const double y = 170 + 55.0 * i;
    buff_labels_[i] = card_label(this, ("BuffLabel" + std::to_string(i + 1)).c_str(), 30, kInk, {{240, y}, {480, 50}});
    value_labels_[i] = card_label(this, ("ValueLabel" + std::to_string(i + 1)).c_str(), 30, kGold, {{730, y}, {200, 50}});
    value_labels_[i]->halign = eng::HAlign::right;
  }
  button_ = make_child<eng::Button>("ButtonOK", "接受");
  button_->set_rect({{330, 400}, {300, 84}});
  button_->set_focus_mode(eng::FocusMode::all);
  // The card sends itself, so the board can read the mission from it and disable its button.
  button_->pressed.connect(this, [this] { accept_task.emit(this); });
  state_mark_ = card_label(this, "State", 64, kInk, {{700, 380}, {230, 110}});
  state_mark_->halign = eng::HAlign::center;
  button_->set_visible(!show_mode_);
  state_mark_->set_visible(show_mode_);
  tips_ = make_child<AttrTipsPanel>("AttrTipsPanel");
  tips_->hide();
  icon_bg_->mouse_entered.connect(this, [this] { show_item_tip(true); });
  icon_bg_->mouse_exited.connect(this, [this] { show_item_tip(false); });
  hide();
}

void RewardItem::show_item_tip(bool on) {
  Services* s = services_if_any();
  // Looked up anew on each hover. The pointer leaving, an empty id and an id with no row all end
  // in a null, which hides the tooltip.
  const ItemCfg* cfg = on && s && !item_id_.empty() ? s->setting().item_cfg.find(item_id_) : nullptr;
  if (!cfg) {
    tips_->hide();
    return;
  }
  ItemSlotData data;
  data.id = item_id_;
  data.cfg = cfg;
  data.rarity = cfg->rarity;
  // Beside the icon frame.
  tips_->display(data, icon_bg_->position() + eng::Vec2{icon_bg_->size().x + 20, 0});
  tips_->show();
}

void RewardItem::setup(const RewardCfg* task) {
  if (!task) {
    mission_id_ = 0;
    hide();
    return;
  }
  show();
  mission_id_ = task->mission_id;
  rarity_ = task->rarity;
  reward_type_->set_text(type_title(task->rarity));
  condition_v_->set_text(task->sub_desc);
  // Cards are reused, so all four rows are emptied first; otherwise a bounty with two lines would
  // keep the third and fourth of the one before.
  for (int i = 0; i < 4; ++i) {
    buff_labels_[i]->set_text("");
    value_labels_[i]->set_text("");
  }
  // Lines past the fourth are dropped, as the card has no labels for them.
  for (size_t i = 0; i < task->desc.size() && i < 4; ++i) {
    // A missing value counts as "0", and "0" is shown as blank: three descriptions with the values
    // "5" and "0" give "5" and two empty cells.
    const std::string v = i < task->desc_v_array.size() ? task->desc_v_array[i] : std::string("0");
    value_labels_[i]->set_text(v == "0" ? std::string() : v);
    buff_labels_[i]->set_text(task->desc[i]);
  }
  mission_type_->set_text(task->brief_desc);
  // Takes back the "进行中..." that `set_item_id` may have left on this card.
  button_->set_text("接受");
}

void RewardItem::set_item_id(const std::string& id) {
  item_id_ = id;
  button_->set_text("进行中...");
  Services* s = services_if_any();
  const ItemCfg* cfg = s && !id.empty() ? s->setting().item_cfg.find(id) : nullptr;
  if (!cfg) {
    // A gold bounty carries no item: the bounty's own frame, and no tooltip.
    const std::string keep = item_id_;
    // This call empties `item_id_`, so the id is put back after it and `item_id()` still answers
    // what was passed in.
    reset_item_id();
    item_id_ = keep;
    return;
  }
  icon_bg_->bg_color = rarity_color(cfg->rarity);
  const std::string name = text_of(cfg->row(), "name", id);
  // The placeholder picture: the item name's first character.
  size_t n = 1;
  const unsigned char c0 = name.empty() ? 0 : static_cast<unsigned char>(name[0]);
  // The first byte of a UTF-8 character tells its length, tested from the longest down: "剑" starts
  // with 0xE5, so three bytes are kept. A shorter cut would leave a broken character. An empty
  // name stays empty.
  if (c0 >= 0xF0) n = 4; else if (c0 >= 0xE0) n = 3; else if (c0 >= 0xC0) n = 2;
  icon_->set_text(name.substr(0, n));
}

// The look of an open offer: the frame in the bounty's own rarity, and a question mark for the
// prize.
void RewardItem::reset_item_id() {
  item_id_.clear();
  icon_bg_->bg_color = bounty_color(rarity_);
  icon_->set_text("?");
}

// Only a card built with `show_mode` shows this mark; on the board it stays hidden.
void RewardItem::set_state(bool success) {
  state_ = success;
  state_mark_->set_text(success ? "成功" : "失败");
  state_mark_->set_modulate(success ? eng::Color{0.4f, 1, 0.5f, 1} : eng::Color{1, 0.4f, 0.35f, 1});
}

void RewardItem::grab_item() { button_->grab_focus(); }

// --- the board

// A dark sheet over the field behind a bounty popup.
void add_backdrop(eng::Control* popup) {
  auto* back = popup->make_child<eng::Panel>("Backdrop");
  back->set_rect({{0, 0}, {1080, 1920}});
  back->bg_color = eng::Color{0.03f, 0.03f, 0.05f, 0.88f};
  back->border_width = 0;
}

RewardModal::RewardModal() : PopupModule("RewardModal") {
  ensure_game_theme();
  set_size({1080, 1920});
  add_backdrop(this);
  auto* title = make_child<KindLabel>("Title", "PopupTitle", "赏金挑战");
  title->set_rect({{60, 60}, {700, 110}});
  // The gambler, a placeholder figure beside the title.
  auto* gambler = make_child<KindLabel>("Gambler", "GoldLabel", "赌徒");
  gambler->set_rect({{60, 170}, {400, 60}});
  for (int i = 0; i < 3; ++i) {
    auto* c = make_child<RewardItem>("RewardItem" + std::to_string(i + 1), false);
    // Cards 500 high at 260, 780 and 1300; the last ends at 1800, just above the gold label at
    // 1810.
    c->set_position({60, 260 + 520.0 * i});
    c->accept_task.connect(this, [this](RewardItem* card) { on_accept(card); });
    cards_[i] = c;
  }
  gold_label_ = make_child<KindLabel>("GoldLabel", "GoldLabel", "0");
  gold_label_->set_rect({{600, 1810}, {400, 80}});
  gold_label_->halign = eng::HAlign::right;
  hide();
}

void RewardModal::_ready() {
  if (Services* s = services_if_any()) {
    s->event_bus().gold_changed.connect(this, [this] {
      // A hidden board can skip the change, because `shown` reads the gold again.
      if (visible()) refresh_gold();
    });
  }
}

void RewardModal::refresh_gold() {
  DataService* d = module_data();
  // The cast drops the fraction, so 12.9 reads 12; without a data service it reads 0.
  gold_label_->set_text("金币 " + std::to_string(static_cast<long long>(d ? d->gold() : 0.0)));
}

void RewardModal::shown() {
  show();
  set_tasks();
  refresh_gold();
  Services* s = services_if_any();
  // The cards and the gold are filled before this test, since both cope with missing services;
  // only the sound and the focus need them.
  if (!s) return;
  s->music_res().ui_sound_play("gambler");
  const InputService* in = s->input_service_if_any();
  // Focus is taken only for a gamepad, and goes to the first card that can still be accepted.
  if (in && in->using_gamepad) {
    call_deferred([this] {
      for (RewardItem* c : cards_) {
        if (c->visible() && !c->button_ok()->disabled()) {
          c->grab_item();
          break;
        }
      }
    });
  }
}

// Offer i goes to card i, and offers past the third are not shown. An offer whose mission has no
// row hides its card and leaves a gap, so the others keep their places.
void RewardModal::set_tasks() {
  Services* s = services_if_any();
  ChallengeService* c = s ? s->challenge_if_any() : nullptr;
  const std::vector<BountyOffer> none;
  const std::vector<BountyOffer>& tasks = c ? c->reward_tasks() : none;
  for (int i = 0; i < 3; ++i) {
    RewardItem* card = cards_[i];
    const RewardCfg* row = i < static_cast<int>(tasks.size()) ? reward_row(tasks[i].mission_id) : nullptr;
    task_index_[i] = row ? i : -1;
    card->setup(row);
    if (!row) continue;
    if (tasks[i].accepted) {
      card->set_item_id(tasks[i].item_id);
      card->button_ok()->set_disabled(true);
    } else {
      card->reset_item_id();
      // Needed because the same card may have held an accepted bounty at the last filling, with
      // its button off.
      card->button_ok()->set_disabled(false);
    }
  }
  // The accepted missions of a resumed rest read from the offers' own marks.
  if (c) c->accept_missions.clear();
}

void RewardModal::on_accept(RewardItem* card) {
  const RewardCfg* row = reward_row(card->mission_id());
  DataService* d = module_data();
  Services* s = services_if_any();
  if (!row || !d || !s) return;
  // Gold equal to the cost is enough: a cost of 50 passes with 50. The gold is only compared here,
  // not changed.
  if (row->cost > d->gold()) {
    module_toast("当前金币不足");
    return;
  }
  // Off before the service is asked, so that another press meanwhile finds it disabled; a refusal
  // turns it on again.
  card->button_ok()->set_disabled(true);
  const std::optional<std::string> item = s->challenge().accept_reward(card->mission_id());
  // Only a missing value is a refusal. An empty string is still an accepted bounty, one without an
  // item.
  if (!item) {
    card->button_ok()->set_disabled(false);
    return;
  }
  module_toast("挑战接取成功");
  // All cards are filled again from the offers, so the accepted look comes from the offer's own
  // mark and not from `item`.
  set_tasks();
  s->music_res().ui_sound_play("sound_reward_accept");
}

// --- the payout

RewardSettlementModal::RewardSettlementModal() : PopupModule("RewardSettlementModal") {
  ensure_game_theme();
  set_size({1080, 1920});
  add_backdrop(this);
  auto* title = make_child<KindLabel>("Title", "PopupTitle", "挑战结算");
  title->set_rect({{60, 60}, {700, 110}});
  for (int i = 0; i < 3; ++i) {
    auto* c = make_child<RewardItem>("RewardItem" + std::to_string(i + 1), true);
    c->set_position({60, 220 + 520.0 * i});
    cards_[i] = c;
  }
  button_ = make_child<eng::Button>("ButtonOK", "确定");
  button_->set_rect({{390, 1780}, {300, 100}});
  button_->set_focus_mode(eng::FocusMode::all);
  // The popup does not hide itself here; it leaves the closing to the host.
  button_->pressed.connect(this, [this] { close_modal.emit(); });
  hide();
}

void RewardSettlementModal::shown() {
  show();
  settlement();
  call_deferred([this] { button_->grab_focus(); });
}

// Result i goes to card i, up to three. Without a challenge service the list is empty and every
// card is hidden.
void RewardSettlementModal::settlement() {
  Services* s = services_if_any();
  ChallengeService* c = s ? s->challenge_if_any() : nullptr;
  const std::vector<RewardData> none;
  const std::vector<RewardData>& ended = c ? c->award_reward_result() : none;
  for (int i = 0; i < 3; ++i) {
    RewardItem* card = cards_[i];
    if (i >= static_cast<int>(ended.size())) {
      // Hides the cards left over: with one ended bounty, the second and third are cleared.
      card->setup(nullptr);
      continue;
    }
    const RewardData& r = ended[i];
    card->setup(reward_row(r.mission_id));
    // `setup` has hidden the card if the mission has no row, and then there is nothing more to
    // fill in.
    if (!card->visible()) continue;
    card->set_item_id(r.item);
    // Status 1 is a success; any other value is marked as a failure.
    card->set_state(r.status == 1);
  }
}

}  // namespace kel
