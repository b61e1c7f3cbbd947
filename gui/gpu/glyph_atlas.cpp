/*
 * Shelf packing: each bitmap goes right of the last on the current shelf, a new shelf opens one
 * gap below the tallest when the width would overflow, and placing fails once the height runs out.
 */
#include "gpu/glyph_atlas.hpp"

#include <algorithm>

namespace gui::gpu {

std::optional<AtlasSlot> GlyphAtlas::place(std::uint64_t key, int width, int height) {
  if (width > size_ || height > size_) return std::nullopt;
  if (shelf_x_ + width > size_) {
    shelf_y_ += shelf_h_ + kGap;
    shelf_x_ = 0;
    shelf_h_ = 0;
  }
  if (shelf_y_ + height > size_) return std::nullopt;
  const AtlasSlot slot{shelf_x_, shelf_y_};
  shelf_x_ += width + kGap;
  shelf_h_ = std::max(shelf_h_, height);
  slots_[key] = slot;
  return slot;
}

void GlyphAtlas::clear() {
  slots_.clear();
  shelf_x_ = shelf_y_ = shelf_h_ = 0;
}

}  // namespace gui::gpu
