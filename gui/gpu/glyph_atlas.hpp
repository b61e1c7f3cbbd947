#pragma once
// Places glyph bitmaps in one square coverage texture, row after row (shelves as tall as the
// tallest glyph placed in them). When no room is left the caller draws what it has, clears the
// atlas and places again from the start.
#include <cstdint>
#include <optional>
#include <unordered_map>

namespace gui::gpu {

struct AtlasSlot {
  int x = 0, y = 0;  // top-left texel of the bitmap
};

class GlyphAtlas {
 public:
  explicit GlyphAtlas(int size) : size_(size) {}
  int size() const { return size_; }

  const AtlasSlot* find(std::uint64_t key) const {
    auto it = slots_.find(key);
    return it == slots_.end() ? nullptr : &it->second;
  }
  // A place for a width x height bitmap kept under `key`; none when the atlas is full (or the
  // bitmap larger than the atlas).
  std::optional<AtlasSlot> place(std::uint64_t key, int width, int height);
  void clear();

 private:
  static constexpr int kGap = 1;  // keeps neighbours apart
  int size_;
  int shelf_x_ = 0, shelf_y_ = 0, shelf_h_ = 0;
  std::unordered_map<std::uint64_t, AtlasSlot> slots_;
};

}  // namespace gui::gpu
