#include "engine/ui/text_layout.h"

#include <algorithm>

#include "engine/render/fonts.h"
#include "engine/render/utf8.h"

namespace eng {

double FontMetrics::text_width(std::string_view utf8, int px) { return fonts_.line_width(utf8, px); }
double FontMetrics::line_height(int px) { return fonts_.line_height(px); }

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool parse_hex_color(std::string_view s, Color& out) {
  if (!s.empty() && s[0] == '#') s.remove_prefix(1);
  if (s.size() != 6 && s.size() != 8) return false;
  uint32_t v = 0;
  for (char c : s) {
    int d = hex_digit(c);
    if (d < 0) return false;
    v = (v << 4) | static_cast<uint32_t>(d);
  }
  out = Color::hex(v, s.size() == 8);
  return true;
}

}  // namespace

std::vector<TextSpan> parse_color_tags(std::string_view s, Color base) {
  std::vector<TextSpan> spans;
  std::vector<Color> stack{base};
  std::string cur;
  auto flush = [&] {
    if (!cur.empty()) spans.push_back({std::move(cur), stack.back()});
    cur.clear();
  };
  constexpr std::string_view kOpen = "[color=";
  constexpr std::string_view kClose = "[/color]";
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '[') {
      if (s.substr(i, kOpen.size()) == kOpen) {
        size_t close = s.find(']', i);
        Color c;
        if (close != std::string_view::npos && parse_hex_color(s.substr(i + kOpen.size(), close - i - kOpen.size()), c)) {
          flush();
          stack.push_back(c);
          i = close + 1;
          continue;
        }
      } else if (s.substr(i, kClose.size()) == kClose && stack.size() > 1) {
        flush();
        stack.pop_back();
        i += kClose.size();
        continue;
      }
    }
    cur += s[i++];
  }
  flush();
  return spans;
}

std::string TextLayout::line_text(size_t line) const {
  std::string out;
  if (line >= lines.size()) return out;
  const TextLine& l = lines[line];
  for (uint32_t r = 0; r < l.run_count; ++r) out.append(run_text(runs[l.first_run + r]));
  return out;
}

namespace {

enum class TokKind : uint8_t { word, space, newline };

struct Token {
  uint32_t begin;
  uint32_t end;
  TokKind kind;
};

bool is_space(char32_t c) { return c == U' ' || c == U'\t'; }

// Widths summed word by word differ from the whole line's by rounding: a line that fits exactly
// must not break.
constexpr double kSlack = 1e-6;

std::vector<Token> tokenize(std::string_view text) {
  std::vector<Token> toks;
  size_t i = 0;
  while (i < text.size()) {
    size_t at = i;
    char32_t cp = utf8_next(text, i);
    auto b = static_cast<uint32_t>(at);
    auto e = static_cast<uint32_t>(i);
    if (cp == U'\n') {
      toks.push_back({b, e, TokKind::newline});
      continue;
    }
    bool space = is_space(cp);
    // A comma or closing mark never starts a line: it joins the word before it.
    if (!space && is_no_break_before(cp) && !toks.empty() && toks.back().kind == TokKind::word) {
      toks.back().end = e;
      continue;
    }
    if (is_cjk(cp)) {
      toks.push_back({b, e, TokKind::word});  // one character: a line may break after it
      continue;
    }
    TokKind kind = space ? TokKind::space : TokKind::word;
    // Latin letters and spaces go on in runs; a run of letters ends at a CJK character.
    if (!toks.empty() && toks.back().kind == kind && toks.back().end == b) {
      size_t prev_start = toks.back().begin;
      size_t k = prev_start;
      char32_t first = utf8_next(text, k);
      if (space || !is_cjk(first)) {
        toks.back().end = e;
        continue;
      }
    }
    toks.push_back({b, e, kind});
  }
  return toks;
}

}  // namespace

TextLayout layout_text(const std::vector<TextSpan>& spans, TextMetrics& m, int px, double wrap) {
  TextLayout out;
  std::vector<uint32_t> span_end;
  std::vector<Color> span_color;
  for (const TextSpan& s : spans) {
    out.text += s.text;
    span_end.push_back(static_cast<uint32_t>(out.text.size()));
    span_color.push_back(s.color);
  }
  out.line_height = m.line_height(px);
  if (out.text.empty() || px <= 0) return out;
  const std::string_view text = out.text;
  auto width = [&](uint32_t b, uint32_t e) { return b < e ? m.text_width(text.substr(b, e - b), px) : 0.0; };

  // Lines as byte ranges first, then cut into runs of one colour.
  struct Range {
    uint32_t begin, end;
  };
  std::vector<Range> ranges;
  bool has = false;           // the line holds a word
  uint32_t lb = 0, le = 0;    // the line's content so far
  double lw = 0.0;
  uint32_t sp_b = 0;          // spaces waiting after the last word
  double sp_w = 0.0;
  bool sp = false;
  auto finish = [&](uint32_t next_begin) {
    ranges.push_back({lb, has ? le : lb});
    has = false;
    sp = false;
    sp_w = lw = 0.0;
    lb = le = next_begin;
  };
  auto place = [&](uint32_t b, uint32_t e, double w) {
    if (!has) {
      lb = sp ? sp_b : b;  // spaces that open a paragraph are kept
      lw = sp ? sp_w : 0.0;
    } else {
      lw += sp_w;
    }
    has = true;
    sp = false;
    sp_w = 0.0;
    le = e;
    lw += w;
  };

  for (const Token& t : tokenize(text)) {
    if (t.kind == TokKind::newline) {
      finish(t.end);
      continue;
    }
    if (t.kind == TokKind::space) {
      if (!sp) sp_b = t.begin;
      sp = true;
      sp_w += width(t.begin, t.end);
      continue;
    }
    double w = width(t.begin, t.end);
    if (wrap > 0 && has && lw + sp_w + w > wrap + kSlack) {
      finish(t.begin);  // the spaces it broke at go
    }
    if (wrap > 0 && !has && (sp ? sp_w : 0.0) + w > wrap + kSlack) {
      // Wider than a whole line: break between its characters.
      sp = false;
      sp_w = 0.0;
      uint32_t from = t.begin;
      while (from < t.end) {
        size_t i = from;
        utf8_next(text, i);
        uint32_t cut = static_cast<uint32_t>(i);  // at least one character per line
        while (cut < t.end) {
          size_t j = cut;
          utf8_next(text, j);
          if (width(from, static_cast<uint32_t>(j)) > wrap + kSlack) break;
          cut = static_cast<uint32_t>(j);
        }
        place(from, cut, width(from, cut));
        if (cut < t.end) finish(cut);
        from = cut;
      }
      continue;
    }
    place(t.begin, t.end, w);
  }
  // The last line (an empty one after a final '\n' too).
  ranges.push_back({lb, has ? le : lb});

  size_t span = 0;
  for (const Range& r : ranges) {
    TextLine line;
    line.first_run = static_cast<uint32_t>(out.runs.size());
    uint32_t at = r.begin;
    double x = 0.0;
    while (at < r.end) {
      while (span < span_end.size() && span_end[span] <= at) ++span;
      if (span >= span_end.size()) break;
      uint32_t e = std::min(r.end, span_end[span]);
      TextRun run{at, e, span_color[span], x, width(at, e)};
      x += run.width;
      out.runs.push_back(run);
      at = e;
    }
    line.run_count = static_cast<uint32_t>(out.runs.size()) - line.first_run;
    line.width = x;
    out.size.x = std::max(out.size.x, x);
    out.lines.push_back(line);
  }
  out.size.y = out.line_height * static_cast<double>(out.lines.size());
  return out;
}

}  // namespace eng
