// Text measuring with the program's Be Vietnam Pro faces: face matching, metrics, kerning,
// wrapping, glyphs for every Vietnamese letter, and characters taken from the fallback face.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "render/font_face.hpp"
#include "testing/test_fonts.hpp"
#include "unicode/utf.hpp"

namespace gui {
namespace {

class Fonts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    book_ = new FontBook;
    ASSERT_TRUE(add_test_fonts(*book_));
  }
  static void TearDownTestSuite() {
    delete book_;
    book_ = nullptr;
  }
  static const FontBook& book() { return *book_; }
  static TextStyle style(float size, std::uint16_t weight = 400, bool italic = false) {
    TextStyle s;
    s.size = size;
    s.font.weight = weight;
    s.font.italic = italic;
    return s;
  }
  static inline FontBook* book_ = nullptr;
};

TEST(FontBookFaces, RejectsDataThatIsNoFont) {
  FontBook book;
  const std::vector<std::uint8_t> junk(4096, 0x5A);
  EXPECT_FALSE(book.add_face(junk, {}));
  EXPECT_FALSE(book.add_face({}, {}));
  EXPECT_FALSE(book.add_fallback_face(junk));
  EXPECT_EQ(book.face_count(), 0u);
  EXPECT_EQ(book.fallback_count(), 0u);
  // A book without faces still lays out: nothing has width, lines keep their height.
  const TextLayout l = book.layout("abc", {});
  EXPECT_EQ(l.size.width, 0);
  EXPECT_EQ(l.lines.size(), 1u);
}

TEST_F(Fonts, AllSixFacesLoad) {
  EXPECT_EQ(book().face_count(), 6u);
  for (const EmbeddedFile& f : be_vietnam_pro_files()) EXPECT_GT(f.bytes.size(), 100000u) << f.key;
}

TEST_F(Fonts, MatchingPrefersSlantThenNearestWeight) {
  struct Case {
    FontSpec asked;
    std::uint16_t weight;
    bool italic;
  };
  const Case cases[] = {
      {{"Be Vietnam Pro", 400, false}, 400, false}, {{"Be Vietnam Pro", 500, false}, 500, false},
      {{"Be Vietnam Pro", 600, false}, 600, false}, {{"Be Vietnam Pro", 700, false}, 700, false},
      {{"Be Vietnam Pro", 400, true}, 400, true},   {{"Be Vietnam Pro", 700, true}, 700, true},
      {{"Be Vietnam Pro", 300, false}, 400, false}, {{"Be Vietnam Pro", 900, false}, 700, false},
      {{"Be Vietnam Pro", 650, false}, 700, false},  // a tie goes to the heavier
      {{"Be Vietnam Pro", 500, true}, 400, true},   {{"Be Vietnam Pro", 600, true}, 700, true},
      {{"Nowhere Sans", 700, true}, 400, false},    // unknown family: the first face
  };
  for (const Case& c : cases) {
    const int i = book().impl().match(c.asked);
    ASSERT_GE(i, 0);
    const FontSpec& got = book().impl().faces[static_cast<std::size_t>(i)].spec;
    EXPECT_EQ(got.weight, c.weight) << c.asked.family << " " << c.asked.weight << " " << c.asked.italic;
    EXPECT_EQ(got.italic, c.italic) << c.asked.family << " " << c.asked.weight << " " << c.asked.italic;
  }
}

TEST_F(Fonts, LineHeightAndBaselineFollowTheStyle) {
  for (float size : {12.f, 13.5f, 16.f, 28.f}) {
    TextStyle s = style(size);
    s.line_height = 1.3f;
    const TextLayout one = book().layout("Xin chào", s);
    EXPECT_FLOAT_EQ(one.line_height, size * 1.3f);
    EXPECT_FLOAT_EQ(one.size.height, size * 1.3f);
    // The baseline sits inside the line, below its middle, with room for descenders under it.
    EXPECT_GT(one.baseline, one.line_height / 2);
    EXPECT_LT(one.baseline, one.line_height - size * 0.15f);
    const TextLayout three = book().layout("a\nb\nc", s);
    EXPECT_EQ(three.lines.size(), 3u);
    EXPECT_FLOAT_EQ(three.size.height, 3 * size * 1.3f);
  }
}

TEST_F(Fonts, WidthScalesWithSizeAndNotWithDeviceScale) {
  const std::string text = "Cài đặt Nuvra Office cho máy tính này";
  const float w16 = book().layout(text, style(16)).size.width;
  EXPECT_GT(w16, 200.f);
  EXPECT_LT(w16, 400.f);
  EXPECT_NEAR(book().layout(text, style(32)).size.width, 2 * w16, 0.01f);
  for (float scale : {1.25f, 1.5f, 2.f, 3.f})
    EXPECT_NEAR(book().layout(text, style(16), INFINITY, scale).size.width, w16, 0.01f) << scale;
}

TEST_F(Fonts, HeavierFacesAreWiderAndItalicDiffers) {
  const std::string text = "Chọn ứng dụng";
  float previous = 0;
  for (std::uint16_t w : {400, 500, 600, 700}) {
    const float width = book().layout(text, style(16, w)).size.width;
    EXPECT_GT(width, previous) << w;
    previous = width;
  }
  EXPECT_NE(book().layout(text, style(16, 400, true)).size.width, book().layout(text, style(16)).size.width);
}

TEST_F(Fonts, PairKerningTightensClassicPairs) {
  // Without kerning a pair is exactly the sum of its letters.
  for (const char* pair : {"AV", "To", "Ty", "VA"}) {
    const std::string p = pair;
    const float joined = book().layout(p, style(40)).size.width;
    const float apart = book().layout(p.substr(0, 1), style(40)).size.width + book().layout(p.substr(1), style(40)).size.width;
    EXPECT_LT(joined, apart - 0.5f) << pair;
  }
}

TEST_F(Fonts, WrapsAtSpacesWithinTheWidth) {
  const TextStyle s = style(16);
  const std::string text = "một hai ba bốn năm";
  const float two_words = book().layout("một hai", s).size.width;
  const TextLayout l = book().layout(text, s, two_words);
  ASSERT_EQ(l.lines.size(), 3u);
  auto line_text = [&](const TextLine& line) { return text.substr(line.begin, line.end - line.begin); };
  EXPECT_EQ(line_text(l.lines[0]), "một hai");
  EXPECT_EQ(line_text(l.lines[1]), "ba bốn");
  EXPECT_EQ(line_text(l.lines[2]), "năm");
  EXPECT_FLOAT_EQ(l.lines[0].width, two_words);
  for (const TextLine& line : l.lines) EXPECT_LE(line.width, two_words + 0.001f);
  EXPECT_FLOAT_EQ(l.size.width, two_words);
  EXPECT_FLOAT_EQ(l.size.height, 3 * l.line_height);
}

TEST_F(Fonts, MeasuredWidthFedBackDoesNotWrapAtAnyScale) {
  const std::string texts[] = {"Đang cài đặt các ứng dụng đã chọn", "Tiếp tục", "Huỷ", "Xong rồi!"};
  for (const std::string& t : texts) {
    for (float scale : {1.f, 1.25f, 1.5f, 1.75f, 2.f}) {
      for (float size : {13.5f, 15.f, 22.f}) {
        const float w = book().layout(t, style(size, 600), INFINITY, scale).size.width;
        EXPECT_EQ(book().layout(t, style(size, 600), w, scale).lines.size(), 1u) << t << " @" << scale;
      }
    }
  }
}

TEST_F(Fonts, EdgeCasesOfLines) {
  const TextStyle s = style(16);
  struct Case {
    std::string text;
    float max_width;
    std::vector<std::string> lines;
  };
  const float word = book().layout("abcdefghij", s).size.width;
  const Case cases[] = {
      {"", INFINITY, {""}},
      {"\n", INFINITY, {"", ""}},
      {"ab\n\ncd", INFINITY, {"ab", "", "cd"}},
      {"ab\r\ncd", INFINITY, {"ab\r", "cd"}},
      // A word wider than the line is broken between characters.
      {"abcdefghij abcdefghijabcdefghij ab", word, {"abcdefghij", "abcdefghij", "abcdefghij", "ab"}},
      {"C:\\Apps\\abcdefghijabcdefghijab", word, {"C:\\Apps\\a", "bcdefghija", "bcdefghija", "b"}},
      {"  indented", INFINITY, {"  indented"}},
      {"trailing   ", INFINITY, {"trailing"}},
      {"abcdefghij    abcdefghij", word, {"abcdefghij", "abcdefghij"}},
      {"abc", 0, {"a", "b", "c"}},  // at least one character a line
  };
  for (const Case& c : cases) {
    const TextLayout l = book().layout(c.text, s, c.max_width);
    std::vector<std::string> got;
    for (const TextLine& line : l.lines) got.push_back(c.text.substr(line.begin, line.end - line.begin));
    EXPECT_EQ(got, c.lines) << "'" << c.text << "'";
  }
  // Trailing spaces add no width; inner spaces do.
  EXPECT_FLOAT_EQ(book().layout("ab   ", s).size.width, book().layout("ab", s).size.width);
  EXPECT_GT(book().layout("a b", s).size.width, book().layout("ab", s).size.width);
  // No line of a long word is wider than the bound.
  const TextLayout broken = book().layout("abcdefghijabcdefghijabcdefghij", s, word);
  EXPECT_EQ(broken.lines.size(), 3u);
  EXPECT_LE(broken.size.width, word + 0.01f);
}

TEST_F(Fonts, MalformedUtf8StillLaysOut) {
  const std::string bad = std::string("a\xC3") + "b\xE1\xBB" + "\xFF" + "c";
  const TextLayout l = book().layout(bad, style(16));
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_EQ(l.lines[0].end, bad.size());
  EXPECT_GT(l.size.width, book().layout("abc", style(16)).size.width);  // replacement glyphs show
}

// Every precomposed Vietnamese letter has its own glyph in every face: a mark above reaches higher
// than the bare letter, a dot below lower, a horn or breve changes the outline.
TEST_F(Fonts, EveryVietnameseLetterHasItsOwnGlyph) {
  const char* rows[] = {
      "aàáảãạ", "ăằắẳẵặ", "âầấẩẫậ", "eèéẻẽẹ", "êềếểễệ", "iìíỉĩị", "oòóỏõọ", "ôồốổỗộ", "ơờớởỡợ",
      "uùúủũụ", "ưừứửữự", "yỳýỷỹỵ", "AÀÁẢÃẠ", "ĂẰẮẲẴẶ", "ÂẦẤẨẪẬ", "EÈÉẺẼẸ", "ÊỀẾỂỄỆ", "IÌÍỈĨỊ",
      "OÒÓỎÕỌ", "ÔỒỐỔỖỘ", "ƠỜỚỞỠỢ", "UÙÚỦŨỤ", "ƯỪỨỬỮỰ", "YỲÝỶỸỴ", "dđ", "DĐ", "aăâ", "eê", "oôơ",
      "uư", "AĂÂ", "EÊ", "OÔƠ", "UƯ"};
  const auto decode = [](const std::string& s) {
    std::vector<char32_t> cps;
    for (std::size_t i = 0; i < s.size();) {
      const unicode::Decoded d = unicode::decode_utf8(s, i);
      cps.push_back(d.code_point);
      i += d.length;
    }
    return cps;
  };
  const auto& faces = book().impl().faces;
  int letters = 0;
  for (const FontFace& face : faces) {
    letters = 0;
    for (const char* row : rows) {
      const std::vector<char32_t> cps = decode(row);
      const char32_t base = cps[0];
      const int base_glyph = face.glyph(base);
      int bx0, by0, bx1, by1;
      ASSERT_TRUE(stbtt_GetGlyphBox(&face.info, base_glyph, &bx0, &by0, &bx1, &by1));
      for (std::size_t k = 1; k < cps.size(); ++k) {
        ++letters;
        const int g = face.glyph(cps[k]);
        ASSERT_GT(g, 0) << "U+" << std::hex << static_cast<unsigned>(cps[k]) << " weight " << face.spec.weight;
        EXPECT_NE(g, base_glyph);
        int x0, y0, x1, y1;
        ASSERT_TRUE(stbtt_GetGlyphBox(&face.info, g, &x0, &y0, &x1, &y1));
        EXPECT_TRUE(y1 > by1 || y0 < by0 || x1 > bx1) << "U+" << std::hex << static_cast<unsigned>(cps[k]);
        EXPECT_GT(face.advance(g), 0);
      }
    }
  }
  EXPECT_EQ(letters, 134);  // 67 letters with marks in each case
}

// The six faces without the fallback: text as it measured before fallbacks existed.
const FontBook& plain_book() {
  static const FontBook* book = [] {
    auto* b = new FontBook;
    for (const EmbeddedFile& f : be_vietnam_pro_files()) {
      const std::string key(f.key);
      b->add_face(f.bytes, {"Be Vietnam Pro", static_cast<std::uint16_t>(std::stoi(key.substr(0, 3))), key.back() == 'i'});
    }
    return b;
  }();
  return *book;
}

std::span<const std::uint8_t> fallback_data() { return fallback_font_files().front().bytes; }

// The arrow's advance in the fallback face at `size` px, read straight from the font.
float fallback_advance(char32_t cp, float size) {
  stbtt_fontinfo info;
  const auto data = fallback_data();
  EXPECT_TRUE(stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)));
  const int g = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
  EXPECT_GT(g, 0);
  int advance = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&info, g, &advance, &lsb);
  return static_cast<float>(advance) * stbtt_ScaleForMappingEmToPixels(&info, size);
}

TEST_F(Fonts, AMissingCharacterTakesTheFallbackGlyphAndAdvance) {
  ASSERT_EQ(book().fallback_count(), 1u);
  EXPECT_LT(fallback_data().size(), 16u * 1024u);  // a few symbols, not a whole face
  for (const TextStyle& s : {style(16), style(13.5f, 600), style(28, 700, true)}) {
    const float arrow = fallback_advance(U'→', s.size);
    EXPECT_GT(arrow, 0.5f * s.size);
    for (float scale : {1.f, 1.5f}) {
      SCOPED_TRACE(testing::Message() << s.size << " " << s.font.weight << " @" << scale);
      // No kerning across faces: the parts add up exactly, on either side of the arrow.
      for (const char* pair : {"T→V", "A→A", "a→b"}) {
        const std::string text = pair;
        const float whole = book().layout(text, s, INFINITY, scale).size.width;
        const float parts = book().layout(text.substr(0, 1), s, INFINITY, scale).size.width + arrow +
                            book().layout(text.substr(4), s, INFINITY, scale).size.width;
        EXPECT_NEAR(whole, parts, 0.01f) << pair;
      }
      // The line keeps the text face's height and baseline.
      const TextLayout with = book().layout("Tệp → Cài đặt", s, INFINITY, scale);
      const TextLayout without = book().layout("Tệp Cài đặt", s, INFINITY, scale);
      EXPECT_FLOAT_EQ(with.line_height, without.line_height);
      EXPECT_FLOAT_EQ(with.baseline, without.baseline);
    }
    // Shaped, the arrow is the fallback face's own glyph, not the text face's .notdef.
    ShapedText shaped;
    book().impl().shape("a→", s, INFINITY, 1, shaped);
    ASSERT_EQ(shaped.glyphs.size(), 2u);
    EXPECT_EQ(shaped.glyphs[0].face, shaped.face);
    EXPECT_EQ(shaped.glyphs[1].face, FontBook::Impl::first_fallback);
    EXPECT_EQ(shaped.glyphs[1].glyph, book().impl().fallbacks[0].glyph(U'→'));
    EXPECT_GT(shaped.glyphs[1].glyph, 0);
  }
  // Wrapping counts the arrow's width like any other.
  const float line = book().layout("Tệp → Cài", style(16)).size.width;
  EXPECT_EQ(book().layout("Tệp → Cài đặt", style(16), line).lines.size(), 2u);
  EXPECT_GT(line, plain_book().layout("Tệp → Cài", style(16)).size.width);
}

TEST_F(Fonts, ACharacterInNeitherFaceMeasuresAsBefore) {
  // Han, an emoji, a private-use character: the text face's empty .notdef with its advance.
  for (const char* text : {"a中b", "a\xF0\x9F\x98\x80" "b", "a\xEE\x80\x80" "b"}) {
    for (const TextStyle& s : {style(16), style(22, 700)}) {
      EXPECT_FLOAT_EQ(book().layout(text, s).size.width, plain_book().layout(text, s).size.width) << text;
      ShapedText shaped;
      book().impl().shape(text, s, INFINITY, 1, shaped);
      ASSERT_EQ(shaped.glyphs.size(), 3u);
      EXPECT_EQ(shaped.glyphs[1].glyph, 0);
      EXPECT_EQ(shaped.glyphs[1].face, shaped.face);
    }
  }
  // Text the faces have is untouched by the fallback.
  const std::string vi = "Đổi lại bất cứ lúc nào trong Tệp, Cài đặt của mọi ứng dụng.";
  EXPECT_FLOAT_EQ(book().layout(vi, style(16)).size.width, plain_book().layout(vi, style(16)).size.width);
}

TEST(FontBookFaces, FallbacksAreAskedInTheOrderAdded) {
  // A book whose text face is the symbol face: letters come from the first fallback that has
  // them (Bold before Regular), arrows from the text face itself.
  const auto bvp = be_vietnam_pro_files();
  const auto bold = std::find_if(bvp.begin(), bvp.end(), [](const EmbeddedFile& f) { return f.key == "700"; });
  const auto regular = std::find_if(bvp.begin(), bvp.end(), [](const EmbeddedFile& f) { return f.key == "400"; });
  ASSERT_NE(bold, bvp.end());
  ASSERT_NE(regular, bvp.end());
  FontBook book;
  ASSERT_TRUE(book.add_face(fallback_data(), {"Symbols", 400, false}));
  ASSERT_TRUE(book.add_fallback_face(bold->bytes));
  ASSERT_TRUE(book.add_fallback_face(regular->bytes));
  EXPECT_EQ(book.fallback_count(), 2u);
  TextStyle s;
  s.font.family = "Symbols";
  s.size = 20;
  ShapedText shaped;
  book.impl().shape("→W", s, INFINITY, 1, shaped);
  ASSERT_EQ(shaped.glyphs.size(), 2u);
  EXPECT_EQ(shaped.glyphs[0].face, 0);
  EXPECT_EQ(shaped.glyphs[1].face, FontBook::Impl::first_fallback);
  TextStyle bold_style = s;
  bold_style.font = {"Be Vietnam Pro", 700, false};
  EXPECT_NEAR(book.layout("W", s).size.width, plain_book().layout("W", bold_style).size.width, 0.001f);
  // Fallbacks alone are no text face: a book of only fallbacks measures nothing, as an empty one.
  FontBook only_fallback;
  ASSERT_TRUE(only_fallback.add_fallback_face(fallback_data()));
  EXPECT_EQ(only_fallback.face_count(), 0u);
  EXPECT_EQ(only_fallback.layout("→", {}).size.width, 0);
}

}  // namespace
}  // namespace gui
