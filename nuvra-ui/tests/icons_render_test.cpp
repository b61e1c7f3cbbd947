// Draws every icon through the toolkit's renderer: each must leave ink (only `blank` none), and a
// contact sheet of all of them is written beside the test for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "headless/snapshot.hpp"
#include "icons/icon.hpp"
#include "icons/icon_table.hpp"
#include "icons/registry.hpp"
#include "render/display_list.hpp"
#include "render/font.hpp"
#include "palette/palette.hpp"
#include "render/software_renderer.hpp"
#include "testing/test_fonts.hpp"

using namespace nuvra_ui;

namespace {

// One opaque dark tint shared by every drawn icon and label.
constexpr gui::Color kInk{0.09f, 0.13f, 0.2f, 1.0f};

// Counts pixels whose highest byte is non-zero. A new surface starts with that byte at zero, so
// any count above zero means the icon drew something.
std::size_t inked_pixels(const gui::Surface& s) {
  return static_cast<std::size_t>(std::count_if(s.pixels.begin(), s.pixels.end(), [](std::uint32_t p) { return (p >> 24) != 0; }));
}

gui::DisplayList one_icon(const gui::SvgHandle& svg, gui::Rect bounds) {
  gui::DisplayList list;
  list.commands.push_back(gui::DrawSvg{svg, bounds, kInk, 1.0f});
  return list;
}

}  // namespace

TEST(IconRender, EveryIconLeavesInkExceptBlank) {
  gui::FontBook fonts;
  gui::SoftwareRenderer renderer(fonts);
  const icons::IconMap& map = icons::registry();
  ASSERT_EQ(map.size(), 316u);
  // Each icon gets 24 by 24 logical units at scale 2 on a 48 by 48 surface, so the whole icon fits
  // and any stroke shows.
  for (const auto& [name, svg] : map) {
    gui::Surface s(48, 48);
    renderer.render(one_icon(svg, {0, 0, 24, 24}), s, 2.0f);
    if (name == "blank")
      EXPECT_EQ(inked_pixels(s), 0u);
    else
      EXPECT_GT(inked_pixels(s), 0u) << name;
  }
}

// Over a clear background every pixel the icon touches carries the tint's own red, green and blue.
TEST(IconRender, WidgetDrawsEveryStrokeInItsColour) {
  gui::FontBook fonts;
  const gui::Color danger = palette(AppId::VanBan, false).danger;
  // The first colour is transparent and every other colour is danger. So any opaque pixel,
  // whichever role painted it, must carry danger's channels.
  const gui::Theme clear = gui::Theme::custom("clear", {gui::Color::transparent(), danger, danger, danger, danger, danger});
  const std::vector<std::uint8_t> rgba =
      gui::render_rgba<int>(icon("warning", 16, danger), {.size = {16, 16}, .scale = 2, .fonts = &fonts, .theme = clear});
  // 16 by 16 at scale 2 is 32 by 32 pixels of 4 bytes each, or 4096 bytes.
  ASSERT_EQ(rgba.size(), 32u * 32u * 4u);
  std::size_t inked = 0;
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    if (rgba[i + 3] < 64) continue;  // faint edge pixels carry too little to judge
    ++inked;
    // Danger's channels run from 0 to 1, so they are scaled to bytes; the tolerance of 3 absorbs
    // rounding and blending.
    EXPECT_NEAR(rgba[i], danger.r * 255, 3) << i / 4;
    EXPECT_NEAR(rgba[i + 1], danger.g * 255, 3) << i / 4;
    EXPECT_NEAR(rgba[i + 2], danger.b * 255, 3) << i / 4;
  }
  // At least 41 of the 1024 pixels must be well covered, so a nearly empty render can't pass the
  // colour checks vacuously.
  EXPECT_GT(inked, 40u);
}

TEST(IconRender, ContactSheet) {
  gui::FontBook fonts;
  ASSERT_TRUE(gui::add_test_fonts(fonts));
  gui::SoftwareRenderer renderer(fonts);

  // Table order, then the caption glyphs; the first `font-color` shows what the later one replaced.
  std::vector<std::pair<std::string, gui::SvgHandle>> cells;
  // Labels count from 1 in table order. Each cell is built straight from the header and body
  // rather than from the registry, while caption glyphs come from the registry.
  for (std::size_t i = 0; i < icons::ICON_TABLE.size(); ++i) {
    const icons::IconEntry& e = icons::ICON_TABLE[i];
    std::string label = std::to_string(i + 1) + " " + std::string(e.name);
    cells.emplace_back(label, gui::SvgHandle::from_memory(icons::document(icons::ICON_SVG_HEADER, e.body)));
  }
  for (const icons::IconEntry& e : icons::CAPTION_GLYPHS)
    cells.emplace_back(std::string(e.name), icons::get(e.name));

  constexpr int kColumns = 16;
  constexpr float kCellW = 112, kCellH = 64, kIcon = 24;
  // Rounds up to whole rows: 40 cells give (40 + 15) / 16 = 3 rows.
  const int rows = static_cast<int>((cells.size() + kColumns - 1) / kColumns);
  const float scale = 2.0f;
  // Pixel size is cells times cell size times scale: 16 × 112 × 2 = 3584 wide and 128 per row in
  // height.
  gui::Surface sheet(static_cast<int>(kColumns * kCellW * scale), static_cast<int>(rows * kCellH * scale));
  renderer.clear(sheet, {1, 1, 1, 1});

  gui::DisplayList list;
  const gui::TextStyle label{gui::FontSpec{}, 9.0f, 1.3f};
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const float x = static_cast<float>(i % kColumns) * kCellW;
    const float y = static_cast<float>(i / kColumns) * kCellH;
    // Caption glyphs are drawn at 12 units and centred inside the 24-unit icon box, 6 units in
    // from each edge.
    const bool caption = cells[i].first.starts_with("cap-");
    const float size = caption ? 12.0f : kIcon;
    // The backing square is 28 units, 2 beyond the icon on each side: x + (112 − 24) / 2 − 2 = x +
    // 42.
    list.commands.push_back(gui::FillQuad{{x + (kCellW - kIcon) / 2 - 2, y + 6, kIcon + 4, kIcon + 4}, {3, 3, 3, 3},
                                          {0.95f, 0.96f, 0.98f, 1}, 0, gui::Color::transparent()});
    list.commands.push_back(gui::DrawSvg{cells[i].second, {x + (kCellW - size) / 2, y + 8 + (kIcon - size) / 2, size, size}, kInk, 1.0f});
    // The label sits below the icon box, inset 2 units on each side and centred.
    list.commands.push_back(gui::DrawTextRun{cells[i].first, label, {x + 2, y + 40, kCellW - 4, 14}, kCellW - 4, kInk, gui::TextAlign::Center});
  }
  renderer.render(list, sheet, scale);
  // The relative name puts the sheet in the current folder of the test run.
  EXPECT_TRUE(gui::write_png(sheet, "icons-contact-sheet.png"));
}
