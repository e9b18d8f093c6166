/*
 * Decodes, checks, encodes and repairs UTF-8, and classifies code points for line breaking.
 * utf8_next() is the one decoder: validation and sanitizing both loop over it and tell a bad byte
 * from a real U+FFFD by how far the index moved, one byte against three.
 */
#include "engine/render/utf8.h"

namespace eng {

// Needs i < s.size(), as the first byte is read unchecked. The index moves on every path, so loops
// over it end.
char32_t utf8_next(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    // The lead byte gives the length and its own payload bits; min is the smallest value that
    // needs this length.
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return kReplacementChar;
  }
  // Tested before the continuation bytes are read, so a sequence cut off by the end of the text is
  // not read past it.
  if (i + len > s.size()) {
    ++i;
    return kReplacementChar;
  }
  for (int k = 1; k < len; ++k) {
    unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) {
      // Stepping one byte, not the whole length, lets decoding pick up again at once: E4 B8 41
      // gives two replacement marks and then 'A'.
      ++i;
      return kReplacementChar;
    }
    // Each continuation byte adds six bits: C3 A9 starts with 3, then (3 << 6) | 0x29 = 0xE9.
    cp = (cp << 6) | (b & 0x3F);
  }
  // The min test catches overlong forms: C0 80 decodes to 0, below 0x80, and is refused.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacementChar;
  }
  i += len;
  return cp;
}

bool utf8_valid(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t at = i;
    if (utf8_next(s, i) == kReplacementChar) {
      // A real U+FFFD in the text is fine; only a one-byte step means a bad byte.
      if (i - at == 1) return false;
    }
  }
  return true;
}

void utf8_append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string utf8_sanitize(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 8);
  for (size_t i = 0; i < s.size();) {
    size_t at = i;
    char32_t cp = utf8_next(s, i);
    // A replacement mark takes three bytes where the bad byte took one, so the output can grow
    // beyond the input.
    if (cp == kReplacementChar && i - at == 1) {
      utf8_append(out, kReplacementChar);
    } else {
      out.append(s.substr(at, i - at));
    }
  }
  return out;
}

bool is_cjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x2FDF) ||   // radicals
         (c >= 0x3000 && c <= 0x303F) ||   // CJK symbols and punctuation
         (c >= 0x3040 && c <= 0x30FF) ||   // kana
         (c >= 0x3100 && c <= 0x31BF) ||   // bopomofo
         (c >= 0x3400 && c <= 0x4DBF) ||   // extension A
         (c >= 0x4E00 && c <= 0x9FFF) ||   // unified ideographs
         (c >= 0xAC00 && c <= 0xD7AF) ||   // hangul
         (c >= 0xF900 && c <= 0xFAFF) ||   // compatibility ideographs
         (c >= 0xFE30 && c <= 0xFE4F) ||   // compatibility forms
         (c >= 0xFF00 && c <= 0xFFEF) ||   // full-width forms
         (c >= 0x20000 && c <= 0x2FA1F);   // supplementary ideographs
}

bool is_no_break_before(char32_t c) {
  switch (c) {
    case U'，': case U'。': case U'、': case U'！': case U'？': case U'；': case U'：':
    case U'）': case U'》': case U'」': case U'』': case U'】': case U'〉': case U'”': case U'’':
    case U'…': case U'～': case U'·':
    case U',': case U'.': case U'!': case U'?': case U';': case U':': case U')': case U'%':
      return true;
    default:
      return false;
  }
}

}  // namespace eng
