/*
 * Draws a translucent disc with a solid rim that follows a fighter, and offers the look-ups from
 * names to kinds and tints. spawn_aura picks the layer by kind and sets the tint, target and
 * lifetime before the aura joins it.
 */
#include "game/combat/aura_effect.h"

#include "engine/render/canvas.h"
#include "game/combat/combat_context.h"

namespace kel {

AuraEffect::AuraEffect(Kind kind) : FollowEffect(combat::spawn_name("AuraEffect")), kind_(kind) {}

void AuraEffect::_draw(eng::Canvas& canvas) {
  eng::Color c = tint;
  // Dodge and speed have fixed colours that override tint, so only five_force shows the colour the
  // caller passed.
  if (kind_ == Kind::dodge) c = eng::Color::hex(0x66CCFF);
  if (kind_ == Kind::speed) c = eng::Color::hex(0xFFD933);
  canvas.draw_circle({0, 0}, kRadius, c.with_alpha(0.25f));
  canvas.draw_circle_outline({0, 0}, kRadius, c, 4.0);
}

// There is no name for five_force here: callers have to ask for that kind directly.
std::optional<AuraEffect::Kind> aura_kind(std::string_view name) {
  if (name == "dodge") return AuraEffect::Kind::dodge;
  if (name == "speed") return AuraEffect::Kind::speed;
  return std::nullopt;
}

eng::Color five_force_tint(std::string_view attr_name) {
  if (attr_name == "damage_rate") return eng::Color::hex(0xFF0505);
  if (attr_name == "def") return eng::Color::hex(0x00D6FF);
  if (attr_name == "speed") return eng::Color::hex(0xFFA700);
  if (attr_name == "dodge") return eng::Color::hex(0x2800FF);
  if (attr_name == "atk_speed") return eng::Color::hex(0xFF00A4);
  return eng::colors::white;
}

AuraEffect* spawn_aura(eng::Node* target, AuraEffect::Kind kind, double seconds, eng::Color tint) {
  eng::Node2D* layer = kind == AuraEffect::Kind::five_force ? combat::effect_layer() : combat::under_effect_layer();
  // Written as a negated comparison, the test also turns away a NaN lifetime, which seconds <= 0
  // would let through.
  if (!layer || !target || !(seconds > 0)) return nullptr;
  auto fx = std::make_unique<AuraEffect>(kind);
  fx->tint = tint;
  fx->setup(target, seconds);
  return layer->add_child(std::move(fx));
}

}  // namespace kel
