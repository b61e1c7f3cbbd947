/*
 * Checks trim_white_space and trim_quotes on UTF-8 text. Unicode white space comes off both ends,
 * while inner spaces, look-alike characters and ill-formed bytes stay.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "texts/text_trim.hpp"

using namespace nuvra_core;

struct TrimCase {
  std::string_view in, out;
};

TEST(TextTrim, TrimsUnicodeWhiteSpaceAtBothEnds) {
  const TrimCase cases[] = {
      {" \t\r\n\u00A0x y\u3000\r\n", "x y"},
      {"\r\n", ""},
      {"", ""},
      {"\u0085\u1680\u2000\u200A\u2028\u2029\u202F\u205Fa\u00A0b\u2009", "a\u00A0b"},
      // Look-alikes that are not white space stay.
      {"\u200Bx\u200B", "\u200Bx\u200B"},
      {"\u00C0x\u3001", "\u00C0x\u3001"},
      // Broken sequences are never taken for white space.
      {"\xA0x\xC2", "\xA0x\xC2"},
      {"\xE3\x80x", "\xE3\x80x"},
      {"\xC0\xA0x\xE0\x80\xA0", "\xC0\xA0x\xE0\x80\xA0"},
  };
  for (const auto& c : cases) EXPECT_EQ(trim_white_space(c.in), c.out) << c.in;
}

TEST(TextTrim, TrimsQuotesAtBothEnds) {
  // Both leading quotes are removed as well as the trailing one, while a quote in the middle (next
  // cases) stays.
  EXPECT_EQ(trim_quotes("\"\"C:\\A B\""), "C:\\A B");
  EXPECT_EQ(trim_quotes("\"\""), "");
  EXPECT_EQ(trim_quotes("a\"b"), "a\"b");
}
