#pragma once
// Pictures compared with the references kept in the repository (nuvra-setup/tests/pictures).
// NUVRA_UPDATE_PICTURES=1 in the environment writes the references instead of comparing, e.g.
//   NUVRA_UPDATE_PICTURES=1 scripts/test -R nuvra_wizard_views_tests
// Every picture is also written whole into wizard-pictures/ beside the test program; one that
// differs from its reference gets a NAME-diff.png there: the picture in grey, changes in magenta.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "render/surface.hpp"

namespace nuvra_setup::pictures {

// A reference is the picture at half its logical size, each of its pixels the mean of a 2 x 2
// block at scale 1 or a 3 x 3 block at scale 1.5: a tenth of the bytes, and a changed letter or a
// moved line still changes its blocks by far more than the tolerance. A reference pixel differs
// when one of its channels is off by more than kChannelTolerance; a picture matches while no more
// than kPixelTolerance of them differ. The renderer is deterministic and the faces are embedded,
// so the slack is only for rounding another compiler might do differently at anti-aliased edges.
inline constexpr int kChannelTolerance = 12;
inline constexpr int kPixelTolerance = 8;

struct Rgba {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bytes;  // straight RGBA, rows top to bottom
};

// `picture` with each `factor` x `factor` block averaged into one pixel.
Rgba shrink(const Rgba& picture, int factor);

struct Comparison {
  int differing = 0;  // reference pixels off by more than the channel tolerance
  int largest = 0;    // the largest channel difference seen
  std::vector<bool> changed;  // per reference pixel
};
// `actual` and `reference` of the same size.
Comparison compare(const Rgba& actual, const Rgba& reference);

// Checks `surface`, drawn at `scale` (1 or 1.5), against the reference NAME.png, or makes it the
// reference when NUVRA_UPDATE_PICTURES=1. With `readme`, updating also writes the whole picture to
// docs/wizard/NAME.png for the README.
void expect_matches_reference(const gui::Surface& surface, float scale, const std::string& name, bool readme = false);

}  // namespace nuvra_setup::pictures
