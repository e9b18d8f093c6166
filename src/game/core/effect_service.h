// The screen-effect service: how combat code reaches the battle screen without knowing the
// battle scene (full-screen poison, blindness and hurt effects, camera shakes, the boss bar
// and banner, named overlay nodes). The battle scene hands itself in when it starts.
#pragma once

namespace kel {

class EffectService {
 public:
  // True while the blind layer is shown; the buff tick reads it for "blind_eye" buffs.
  bool blind_state = false;
};

}  // namespace kel
