/*
 * Builds the opening screen from code: a full-screen background, a thin band, the title and a
 * subtitle, all placed by hand for a 1080 by 1920 design. Once the nodes exist, a deferred call
 * asks the loading overlay to fade out.
 */
#include "game/ui/screens/title_screen.h"

#include "game/core/gd.h"
#include "game/core/services.h"

namespace kel {

TitleScreen::TitleScreen() : Control("TitleScreen") { set_rect({{0, 0}, {1080, 1920}}); }

void TitleScreen::_ready() {
  auto* bg = make_child<eng::ColorRect>("Background");
  bg->color = eng::Color::hex(0x1b1d2a);
  bg->set_rect({{0, 0}, {1080, 1920}});
  auto* band = make_child<eng::ColorRect>("Band");
  band->color = eng::Color::hex(0xf2c94c);
  band->set_rect({{0, 700}, {1080, 12}});
  auto* title = make_child<eng::Label>("Title", "Kelvaron");
  title->font_size = 150;
  title->font_color = eng::Color::hex(0xf2c94c);
  title->halign = eng::HAlign::center;
  title->valign = eng::VAlign::center;
  title->set_rect({{0, 760}, {1080, 240}});
  auto* sub = make_child<eng::Label>("Subtitle", "香蕉大战面包帮");
  sub->font_size = 56;
  sub->halign = eng::HAlign::center;
  sub->set_rect({{0, 1020}, {1080, 80}});
  // The screen takes over from the loading overlay once it is up.
  call_deferred([] {
    // The hub and its overlay may both be absent; the screen then simply stays up with nothing to
    // fade.
    if (Gd* g = gd_if_any()) {
      if (LoadingOverlay* l = g->loading_overlay(); l && l->shown()) l->fade_out();
    }
  });
}

}  // namespace kel
