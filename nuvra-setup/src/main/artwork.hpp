#pragma once
#include <span>

#include "base/embedded.hpp"

namespace gui {
// The wizard's drawings, embedded in nuvra_wizard: keys "VanBan", "BangTinh", "TrinhChieu", "Pdf",
// "GhiChu" (the app icons, catalogue order) and "map".
std::span<const EmbeddedFile> wizard_artwork();
}  // namespace gui
