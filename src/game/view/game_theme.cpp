/*
 * Registers font sizes and colours under kind names, which labels look up through `theme_kind`.
 * Making a `KindLabel` triggers the registration, so no separate setup call has to come first. The
 * names are plain strings that must match those the widgets pass.
 */
#include "game/view/game_theme.h"

#include "engine/ui/theme.h"

namespace kel {

// Writes only to the theme it is given, so another theme can receive the same kinds without
// touching the project's.
void add_game_theme(eng::Theme& t) {
  const eng::Color gold{1.0f, 0.84f, 0.2f, 1};
  const eng::Color ink{0.12f, 0.1f, 0.1f, 1};

  // Floating texts: the colour of each text is its modulation, so the font stays white.
  t.set_font_size("DamageLabel", "font_size", 44);
  t.set_color("DamageLabel", "font_color", eng::colors::white);

  // Interaction prompts.
  t.set_font_size("PromptLabel", "font_size", 32);
  t.set_color("PromptLabel", "font_color", eng::colors::white);
  t.set_font_size("PromptKey", "font_size", 30);
  t.set_color("PromptKey", "font_color", ink);
  t.set_color("PromptKey", "key_color", eng::Color{0.95f, 0.95f, 0.95f, 1});
  t.set_color("PromptItem", "panel_color", eng::Color{0.05f, 0.05f, 0.08f, 0.8f});
  t.set_color("PromptItem", "ring_color", eng::Color{0, 0, 0, 0.6f});
  t.set_color("PromptItem", "fill_color", gold);

  // World signs and bubbles.
  t.set_font_size("GoldLabel", "font_size", 36);
  t.set_color("GoldLabel", "font_color", gold);
  t.set_font_size("GateLabel", "font_size", 30);
  t.set_color("GateLabel", "font_color", eng::colors::white);
  t.set_font_size("DialogLabel", "font_size", 32);
  t.set_color("DialogLabel", "font_color", ink);

  // HUD overlays.
  t.set_font_size("LevelTimeLabel", "font_size", 64);
  t.set_color("LevelTimeLabel", "font_color", eng::colors::white);
  t.set_font_size("BossName", "font_size", 72);
  t.set_color("BossName", "font_color", eng::Color{1.0f, 0.35f, 0.25f, 1});

  // Popups: titles, the settlement's badge and result lines.
  t.set_font_size("PopupTitle", "font_size", 72);
  t.set_color("PopupTitle", "font_color", eng::colors::white);
  t.set_font_size("PopupBadge", "font_size", 44);
  t.set_color("PopupBadge", "font_color", ink);
  t.set_font_size("ResultField", "font_size", 44);
  t.set_color("ResultField", "font_color", eng::Color{0.75f, 0.75f, 0.8f, 1});
  t.set_font_size("ResultValue", "font_size", 44);
  t.set_color("ResultValue", "font_color", gold);
}

// Only the pointer is kept, and `theme_kind` reads through it later; the characters of a temporary
// string would be gone by then.
KindLabel::KindLabel(std::string name, const char* kind, std::string text)
    : eng::Label(std::move(name), std::move(text)), kind_(kind) {
  ensure_game_theme();
}

void ensure_game_theme() {
  // The initialiser of a local static runs once, even if several threads arrive together. Later
  // calls skip it, so changes made to the project theme afterwards are not overwritten.
  static const bool done = [] {
    add_game_theme(eng::Theme::project());
    return true;
  }();
  (void)done;
}

}  // namespace kel
