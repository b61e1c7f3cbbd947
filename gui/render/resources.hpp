#pragma once
// Shared, reference-counted picture data handed from widgets to the renderer. Clones are cheap
// and share the data; the renderer caches rasterised forms by `id()`.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gui {

// An SVG document kept as its text; parsed and rasterised by the renderer on first use.
class SvgHandle {
 public:
  static SvgHandle from_memory(std::string document);
  const std::string& document() const;
  std::uint64_t id() const;

 private:
  struct Data;
  std::shared_ptr<const Data> data_;
};

// A raster picture: straight-alpha RGBA8, row-major, no padding.
class ImageHandle {
 public:
  static ImageHandle from_rgba(int width, int height, std::vector<std::uint8_t> rgba);
  // Decodes PNG (or any stb_image format); empty handle (valid() false) on failure.
  static ImageHandle from_encoded(const std::uint8_t* bytes, std::size_t size);
  bool valid() const;
  int width() const;
  int height() const;
  const std::vector<std::uint8_t>& rgba() const;
  std::uint64_t id() const;

 private:
  struct Data;
  std::shared_ptr<const Data> data_;
};

}  // namespace gui
