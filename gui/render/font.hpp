#pragma once
// Fonts and text measuring. Faces are TrueType data held in memory (the program embeds them);
// text is measured and drawn from the same layout so that what layout reserves is what shows.
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.hpp"

namespace gui {

struct FontSpec {
  std::string family = "Be Vietnam Pro";
  std::uint16_t weight = 400;  // 400 Regular, 500 Medium, 600 SemiBold, 700 Bold
  bool italic = false;
  bool operator==(const FontSpec&) const = default;
};

struct TextStyle {
  FontSpec font;
  float size = 16;          // logical px
  float line_height = 1.3f;  // relative to size
  bool operator==(const TextStyle&) const = default;
};

struct TextLine {
  std::size_t begin = 0, end = 0;  // byte range of the text shown on this line
  float width = 0;                  // logical px
};

struct TextLayout {
  Size size;                   // logical px: widest line x (lines * line height)
  std::vector<TextLine> lines;
  float line_height = 0;       // logical px: size x line_height
  float baseline = 0;          // logical px from a line's top to its baseline
};

// The faces a program registers before its first frame. Lookup falls back to the nearest weight
// of the family, then to the first face. A character that the matched face has no glyph for is
// taken from the first fallback face that has one.
class FontBook {
 public:
  FontBook();
  ~FontBook();
  FontBook(const FontBook&) = delete;
  FontBook& operator=(const FontBook&) = delete;

  // `data` must outlive the book (embedded font data does). Returns false for data that is no font.
  bool add_face(std::span<const std::uint8_t> data, FontSpec spec);
  std::size_t face_count() const;

  // A face asked, in the order added, for each character the text's own face lacks. Its glyphs
  // are scaled to the text's size and sit on the same baseline; the line's height and baseline
  // stay those of the text's face, and kerning applies only between glyphs of one face. `data`
  // must outlive the book. Returns false for data that is no font.
  bool add_fallback_face(std::span<const std::uint8_t> data);
  std::size_t fallback_count() const;

  // Lays text out at `scale` (device px per logical px), wrapping at word boundaries when the
  // width is bounded; a word wider than the width is broken between characters. "\n" starts a new
  // line, spaces at a line's end count for nothing. Empty text is one empty line. Sizes come
  // back in logical px. The text must be UTF-8 in NFC.
  TextLayout layout(std::string_view text, const TextStyle& style,
                    float max_width = std::numeric_limits<float>::infinity(), float scale = 1) const;

  struct Impl;
  Impl& impl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace gui
