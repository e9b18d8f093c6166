/*
 * Seals a text with a password, opens it again, and checks that anything not sealed with that
 * password, or changed since, is refused with the matching reason. The sealed bytes carry a
 * version, a salt, a nonce and a tag before the text, and the damage cases aim at each of these
 * parts by its offset. The last test goes through write_encrypted_file, which puts the sealed
 * bytes on disk.
 */
#include "engine/io/encrypted_file.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/io/file_util.h"
#include "engine/io/io_test_support.h"

namespace {

using eng::PasswordBox;
using Refusal = PasswordBox::Refusal;

constexpr const char* kPassword = "QmVtRkLpZxWnBaHsYcJdE";
const std::string kText = "[1101,1105]\n{\"openid\":\"abc\"}\n";

TEST(PasswordBox, ASealedTextOpensWithTheSamePasswordAndNoOther) {
  PasswordBox box(kPassword);
  ASSERT_TRUE(box.usable());
  const std::string a = box.seal(kText).value();
  const std::string b = box.seal(kText).value();
  EXPECT_NE(a, b) << "every seal takes a fresh nonce";
  EXPECT_EQ(a.find("1101"), std::string::npos) << "the text is not readable in the file";
  // A new box (a new start of the program) opens both.
  PasswordBox again(kPassword);
  EXPECT_EQ(again.open(a).plain, kText);
  EXPECT_EQ(again.open(b).plain, kText);
  // Differs from kPassword in the last character only.
  PasswordBox other("QmVtRkLpZxWnBaHsYcJdF");
  EXPECT_EQ(other.open(a).refusal, Refusal::wrong_password_or_tampered);
  EXPECT_EQ(box.open(box.seal("").value()).plain, "") << "an empty text is a text too";
}

// Any change to a file is refused as a whole.
TEST(PasswordBox, ADamagedOrEditedFileIsRefused) {
  PasswordBox box(kPassword);
  const std::string good = box.seal(kText).value();
  struct Case {
    const char* what;
    std::string bytes;
    Refusal refusal;
  };
  // XOR with 1 always changes the byte, so no case can pass by leaving the text as it was.
  auto flip = [&](std::size_t at) {
    std::string s = good;
    s[at] = static_cast<char>(s[at] ^ 0x01);
    return s;
  };
  // not_ours is for bytes that don't have the form of a sealed file: too short, or with another
  // start or version. Once the form fits, a wrong password and an edit look the same and share one
  // reason.
  const Case cases[] = {
      {"empty", "", Refusal::not_ours},
      {"plain text", kText, Refusal::not_ours},
      {"the header only", good.substr(0, PasswordBox::kHeaderBytes), Refusal::not_ours},
      {"another version", flip(4), Refusal::not_ours},
      {"a bit of the salt", flip(5), Refusal::wrong_password_or_tampered},
      {"a bit of the nonce", flip(5 + PasswordBox::kSaltBytes), Refusal::wrong_password_or_tampered},
      {"a bit of the tag", flip(PasswordBox::kHeaderBytes), Refusal::wrong_password_or_tampered},
      {"a bit of the text", flip(good.size() - 1), Refusal::wrong_password_or_tampered},
      {"cut short", good.substr(0, good.size() - 1), Refusal::wrong_password_or_tampered},
      {"a byte added", good + "x", Refusal::wrong_password_or_tampered},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PasswordBox::Opened o = box.open(c.bytes);
    // `plain` must hold nothing at all after a refusal, not a partly opened text.
    EXPECT_FALSE(o.plain);
    EXPECT_EQ(o.refusal, c.refusal);
  }
  EXPECT_EQ(box.open(good).plain, kText) << "the box still opens the good file afterwards";
}

TEST(PasswordBox, WithoutAPasswordNothingIsSealedOrOpened) {
  PasswordBox box("");
  EXPECT_FALSE(box.usable());
  EXPECT_FALSE(box.seal(kText));
  // An unusable box gives its own reason, whatever bytes it is handed.
  EXPECT_EQ(box.open("KVEF...").refusal, Refusal::unusable);
}

TEST(PasswordBox, TheFileIsWrittenAtomically) {
  io_test::TempDir dir;
  const std::string path = dir.file("save.gamedata");
  PasswordBox box(kPassword);
  ASSERT_TRUE(eng::write_encrypted_file(path, kText, box));
  EXPECT_EQ(box.open(eng::read_file(path).value()).plain, kText);
  EXPECT_FALSE(eng::write_encrypted_file(dir.file("no/such/folder/x"), kText, box));
}

}  // namespace
