// Shared enumerations of the game.
#pragma once

namespace kel::Constant {

// Draw orders. POPLAYER is a canvas-layer number; the others are z indexes: ground effects
// lie under the fighters (z 0), followers and shots above them.
namespace DISPLAY_INDEX {
constexpr int POPLAYER = 100;
constexpr int UNDER_EFFECT = -1;
constexpr int BABY = 5;
constexpr int EFFECT = 10;
constexpr int TIPS = 100;
}  // namespace DISPLAY_INDEX

// Kinds of drop boxes; the kind is also the box's place around the room centre.
namespace BOX_TYPE {
constexpr int GATE = 0;
constexpr int NORMAL = 1;
constexpr int ELITE = 2;
constexpr int REWARD = 3;
}  // namespace BOX_TYPE

// Skeletal animation tracks on which monsters layer animations over track 0.
namespace TRACK {
constexpr int BASE = 0;
constexpr int RUN = 1;
constexpr int ATTACK1 = 2;
constexpr int ATTACK2 = 3;
constexpr int HEAD = 4;
constexpr int HURT = 5;
constexpr int POSE1 = 6;
}  // namespace TRACK

// Camera priorities: a boss's focus camera wins over the player's (20) and the gate's (25).
namespace CAMERA {
constexpr int PLAYER = 20;
constexpr int FOCUS = 30;
}  // namespace CAMERA

// Input actions carried by interaction prompts.
namespace Actions {
constexpr const char* FOCUS = "focus";
constexpr const char* RECYCLE = "recycle";
}  // namespace Actions

}  // namespace kel::Constant
