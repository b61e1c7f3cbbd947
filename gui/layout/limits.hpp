#pragma once
// The room a parent offers a child: a minimum and a maximum size in logical px. A maximum may be
// infinite (the content of a vertical scrollable has unbounded height).
#include <limits>

#include "base/geometry.hpp"
#include "base/length.hpp"

namespace gui {

inline constexpr float Unbounded = std::numeric_limits<float>::infinity();

struct Limits {
  Size min;
  Size max{Unbounded, Unbounded};

  static constexpr Limits exact(Size s) { return {s, s}; }
  static constexpr Limits up_to(Size s) { return {{}, s}; }

  // A fixed length pins that axis; Shrink and Fill leave it open.
  Limits width(Length w) const;
  Limits height(Length h) const;
  // Room left after inner spacing.
  Limits shrink(Insets in) const;
  Limits loose() const { return {{}, max}; }
  // The size an element of these lengths takes, given the size its content needs. Fill takes the
  // maximum, except where the maximum is unbounded: there it falls back to the content.
  Size resolve(Length w, Length h, Size content) const;
  Size clamp(Size s) const;
  bool operator==(const Limits&) const = default;
};

}  // namespace gui
