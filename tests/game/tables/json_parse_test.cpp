// Reading a data file: members keep their order, a repeated key keeps the later value in the
// place of the first and is reported with where it sits, however many members the object has.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "game/tables/json_parse.h"

using namespace kel;
using Json = nlohmann::ordered_json;

namespace {

std::string keys_of(const Json& o) {
  std::string s;
  for (auto it = o.begin(); it != o.end(); ++it) s += it.key() + ",";
  return s;
}

// An object of `n` members "k0".."k<n-1>" (value i), then the given tail of members.
std::string wide_object(int n, const std::string& tail) {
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
    EXPECT_EQ(doc[c.probe], c.value);
    ASSERT_EQ(r.duplicates.size(), c.dup_keys.size());
    for (std::size_t i = 0; i < c.dup_keys.size(); ++i) {
      EXPECT_EQ(r.duplicates[i].key, c.dup_keys[i]);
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
  const std::vector<std::pair<std::vector<std::string>, std::string>> want = {
      {{"r1", "m"}, "p"}, {{"r1", "m2", "[1]"}, "q"}, {{"r2"}, "c"}, {{}, "r1"}, {{"r1", "z"}, "w"}};
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(r.duplicates[i].path, want[i].first) << i;
    EXPECT_EQ(r.duplicates[i].key, want[i].second) << i;
  }
  EXPECT_EQ(keys_of(doc), "r1,r2,");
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
    Json doc = 5;
    const JsonReadResult r = read_json(c.text, doc);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(doc.is_null());
    EXPECT_EQ(r.line, c.line);
    EXPECT_FALSE(r.error.empty());
  }
}

}  // namespace
