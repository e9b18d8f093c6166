// The stand-in looks of the skill effects, drawn by the headless renderer and read back:
// every kind (and the states a kind shows: the blood bag's fill, the burst egg) leaves its
// own picture, so that a screenshot tells one effect from another.
#include "game/view/skill_looks.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/render/headless_backend.h"

namespace {

using namespace kel;

struct Variant {
  const char* name;
  SkillLookKind kind;
  int stage = 0;
};

const Variant kVariants[] = {
    {"blood bag", SkillLookKind::blood_bag},
    {"blood bag half", SkillLookKind::blood_bag, 1},
    {"blood bag full", SkillLookKind::blood_bag, 2},
    {"egg", SkillLookKind::egg},
    {"burst egg", SkillLookKind::egg, 1},
    {"chicken fire", SkillLookKind::chicken_fire},
    {"poison nova", SkillLookKind::poison_nova},
    {"shock wave", SkillLookKind::shock_wave},
    {"black hole", SkillLookKind::black_hole},
    {"big coin", SkillLookKind::big_coin},
    {"omnislash", SkillLookKind::omnislash},
    {"afterimage", SkillLookKind::afterimage},
    {"shadow line", SkillLookKind::shadow_line},
    {"crazy shot", SkillLookKind::crazy_shot},
    {"invisible", SkillLookKind::invisible},
    {"mushroom", SkillLookKind::mushroom},
    {"poison jacket", SkillLookKind::poison_jacket},
    {"coin", SkillLookKind::coin},
    {"sword", SkillLookKind::sword},
    {"blade", SkillLookKind::blade},
    {"black wave", SkillLookKind::black_wave},
    {"nurse", SkillLookKind::nurse},
};

constexpr int kSide = 120;  // the screen square read back around the look
const eng::Color kBg = eng::Color::hex(0x203040);

// The RGB bytes of the square around the screen's centre after one frame of the look.
std::vector<uint8_t> picture(const Variant& v, const std::filesystem::path& dir) {
  SkillLook look(v.kind, 60.0);
  look.stage = v.stage;
  look.from = {-90, 30};
  look.to = {90, -30};
  for (int i = 0; i < 6; ++i) look.outline.push_back(eng::Vec2::from_angle(eng::kTau * i / 6) * 70.0);
  eng::Canvas c;
  c.set_transform(eng::Transform2D::translation({540, 960}));
  look._draw(c);
  eng::HeadlessBackend b;
  const std::string path = (dir / (std::string(v.name) + ".png")).string();
  b.request_screenshot(path);
  b.begin_frame(kBg);
  b.draw(c);
  b.end_frame();
  std::vector<uint8_t> out;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return out;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  for (int y = s->h / 2 - kSide / 2; y < s->h / 2 + kSide / 2; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    for (int x = s->w / 2 - kSide / 2; x < s->w / 2 + kSide / 2; ++x)
      out.insert(out.end(), row + x * 4, row + x * 4 + 3);
  }
  SDL_FreeSurface(s);
  return out;
}

// Pixels whose colour differs clearly between two pictures.
int differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int n = 0;
  for (size_t i = 0; i + 2 < a.size(); i += 3) {
    const int d = std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
    n += d > 48 ? 1 : 0;
  }
  return n;
}

TEST(SkillLooks, EveryKindAndStateDrawsAPictureOfItsOwn) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  const auto dir = std::filesystem::temp_directory_path() / ("kelvaron-skill-looks-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::vector<std::vector<uint8_t>> pictures;
  for (const Variant& v : kVariants) {
    pictures.push_back(picture(v, dir));
    ASSERT_EQ(pictures.back().size(), static_cast<size_t>(kSide * kSide * 3)) << v.name << ": no screenshot";
  }
  // A glyph big enough to see, and no two alike: a few hundred pixels of the square apart.
  std::vector<uint8_t> bg(pictures[0].size());
  for (size_t i = 0; i < bg.size(); i += 3) {
    bg[i] = 0x20;
    bg[i + 1] = 0x30;
    bg[i + 2] = 0x40;
  }
  for (size_t i = 0; i < pictures.size(); ++i) {
    EXPECT_GT(differing(pictures[i], bg), 100) << kVariants[i].name << " is hardly seen";
    for (size_t j = i + 1; j < pictures.size(); ++j) {
      EXPECT_GT(differing(pictures[i], pictures[j]), 150) << kVariants[i].name << " looks like " << kVariants[j].name;
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
