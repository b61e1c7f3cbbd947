// Pictures of views through the real renderer: sizes at a scale, colours where widgets are, and a
// sample page written as PNG files (beside the test program) for people to look at.
#include <gtest/gtest.h>

#include <cmath>

#include "headless/snapshot.hpp"
#include "testing/test_fonts.hpp"
#include "widget/widgets.hpp"

namespace gui {
namespace {

using M = int;
using El = Element<M>;

const FontBook& fonts() { return test_fonts(); }

// Built in constructor order; the tests read its background and primary fields back when checking
// pixels.
const Palette light{Color::rgb8(0xFF, 0xFF, 0xFF), Color::rgb8(0x18, 0x22, 0x33), Color::rgb8(0x31, 0x6F, 0xBB),
                    Color::rgb8(0x1E, 0x76, 0x3B), Color::rgb8(0xF0, 0xBA, 0x5F), Color::rgb8(0xB9, 0x1C, 0x1C)};

SimulatorSettings settings(Size size, float scale) {
  SimulatorSettings s;
  s.size = size;
  s.scale = scale;
  s.fonts = &fonts();
  s.theme = Theme::custom("Mẫu", light);
  s.default_text.size = 16;
  return s;
}

// Signed ints so that near can subtract without unsigned wraparound.
struct Rgba {
  int r, g, b, a;
};
// Four bytes per pixel in rows of `width` pixels: pixel (2,3) in a 200-wide picture starts at byte
// (3*200+2)*4 = 2408.
Rgba pixel(const std::vector<std::uint8_t>& rgba, int width, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}
// Color channels run from 0 to 1 and are scaled to 0..255, with 2 levels of slack for rounding;
// alpha is not compared.
bool near(Rgba p, Color c) {
  return std::abs(p.r - c.r * 255) <= 2 && std::abs(p.g - c.g * 255) <= 2 && std::abs(p.b - c.b * 255) <= 2;
}

// Disabled buttons get the primary colour at alpha 0.4; every state gets white text and radius 6.
ButtonStyle accent(const Theme& t, ButtonStatus s) {
  ButtonStyle b;
  b.background = s == ButtonStatus::Disabled ? t.palette().primary.with_alpha(0.4f) : t.palette().primary;
  b.text_color = {1, 1, 1, 1};
  b.border.radius = 6;
  return b;
}

// apps_chosen only decides whether the second footer button carries message 3 or receives nullopt.
El sample_page(bool apps_chosen) {
  auto card = [](const Theme&) {
    ContainerStyle s;
    s.text_color = Color::rgb8(0x18, 0x22, 0x33);
    s.background = Color{1, 1, 1, 0.78f};
    s.border = {Color{1, 1, 1, 0.75f}, 1, 16};
    return s;
  };
  auto backdrop = [](const Theme&) {
    ContainerStyle s;
    s.background = Color::rgb8(0xE9, 0xEB, 0xEF);
    return s;
  };
  auto heading = column<M>(text("Chọn ứng dụng").size(26).font({.weight = 700}),
                           text("Chọn một nhóm, sau đó bỏ hoặc thêm từng ứng dụng nếu cần.")
                               .size(13.5f)
                               .color(Color::rgb8(0x4C, 0x56, 0x66)))
                     .spacing(6);
  // Only the first checkbox has a toggle handler.
  auto options = column<M>(checkbox<M>("Tạo lối tắt trên màn hình nền", true).on_toggle([](bool) { return 1; }).text_size(13),
                           checkbox<M>("Hiện hình thu nhỏ nội dung tệp trong File Explorer", false).text_size(13))
                     .spacing(10);
  auto path = text_input<M>("Ví dụ D:\\Ung dung\\Nuvra Office", "C:\\Program Files\\Nuvra Office")
                  .size(13)
                  .padding({8, 10, 8, 10})
                  .on_input([](std::string) { return 2; });
  auto progress = progress_bar(0, 9, 2.5f).height(Fixed(6));
  auto page = column<M>(std::move(heading), std::move(options), std::move(path), std::move(progress)).spacing(18);
  auto footer = row<M>(button<M>(text("Thoát").size(13)).padding({9, 4, 9, 4}).style([](const Theme&, ButtonStatus) {
                         ButtonStyle b;
                         b.text_color = Color::rgb8(0x4C, 0x56, 0x66);
                         return b;
                       }),
                       horizontal_space(),
                       button<M>(text("Tiếp tục").size(13.5f).font({.weight = 600}))
                           .padding({9, 22, 9, 22})
                           .style(accent)
                           .on_press_maybe(apps_chosen ? std::optional<M>(3) : std::nullopt))
                    .align_y(Align::Center);
  // Only the page sits in the Fill-height scrollable; the footer container follows it in the
  // column, outside the scroll.
  auto body = column<M>(scrollable<M>(container<M>(std::move(page)).padding({26, 32, 12, 32}).width(Fill)).height(Fill),
                        container<M>(std::move(footer)).padding({12, 22, 16, 26}).width(Fill));
  return container<M>(container<M>(std::move(body)).width(Fill).height(Fill).style(card))
      .padding(14)
      .width(Fill)
      .height(Fill)
      .style(backdrop);
}

TEST(Snapshot, SizeFollowsTheScaleAndColoursLandWhereTheWidgetsAre) {
  for (const float scale : {1.f, 1.5f}) {
    const SimulatorSettings s = settings({200, 100}, scale);
    // A 60x30 space inside a padding-0 accent button, centred in a filling container, so the
    // middle pixel lands on the button's primary background.
    El view = container<M>(button<M>(space(Fixed(60), Fixed(30))).padding(0).style(accent).on_press(1))
                  .width(Fill)
                  .height(Fill)
                  .center();
    const Surface surface = render(std::move(view), s);
    EXPECT_EQ(surface.width, static_cast<int>(std::round(200 * scale)));
    EXPECT_EQ(surface.height, static_cast<int>(std::round(100 * scale)));
    const auto rgba = to_rgba8(surface);
    // Pixel (2,2) lies outside the centred button, so it shows the background that snapshot clears
    // to.
    EXPECT_TRUE(near(pixel(rgba, surface.width, 2, 2), light.background)) << scale;
    EXPECT_TRUE(near(pixel(rgba, surface.width, surface.width / 2, surface.height / 2), light.primary)) << scale;
  }
}

TEST(Snapshot, OddSizesGiveAnEmptyPictureAndOddScalesThePictureAtScaleOne) {
  const float nan = std::nanf("");
  const float inf = INFINITY;
  // Each size has one side that device_size turns into 0: a negative value, NaN (fails d > 0),
  // infinity, or 1e12 (above 16384). The pixel vector is then empty, and width*height still equals
  // its size, e.g. 0*50.
  for (const Size size : {Size{-10, 50}, Size{50, -1}, Size{nan, 20}, Size{20, inf}, Size{1e12f, 10}}) {
    const Surface surface = render(El(text("Xin chào")), settings(size, 1));
    EXPECT_TRUE(surface.pixels.empty()) << size.width << "x" << size.height;
    EXPECT_EQ(surface.pixels.size(), static_cast<std::size_t>(surface.width) * surface.height);
  }
  // Each of these scales fails the positive-and-finite test in usable_scale, so the 60x20 view
  // renders at scale 1.
  for (const float scale : {nan, 0.f, -2.f, inf}) {
    const Surface surface = render(El(text("Xin chào")), settings({60, 20}, scale));
    EXPECT_EQ(surface.width, 60) << scale;
    EXPECT_EQ(surface.height, 20) << scale;
  }
}

TEST(Snapshot, SamplePageIsWrittenAsPngAtTwoScales) {
  for (const float scale : {1.f, 1.5f}) {
    // Only the success of render_png is checked here, not the pixels written.
    const std::string name = scale == 1 ? "widgets_sample@1.png" : "widgets_sample@1.5.png";
    EXPECT_TRUE(render_png(sample_page(true), settings({560, 420}, scale), name));
  }
  // Same page with apps_chosen false, so the second footer button gets no message.
  EXPECT_TRUE(render_png(sample_page(false), settings({560, 420}, 1), "widgets_sample_disabled@1.png"));
}

TEST(Snapshot, FocusedInputShowsACaretAndAnOverflowingScrollableItsBar) {
  // Thirty text lines under the input make the column taller than the 200-high view, so the
  // scrollable overflows.
  Column<M> lines;
  lines.spacing(8).padding(12);
  lines.push(text_input<M>("Thư mục", "D:\\Ứng dụng").size(13).on_input([](std::string) { return 1; }));
  for (int i = 0; i < 30; ++i) lines.push(text("Dòng thứ " + std::to_string(i)).size(13));
  const SimulatorSettings s = settings({300, 200}, 1.5f);
  Simulator<M> ui(scrollable<M>(std::move(lines)).width(Fill).height(Fill), s);
  // Clicks the input found by its value to give it focus, then types an empty string; only the
  // found result is checked.
  ASSERT_TRUE(ui.type_into("D:\\Ứng dụng", ""));
  SoftwareRenderer renderer(fonts());
  // Renders the simulator's live interface, so the focus from the click shows in the picture.
  const Surface surface = snapshot(ui.core().ui(), s.theme, renderer);
  EXPECT_TRUE(write_png(surface, "widgets_focus_scroll@1.5.png"));
  // The scroller sits at the top of the 10 px bar on the right edge, in the theme's strong shade.
  const auto rgba = to_rgba8(surface);
  // At scale 1.5 the surface is 450 wide, so x is 443, seven pixels in from the right edge, and y
  // is 10, near the top.
  EXPECT_TRUE(near(pixel(rgba, surface.width, surface.width - 7, 10), extend(light).primary.strong.color));
}

}  // namespace
}  // namespace gui
