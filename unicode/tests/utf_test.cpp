/*
 * Tests the UTF-8 and UTF-16 routines against one rule: each maximal ill-formed UTF-8 subpart and
 * each lone surrogate becomes one U+FFFD. Walks forward with decode_utf8 and backward with
 * previous_start must cut text into the same pieces. Repair through utf8_lossy and through a
 * UTF-16 round trip must agree. The cases cover boundary encodings, truncation, overlong forms,
 * encoded surrogates and out-of-range values, an exhaustive sweep over four-byte strings, and the
 * surrogate joiner fed one unit at a time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unicode/utf.hpp"
#include "unicode/utf16_joiner.hpp"

using namespace unicode;

namespace {

// The UTF-8 encoding of U+FFFD, compared byte for byte against repaired output.
constexpr const char* kFffd = "\xEF\xBF\xBD";

// The lengths of the code points (or ill-formed subparts) of `s`, stepping forward.
std::vector<std::size_t> forward_lengths(std::string_view s) {
  std::vector<std::size_t> out;
  for (std::size_t at = 0; at < s.size();) {
    // The length is at least 1, so the walk always advances and ends.
    const std::size_t n = decode_utf8(s, at).length;
    out.push_back(n);
    at += n;
  }
  return out;
}

// The same, stepping back from the end, listed front to back.
std::vector<std::size_t> backward_lengths(std::string_view s) {
  std::vector<std::size_t> out;
  for (std::size_t at = s.size(); at > 0;) {
    const std::size_t start = previous_start(s, at);
    // Inserting at the front lists the pieces in text order, so the result compares directly with
    // forward_lengths.
    out.insert(out.begin(), at - start);
    at = start;
  }
  return out;
}

// Shows the bytes in the trace, since raw ill-formed bytes would not print readably.
std::string hex(std::string_view s) {
  std::string out;
  for (char c : s) {
    static constexpr char digits[] = "0123456789ABCDEF";
    const auto b = static_cast<unsigned char>(c);
    out += digits[b >> 4];
    out += digits[b & 15];
    out += ' ';
  }
  return out;
}

TEST(Utf8, WellFormedFormsAtTheirBounds) {
  struct {
    std::string bytes;
    char32_t cp;
  } cases[] = {
      {std::string(1, '\0'), 0},
      {"\x7F", 0x7F},
      {"\xC2\x80", 0x80},
      {"\xDF\xBF", 0x7FF},
      {"\xE0\xA0\x80", 0x800},
      {"\xED\x9F\xBF", 0xD7FF},  // just below the surrogates
      {"\xEE\x80\x80", 0xE000},  // just above them
      {"\xEF\xBF\xBD", 0xFFFD},  // a real U+FFFD is well-formed
      {"\xEF\xBF\xBF", 0xFFFF},
      {"\xF0\x90\x80\x80", 0x10000},
      {"\xF0\x9F\x98\x80", 0x1F600},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(hex(c.bytes));
    const Decoded d = decode_utf8(c.bytes, 0);
    EXPECT_EQ(d.code_point, c.cp);
    EXPECT_EQ(d.length, c.bytes.size());
    // A single well-formed character steps back from its end to offset 0.
    EXPECT_EQ(previous_start(c.bytes, c.bytes.size()), 0u);
    EXPECT_TRUE(is_valid_utf8(c.bytes));
    std::string encoded;
    append_utf8(encoded, c.cp);
    EXPECT_EQ(encoded, c.bytes);
    // Through UTF-16 and back, with a neighbour on each side.
    const std::string framed = "a" + c.bytes + "z";
    EXPECT_EQ(to_utf8(to_wide(framed)), framed);
    EXPECT_EQ(to_wide(framed).size(), c.cp >= 0x10000 ? 4u : 3u);
  }
}

// One U+FFFD per maximal ill-formed subpart, the same bounds whichever way the text is walked.
TEST(Utf8, IllFormedSubpartsBecomeOneReplacementEach) {
  struct {
    const char* name;
    std::string in;
    std::vector<std::size_t> lengths;  // of each code point or subpart
    std::string out;                   // with "~" for U+FFFD
  } cases[] = {
      {"lone continuation", "\x80", {1}, "~"},
      {"continuations after a full sequence", "\xC3\xA9\xA9\xBF", {2, 1, 1}, "é~~"},
      {"five bytes of a four-byte form", "\xF0\x9F\x98\x80\x80", {4, 1}, "😀~"},
      {"overlong lead bytes", "a\xC0\xAF\xC1\xBFz", {1, 1, 1, 1, 1, 1}, "a~~~~z"},
      {"leads that exist in no form", "\xF5\x80\xF8\xFE\xFF", {1, 1, 1, 1, 1}, "~~~~~"},
      {"overlong three-byte form", "\xE0\x80\x80", {1, 1, 1}, "~~~"},
      {"overlong three-byte form at its top", "\xE0\x9F\xBF", {1, 1, 1}, "~~~"},
      {"overlong four-byte form", "\xF0\x8F\xBF\xBF", {1, 1, 1, 1}, "~~~~"},
      {"encoded high surrogate", "\xED\xA0\x80", {1, 1, 1}, "~~~"},
      {"encoded low surrogate", "\xED\xBF\xBF", {1, 1, 1}, "~~~"},
      {"encoded surrogate pair", "\xED\xA0\xBD\xED\xB8\x80", {1, 1, 1, 1, 1, 1}, "~~~~~~"},
      {"just above U+10FFFF", "\xF4\x90\x80\x80", {1, 1, 1, 1}, "~~~~"},
      {"far above U+10FFFF", "\xF7\xBF\xBF\xBF", {1, 1, 1, 1}, "~~~~"},
      {"two-byte form cut at the end", "a\xC3", {1, 1}, "a~"},
      {"three-byte form cut at the end", "\xE1\x80", {2}, "~"},
      {"four-byte form cut at the end", "\xF0\x9F\x98", {3}, "~"},
      {"cut before ASCII", "\xE1\x80z", {2, 1}, "~z"},
      {"cut before another lead", "\xF0\x9F\xC3\xA9", {2, 2}, "~é"},
      {"cut before a space", "\xF0\x9F\x98 ", {3, 1}, "~ "},
      {"mixed", "a\xF1\x80\x80\xE1\x80\xC2" "b\x80" "c\x80\xBF" "d", {1, 3, 2, 1, 1, 1, 1, 1, 1, 1},
       "a~~~b~c~~d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string want;
    // Expands each "~" in the expected text into the three bytes of U+FFFD.
    for (char ch : c.out) want += ch == '~' ? std::string(kFffd) : std::string(1, ch);
    EXPECT_FALSE(is_valid_utf8(c.in));
    EXPECT_EQ(forward_lengths(c.in), c.lengths);
    EXPECT_EQ(backward_lengths(c.in), c.lengths);
    EXPECT_EQ(utf8_lossy(c.in), want);
    // The UTF-16 round trip must repair exactly as utf8_lossy does, because both follow scan's
    // subpart bounds.
    EXPECT_EQ(to_utf8(to_wide(c.in)), want);
  }
}

// Every text built from the bytes where the rules change: walking forward and back meets the same
// bounds, and the repaired text is well-formed and repairs to itself.
TEST(Utf8, ForwardAndBackwardWalksAgreeOnAnyBytes) {
  // Bytes at each edge where the lead and second-byte ranges change, giving 23^4 = 279841
  // four-byte strings in total.
  const unsigned char bytes[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2,
                                 0xDF, 0xE0, 0xE1, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF4, 0xF5, 0xFF};
  std::string s(4, '\0');
  int failures = 0;
  for (unsigned char a : bytes)
    for (unsigned char b : bytes)
      for (unsigned char c : bytes)
        for (unsigned char d : bytes) {
          s[0] = static_cast<char>(a), s[1] = static_cast<char>(b), s[2] = static_cast<char>(c),
          s[3] = static_cast<char>(d);
          const std::string lossy = utf8_lossy(s);
          // The repaired text must be valid and a fixed point of utf8_lossy, and both walks must
          // cut the original at the same places.
          const bool ok = forward_lengths(s) == backward_lengths(s) && is_valid_utf8(lossy) &&
                          utf8_lossy(lossy) == lossy && to_utf8(to_wide(s)) == lossy;
          // Every failure is counted, but only the first five are printed to keep the output
          // short.
          if (!ok && ++failures <= 5) ADD_FAILURE() << hex(s);
        }
  EXPECT_EQ(failures, 0);
}

TEST(Utf8, PreviousStartFromInsideACharacter) {
  // At offsets 3 and 4 the search lands inside "ệ" and returns its start, 2; offset 99 is clamped
  // to the end, 6.
  const std::string viet = "Vi\xE1\xBB\x87t";  // "Việt": "ệ" is bytes 2..4
  struct {
    std::size_t at, start;
  } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 2}, {6, 5}, {99, 5}};
  for (const auto& c : cases) EXPECT_EQ(previous_start(viet, c.at), c.start) << c.at;
}

TEST(Utf8, CodePointsThatHaveNoEncodingAppendReplacement) {
  // Both surrogate edges, the first value above U+10FFFF, and the largest char32_t.
  for (char32_t cp : {char32_t(0xD800), char32_t(0xDBFF), char32_t(0xDC00), char32_t(0xDFFF), char32_t(0x110000),
                      char32_t(0xFFFFFFFF)}) {
    std::string out = "a";
    append_utf8(out, cp);
    EXPECT_EQ(out, std::string("a") + kFffd) << std::hex << static_cast<unsigned>(cp);
  }
}

TEST(Utf8, RoundTripsVietnameseAndAstralText) {
  const std::string texts[] = {"", "ASCII", "Cài đặt Nuvra Office", "Ước lượng ễ ự ỹ", "😀 𝄞 end",
                               std::string(kFffd) + " real replacement"};
  for (const auto& t : texts) {
    EXPECT_EQ(to_utf8(to_wide(t)), t);
    EXPECT_TRUE(is_valid_utf8(t)) << t;
    EXPECT_EQ(utf8_lossy(t), t);
  }
  // "Đ" fits in one UTF-16 unit, while the emoji takes the pair D83D DE00.
  EXPECT_EQ(to_wide("Đ😀"), (std::wstring{L'\u0110', wchar_t(0xD83D), wchar_t(0xDE00)}));
}

TEST(Utf16, SurrogatePairsJoinAndLoneOnesBecomeReplacement) {
  const wchar_t hi = 0xD83D, lo = 0xDE00;
  struct {
    const char* name;
    std::wstring in;
    std::string out;
    bool valid;
  } cases[] = {
      {"empty", L"", "", true},
      {"BMP text", L"C:\\Thư mục", "C:\\Thư mục", true},
      {"pair", {hi, lo}, "😀", true},
      {"highest pair", {wchar_t(0xDBFF), wchar_t(0xDFFF)}, "\U0010FFFF", true},
      {"high at the end", {L'a', hi}, "a\uFFFD", false},
      {"high before a letter", {hi, L'x'}, "\uFFFDx", false},
      {"low alone", {L'a', wchar_t(0xDC00), L'b'}, "a\uFFFDb", false},
      {"pair reversed", {lo, hi}, "\uFFFD\uFFFD", false},
      {"two highs then a low", {hi, hi, lo}, "\uFFFD😀", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(to_utf8(c.in), c.out);
    EXPECT_EQ(is_valid_utf16(c.in), c.valid);
    // Only valid UTF-16 can round-trip, since a lone surrogate comes back as U+FFFD.
    if (c.valid) {
      EXPECT_EQ(to_wide(to_utf8(c.in)), c.in);
    }
  }
}

TEST(Utf16, JoinerPairsUnitsArrivingOneAtATime) {
  struct Case {
    std::u16string units;
    std::u32string want;
  };
  const Case cases[] = {
      {u"Vi\u1EC7t", U"Vi\u1EC7t"},
      {{0xD83D, 0xDE00}, U"\U0001F600"},
      {{0xD83D, u'a'}, {0xFFFD, U'a'}},  // a high one followed by no low one
      {{0xDE00, u'b'}, {0xFFFD, U'b'}},  // a low one alone
      {{0xD83D, 0xD83D, 0xDE00}, {0xFFFD, 0x1F600}},
  };
  for (const auto& c : cases) {
    // A fresh joiner for each case, so no high surrogate left pending carries into the next case.
    Utf16Joiner joiner;
    std::u32string got;
    for (char16_t u : c.units)
      for (char32_t cp : joiner.push(u)) got.push_back(cp);
    EXPECT_EQ(got, c.want);
  }
}

}  // namespace
