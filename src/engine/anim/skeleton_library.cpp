// data/skeletons.json: the skeleton data of the skeletal sprite stand-in.
//
// {
//   "aliases": { "box02": "box" },            asset name -> entry name (optional)
//   "skeletons": {
//     "<entry name>": {
//       "extends": "<earlier entry>",          optional: start from a copy of that entry;
//                                              "bones" and "slots" given here replace the
//                                              copied ones, "skins" and "animations" are
//                                              merged by name (these win)
//       "color": "#RRGGBB",                     the figure's base colour (or "#RRGGBBAA")
//       "bones": [                              the first bone is the root
//         { "name": "body", "parent": "root",   parent: an earlier bone (default: the root)
//           "x": 0, "y": -40,                   offset from the parent, pixels, y down
//           "rotation": 0 }                     degrees, relative to the parent
//       ],
//       "slots": [                              draw order, first drawn first
//         { "name": "cap", "bone": "head", "attachment": "cap" }
//                                              attachment: the placeholder shown in the
//                                              setup pose, looked up in the skins
//       ],
//       "default_skin": "default",              the skin used when a slot's placeholder is
//                                              missing from the sprite's skin
//       "skins": {
//         "<skin name>": {
//           "<slot>": {
//             "<placeholder>": { "name": "hand_lemp",       the attachment's own name
//                                "shape": "rect",           "rect", "circle" or "none"
//                                "x": 0, "y": 0,            offset in the bone's space
//                                "w": 20, "h": 20, "radius": 10,
//                                "color": "#RRGGBB" }       default: the figure's colour
//           }
//         }
//       },
//       "animations": {
//         "<name>": {
//           "duration": 1.0,                    seconds
//           "cue": "bob",                       how the placeholder shows it: none, pulse,
//                                              flash, fall, bob, breathe, grow, spin
//           "events": [ { "name": "fire", "time": 0.3,
//                         "int": 0, "float": 0.0, "string": "" } ],
//           "bones": { "<bone>": [ { "time": 0, "x": 0, "y": -4, "rotation": 0 } ] }
//                                              offset keys added to the bone's setup
//                                              offset, linear between keys; a higher
//                                              track's keys for a bone win over a lower's
//         }
//       }
//     }
//   }
// }
//
// Every key is checked: an unknown key, a wrong type, a number out of its range (see the
// limits below), a dangling bone or slot name or a time outside its animation is reported
// with the entry and the place, and that entry is left out. A file that is no JSON is
// reported with the line and column where reading stopped.
#include "engine/anim/skeleton_library.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/log.h"
#include "engine/io/json_error.h"

namespace eng {

using ojson = nlohmann::ordered_json;

namespace {

// What a number may be. Beyond these a value is a slip, and some would overflow the
// nanosecond clock or an int.
constexpr double kMaxSeconds = 3600.0;
constexpr double kMaxPixels = 100000.0;
constexpr double kMaxDegrees = 36000.0;
constexpr double kIntMin = -2147483648.0;
constexpr double kIntMax = 2147483647.0;
constexpr double kMaxReal = std::numeric_limits<double>::max();

// nlohmann's document builder, keeping where and why the parser stopped: on its own it
// keeps only that it failed, or throws a number too large for a double without its place.
struct PlacedDomParser : nlohmann::detail::json_sax_dom_parser<ojson> {
  using Base = nlohmann::detail::json_sax_dom_parser<ojson>;
  explicit PlacedDomParser(ojson& root) : Base(root, false) {}
  // Hides the base's: the parser calls it by the reader's own type.
  template <class Exception>
  bool parse_error(std::size_t read, const std::string& token, const Exception& ex) {
    stop = read;
    why = ex.what();
    return Base::parse_error(read, token, ex);
  }
  std::size_t stop = 0;
  std::string why;
};

const std::set<std::string>& known_cues() {
  static const std::set<std::string> c{"none", "pulse", "flash", "fall", "bob", "breathe", "grow", "spin"};
  return c;
}

// Collects problems of one entry; `where` is the path inside the entry.
struct Checker {
  std::string source;
  std::string entry;
  std::vector<std::string> problems;

  void fail(const std::string& where, const std::string& what) {
    problems.push_back(cat(source, ": '", entry, "'", where.empty() ? "" : ": ", where, ": ", what));
  }

  void only_keys(const ojson& obj, std::initializer_list<const char*> keys, const std::string& where) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool known = false;
      for (const char* k : keys) known = known || it.key() == k;
      if (!known) fail(where, cat("unknown key '", it.key(), "'"));
    }
  }

  // False (out untouched) when the key is absent, not a number or outside [lo, hi].
  bool number(const ojson& obj, const char* key, double& out, const std::string& where, double lo, double hi) {
    auto it = obj.find(key);
    if (it == obj.end()) return false;
    if (!it->is_number()) {
      fail(where, cat("'", key, "' must be a number"));
      return false;
    }
    double v = it->get<double>();
    if (!(v >= lo && v <= hi)) {
      fail(where, cat("'", key, "' is out of range: ", it->dump(), " (", lo, " to ", hi, ")"));
      return false;
    }
    out = v;
    return true;
  }
  bool offset(const ojson& obj, const char* key, double& out, const std::string& where) {
    return number(obj, key, out, where, -kMaxPixels, kMaxPixels);
  }
  bool size(const ojson& obj, const char* key, double& out, const std::string& where) {
    return number(obj, key, out, where, 0.0, kMaxPixels);
  }
  // Degrees in the file, radians in the data.
  bool angle(const ojson& obj, const char* key, double& out, const std::string& where) {
    double deg = 0;
    if (!number(obj, key, deg, where, -kMaxDegrees, kMaxDegrees)) return false;
    out = deg_to_rad(deg);
    return true;
  }

  bool text(const ojson& obj, const char* key, std::string& out, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return false;
    if (!it->is_string()) {
      fail(where, cat("'", key, "' must be a text"));
      return false;
    }
    out = it->get<std::string>();
    return true;
  }

  bool color(const ojson& obj, const char* key, Color& out, const std::string& where) {
    std::string s;
    if (!text(obj, key, s, where)) return false;
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
              std::all_of(s.begin() + 1, s.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
    if (!ok) {
      fail(where, cat("'", key, "' must be a colour \"#RRGGBB\" or \"#RRGGBBAA\", not \"", s, "\""));
      return false;
    }
    auto v = static_cast<uint32_t>(std::strtoul(s.c_str() + 1, nullptr, 16));
    out = Color::hex(v, s.size() == 9);
    return true;
  }

  // A time in seconds within [0, duration].
  bool time_in(const ojson& obj, Nanos duration, Nanos& out, const std::string& where) {
    double t = 0;
    if (!obj.contains("time")) {
      fail(where, "'time' is missing");
      return false;
    }
    if (!number(obj, "time", t, where, 0.0, kMaxSeconds)) return false;
    if (t < 0 || to_nanos(t) > duration) {
      fail(where, cat("time ", t, " is outside the animation (0 to ", to_seconds(duration), ")"));
      return false;
    }
    out = to_nanos(t);
    return true;
  }
};

void parse_bones(Checker& c, const ojson& arr, SkeletonData& d) {
  if (!arr.is_array() || arr.empty()) {
    c.fail("bones", "must be a non-empty list");
    return;
  }
  d.bones.clear();
  for (size_t i = 0; i < arr.size(); ++i) {
    const ojson& b = arr[i];
    std::string where = cat("bone ", i);
    if (!b.is_object()) {
      c.fail(where, "must be an object");
      continue;
    }
    c.only_keys(b, {"name", "parent", "x", "y", "rotation"}, where);
    SkeletonBoneData bone;
    if (!c.text(b, "name", bone.name, where) || bone.name.empty()) {
      c.fail(where, "needs a 'name'");
      continue;
    }
    where = cat("bone '", bone.name, "'");
    if (d.find_bone(bone.name) >= 0) c.fail(where, "is defined twice");
    std::string parent;
    if (c.text(b, "parent", parent, where)) {
      bone.parent = d.find_bone(parent);
      if (bone.parent < 0) c.fail(where, cat("parent '", parent, "' is not an earlier bone"));
    } else if (i > 0) {
      bone.parent = 0;  // bones without a parent hang from the root
    }
    c.offset(b, "x", bone.position.x, where);
    c.offset(b, "y", bone.position.y, where);
    c.angle(b, "rotation", bone.rotation, where);
    d.bones.push_back(std::move(bone));
  }
}

void parse_slots(Checker& c, const ojson& arr, SkeletonData& d) {
  if (!arr.is_array()) {
    c.fail("slots", "must be a list");
    return;
  }
  d.slots.clear();
  for (size_t i = 0; i < arr.size(); ++i) {
    const ojson& s = arr[i];
    std::string where = cat("slot ", i);
    if (!s.is_object()) {
      c.fail(where, "must be an object");
      continue;
    }
    c.only_keys(s, {"name", "bone", "attachment"}, where);
    SkeletonSlotData slot;
    if (!c.text(s, "name", slot.name, where) || slot.name.empty()) {
      c.fail(where, "needs a 'name'");
      continue;
    }
    where = cat("slot '", slot.name, "'");
    if (d.find_slot(slot.name) >= 0) c.fail(where, "is defined twice");
    std::string bone;
    if (!c.text(s, "bone", bone, where)) {
      c.fail(where, "needs a 'bone'");
    } else {
      slot.bone = d.find_bone(bone);
      if (slot.bone < 0) {
        c.fail(where, cat("bone '", bone, "' does not exist"));
        slot.bone = 0;
      }
    }
    c.text(s, "attachment", slot.attachment, where);
    d.slots.push_back(std::move(slot));
  }
}

void parse_skins(Checker& c, const ojson& obj, SkeletonData& d) {
  if (!obj.is_object()) {
    c.fail("skins", "must be an object");
    return;
  }
  for (auto sk = obj.begin(); sk != obj.end(); ++sk) {
    std::string where = cat("skin '", sk.key(), "'");
    if (!sk->is_object()) {
      c.fail(where, "must be an object of slots");
      continue;
    }
    auto skin = std::make_shared<Skin>(sk.key());
    for (auto sl = sk->begin(); sl != sk->end(); ++sl) {
      std::string swhere = cat(where, ", slot '", sl.key(), "'");
      if (d.find_slot(sl.key()) < 0) c.fail(swhere, "no such slot");
      if (!sl->is_object()) {
        c.fail(swhere, "must be an object of attachments");
        continue;
      }
      for (auto at = sl->begin(); at != sl->end(); ++at) {
        std::string awhere = cat(swhere, ", attachment '", at.key(), "'");
        if (!at->is_object()) {
          c.fail(awhere, "must be an object");
          continue;
        }
        c.only_keys(*at, {"name", "shape", "x", "y", "w", "h", "radius", "color"}, awhere);
        AttachmentData a;
        a.name = at.key();
        c.text(*at, "name", a.name, awhere);
        c.text(*at, "shape", a.shape, awhere);
        if (a.shape != "rect" && a.shape != "circle" && a.shape != "none") {
          c.fail(awhere, cat("shape \"", a.shape, "\" is not rect, circle or none"));
        }
        c.offset(*at, "x", a.offset.x, awhere);
        c.offset(*at, "y", a.offset.y, awhere);
        c.size(*at, "w", a.size.x, awhere);
        c.size(*at, "h", a.size.y, awhere);
        c.size(*at, "radius", a.radius, awhere);
        a.own_color = c.color(*at, "color", a.color, awhere);
        skin->set_attachment(sl.key(), at.key(), std::move(a));
      }
    }
    d.skins[sk.key()] = std::move(skin);
  }
}

void parse_animations(Checker& c, const ojson& obj, SkeletonData& d) {
  if (!obj.is_object()) {
    c.fail("animations", "must be an object");
    return;
  }
  for (auto an = obj.begin(); an != obj.end(); ++an) {
    std::string where = cat("animation '", an.key(), "'");
    if (!an->is_object()) {
      c.fail(where, "must be an object");
      continue;
    }
    c.only_keys(*an, {"duration", "cue", "events", "bones"}, where);
    SkeletonAnimationData a;
    a.name = an.key();
    double dur = -1;
    if (!an->contains("duration")) {
      c.fail(where, "needs a 'duration' of 0 or more seconds");
      continue;
    }
    if (!c.number(*an, "duration", dur, where, 0.0, kMaxSeconds)) continue;
    a.duration = to_nanos(dur);
    c.text(*an, "cue", a.cue, where);
    if (!known_cues().count(a.cue)) c.fail(where, cat("cue \"", a.cue, "\" is not known"));
    if (auto ev = an->find("events"); ev != an->end()) {
      if (!ev->is_array()) {
        c.fail(where, "'events' must be a list");
      } else {
        for (size_t i = 0; i < ev->size(); ++i) {
          const ojson& e = (*ev)[i];
          std::string ewhere = cat(where, ", event ", i);
          if (!e.is_object()) {
            c.fail(ewhere, "must be an object");
            continue;
          }
          c.only_keys(e, {"name", "time", "int", "float", "string"}, ewhere);
          SkeletonEventData event;
          if (!c.text(e, "name", event.name, ewhere) || event.name.empty()) c.fail(ewhere, "needs a 'name'");
          c.time_in(e, a.duration, event.time, ewhere);
          double iv = 0;
          if (c.number(e, "int", iv, ewhere, kIntMin, kIntMax)) event.int_value = static_cast<int>(iv);
          c.number(e, "float", event.float_value, ewhere, -kMaxReal, kMaxReal);
          c.text(e, "string", event.string_value, ewhere);
          a.events.push_back(std::move(event));
        }
        std::stable_sort(a.events.begin(), a.events.end(),
                         [](const SkeletonEventData& x, const SkeletonEventData& y) { return x.time < y.time; });
      }
    }
    if (auto bk = an->find("bones"); bk != an->end()) {
      if (!bk->is_object()) {
        c.fail(where, "'bones' must be an object");
      } else {
        for (auto b = bk->begin(); b != bk->end(); ++b) {
          std::string bwhere = cat(where, ", bone '", b.key(), "'");
          int bone = d.find_bone(b.key());
          if (bone < 0) {
            c.fail(bwhere, "no such bone");
            continue;
          }
          if (!b->is_array() || b->empty()) {
            c.fail(bwhere, "must be a non-empty list of keys");
            continue;
          }
          std::vector<BoneKey> keys;
          for (size_t i = 0; i < b->size(); ++i) {
            const ojson& k = (*b)[i];
            std::string kwhere = cat(bwhere, ", key ", i);
            if (!k.is_object()) {
              c.fail(kwhere, "must be an object");
              continue;
            }
            c.only_keys(k, {"time", "x", "y", "rotation"}, kwhere);
            BoneKey key;
            c.time_in(k, a.duration, key.time, kwhere);
            c.offset(k, "x", key.offset.x, kwhere);
            c.offset(k, "y", key.offset.y, kwhere);
            c.angle(k, "rotation", key.rotation, kwhere);
            keys.push_back(key);
          }
          std::stable_sort(keys.begin(), keys.end(),
                           [](const BoneKey& x, const BoneKey& y) { return x.time < y.time; });
          a.bone_keys[bone] = std::move(keys);
        }
      }
    }
    auto it = std::find_if(d.animations.begin(), d.animations.end(),
                           [&](const SkeletonAnimationData& x) { return x.name == a.name; });
    if (it != d.animations.end()) {
      *it = std::move(a);
    } else {
      d.animations.push_back(std::move(a));
    }
  }
}

// After an entry replaced the bones it copied, the copied slots and keys follow by name.
void remap_bones(Checker& c, const SkeletonData& from, SkeletonData& d, bool slots_replaced) {
  auto map = [&](int old) {
    return old >= 0 && old < static_cast<int>(from.bones.size()) ? d.find_bone(from.bones[old].name) : -1;
  };
  if (!slots_replaced) {
    for (auto& s : d.slots) {
      int b = map(s.bone);
      if (b < 0) c.fail(cat("slot '", s.name, "'"), "its bone is gone from the replaced bones");
      s.bone = std::max(b, 0);
    }
  }
  for (auto& a : d.animations) {
    std::map<int, std::vector<BoneKey>> keys;
    for (auto& [old, k] : a.bone_keys) {
      int b = map(old);
      if (b < 0) {
        c.fail(cat("animation '", a.name, "'"),
               cat("bone '", from.bones[old].name, "' is gone from the replaced bones"));
        continue;
      }
      keys[b] = k;
    }
    a.bone_keys = std::move(keys);
  }
}

}  // namespace

bool SkeletonLibrary::load_file(const std::string& path, std::vector<std::string>* errors) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    clear();
    if (errors) errors->push_back(cat(path, ": cannot be read"));
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return load_json_text(ss.str(), errors, path);
}

bool SkeletonLibrary::load_json_text(std::string_view text, std::vector<std::string>* errors,
                                     const std::string& source) {
  clear();
  source_ = source;
  std::vector<std::string> problems;
  ojson root;
  PlacedDomParser reader(root);
  if (!ojson::sax_parse(text.begin(), text.end(), &reader)) {
    if (errors) errors->push_back(cat(source, ": ", json_syntax_error(text, reader.stop, reader.why).message()));
    return false;
  }
  if (!root.is_object()) {
    problems.push_back(cat(source, ": not a JSON object"));
  } else {
    for (auto it = root.begin(); it != root.end(); ++it) {
      if (it.key() != "aliases" && it.key() != "skeletons")
        problems.push_back(cat(source, ": unknown key '", it.key(), "'"));
    }
    auto sk = root.find("skeletons");
    if (sk == root.end() || !sk->is_object()) {
      problems.push_back(cat(source, ": 'skeletons' must be an object of entries"));
    } else {
      for (auto e = sk->begin(); e != sk->end(); ++e) {
        Checker c{source, e.key(), {}};
        if (!e->is_object()) {
          c.fail("", "must be an object");
          problems.insert(problems.end(), c.problems.begin(), c.problems.end());
          continue;
        }
        c.only_keys(*e, {"extends", "color", "bones", "slots", "skins", "default_skin", "animations"}, "");
        auto d = std::make_shared<SkeletonData>();
        std::string base;
        std::shared_ptr<const SkeletonData> parent;
        if (c.text(*e, "extends", base, "")) {
          parent = find_exact(base);
          if (parent) {
            *d = *parent;
          } else {
            c.fail("extends", cat("'", base, "' is not an earlier entry"));
          }
        }
        d->name = e.key();
        c.color(*e, "color", d->color, "");
        bool bones_given = e->contains("bones");
        bool slots_given = e->contains("slots");
        if (bones_given) parse_bones(c, (*e)["bones"], *d);
        if (d->bones.empty() && !bones_given) c.fail("bones", "missing");
        if (slots_given) parse_slots(c, (*e)["slots"], *d);
        if (parent && bones_given) remap_bones(c, *parent, *d, slots_given);
        if (auto s = e->find("skins"); s != e->end()) parse_skins(c, *s, *d);
        std::string def;
        if (c.text(*e, "default_skin", def, "")) {
          d->default_skin = def;
          if (!d->skins.count(def)) c.fail("default_skin", cat("skin '", def, "' does not exist"));
        }
        if (auto a = e->find("animations"); a != e->end()) parse_animations(c, *a, *d);
        if (c.problems.empty()) {
          entries_[d->name] = std::move(d);
        } else {
          problems.insert(problems.end(), c.problems.begin(), c.problems.end());
        }
      }
    }
    if (auto al = root.find("aliases"); al != root.end()) {
      if (!al->is_object()) {
        problems.push_back(cat(source, ": 'aliases' must be an object"));
      } else {
        for (auto a = al->begin(); a != al->end(); ++a) {
          if (!a->is_string() || !find_exact(a->get<std::string>())) {
            problems.push_back(cat(source, ": alias '", a.key(), "' must name an entry"));
            continue;
          }
          aliases_[a.key()] = a->get<std::string>();
        }
      }
    }
  }
  if (errors) errors->insert(errors->end(), problems.begin(), problems.end());
  return problems.empty();
}

void SkeletonLibrary::add(std::shared_ptr<const SkeletonData> data) {
  if (data) entries_[data->name] = std::move(data);
}

void SkeletonLibrary::clear() {
  entries_.clear();
  aliases_.clear();
  source_.clear();
}

std::shared_ptr<const SkeletonData> SkeletonLibrary::find_exact(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : it->second;
}

std::string SkeletonLibrary::lookup(const std::string& candidate) const {
  if (candidate.empty()) return {};
  if (entries_.count(candidate)) return candidate;
  if (auto a = aliases_.find(candidate); a != aliases_.end()) return a->second;
  return {};
}

std::string SkeletonLibrary::resolve(std::string_view asset) const {
  std::string path(asset);
  while (!path.empty()) {
    if (std::string hit = lookup(path); !hit.empty()) return hit;
    size_t slash = path.rfind('/');
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    std::string trimmed = path;
    while (trimmed.size() > start && (std::isdigit(static_cast<unsigned char>(trimmed.back())) ||
                                      trimmed.back() == '_' || trimmed.back() == '-')) {
      trimmed.pop_back();
    }
    if (trimmed.size() > start && trimmed != path) {
      if (std::string hit = lookup(trimmed); !hit.empty()) return hit;
    }
    if (slash == std::string::npos) break;
    path.resize(slash);
  }
  return {};
}

std::shared_ptr<const SkeletonData> SkeletonLibrary::find(std::string_view asset) const {
  std::string name = resolve(asset);
  return name.empty() ? nullptr : find_exact(name);
}

std::vector<std::string> SkeletonLibrary::names() const {
  std::vector<std::string> v;
  for (auto& [k, _] : entries_) v.push_back(k);
  return v;
}

std::string default_skeleton_file() {
  const char* env = std::getenv("KELVARON_DATA_DIR");
  std::string dir = env && *env ? std::string(env) : std::string(KELVARON_SOURCE_ROOT) + "/data";
  return dir + "/skeletons.json";
}

SkeletonLibrary& skeleton_library() {
  static SkeletonLibrary lib = [] {
    SkeletonLibrary l;
    std::vector<std::string> errors;
    if (!l.load_file(default_skeleton_file(), &errors)) {
      for (auto& e : errors) log_error(e);
    }
    return l;
  }();
  return lib;
}

}  // namespace eng
