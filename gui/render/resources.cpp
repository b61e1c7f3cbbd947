// Picture handles. The id is a hash of the content, so equal pictures share cache entries and a
// freed handle's id never names a different picture later.
#include "render/resources.hpp"

#include <stb/stb_image.h>

#include "render/hash.hpp"

namespace gui {

struct SvgHandle::Data {
  std::string document;
  std::uint64_t id;
};

SvgHandle SvgHandle::from_memory(std::string document) {
  SvgHandle h;
  // The id hashes the text alone, so handles made from equal text compare equal and share cache
  // entries.
  const std::uint64_t id = fnv1a(document.data(), document.size());
  h.data_ = std::make_shared<const Data>(Data{std::move(document), id});
  return h;
}

const std::string& SvgHandle::document() const {
  // A static empty string gives a handle with no data a reference that stays valid.
  static const std::string empty;
  return data_ ? data_->document : empty;
}

std::uint64_t SvgHandle::id() const { return data_ ? data_->id : 0; }

struct ImageHandle::Data {
  int width;
  int height;
  std::vector<std::uint8_t> rgba;
  std::uint64_t id;
};

ImageHandle ImageHandle::from_rgba(int width, int height, std::vector<std::uint8_t> rgba) {
  ImageHandle h;
  // Non-positive sizes, or a byte count other than width*height*4, give an empty handle.
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return h;
  // Width and height go into the hash before the pixels, so equal bytes at different sizes are not
  // keyed by pixels alone.
  std::uint64_t id = fnv1a(&width, sizeof width);
  id = fnv1a(&height, sizeof height, id);
  id = fnv1a(rgba.data(), rgba.size(), id);
  h.data_ = std::make_shared<const Data>(Data{width, height, std::move(rgba), id});
  return h;
}

ImageHandle ImageHandle::from_encoded(const std::uint8_t* bytes, std::size_t size) {
  // Null, empty or oversized input is rejected before the size is converted to the int that stb
  // takes.
  if (!bytes || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) return {};
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
  if (!pixels) return {};
  // Copies the decoded pixels and frees stb's buffer; from_rgba checks the size again and computes
  // the id.
  std::vector<std::uint8_t> rgba(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(pixels);
  return from_rgba(w, h, std::move(rgba));
}

bool ImageHandle::valid() const { return data_ != nullptr; }
int ImageHandle::width() const { return data_ ? data_->width : 0; }
int ImageHandle::height() const { return data_ ? data_->height : 0; }

const std::vector<std::uint8_t>& ImageHandle::rgba() const {
  static const std::vector<std::uint8_t> empty;
  return data_ ? data_->rgba : empty;
}

std::uint64_t ImageHandle::id() const { return data_ ? data_->id : 0; }

}  // namespace gui
