#pragma once
// How much room an element asks for along one axis, and how children sit in the room they get.
#include <cstdint>

namespace gui {

struct Length {
  enum class Kind : std::uint8_t { Shrink, Fill, Fixed };
  Kind kind = Kind::Shrink;
  float value = 0;  // Fill: the portion (1 for plain Fill); Fixed: logical px

  static constexpr Length shrink() { return {Kind::Shrink, 0}; }
  static constexpr Length fill() { return {Kind::Fill, 1}; }
  static constexpr Length fill_portion(std::uint16_t portion) { return {Kind::Fill, static_cast<float>(portion)}; }
  static constexpr Length fixed(float px) { return {Kind::Fixed, px}; }

  constexpr bool is_fill() const { return kind == Kind::Fill; }
  // The share this length takes of the free room of a row or column (0: none).
  constexpr float fill_factor() const { return kind == Kind::Fill ? value : 0.f; }
  // A box around content of this length fills when the content fills.
  constexpr Length fluid() const { return is_fill() ? fill() : shrink(); }
  // A shrinking box grows to fill when one of its children fills.
  constexpr Length enclose(Length child) const { return kind == Kind::Shrink && child.is_fill() ? child : *this; }
  bool operator==(const Length&) const = default;
};

inline constexpr Length Shrink = Length::shrink();
inline constexpr Length Fill = Length::fill();
constexpr Length FillPortion(std::uint16_t portion) { return Length::fill_portion(portion); }
constexpr Length Fixed(float px) { return Length::fixed(px); }

enum class Align : std::uint8_t { Start, Center, End };
enum class Axis : std::uint8_t { Horizontal, Vertical };

// Where a child of extent `inner` starts inside `outer` that begins at `origin`.
constexpr float align_offset(Align align, float origin, float outer, float inner) {
  switch (align) {
    case Align::Start: return origin;
    case Align::Center: return origin + (outer - inner) / 2;
    case Align::End: return origin + outer - inner;
  }
  return origin;
}

}  // namespace gui
