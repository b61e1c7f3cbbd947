/*
 * Checks conversion between UTF-8 and UTF-16 with to_wide and to_utf8, the two validity tests, and
 * utf8_lossy. Ill-formed input in either form turns into U+FFFD instead of failing, so every
 * conversion gives output.
 */
#include <gtest/gtest.h>

#include "unicode/utf.hpp"

using namespace nuvra_core;

TEST(Utf, RoundTripsVietnameseAndAstralText) {
  const std::string texts[] = {"", "ASCII", "Cài đặt Nuvra Office", "Ước lượng ễ ự ỹ", "😀 𝄞 end",
                               "\xEF\xBF\xBD real replacement"};
  for (const auto& t : texts) {
    EXPECT_EQ(to_utf8(to_wide(t)), t);
    EXPECT_TRUE(is_valid_utf8(t)) << t;
  }
  // U+0110 fits in one unit, while the emoji outside the Basic Multilingual Plane becomes the
  // surrogate pair D83D DE00. So wchar_t holds UTF-16 units.
  EXPECT_EQ(to_wide("Đ😀"), (std::wstring{L'\u0110', wchar_t(0xD83D), wchar_t(0xDE00)}));
}

TEST(Utf, IllFormedUtf8BecomesReplacement) {
  // Each byte that cannot start or continue a valid sequence gets its own U+FFFD. Example: E0
  // needs a second byte of A0 or above, so E0 80 80 gives three replacements.
  struct {
    std::string in, out;
  } cases[] = {
      {"\x80", "\uFFFD"},
      {"a\xC0\xAFz", "a\uFFFD\uFFFDz"},            // overlong lead byte
      {"\xE0\x80\x80", "\uFFFD\uFFFD\uFFFD"},       // overlong three-byte form
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},       // encoded surrogate
      {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xE1\x80", "\uFFFD"},                       // truncated at end: one maximal subpart
      {"\xE1\x80z", "\uFFFDz"},
      {"\xF0\x9F\x98", "\uFFFD"},
      {"\xFF\xFE", "\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(is_valid_utf8(c.in));
    EXPECT_EQ(utf8_lossy(c.in), c.out);
    // Going through to_wide and back must give the same replacements as utf8_lossy.
    EXPECT_EQ(to_utf8(to_wide(c.in)), c.out);
  }
}

TEST(Utf, LoneSurrogatesBecomeReplacement) {
  // A high or low surrogate without its partner becomes one U+FFFD. A reversed pair gives two.
  EXPECT_EQ(to_utf8(std::wstring{wchar_t(0xD800)}), "\uFFFD");
  EXPECT_EQ(to_utf8(std::wstring{L'a', wchar_t(0xDC00), L'b'}), "a\uFFFDb");
  EXPECT_EQ(to_utf8(std::wstring{wchar_t(0xD83D), L'x'}), "\uFFFDx");
  EXPECT_EQ(to_utf8(std::wstring{wchar_t(0xDE00), wchar_t(0xD83D)}), "\uFFFD\uFFFD");
}

TEST(Utf, Utf16Validity) {
  EXPECT_TRUE(is_valid_utf16(L""));
  EXPECT_TRUE(is_valid_utf16(L"C:\\Thư mục"));
  EXPECT_TRUE(is_valid_utf16(std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}));
  EXPECT_FALSE(is_valid_utf16(std::wstring{wchar_t(0xD83D)}));
  EXPECT_FALSE(is_valid_utf16(std::wstring{wchar_t(0xD83D), L'x'}));
  EXPECT_FALSE(is_valid_utf16(std::wstring{L'x', wchar_t(0xDE00)}));
  EXPECT_FALSE(is_valid_utf16(std::wstring{wchar_t(0xDE00), wchar_t(0xD83D)}));
}
