/*
 * Compares rendered wizard pictures with stored reference pictures at reduced size.
 * `expect_matches_reference` writes the full-size render to the build output, then shrinks it by 2
 * at scale 1 or by 3 at scale 1.5. With `NUVRA_UPDATE_PICTURES=1` it stores the shrunken picture
 * as the new reference, plus the full-size one for the docs when asked. Otherwise it fails on a
 * missing reference, a size mismatch, or more than `kPixelTolerance` pixels off by over
 * `kChannelTolerance`, and in that last case it writes a diff picture.
 */
#include "reference_pictures.hpp"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace nuvra_setup::pictures {

namespace fs = std::filesystem;

namespace {

// The source tree, reached through Wine's drive Z:, the host's root.
const fs::path kReferences = fs::path(NUVRA_SOURCE_DIR) / "nuvra-setup" / "tests" / "pictures";
const fs::path kReadme = fs::path(NUVRA_SOURCE_DIR) / "docs" / "wizard";
// A relative path, so output lands under the test's working folder.
const fs::path kOutput = "wizard-pictures";

// Only exactly "1" turns on update mode; "true" or "yes" do not.
bool updating() {
  const char* v = std::getenv("NUVRA_UPDATE_PICTURES");
  return v != nullptr && std::string(v) == "1";
}

// stb calls this for each piece of encoded output; the context is the string that collects them.
void append_bytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

bool write_png(const Rgba& picture, const fs::path& path) {
  std::string png;
  // Four channels per pixel, and each row is `width * 4` bytes with no padding.
  if (!stbi_write_png_to_func(append_bytes, &png, picture.width, picture.height, 4, picture.bytes.data(),
                              picture.width * 4))
    return false;
  std::ofstream file(path, std::ios::binary);
  file.write(png.data(), static_cast<std::streamsize>(png.size()));
  // False if the file could not be opened or the write failed.
  return static_cast<bool>(file);
}

std::optional<Rgba> read_png(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string png{std::istreambuf_iterator<char>(in), {}};
  // A missing or empty file gives no picture.
  if (png.empty()) return std::nullopt;
  int w = 0, h = 0, channels = 0;
  // Asking for 4 channels makes stb convert any stored format to RGBA.
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()), static_cast<int>(png.size()),
                                          &w, &h, &channels, 4);
  if (pixels == nullptr) return std::nullopt;
  Rgba out{w, h, std::vector<std::uint8_t>(pixels, pixels + static_cast<std::size_t>(w) * h * 4)};
  stbi_image_free(pixels);
  return out;
}

// The whole picture in light grey, with every block whose reference pixel changed in magenta.
Rgba diff_picture(const Rgba& actual, const Comparison& c, int factor, int reference_width) {
  Rgba out = actual;
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      std::uint8_t* p = &out.bytes[(static_cast<std::size_t>(y) * actual.width + x) * 4];
      // Each full-size pixel maps to the reduced pixel it was averaged into; with factor 3, pixel
      // (7, 4) maps to (2, 1).
      if (c.changed[static_cast<std::size_t>(y / factor) * reference_width + x / factor]) {
        p[0] = 255, p[1] = 0, p[2] = 255;
      } else {
        // Integer luma with weights 0.3, 0.6 and 0.1.
        const int luma = (p[0] * 3 + p[1] * 6 + p[2]) / 10;
        // Moves the grey three quarters of the way to white: luma 0 gives 192, and luma 255 stays
        // 255.
        p[0] = p[1] = p[2] = static_cast<std::uint8_t>(255 - (255 - luma) / 4);
      }
      p[3] = 255;
    }
  }
  return out;
}

}  // namespace

Rgba shrink(const Rgba& picture, int factor) {
  // Integer division drops leftover rows and columns; a width of 101 with factor 2 gives 50, and
  // the last column is ignored.
  Rgba out{picture.width / factor, picture.height / factor, {}};
  out.bytes.resize(static_cast<std::size_t>(out.width) * out.height * 4);
  const int n = factor * factor;
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      for (int k = 0; k < 4; ++k) {
        int sum = 0;
        for (int dy = 0; dy < factor; ++dy)
          for (int dx = 0; dx < factor; ++dx)
            sum += picture.bytes[((static_cast<std::size_t>(y) * factor + dy) * picture.width + x * factor + dx) * 4 + k];
        // The average of `factor × factor` source values, rounded to nearest: with factor 2,
        // values 0, 0, 1, 1 sum to 2, and (2 + 2) / 4 gives 1.
        out.bytes[(static_cast<std::size_t>(y) * out.width + x) * 4 + k] = static_cast<std::uint8_t>((sum + n / 2) / n);
      }
    }
  }
  return out;
}

Comparison compare(const Rgba& actual, const Rgba& reference) {
  Comparison c;
  // One flag per reference pixel; the loop below stops at the end of the shorter picture.
  c.changed.assign(reference.bytes.size() / 4, false);
  for (std::size_t i = 0; i + 3 < reference.bytes.size() && i + 3 < actual.bytes.size(); i += 4) {
    int off = 0;
    // A pixel's offset is its largest difference over all four channels, alpha included.
    for (std::size_t k = 0; k < 4; ++k) off = std::max(off, std::abs(int(actual.bytes[i + k]) - int(reference.bytes[i + k])));
    c.largest = std::max(c.largest, off);
    if (off > kChannelTolerance) {
      ++c.differing;
      c.changed[i / 4] = true;
    }
  }
  return c;
}

void expect_matches_reference(const gui::Surface& surface, float scale, const std::string& name, bool readme) {
  // The factor is chosen before the assertion below rejects any other scale.
  const int factor = scale == 1 ? 2 : 3;
  ASSERT_TRUE(scale == 1 || scale == 1.5f) << name;
  const Rgba actual{surface.width, surface.height, gui::to_rgba8(surface)};
  fs::create_directories(kOutput);
  const fs::path written = kOutput / (name + ".png");
  ASSERT_TRUE(write_png(actual, written)) << written;
  const Rgba small = shrink(actual, factor);
  const fs::path reference_file = kReferences / (name + ".png");
  // Update mode stores the pictures and returns without comparing.
  if (updating()) {
    fs::create_directories(kReferences);
    EXPECT_TRUE(write_png(small, reference_file)) << reference_file;
    if (readme) {
      fs::create_directories(kReadme);
      EXPECT_TRUE(write_png(actual, kReadme / (name + ".png"))) << name;
    }
    return;
  }
  const std::string look = "\n  the picture: build/nuvra-setup/" + written.generic_string() +
                           "\n  the reference (at half size): nuvra-setup/tests/pictures/" + name + ".png" +
                           "\n  if the change is wanted, make it the reference: NUVRA_UPDATE_PICTURES=1 scripts/test -R "
                           "nuvra_wizard_views_tests, and commit the pictures";
  const auto reference = read_png(reference_file);
  if (!reference) {
    ADD_FAILURE() << name << ": no reference picture" << look;
    return;
  }
  // A size mismatch fails before any pixel is compared.
  if (reference->width != small.width || reference->height != small.height) {
    ADD_FAILURE() << name << ": " << small.width << " x " << small.height << " at half size, the reference "
                  << reference->width << " x " << reference->height << look;
    return;
  }
  const Comparison c = compare(small, *reference);
  // Up to `kPixelTolerance` differing pixels still pass.
  if (c.differing <= kPixelTolerance) return;
  const fs::path diff = kOutput / (name + "-diff.png");
  // The diff is drawn over the full-size render, so changed blocks appear at their rendered size.
  write_png(diff_picture(actual, c, factor, reference->width), diff);
  ADD_FAILURE() << name << ": " << c.differing << " pixels of the half-size picture differ from the reference (by up to "
                << c.largest << " of 255; allowed: " << kPixelTolerance << " off by more than " << kChannelTolerance
                << ")" << look << "\n  the changes in magenta: build/nuvra-setup/" << diff.generic_string();
}

}  // namespace nuvra_setup::pictures
