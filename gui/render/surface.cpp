// Surface export: straight-alpha RGBA8 and PNG files.
#include "render/surface.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <stb/stb_image_write.h>

#include "unicode/utf.hpp"

namespace gui {

// Each pixel is un-premultiplied with rounding: (c·255 + a/2)/a. Example: a = 128, c = 64 gives
// (16320 + 64)/128 = 128. The result is clamped at 255 for channels above alpha. Opaque pixels are
// copied unchanged, and fully transparent ones become 0,0,0,0.
std::vector<std::uint8_t> to_rgba8(const Surface& surface) {
  std::vector<std::uint8_t> out(surface.pixels.size() * 4);
  for (std::size_t i = 0; i < surface.pixels.size(); ++i) {
    const std::uint32_t p = surface.pixels[i];
    const std::uint32_t a = p >> 24;
    std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    if (a != 0 && a != 255) {
      r = std::min<std::uint32_t>(255, (r * 255 + a / 2) / a);
      g = std::min<std::uint32_t>(255, (g * 255 + a / 2) / a);
      b = std::min<std::uint32_t>(255, (b * 255 + a / 2) / a);
    } else if (a == 0) {
      r = g = b = 0;
    }
    out[i * 4 + 0] = static_cast<std::uint8_t>(r);
    out[i * 4 + 1] = static_cast<std::uint8_t>(g);
    out[i * 4 + 2] = static_cast<std::uint8_t>(b);
    out[i * 4 + 3] = static_cast<std::uint8_t>(a);
  }
  return out;
}

namespace {

// stb_image_write's write callback. context is the byte vector that write_png passes, and each
// chunk is appended to it.
void append_bytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* p = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

}  // namespace

// The PNG is encoded fully in memory before the file is opened. A surface with a zero side, or a
// failed encode, returns false without touching the file. The path goes through unicode::to_wide,
// and the result reflects the stream state after the write.
bool write_png(const Surface& surface, const std::string& path) {
  if (surface.width <= 0 || surface.height <= 0) return false;
  const std::vector<std::uint8_t> rgba = to_rgba8(surface);
  std::vector<std::uint8_t> png;
  if (!stbi_write_png_to_func(append_bytes, &png, surface.width, surface.height, 4, rgba.data(),
                              surface.width * 4))
    return false;
  std::ofstream file(std::filesystem::path(unicode::to_wide(path)), std::ios::binary);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(file);
}

}  // namespace gui
