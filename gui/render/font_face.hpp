#pragma once
// Inside of FontBook, shared with the renderer: the registered faces with their glyph, advance
// and kerning caches, and the shaped form of a text (glyph ids and device-px positions per line),
// which both measuring and drawing use.
//
// Limits: a text's metrics come from one face, missing characters only from fallback faces;
// no mark positioning, so text must be NFC
// (every Vietnamese letter has a precomposed glyph); pair kerning from `kern`/GPOS as
// stb_truetype reads it. Not thread-safe: the caches fill on the UI thread.
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <stb/stb_truetype.h>

#include "render/font.hpp"

namespace gui {

struct FontFace {
  std::span<const std::uint8_t> data;
  stbtt_fontinfo info{};
  FontSpec spec;
  float units_per_em = 1000;
  float ascent = 0, descent = 0;  // font units; descent negative

  int glyph(char32_t cp) const;
  float advance(int glyph) const;              // font units
  float kerning(int left, int right) const;    // font units

  mutable std::unordered_map<char32_t, int> glyph_cache;
  mutable std::unordered_map<int, float> advance_cache;
  mutable std::unordered_map<std::uint64_t, float> kern_cache;
};

struct ShapedGlyph {
  int glyph = 0;
  float x = 0;   // device px from the line's start
  int face = 0;  // face id (FontBook::Impl::face_by_id): the text's face or a fallback
};

struct ShapedLine {
  std::size_t begin = 0, end = 0;  // bytes of the text
  std::size_t first = 0, count = 0;  // range in ShapedText::glyphs
  float width = 0;                   // device px, trailing spaces excluded
};

struct ShapedText {
  int face = -1;           // -1: the book has no face
  float px = 0;            // em size in device px
  float line_height = 0;   // device px
  float baseline = 0;      // device px from a line's top to its baseline
  float width = 0;         // widest line, device px
  std::vector<ShapedGlyph> glyphs;
  std::vector<ShapedLine> lines;
};

struct FontBook::Impl {
  std::vector<FontFace> faces;
  std::vector<FontFace> fallbacks;  // asked in order for characters the matched face lacks

  // Face ids, stable as faces are added: faces[i] is i, fallbacks[k] is first_fallback + k.
  // Glyph caches keep an id in 8 bits, so each list holds at most 128 faces.
  static constexpr int first_fallback = 128;
  const FontFace& face_by_id(int id) const {
    return id < first_fallback ? faces[static_cast<std::size_t>(id)]
                               : fallbacks[static_cast<std::size_t>(id - first_fallback)];
  }

  int match(const FontSpec& spec) const;  // -1 when empty
  void shape(std::string_view text, const TextStyle& style, float max_width, float scale,
             ShapedText& out) const;
  // Logical px from the start of a one-line text to the letter at byte `at`, spaces included
  // (layout leaves trailing spaces out of a line's width): where a caret before it stands.
  float pen_x(std::string_view text, const TextStyle& style, std::size_t at, float scale) const;
  // pen_x for every character start of a one-line text at once, in byte order, and the text's
  // end last: one shaping for all the caret positions of a text input.
  struct PenStop {
    std::size_t byte;
    float x;
  };
  std::vector<PenStop> pen_stops(std::string_view text, const TextStyle& style, float scale) const;
};

}  // namespace gui
