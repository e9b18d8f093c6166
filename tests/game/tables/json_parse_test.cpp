// Reading a data file: members keep their order, a repeated key keeps the later value in the
// place of the first and is reported with where it sits, however many members the object has.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/io/file_util.h"
#include "game/core/paths.h"
#include "game/tables/json_parse.h"

using namespace kel;
using Json = nlohmann::ordered_json;

namespace {

// Every key is followed by a comma, the last one too, so {"b": 1, "a": 2} gives "b,a," and an
// empty object gives "". Expected strings need that final comma.
std::string keys_of(const Json& o) {
  std::string s;
  for (auto it = o.begin(); it != o.end(); ++it) s += it.key() + ",";
  return s;
}

// An object of `n` members "k0".."k<n-1>" (value i), then the given tail of members.
std::string wide_object(int n, const std::string& tail) {
  // Each generated member ends in a comma, so `tail` must hold at least one member or the text is
  // not valid JSON. With n = 2 and the tail "x": 1 the result is {"k0": 0,"k1": 1,"x": 1}.
  std::string s = "{";
  for (int i = 0; i < n; ++i) s += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ",";
  return s + tail + "}";
}

TEST(ReadJson, RepeatedKeysKeepTheLaterValueInTheFirstPlace) {
  struct Case {
    const char* name;
    std::string text;
    std::string keys;         // of the top object, in order
    const char* probe;        // a member whose value is checked
    Json value;
    // One entry per repeat, not per key: a key given three times is listed twice.
    std::vector<std::string> dup_keys;
  };
  std::string wide_keys;
  for (int i = 0; i < 200; ++i) wide_keys += "k" + std::to_string(i) + ",";
  const Case cases[] = {
      {"no repeat", R"({"b": 1, "a": {"x": [1, 2]}, "c": null})", "b,a,c,", "a", Json::parse(R"({"x": [1, 2]})"), {}},
      {"repeat of a number", R"({"a": 1, "b": 2, "a": 3})", "a,b,", "a", 3, {"a"}},
      {"repeat replacing a map by a list", R"({"a": {"x": 1}, "b": 2, "a": [7, {"y": 8}]})", "a,b,", "a",
       Json::parse(R"([7, {"y": 8}])"), {"a"}},
      {"three times", R"({"a": 1, "a": 2, "a": 3})", "a,", "a", 3, {"a", "a"}},
      {"many members, repeat at the end", wide_object(200, R"("k3": "late")"), wide_keys, "k3", "late", {"k3"}},
      {"many members, none repeated", wide_object(200, R"("k200": 200)"), wide_keys + "k200,", "k199", 199, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json doc;
    const JsonReadResult r = read_json(c.text, doc);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(keys_of(doc), c.keys);
    // operator[] on a non-const object adds a null member for an absent key, so the key list is
    // compared before this line.
    EXPECT_EQ(doc[c.probe], c.value);
    ASSERT_EQ(r.duplicates.size(), c.dup_keys.size());
    for (std::size_t i = 0; i < c.dup_keys.size(); ++i) {
      EXPECT_EQ(r.duplicates[i].key, c.dup_keys[i]);
      // The repeats in these cases all sit in the top object, whose path is empty.
      EXPECT_TRUE(r.duplicates[i].path.empty());
    }
  }
}

TEST(ReadJson, RepeatsAreReportedWithTheirPathInReadingOrder) {
  const std::string text = R"({
    "r1": {"m": {"p": 1, "p": 2}, "m2": [0, {"q": 1, "q": 1}]},
    "r2": {"c": 1, "c": 2},
    "r1": {"z": {"w": 1, "w": 2}}
  })";
  Json doc;
  const JsonReadResult r = read_json(text, doc);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.duplicates.size(), 5u);
  // A path lists the enclosing keys from the top, with a list position written as "[1]". The
  // repeat of r1 is reported when its second key is read, so it comes after everything in the
  // first r1 and in r2, but before the "w" inside the second r1.
  const std::vector<std::pair<std::vector<std::string>, std::string>> want = {
      {{"r1", "m"}, "p"}, {{"r1", "m2", "[1]"}, "q"}, {{"r2"}, "c"}, {{}, "r1"}, {{"r1", "z"}, "w"}};
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(r.duplicates[i].path, want[i].first) << i;
    EXPECT_EQ(r.duplicates[i].key, want[i].second) << i;
  }
  EXPECT_EQ(keys_of(doc), "r1,r2,");
  // The second r1 replaces the first one whole, so m and m2 are gone from the document although
  // their repeats are still reported.
  EXPECT_EQ(doc["r1"], Json::parse(R"({"z": {"w": 2}})"));
  EXPECT_EQ(doc["r2"]["c"], 2);
}

TEST(ReadJson, BadTextLeavesNullAndSaysWhere) {
  struct Case {
    const char* name;
    std::string text;
    int line;
  };
  const Case cases[] = {
      {"syntax", "{\n  \"a\": 1,\n  \"b\": }", 3},
      {"too deep", "{\"a\":\n" + std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']') + "}", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts with a value, so that the null check shows read_json cleared it.
    Json doc = 5;
    const JsonReadResult r = read_json(c.text, doc);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(doc.is_null());
    EXPECT_EQ(r.line, c.line);
    EXPECT_FALSE(r.error.empty());
  }
}

// Equal with the same kinds all through: a whole number read as signed or unsigned, the
// sign of a zero, and the order of members all count.
bool same(const Json& a, const Json& b) {
  // Comes first because the library's == treats 1 and 1.0 as equal.
  if (a.type() != b.type()) return false;
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    // Walks both objects side by side; the size check above keeps j within b.
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
      if (i.key() != j.key() || !same(*i, *j)) return false;
    }
    return true;
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!same(a[i], b[i])) return false;
    }
    return true;
  }
  if (a.is_number_float()) {
    const double x = a.get<double>(), y = b.get<double>();
    // 0.0 == -0.0 is true, hence the sign check, and a NaN never equals itself, hence the second
    // half.
    return (x == y && std::signbit(x) == std::signbit(y)) || (std::isnan(x) && std::isnan(y));
  }
  return a == b;
}

// What the library itself makes of a text (null when it refuses it).
Json library_reading(const std::string& text) {
  // parse() throws on bad text, so accept() is asked first.
  if (!Json::accept(text)) return Json();
  return Json::parse(text);
}

TEST(ReadJson, ReadsEveryTextAsTheLibraryDoes) {
  // The long integers sit at the edges of the 64-bit types: 18446744073709551615 still fits
  // unsigned, while one more has to become a floating-point number. same() notices if the reader
  // picks another kind.
  const std::string cases[] = {
      R"({"a": [true, false, null, {}, [], ""], "b": {"c": {"d": [[1]]}}})",
      " \t\r\n[ 1 ,\r\n2 ]\n ",
      R"(["q\"b\\s\/l\b\f\n\r\t", "\u00e9\u4e2D\ud83d\ude00", "a\u0000b", "\u007f"])",
      "[\"\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80\", \"\x7f\"]",
      "[0, -0, 12, -12, 18446744073709551615, -9223372036854775808, 18446744073709551616, -9223372036854775809]",
      "[1.5, -0.0, 0.0, 1e5, 1E+2, 2.5e-3, -7.25E-1, 1e400, 123456789012345678901234567890]",
      "\xef\xbb\xbf{\"bom\": 1}",
      "17",
      "\"top\"",
      // refused: the reading gives null like the library
      "", "[1,]", "{\"a\" 1}", "[01]", "[1.]", "[.5]", "[-]", "[1e]", "tru", "[1] 2", "[\"\x01\"]",
      "[\"\xc0\x80\"]", "[\"\xed\xa0\x80\"]", "[\"\xf4\x90\x80\x80\"]", "[\"\xe4\xb8\"]",
      "[\"\\ud800\"]", "[\"\\udc00\"]", "[\"\\ud800\\u0041\"]", "[\"\\x\"]", "[\"\\u12g4\"]", "[\"open",
      "{\"a\": 1", "[1, 2", "nul", "// no comments\n1",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    Json doc;
    const JsonReadResult r = read_json(text, doc);
    const Json want = library_reading(text);
    // Checked besides the value, since the null of a refused text would look the same as a text
    // that reads "null".
    EXPECT_EQ(r.ok, Json::accept(text));
    EXPECT_TRUE(same(doc, want)) << doc.dump() << " vs " << want.dump();
  }
}

TEST(ReadJson, ReadsTheGameDataAsTheLibraryDoes) {
  int files = 0;
  for (const char* dir : {"tables", "schema"}) {
    for (const auto& entry : std::filesystem::directory_iterator(data_dir() + "/" + dir)) {
      if (entry.path().extension() != ".json") continue;
      SCOPED_TRACE(entry.path().string());
      const std::optional<std::string> text = eng::read_file(entry.path().string());
      // Stops before the empty optional is dereferenced below.
      ASSERT_TRUE(text);
      Json doc;
      const JsonReadResult r = read_json(*text, doc);
      ASSERT_TRUE(r.ok) << r.error;
      EXPECT_TRUE(same(doc, Json::parse(*text)));
      ++files;
    }
  }
  // Keeps the test from passing on a folder where the loop found next to nothing to compare.
  EXPECT_GT(files, 10);
}

}  // namespace
