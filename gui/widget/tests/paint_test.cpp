// What widgets record into the display list: style by status, inherited text colour, clips, snapping.
#include <gtest/gtest.h>

#include <cmath>

#include "headless/simulator.hpp"
#include "layout_support.hpp"

namespace gui {
namespace {

using namespace testing_support;
using M = int;
using El = Element<M>;

// Collects, in recording order, a copy of every command that holds alternative T. The tests index
// the result ([0], [1]), so the order in which widgets record their commands is part of what they
// check.
template <class T>
std::vector<T> all_of(const DisplayList& l) {
  std::vector<T> out;
  for (const auto& c : l.commands)
    if (const auto* t = std::get_if<T>(&c)) out.push_back(*t);
  return out;
}

// Builds a 400x300 simulator with the shared test fonts. The default scale of 1 keeps logical and
// device pixels equal; only the snapping test passes 1.5.
Simulator<M> sim(El view, float scale = 1) {
  SimulatorSettings s;
  s.size = {400, 300};
  s.scale = scale;
  s.fonts = &fonts();
  return Simulator<M>(std::move(view), s);
}

// Colours are RGBA components in 0..1, with alpha last.
const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1};

// A look that shows the status in its fill.
ButtonStyle by_status(const Theme&, ButtonStatus s) {
  // Gives each status its own fill, so a test can read a button's status from the fill of its
  // quad. Every status other than Active, Hovered and Pressed falls to the grey with alpha 0.4.
  ButtonStyle b;
  b.background = s == ButtonStatus::Active    ? red
                 : s == ButtonStatus::Hovered ? green
                 : s == ButtonStatus::Pressed ? blue
                                              : Color{0.5f, 0.5f, 0.5f, 0.4f};
  b.text_color = white;
  // Transparent border of width 0 whose radius of 6 reaches each corner of the quad's radii, as
  // checked at the end of the test.
  b.border = {Color::transparent(), 0, 6};
  return b;
}

TEST(Drawing, ButtonDrawsTheLookOfItsStatusAndGivesItsTextColourToTheLabel) {
  // Only the first button has on_press. The second has none, so it is disabled and its fill is the
  // 0.4-alpha grey at index 1.
  auto ui = sim(column<M>(button<M>(text("Tiếp")).on_press(1).style(by_status), button<M>(text("Khoá")).style(by_status)));
  // Reads the display list again on every call, so each check sees the state left by the most
  // recent simulated event.
  auto fills = [&] {
    std::vector<Color> out;
    for (const auto& q : all_of<FillQuad>(ui.core().display_list())) out.push_back(q.fill);
    return out;
  };
  EXPECT_EQ(fills()[0], red);
  EXPECT_EQ(fills()[1].a, 0.4f);  // disabled
  ui.move_to(ui.button("Tiếp")->bounds.center());
  EXPECT_EQ(fills()[0], green);
  // A press with no release leaves the button Pressed.
  ui.press();
  EXPECT_EQ(fills()[0], blue);
  // Every text run takes the style's white, including the label of the disabled button.
  for (const auto& t : all_of<DrawTextRun>(ui.core().display_list())) EXPECT_EQ(t.color, white);
  EXPECT_EQ(all_of<FillQuad>(ui.core().display_list())[0].radii, (std::array<float, 4>{6, 6, 6, 6}));
}

TEST(Drawing, TextColourComesFromItsOwnStyleElseTheNearestStyledContainerElseTheTheme) {
  // The container sets a text colour, a background and a green border of width 1.
  auto boxed = [](const Theme&) {
    ContainerStyle s;
    s.text_color = red;
    s.background = white;
    s.border = {green, 1, 16};
    return s;
  };
  // Covers three cases: "theme" has no styled ancestor, "inherited" sits inside the styled
  // container, and "own" overrides with its own colour.
  auto ui = sim(column<M>(text("theme"), container<M>(column<M>(text("inherited"), text("own").color(blue))).style(boxed)));
  const auto texts = all_of<DrawTextRun>(ui.core().display_list());
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].color, Theme().palette().text);
  EXPECT_EQ(texts[1].color, red);
  EXPECT_EQ(texts[2].color, blue);
  const auto quads = all_of<FillQuad>(ui.core().display_list());
  // Only the container has a background, so it records the single quad; text widgets add none.
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].border_color, green);
  EXPECT_EQ(quads[0].border_width, 1);
  // The text is drawn where layout put it, with the width it was measured at.
  EXPECT_EQ(texts[1].bounds, ui.find("inherited")->bounds);
  // The run also carries the line height of its text style, 1.3.
  EXPECT_EQ(texts[1].style.line_height, 1.3f);
}

TEST(Drawing, ClippingContainersAndScrollablesWrapTheirContentInAClip) {
  // The clipped container is a 100x10 box at the origin. The scrollable shows 100 px of content
  // that is over 500 px tall.
  auto ui = sim(column<M>(container<M>(text("a")).width(Fixed(100)).height(Fixed(10)).clip(),
                          scrollable<M>(column<M>(space(Fixed(10), Fixed(500)), text("far below"))).height(Fixed(100))));
  const auto& cmds = ui.core().display_list().commands;
  std::vector<Rect> clips;
  // PushClip increments depth and PopClip decrements it, so a final depth of 0 means every push
  // was matched by a pop.
  int depth = 0, max_depth = 0;
  for (const auto& c : cmds) {
    if (const auto* p = std::get_if<PushClip>(&c)) clips.push_back(p->bounds), max_depth = std::max(max_depth, ++depth);
    if (std::holds_alternative<PopClip>(c)) --depth;
  }
  EXPECT_EQ(depth, 0);
  ASSERT_EQ(clips.size(), 2u);
  // The container is the column's first child, so its clip sits at the origin with its fixed size.
  EXPECT_EQ(clips[0], (Rect{0, 0, 100, 10}));
  const Rect scroll_box =
      ui.core().find_all([](const ProbeEntry& e) { return e.kind == WidgetKind::Scrollable; }).at(0).bounds;
  EXPECT_EQ(clips[1], scroll_box);
  // The scrollable starts right below the 10-px-high container.
  EXPECT_EQ(scroll_box.y, 10);
  EXPECT_EQ(scroll_box.height, 100);
  // Text scrolled out of sight is not recorded at all.
  EXPECT_EQ(all_of<DrawTextRun>(ui.core().display_list()).size(), 1u);
  // "far below" starts 500 px down the content, past the 100 px viewport, so its visible part is
  // empty.
  EXPECT_TRUE(ui.find("far below")->visible.empty());
}

TEST(Drawing, BoxesSnapToTheDeviceGridAtFractionalScales) {
  auto look = [](const Theme&) {
    ContainerStyle s;
    s.background = red;
    return s;
  };
  // At scale 1.5, the 10.3 px spacer puts the box top at 15.45 device pixels, and the 33.3 px
  // width spans 49.95 device pixels. Snapping must move each edge onto a whole device pixel.
  auto ui = sim(column<M>(space(Fixed(10), Fixed(10.3f)), container<M>(space(Fixed(33.3f), Fixed(20))).style(look)), 1.5f);
  const auto quad = all_of<FillQuad>(ui.core().display_list()).at(0);
  // Each edge, converted to device pixels, must lie within 1e-3 of an integer.
  for (float edge : {quad.bounds.x, quad.bounds.y, quad.bounds.right(), quad.bounds.bottom()})
    EXPECT_NEAR(edge * 1.5f, std::round(edge * 1.5f), 1e-3f) << edge;
}

TEST(Drawing, SvgTakesTheTintOfItsStyleAndKeepsItsProportions) {
  const auto icon = SvgHandle::from_memory(
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="12" viewBox="0 0 24 12"><path d="M0 0h24v12H0z"/></svg>)");
  auto tint = [](const Theme&, SvgStatus) { return SvgStyle{red}; };
  // The 24x12 document has a 2:1 aspect. The first icon fits into 48x48 as 48x24, centred at y 12.
  // The stretched second icon fills its whole 48x48 box below the first, at y 48.
  auto ui = sim(column<M>(svg(icon).width(Fixed(48)).height(Fixed(48)).style(tint).opacity(0.08f),
                          svg(icon).width(Fixed(48)).height(Fixed(48)).content_fit(ContentFit::Stretch)));
  const auto svgs = all_of<DrawSvg>(ui.core().display_list());
  ASSERT_EQ(svgs.size(), 2u);
  EXPECT_EQ(svgs[0].tint, red);
  EXPECT_EQ(svgs[0].opacity, 0.08f);
  EXPECT_EQ(svgs[0].bounds, (Rect{0, 12, 48, 24}));
  // No style was given, so the tint optional stays empty.
  EXPECT_FALSE(svgs[1].tint);
  EXPECT_EQ(svgs[1].bounds, (Rect{0, 48, 48, 48}));
  // A shrinking SVG takes its document's own size.
  EXPECT_EQ(svg_natural_size(icon.document()), (Size{24, 12}));
}

TEST(Drawing, ImageStretchedToTheWindowAndAProgressBarFilledToItsValue) {
  // A 192x128 bitmap with every RGBA byte set to 255.
  const auto bitmap = ImageHandle::from_rgba(192, 128, std::vector<std::uint8_t>(192 * 128 * 4, 255));
  // Stack layers overlap. Stretch makes the 3:2 image fill the 4:3 window, ignoring its aspect.
  auto ui = sim(stack<M>(image(bitmap).width(Fill).height(Fill).content_fit(ContentFit::Stretch),
                         container<M>(progress_bar(0, 9, 2.5f).height(Fixed(6))).padding(10).width(Fill)));
  const auto images = all_of<DrawImage>(ui.core().display_list());
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].bounds, (Rect{0, 0, 400, 300}));
  const auto quads = all_of<FillQuad>(ui.core().display_list());
  ASSERT_EQ(quads.size(), 2u);
  // Padding of 10 on each side of the 400-px-wide container leaves a 380-px track at (10, 10),
  // with the bar's fixed height of 6.
  EXPECT_EQ(quads[0].bounds, (Rect{10, 10, 380, 6}));
  // A value of 2.5 in the range 0..9 fills 2.5/9 of the track: 380 * 2.5 / 9 ≈ 105.6 px, with a
  // 0.5 px tolerance.
  EXPECT_NEAR(quads[1].bounds.width, 380 * 2.5f / 9, 0.5f);
}

}  // namespace
}  // namespace gui
