#include "game/player/skin_service.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <set>

#include "engine/anim/skeleton_sprite.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/ui/control.h"
#include "game/core/event_bus.h"
#include "game/core/paths.h"
#include "game/core/services.h"
#include "game/player/player.h"

namespace kel {

namespace {

// Both sides are stored because they are not exact mirrors: the cap sits at (-16, -42) facing left
// but at (22, -44) facing right.
struct Offsets {
  const char* name;
  eng::Vec2 left;   // facing 1
  eng::Vec2 right;  // facing -1
};

// The hero's attachment offsets in pixels by facing.
constexpr Offsets kHero01Sk[] = {
    {"cap", {-16, -42}, {22, -44}}, {"cloth", {44, -15}, {-40, -15}}, {"glass", {-95, -30}, {95, -30}},
    {"shoel", {17, 7}, {-10, 2}},   {"shoer", {7, 10}, {-5, 8}},      {"waist", {37, 14}, {-31, 14}},
    {"beard", {-5, 55}, {5, 55}},   {"flag", {180, 0}, {-180, 0}},
};

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Without the art every dressing would say it again: once per attachment and picture.
void missing_picture(const std::string& attachment, const std::string& picture) {
  static std::set<std::string> told;
  if (told.insert(attachment + " " + picture).second) {
    eng::log_error(eng::cat("slot or texture not found:", attachment, " ", picture));
  }
}

}  // namespace

// --- SkinAttachment

SkinAttachment::SkinAttachment(std::string name, std::string b) : eng::Node2D(std::move(name)), bone(std::move(b)) {}

void SkinAttachment::set_picture(const std::string& path) {
  picture = path;
  texture_ = {};
  resolved_ = false;
}

void SkinAttachment::_process(double) {
  // Ride on the bone: the skeleton is a sibling of the container this picture sits in.
  auto* container = dynamic_cast<eng::Node2D*>(parent());
  // Until the node sits in a container that has a parent of its own, there is no skeleton to look
  // for and the position stays as it was.
  if (!container || !container->parent()) return;
  eng::Node* owner = container->parent();
  eng::SkeletonSprite* skel = nullptr;
  for (const auto& c : owner->children()) {
    if ((skel = dynamic_cast<eng::SkeletonSprite*>(c.get()))) break;
  }
  if (!skel) return;
  eng::BoneHandle b = skel->find_bone(bone);
  // The bone's position is global while this node's is relative to the container, hence the
  // conversion. A bone the skeleton lacks leaves the last position in place.
  if (b) set_position(container->to_local(b.global_position()));
}

void SkinAttachment::_draw(eng::Canvas& c) {
  if (!picture.empty() && !resolved_) {
    // Set before the lookup and whatever its outcome, so a picture that cannot be loaded is tried
    // once and not on every frame.
    resolved_ = true;
    texture_ = eng::resolve_texture(picture);
  }
  const bool art = !picture.empty() && texture_.valid();
  if (!art && part.empty()) return;
  const eng::Transform2D kept = c.transform();
  // The offset and the mirroring go on top of the current transform, which is put back at the end
  // so that later drawing on this canvas is not moved or flipped.
  c.set_transform(kept * eng::Transform2D::make(offset, 0.0, {flip_h ? -1.0 : 1.0, 1.0}));
  if (art) {
    const eng::Vec2 s = texture_.size();
    // Drawn centred on the origin, so mirroring turns the picture in place: a 100 by 60 texture
    // starts at (-50, -30) either way.
    c.draw_texture(texture_, {s * -0.5, s});
  } else {
    draw_stand_in(c);
  }
  c.set_transform(kept);
}

void SkinAttachment::draw_stand_in(eng::Canvas& c) const {
  // One colour and size per slot; the part's grade letter (the last of its name) tints it.
  struct Look {
    const char* node;
    eng::Vec2 size;
    eng::Color color;
  };
  static constexpr Look kLooks[] = {
      {"Cap", {70, 34}, {0.85f, 0.3f, 0.25f, 0.9f}},   {"Cloth", {80, 70}, {0.3f, 0.5f, 0.85f, 0.8f}},
      {"Glass", {60, 18}, {0.15f, 0.15f, 0.2f, 0.95f}}, {"Shoel", {34, 18}, {0.45f, 0.3f, 0.2f, 0.95f}},
      {"Shoer", {34, 18}, {0.45f, 0.3f, 0.2f, 0.95f}},  {"Waist", {76, 14}, {0.75f, 0.6f, 0.2f, 0.95f}},
      {"Beard", {44, 30}, {0.55f, 0.4f, 0.3f, 0.9f}},   {"Flag", {60, 90}, {0.9f, 0.8f, 0.2f, 0.85f}},
  };
  for (const Look& l : kLooks) {
    // The look is chosen by node name; a node whose name is not in the table draws nothing.
    if (name() != l.node) continue;
    const eng::Rect2 r{l.size * -0.5, l.size};
    c.draw_rect(r, l.color);
    const char grade = part.empty() ? 'a' : part.back();
    // An ending in 'c' gives a white outline, 'b' a lighter grey, and anything else the darkest.
    const float shade = grade == 'c' ? 1.0f : grade == 'b' ? 0.7f : 0.4f;
    c.draw_rect_outline(r, {shade, shade, shade, 1.0f}, 3.0);
    return;
  }
}

// --- SkinService

const std::vector<std::string>& SkinService::SLOTS() {
  // Names as suits use them: "shoe" is one slot here, while attachment_names lists "shoel" and
  // "shoer" separately.
  static const std::vector<std::string> v{"cap", "cloth", "glass", "shoe", "waist", "beard", "flag"};
  return v;
}

const std::vector<std::string>& SkinService::attachment_names() {
  static const std::vector<std::string> v = [] {
    std::vector<std::string> out;
    for (const Offsets& o : kHero01Sk) out.emplace_back(o.name);
    return out;
  }();
  return v;
}

// Any facing other than -1 counts as left, and an unknown attachment gets a zero offset. "cap"
// with -1 gives (22, -44).
eng::Vec2 SkinService::offset_of(int facing, const std::string& attachment) {
  for (const Offsets& o : kHero01Sk) {
    if (attachment == o.name) return facing == -1 ? o.right : o.left;
  }
  return {};
}

std::string SkinService::node_name(const std::string& attachment) {
  std::string n = attachment;
  // Turns "shoel" into "Shoel", the key used in the attachment map. The cast to unsigned char is
  // needed because toupper is undefined for negative char values.
  if (!n.empty()) n[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(n[0])));
  return n;
}

std::string SkinService::picture_path(const std::string& name) { return "items/equips/sk_" + name + ".png"; }

void SkinService::setup(Player* p) { player_ = eng::NodeRef<Player>(p); }

Player* SkinService::player() const { return player_.get(); }

// A map passed in wins over the hero's own. The result is null when neither exists, and otherwise
// may point into the player, so it should not be kept beyond the call.
const Attachments* SkinService::attachments_of(const Attachments* given) const {
  if (given) return given;
  Player* p = player_.get();
  return p ? &p->attachments : nullptr;
}

// Entries starting with "hand" are skeleton skin names and stay whole; the others are split at the
// first slash, so "cap/x" becomes slot "cap" with skin "x". An entry without a slash is all slot
// name with an empty skin.
SkinService::Parsed SkinService::parse_suits(const std::vector<std::string>& suits) {
  Parsed out;
  std::vector<std::string> left = SLOTS();
  for (const std::string& part : suits) {
    if (starts_with(part, "hand")) {
      out.skins.push_back(part);
      continue;
    }
    const size_t cut = part.find('/');
    Slot s{part.substr(0, cut), cut == std::string::npos ? std::string() : part.substr(cut + 1)};
    std::erase(left, s.slot);
    out.slots.push_back(std::move(s));
  }
  // Slots the list does not mention are undressed: a list with only "cap/x" yields that entry
  // followed by six "null" ones. This makes a suit list describe the complete outfit, not a change
  // to the current one.
  for (const std::string& slot : left) out.slots.push_back({slot, "null"});
  return out;
}

void SkinService::set_attachment(const Attachments& atts, int facing, const std::string& attachment,
                                 const std::string& picture) {
  auto node_of = [&atts](const std::string& att) -> SkinAttachment* {
    auto it = atts.find(node_name(att));
    return it == atts.end() ? nullptr : dynamic_cast<SkinAttachment*>(it->second.get());
  };
  // A flag and a cloth are never shown together.
  if (attachment == "flag" && picture != "null") {
    // Only putting a flag on clears the cloth; a "null" flag leaves it alone, otherwise the
    // trailing "null" entries would strip what was just put on. If a list names both, the later
    // one stays.
    if (SkinAttachment* cloth = node_of("cloth")) {
      cloth->set_picture("");
      cloth->part.clear();
    }
  }
  if (attachment == "cloth" && picture != "null") {
    if (SkinAttachment* flag = node_of("flag")) {
      flag->set_picture("");
      flag->part.clear();
    }
  }
  SkinAttachment* node = node_of(attachment);
  // Tests the prefix and not the whole word because an undressed shoe arrives as "null_l" and
  // "null_r".
  if (starts_with(picture, "null")) {
    if (node) {
      node->set_picture("");
      node->part.clear();
    }
    return;
  }
  std::error_code ec;
  // The overload taking an error code returns false on a file system error instead of throwing.
  const bool image = std::filesystem::is_regular_file(assets_path(picture_path(picture)), ec);
  if (node) {
    // The part shows even without its art (the stand-in), facing the hero's way.
    node->part = picture;
    node->flip_h = facing == -1;
    node->offset = offset_of(facing, attachment);
  }
  if (!node || !image) {
    missing_picture(attachment, picture);
    return;
  }
  node->set_picture(picture_path(picture));
  node->flip_h = facing == -1;
  node->offset = offset_of(facing, attachment);
}

// A null skeleton skips the skins and counts as facing left, but the attachments are still
// dressed.
void SkinService::apply_skin(eng::SkeletonSprite* skeleton, const std::vector<std::string>& suits,
                             const Attachments* out_attachments, bool ignore_event) {
  const Parsed parsed = parse_suits(suits);
  // The sprite is mirrored through its x scale, so a negative scale means facing right.
  const int facing = skeleton && skeleton->scale().x < 0 ? -1 : 1;
  if (skeleton) {
    skeleton->set_skin(nullptr);
    auto skin = std::make_shared<eng::Skin>(eng::cat("CustomSkin", eng::clock().now() / 1000));
    for (const std::string& name : parsed.skins) {
      std::shared_ptr<const eng::Skin> found = skeleton->find_skin(name);
      if (!found) {
        eng::log_error(eng::cat("skin not found:", name));
        // One unknown skin name is logged and passed over; the remaining ones are still merged.
        continue;
      }
      skin->add_skin(*found);
    }
    skeleton->set_skin(skin);
  }
  if (const Attachments* atts = attachments_of(out_attachments)) {
    for (const Slot& s : parsed.slots) {
      if (s.slot == "shoe") {
        // A suit entry "shoe/x" becomes "x_l" on the left shoe and "x_r" on the right.
        set_attachment(*atts, facing, "shoel", s.skin + "_l");
        set_attachment(*atts, facing, "shoer", s.skin + "_r");
      } else {
        set_attachment(*atts, facing, s.slot, s.skin);
      }
    }
  }
  if (!ignore_event) {
    // Listeners get the list as it was given, not the parsed form, and only after the skin and
    // attachments are set. Without services nothing is sent.
    if (Services* sv = services_if_any()) sv->event_bus().role_skin_changed.emit(suits);
  }
}

void SkinService::update_slot(int direction, const Attachments* out_attachments) {
  const Attachments* atts = attachments_of(out_attachments);
  if (!atts) return;
  for (const std::string& name : attachment_names()) {
    auto it = atts->find(node_name(name));
    auto* node = it == atts->end() ? nullptr : dynamic_cast<SkinAttachment*>(it->second.get());
    if (!node) {
      eng::log_error(eng::cat("slot not found:", name));
      // A missing node is logged and skipped, so the other attachments still turn with the hero.
      continue;
    }
    node->flip_h = direction == -1;
    node->offset = offset_of(direction, name);
  }
}

}  // namespace kel
