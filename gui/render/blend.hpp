#pragma once
// Row blending of premultiplied 0xAARRGGBB pixels, four at a time with SSE2 (every x86-64 has
// it), with the same rounding as the scalar helpers in pixels.hpp: x * a / 255 exactly rounded.
#include <cstdint>

#include "render/pixels.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gui {

#if defined(__SSE2__)
namespace simd {

// Per 16-bit lane: v * m / 255, rounded (v, m <= 255).
inline __m128i mul255(__m128i v, __m128i m) {
  __m128i p = _mm_add_epi16(_mm_mullo_epi16(v, m), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(p, _mm_srli_epi16(p, 8)), 8);
}

// Each pixel's alpha in all four of its 16-bit channel lanes: low pair and high pair.
inline void alphas(__m128i px, __m128i& lo, __m128i& hi) {
  __m128i a = _mm_srli_epi32(px, 24);
  a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
  lo = _mm_unpacklo_epi32(a, a);
  hi = _mm_unpackhi_epi32(a, a);
}

// src over dst for four pixels.
inline __m128i over4(__m128i s, __m128i d) {
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
  __m128i alo, ahi;
  alphas(s, alo, ahi);
  const __m128i lo = mul255(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, alo));
  const __m128i hi = mul255(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, ahi));
  return _mm_adds_epu8(s, _mm_packus_epi16(lo, hi));
}

// Four pixels times one 0..255 factor per channel lane pair (lo, hi as from alphas or set1).
inline __m128i scale4(__m128i px, __m128i mlo, __m128i mhi) {
  const __m128i zero = _mm_setzero_si128();
  return _mm_packus_epi16(mul255(_mm_unpacklo_epi8(px, zero), mlo), mul255(_mm_unpackhi_epi8(px, zero), mhi));
}

}  // namespace simd
#endif

// dst = src over dst for one colour along a row.
inline void blend_solid_row(std::uint32_t* d, int n, std::uint32_t src) {
  const std::uint32_t inv = 255 - (src >> 24);
  int i = 0;
#if defined(__SSE2__)
  const __m128i s = _mm_set1_epi32(static_cast<int>(src));
  const __m128i m = _mm_set1_epi16(static_cast<short>(inv)), zero = _mm_setzero_si128();
  for (; i + 4 <= n; i += 4) {
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i lo = simd::mul255(_mm_unpacklo_epi8(dv, zero), m), hi = simd::mul255(_mm_unpackhi_epi8(dv, zero), m);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_adds_epu8(s, _mm_packus_epi16(lo, hi)));
  }
#endif
  for (; i < n; ++i) d[i] = src + scale_px(d[i], inv);
}

// dst = (src x alpha/255) over dst, pixel by pixel.
inline void blend_row(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t alpha) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), m = _mm_set1_epi16(static_cast<short>(alpha));
  for (; i + 4 <= n; i += 4) {
    __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(sv, zero)) == 0xFFFF) continue;
    if (alpha != 255) sv = simd::scale4(sv, m, m);
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), simd::over4(sv, dv));
  }
#endif
  for (; i < n; ++i) {
    const std::uint32_t p = alpha == 255 ? s[i] : scale_px(s[i], alpha);
    if (p >> 24) d[i] = over(p, d[i]);
  }
}

// dst = (tint x alpha of src) over dst: the picture's shape in one colour.
inline void blend_tinted_row(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t tint) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), t = _mm_set1_epi32(static_cast<int>(tint));
  for (; i + 4 <= n; i += 4) {
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(sv, 24), zero)) == 0xFFFF) continue;
    __m128i alo, ahi;
    simd::alphas(sv, alo, ahi);
    const __m128i src = simd::scale4(t, alo, ahi);
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), simd::over4(src, dv));
  }
#endif
  for (; i < n; ++i) {
    const std::uint32_t a = s[i] >> 24;
    if (a) d[i] = over(a == 255 ? tint : scale_px(tint, a), d[i]);
  }
}

}  // namespace gui
