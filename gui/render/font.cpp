// FontBook: face registry, face matching and text shaping (cmap with per-character fallback,
// advances, pair kerning, greedy word wrapping). Positions are kept in unrounded device px so
// that measuring at any scale gives the same logical width up to float noise.
#include <cmath>
#include <cstdlib>

#include "render/font_face.hpp"
#include "unicode/utf.hpp"

namespace gui {

namespace {

bool is_break_space(char32_t cp) { return cp == U' ' || cp == U'\t'; }

struct Unit {
  char32_t cp;
  std::size_t byte;
  int glyph;      // -1: draws nothing
  int face;       // face id (FontBook::Impl::face_by_id)
  float advance;  // device px, kerning with the next unit included
};

bool load_face(std::span<const std::uint8_t> data, FontFace& face) {
  if (data.size() < 12) return false;
  const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
  if (offset < 0) return false;
  face.data = data;
  if (!stbtt_InitFont(&face.info, data.data(), offset)) return false;
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&face.info, &ascent, &descent, &gap);
  face.ascent = static_cast<float>(ascent);
  face.descent = static_cast<float>(descent);
  const float em_scale = stbtt_ScaleForMappingEmToPixels(&face.info, 1.f);
  if (!(em_scale > 0)) return false;
  face.units_per_em = 1.f / em_scale;
  return true;
}

// The code points of text[begin, end) with their glyphs, faces and advances at `px` device px (kerning
// with the next unit included). A character the face lacks comes from the first fallback that has it,
// else it is the face's .notdef.
void units_of(const FontBook::Impl& book, std::string_view text, std::size_t begin, std::size_t end, int face_id,
              float px, std::vector<Unit>& units) {
  units.clear();
  const FontFace* face = face_id >= 0 ? &book.faces[static_cast<std::size_t>(face_id)] : nullptr;
  const float s = face ? px / face->units_per_em : 0.f;
  for (std::size_t i = begin; i < end;) {
    const std::size_t at = i;
    const auto [cp, length] = unicode::decode_utf8(text.substr(0, end), i);
    i += length;
    const bool control = cp < 0x20 && cp != U'\t';
    Unit u{cp, at, -1, face_id, 0.f};
    if (face && !control) {
      u.glyph = face->glyph(cp == U'\t' ? U' ' : cp);
      u.advance = face->advance(u.glyph) * s;
      for (std::size_t k = 0; u.glyph == 0 && k < book.fallbacks.size(); ++k) {
        const FontFace& fb = book.fallbacks[k];
        if (const int g = fb.glyph(cp); g > 0) {
          u = {cp, at, g, FontBook::Impl::first_fallback + static_cast<int>(k), fb.advance(g) * px / fb.units_per_em};
        }
      }
    }
    units.push_back(u);
  }
  for (std::size_t k = 0; k + 1 < units.size(); ++k) {
    const Unit& a = units[k];
    const Unit& b = units[k + 1];
    if (a.glyph > 0 && b.glyph > 0 && a.face == b.face) {
      const FontFace& f = book.face_by_id(a.face);
      units[k].advance += f.kerning(a.glyph, b.glyph) * px / f.units_per_em;
    }
  }
}

}  // namespace

int FontFace::glyph(char32_t cp) const {
  if (auto it = glyph_cache.find(cp); it != glyph_cache.end()) return it->second;
  const int g = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
  glyph_cache.emplace(cp, g);
  return g;
}

float FontFace::advance(int g) const {
  if (auto it = advance_cache.find(g); it != advance_cache.end()) return it->second;
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&info, g, &adv, &lsb);
  advance_cache.emplace(g, static_cast<float>(adv));
  return static_cast<float>(adv);
}

float FontFace::kerning(int left, int right) const {
  const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(left)) << 32) |
                            static_cast<std::uint32_t>(right);
  if (auto it = kern_cache.find(key); it != kern_cache.end()) return it->second;
  const float k = static_cast<float>(stbtt_GetGlyphKernAdvance(&info, left, right));
  kern_cache.emplace(key, k);
  return k;
}

FontBook::FontBook() : impl_(std::make_unique<Impl>()) {}
FontBook::~FontBook() = default;

bool FontBook::add_face(std::span<const std::uint8_t> data, FontSpec spec) {
  FontFace face;
  face.spec = std::move(spec);
  if (impl_->faces.size() >= Impl::first_fallback || !load_face(data, face)) return false;
  impl_->faces.push_back(std::move(face));
  return true;
}

std::size_t FontBook::face_count() const { return impl_->faces.size(); }

bool FontBook::add_fallback_face(std::span<const std::uint8_t> data) {
  FontFace face;
  if (impl_->fallbacks.size() >= 256 - Impl::first_fallback || !load_face(data, face)) return false;
  impl_->fallbacks.push_back(std::move(face));
  return true;
}

std::size_t FontBook::fallback_count() const { return impl_->fallbacks.size(); }

// Same family first; within it the same slant, then the nearest weight (a tie goes to the heavier).
int FontBook::Impl::match(const FontSpec& spec) const {
  int best = -1;
  int best_score = 0;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const FontSpec& f = faces[i].spec;
    if (f.family != spec.family) continue;
    const int score = (f.italic != spec.italic ? 100000 : 0) +
                      2 * std::abs(static_cast<int>(f.weight) - static_cast<int>(spec.weight)) +
                      (f.weight < spec.weight ? 1 : 0);
    if (best < 0 || score < best_score) {
      best = static_cast<int>(i);
      best_score = score;
    }
  }
  if (best < 0 && !faces.empty()) best = 0;
  return best;
}

void FontBook::Impl::shape(std::string_view text, const TextStyle& style, float max_width, float scale,
                           ShapedText& out) const {
  out.glyphs.clear();
  out.lines.clear();
  out.width = 0;
  out.face = match(style.font);
  out.px = style.size * scale;
  out.line_height = style.size * style.line_height * scale;
  out.baseline = 0;
  const FontFace* face = out.face >= 0 ? &faces[static_cast<std::size_t>(out.face)] : nullptr;
  const float s = face ? out.px / face->units_per_em : 0.f;
  if (face) {
    const float content = (face->ascent - face->descent) * s;
    out.baseline = (out.line_height - content) / 2 + face->ascent * s;
  }
  // Widths measured at one scale and fed back as a bound must not wrap at another.
  const float limit = max_width * scale + 0.01f;

  std::vector<Unit> units;
  std::size_t para = 0;
  for (;;) {
    std::size_t para_end = text.find('\n', para);
    if (para_end == std::string_view::npos) para_end = text.size();

    units_of(*this, text, para, para_end, out.face, out.px, units);

    std::size_t line_begin = 0;
    const std::size_t n = units.size();
    do {
      std::size_t j = line_begin;
      float x = 0;
      std::size_t fit_end = line_begin, next_start = n;  // last accepted word end, next word start
      float fit_width = 0;
      bool have_word = false;
      bool broke = false;
      while (j < n) {
        if (is_break_space(units[j].cp)) {
          fit_end = j;
          fit_width = x;
          have_word = true;
          while (j < n && is_break_space(units[j].cp)) x += units[j++].advance;
          next_start = j;
          continue;
        }
        if (x + units[j].advance > limit) {
          if (have_word && fit_end > line_begin) {
            broke = true;
            break;
          }
          // The line's first word alone is wider than the line (a long path, say): it is broken
          // between characters, so that nothing runs past the bound.
          if (j > line_begin) {
            fit_end = next_start = j;
            fit_width = x;
            broke = true;
            break;
          }
        }
        x += units[j++].advance;
      }
      if (!broke) {
        // The paragraph ends on this line: drop trailing spaces from its width.
        std::size_t e = n;
        float w = x;
        while (e > line_begin && is_break_space(units[e - 1].cp)) w -= units[--e].advance;
        fit_end = e;
        fit_width = e > line_begin ? w : 0.f;
        next_start = n;
      }
      ShapedLine line;
      line.begin = line_begin < n ? units[line_begin].byte : para_end;
      line.end = fit_end < n ? units[fit_end].byte : para_end;
      line.first = out.glyphs.size();
      line.width = std::max(0.f, fit_width);
      float pen = 0;
      for (std::size_t k = line_begin; k < fit_end; ++k) {
        if (units[k].glyph >= 0 && !is_break_space(units[k].cp))
          out.glyphs.push_back({units[k].glyph, pen, units[k].face});
        pen += units[k].advance;
      }
      line.count = out.glyphs.size() - line.first;
      out.width = std::max(out.width, line.width);
      out.lines.push_back(line);
      line_begin = next_start;
    } while (line_begin < n);

    if (para_end >= text.size()) break;
    para = para_end + 1;
  }
}

float FontBook::Impl::pen_x(std::string_view text, const TextStyle& style, std::size_t at, float scale) const {
  if (!(scale > 0)) scale = 1;
  const int f = match(style.font);
  if (f < 0) return 0;
  // The whole text, so that the letter before `at` is kerned with the one after it, as drawn.
  std::vector<Unit> units;
  units_of(*this, text, 0, text.size(), f, style.size * scale, units);
  float x = 0;
  for (const Unit& u : units) {
    if (u.byte >= at) break;
    x += u.advance;
  }
  return x / scale;
}

std::vector<FontBook::Impl::PenStop> FontBook::Impl::pen_stops(std::string_view text, const TextStyle& style,
                                                               float scale) const {
  if (!(scale > 0)) scale = 1;
  std::vector<PenStop> out;
  const int f = match(style.font);
  if (f < 0) return {{text.size(), 0.f}};
  std::vector<Unit> units;
  units_of(*this, text, 0, text.size(), f, style.size * scale, units);
  out.reserve(units.size() + 1);
  float x = 0;
  for (const Unit& u : units) {
    out.push_back({u.byte, x / scale});
    x += u.advance;
  }
  out.push_back({text.size(), x / scale});
  return out;
}

TextLayout FontBook::layout(std::string_view text, const TextStyle& style, float max_width, float scale) const {
  if (!(scale > 0)) scale = 1;
  ShapedText shaped;
  impl_->shape(text, style, max_width, scale, shaped);
  TextLayout out;
  out.lines.reserve(shaped.lines.size());
  for (const ShapedLine& l : shaped.lines) out.lines.push_back({l.begin, l.end, l.width / scale});
  out.line_height = shaped.line_height / scale;
  out.baseline = shaped.baseline / scale;
  out.size = {shaped.width / scale, out.line_height * static_cast<float>(shaped.lines.size())};
  return out;
}

}  // namespace gui
