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
  std::uint64_t id() const;  // a hash of the document; 0 for an empty handle
  bool operator==(const SvgHandle& o) const { return id() == o.id(); }

 private:
  struct Data;
  std::shared_ptr<const Data> data_;
};

// A raster picture: straight-alpha RGBA8, row-major, no padding.
class ImageHandle {
 public:
  static ImageHandle from_rgba(int width, int height, std::vector<std::uint8_t> rgba);
  // Decodes PNG; empty handle (valid() false) on failure. Also empty when the size does not match.
  static ImageHandle from_encoded(const std::uint8_t* bytes, std::size_t size);
  bool valid() const;
  int width() const;
  int height() const;
  const std::vector<std::uint8_t>& rgba() const;
  std::uint64_t id() const;  // a hash of size and pixels; 0 for an empty handle
  bool operator==(const ImageHandle& o) const { return id() == o.id(); }

 private:
  struct Data;
  std::shared_ptr<const Data> data_;
};

}  // namespace gui
