// UTF-8 text as the renderer and the interface walk it: code points one at a time, with
// bad bytes (text read from a broken file, a cut multi-byte sequence) turned into U+FFFD
// rather than passed to the font, so they show as a visible replacement mark.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

constexpr char32_t kReplacementChar = 0xFFFD;

// The code point at text[i], advancing i past it; a byte that starts no valid sequence
// (overlong, surrogate, cut short, above U+10FFFF) gives kReplacementChar and advances
// by one byte.
char32_t utf8_next(std::string_view text, size_t& i);
bool utf8_valid(std::string_view text);
// The text with each bad byte replaced by U+FFFD.
std::string utf8_sanitize(std::string_view text);
void utf8_append(std::string& out, char32_t cp);

// Scripts that break between any two characters: the CJK ideographs, kana, hangul and
// their punctuation and full-width forms.
bool is_cjk(char32_t cp);
// Marks that never start a line (a comma, a closing bracket): they stay with the
// character before them when a line breaks.
bool is_no_break_before(char32_t cp);

}  // namespace eng
