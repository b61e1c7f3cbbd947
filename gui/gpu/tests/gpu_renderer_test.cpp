// The Direct3D renderer against the software renderer on lists that use every command: both
// frames must agree within the tolerance of frame_diff.hpp (mean at most 1/255 per channel, at
// most 2 away from edges). Skipped, saying why, where no Direct3D 11 device can be made (a failure
// under CI).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "capability.hpp"
#include "gpu/gpu_renderer.hpp"
#include "render/software_renderer.hpp"
#include "testing/frame_diff.hpp"
#include "testing/test_fonts.hpp"

namespace gui::gpu {
namespace {

// Both renderers take this FontBook, so every compared frame shapes and places glyphs with the
// same fonts.
const FontBook& fonts() { return gui::test_fonts(); }

// Returns null and puts create's error into why when no renderer can be made; the caller decides
// whether to skip.
std::unique_ptr<GpuRenderer> device_or_skip(std::string& why) {
  auto made = GpuRenderer::create(fonts());
  if (!made) {
    why = made.error();
    return nullptr;
  }
  return std::move(made.value());
}

// Declares why_ and the named renderer in the enclosing scope, so it can appear only once per
// scope. It stops the test through REQUIRE_CAPABILITY with the creation error when the renderer is
// null.
#define GPU_OR_SKIP(name)                                  \
  std::string why_;                                        \
  auto name = device_or_skip(why_);                        \
  REQUIRE_CAPABILITY(name, "no Direct3D 11 device here: " << why_);

// The reference frame: a new w x h surface cleared to bg, then the whole list drawn at scale.
Surface software(const DisplayList& list, int w, int h, float scale, Color bg) {
  SoftwareRenderer r(fonts());
  Surface s(w, h);
  r.clear(s, bg);
  r.render(list, s, scale);
  return s;
}

// Renders the whole frame, with no damage, and reads it back. Failures are EXPECTs, so the caller
// still compares whatever surface came back and reports the mismatch too.
Surface gpu_frame(GpuRenderer& gpu, const DisplayList& list, int w, int h, float scale, Color bg) {
  std::string error;
  Surface s;
  EXPECT_TRUE(gpu.render(list, w, h, scale, bg, error)) << error;
  EXPECT_TRUE(gpu.read_back(s, error)) << error;
  return s;
}

// A 24 x 24 unit SVG with a filled path and an unfilled, stroked circle, so pictures exercise both
// fill and stroke coverage.
SvgHandle star() {
  return SvgHandle::from_memory(
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><path d="M12 2l3 7h7l-6 4 2 8-6-5-6 5 2-8-6-4h7z" fill="#2F72C2"/><circle cx="12" cy="12" r="3" fill="none" stroke="#C42B1C" stroke-width="1.5"/></svg>)");
}

// RGBA bytes in 2 x 2 cells that alternate between opaque and half-transparent (alpha 128), which
// exercises premultiplication. Green ramps across x and blue down y, so misplaced samples show.
// For example, with w = 16 the pixel at x = 8 gets green 8 * 255 / 16 = 127.
ImageHandle checker(int w, int h) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &px[static_cast<std::size_t>((y * w + x) * 4)];
      const bool on = ((x / 2) + (y / 2)) % 2 == 0;
      p[0] = on ? 200 : 20;
      p[1] = static_cast<std::uint8_t>(x * 255 / w);
      p[2] = static_cast<std::uint8_t>(y * 255 / h);
      p[3] = on ? 255 : 128;
    }
  return ImageHandle::from_rgba(w, h, std::move(px));
}

struct Case {
  const char* name;
  DisplayList list;
};

// Quads cover uniform and mixed radii, fractional bounds that snapping must round, radii of 10 on
// a 5 x 5 box that fit_radii must shrink, and a transparent fill with a 1.5 border. That border
// becomes floor(1.5 + 0.001) = 1 px at 100 % and floor(2.25 + 0.001) = 2 px at 150 %.
std::vector<Case> cases() {
  const Color ink = Color::rgb8(0x18, 0x22, 0x33), blue = Color::rgb8(0x2F, 0x72, 0xC2);
  const Color line = Color::rgb8(0xD8, 0xDE, 0xE6);
  std::vector<Case> out;
  out.push_back({"quads", {{FillQuad{{10, 10, 120, 40}, {8, 8, 8, 8}, blue},
                            FillQuad{{140, 10, 120, 40}, {0, 12, 4, 20}, Color::rgb8(255, 255, 255), 1, line},
                            FillQuad{{10.3f, 60.6f, 80.4f, 30.2f}, {}, blue.with_alpha(0.5f), 2, ink},
                            FillQuad{{100, 60, 60, 60}, {30, 30, 30, 30}, ink.with_alpha(0.3f), 3, blue},
                            FillQuad{{170, 60, 5, 5}, {10, 10, 10, 10}, ink},
                            FillQuad{{180, 60, 40, 40}, {6, 6, 6, 6}, Color::transparent(), 1.5f, ink}}}});
  out.push_back({"text", {{DrawTextRun{"Tiếp tục cài đặt Nuvra → xong", TextStyle{}, {12, 8, 300, 30}, 300, ink},
                           DrawTextRun{"Phiên bản mới, giao diện vẽ bằng GPU.", TextStyle{.size = 13.5f},
                                    {12, 40, 180, 60}, 180, blue, TextAlign::Center},
                           DrawTextRun{"Ảnh", TextStyle{.font = {.weight = 700}, .size = 28}, {12, 90, 260, 40}, 260,
                                    ink.with_alpha(0.6f), TextAlign::Right}}}});
  out.push_back({"pictures", {{DrawSvg{star(), {10, 10, 48, 48}},
                               DrawSvg{star(), {70, 10, 24, 24}, ink, 0.7f},
                               DrawImage{checker(16, 12), {110, 10, 64, 48}, 1, ImageFilter::Nearest},
                               DrawImage{checker(16, 12), {10, 70, 17, 13}, 0.8f, ImageFilter::Nearest},
                               DrawImage{checker(32, 32), {180, 10, 32, 32}, 1, ImageFilter::Linear}}}});
  // Nested clips, nested layers at 0.5 and 0.25, and a layer at alpha 0 whose full-frame quad must
  // leave no trace, because pop_layer composites nothing at alpha 0.
  out.push_back({"clips and layers", {{PushClip{{20, 20, 100, 50}},
                                       FillQuad{{0, 0, 200, 100}, {12, 12, 12, 12}, blue},
                                       PushClip{{60, 30, 200, 100}},
                                       DrawTextRun{"Cắt bớt chữ ở đây", TextStyle{}, {40, 30, 200, 30}, 200, ink},
                                       PopClip{},
                                       PopClip{},
                                       PushLayer{0.5f},
                                       FillQuad{{130, 20, 80, 60}, {10, 10, 10, 10}, Color::rgb8(255, 255, 255), 1, ink},
                                       DrawSvg{star(), {150, 30, 40, 40}},
                                       PushLayer{0.25f},
                                       FillQuad{{140, 40, 100, 30}, {}, Color::rgb8(0xC4, 0x2B, 0x1C)},
                                       PopLayer{},
                                       PopLayer{},
                                       PushLayer{0},
                                       FillQuad{{0, 0, 300, 200}, {}, ink},
                                       PopLayer{}}}});
  // A progress bar and a scroller's rail and thumb, as the widgets draw them.
  out.push_back({"progress and scroller", {{FillQuad{{20, 20, 200, 6}, {3, 3, 3, 3}, line},
                                            FillQuad{{20, 20, 83.4f, 6}, {3, 3, 3, 3}, blue},
                                            FillQuad{{240, 10, 6, 120}, {3, 3, 3, 3}, ink.with_alpha(0.08f)},
                                            FillQuad{{240, 37.5f, 6, 40.25f}, {3, 3, 3, 3}, ink.with_alpha(0.4f)}}}});
  return out;
}

// Every case is drawn at 1 and 1.5, at 300 x 140 and 450 x 210. The mean difference must stay
// within 1.0 and flat regions within 2. When the environment variable below is set, both frames
// are written as PNGs for inspection.
TEST(GpuRenderer, EveryCommandAgreesWithTheSoftwareRenderer) {
  GPU_OR_SKIP(gpu);
  const Color bg = Color::rgb8(0xF4, 0xF6, 0xF9);
  for (const Case& c : cases()) {
    for (const float scale : {1.f, 1.5f}) {
      const int w = static_cast<int>(std::lround(300 * scale)), h = static_cast<int>(std::lround(140 * scale));
      const Surface want = software(c.list, w, h, scale, bg);
      const Surface got = gpu_frame(*gpu, c.list, w, h, scale, bg);
      const FrameDiff d = diff_frames(want, got);
      ASSERT_TRUE(d.same_size) << c.name;
      std::printf("%s @%g: %s\n", c.name, static_cast<double>(scale), d.describe().c_str());
      EXPECT_LE(d.mean, 1.0) << c.name << " @" << scale << ": " << d.describe();
      EXPECT_LE(d.flat_max, 2) << c.name << " @" << scale << ": " << d.describe();
      if (std::getenv("NUVRA_GPU_PNG")) {
        write_png(want, std::string("gpu-") + c.name + "-cpu.png");
        write_png(got, std::string("gpu-") + c.name + "-gpu.png");
      }
    }
  }
}

TEST(GpuRenderer, FramesOfAnotherSizeAndAFullGlyphAtlas) {
  GPU_OR_SKIP(gpu);
  // Many sizes of many characters: more glyphs than the atlas holds, so it is cleared mid-frame.
  DisplayList list;
  std::string text;
  // Characters 0x41 through 0x7A, 58 in all, drawn at 60 sizes from 10 px up to 10 + 59 * 1.5 =
  // 98.5 px.
  for (char32_t c = 0x41; c < 0x7B; ++c) text += static_cast<char>(c);
  for (int i = 0; i < 60; ++i)
    list.commands.push_back(DrawTextRun{text, TextStyle{.size = 10.f + static_cast<float>(i) * 1.5f},
                                     {0, static_cast<float>(i * 12), 2000, 200}, 2000, Color::rgb8(0, 0, 0)});
  // Shrinks the frame and then grows it back, so both directions of resizing are compared against
  // a fresh software frame.
  for (const auto& [w, h] : {std::pair{640, 400}, {200, 120}, {640, 400}}) {
    const Surface want = software(list, w, h, 1, Color::rgb8(255, 255, 255));
    const Surface got = gpu_frame(*gpu, list, w, h, 1, Color::rgb8(255, 255, 255));
    const FrameDiff d = diff_frames(want, got);
    ASSERT_TRUE(d.same_size);
    EXPECT_LE(d.mean, 1.0) << d.describe();
    EXPECT_LE(d.flat_max, 2) << d.describe();
  }
}

// Frames rendered only within their damage: list A whole, then list B within the rectangles D.
// The software renderer's result of the same sequence is the reference; besides, pixels outside
// D must be exactly the device's frame of A and pixels inside exactly its whole frame of B.
struct DamageCase {
  const char* name;
  DisplayList list;
  // Each rectangle is scaled with scaled() for the 150 % runs.
  std::vector<IRect> damage;  // device px at 100 %; none: the whole frame
};

// The layered list puts a bordered quad, clipped text and an SVG inside a half-alpha layer, plus a
// quad outside it. Later cases reuse it with several, partly outside and wholly outside
// rectangles. A rectangle wholly outside leaves render no areas, so the frame must stay A; empty
// damage renders the whole frame.
std::vector<DamageCase> damage_cases() {
  const Color ink = Color::rgb8(0x18, 0x22, 0x33), blue = Color::rgb8(0x2F, 0x72, 0xC2);
  const Color white = Color::rgb8(255, 255, 255);
  const DisplayList layered{{PushLayer{0.5f},
                             FillQuad{{20, 20, 200, 100}, {12, 12, 12, 12}, white, 1, ink},
                             PushClip{{60, 30, 120, 60}},
                             DrawTextRun{"Sao chép tệp của Nuvra Writer", TextStyle{}, {40, 40, 240, 30}, 240, ink},
                             DrawSvg{star(), {100, 40, 48, 48}},
                             PopClip{},
                             PopLayer{},
                             FillQuad{{230, 90, 60, 40}, {6, 6, 6, 6}, blue}}};
  std::vector<DamageCase> out;
  out.push_back({"rounded quad with a border",
                 {{FillQuad{{40, 20, 160, 80}, {16, 16, 16, 16}, blue, 2, ink}}},
                 {{150, 10, 230, 60}}});
  out.push_back({"text",
                 {{DrawTextRun{"Đang cài đặt Nuvra Writer…", TextStyle{.size = 18}, {12, 40, 280, 30}, 280, ink}}},
                 {{60, 47, 140, 62}}});
  out.push_back({"svg picture", {{DrawSvg{star(), {100, 30, 64, 64}}}}, {{120, 50, 200, 75}}});
  out.push_back({"layer at 0.5 with a nested clip", layered, {{80, 40, 170, 90}}});
  out.push_back({"two disjoint rectangles", layered, {{10, 10, 60, 50}, {200, 80, 290, 130}}});
  out.push_back({"rectangles partly outside the frame", layered, {{-30, -20, 90, 45}, {250, 100, 400, 200}}});
  out.push_back({"a rectangle wholly outside the frame", layered, {{300, 0, 400, 140}}});
  out.push_back({"no damage: the whole frame", layered, {}});
  return out;
}

IRect scaled(const IRect& r, float scale) {
  const auto at = [scale](int v) { return static_cast<int>(std::lround(static_cast<float>(v) * scale)); };
  return {at(r.x0), at(r.y0), at(r.x1), at(r.y1)};
}

// Whole B is rendered first and whole A second, so the device holds a complete frame of A before
// the damaged render of B. The exact check then proves that replaying inside a damage rectangle
// writes the same pixels as replaying the whole frame, and that nothing outside changes.
TEST(GpuRenderer, DamagedFramesAgreeWithTheSoftwareRenderer) {
  GPU_OR_SKIP(gpu);
  const Color bg_a = Color::rgb8(0x30, 0x10, 0x40), bg_b = Color::rgb8(0xF4, 0xF6, 0xF9);
  // A differs from every B everywhere.
  const DisplayList a{{FillQuad{{0, 0, 300, 140}, {}, Color::rgb8(0x20, 0x60, 0x30)},
                       DrawTextRun{"Trang trước", TextStyle{.size = 20}, {10, 50, 280, 40}, 280,
                                   Color::rgb8(0xFF, 0xE0, 0x40)},
                       DrawSvg{star(), {200, 10, 80, 80}}}};
  for (const DamageCase& c : damage_cases()) {
    for (const float scale : {1.f, 1.5f}) {
      const int w = static_cast<int>(std::lround(300 * scale)), h = static_cast<int>(std::lround(140 * scale));
      const IRect full{0, 0, w, h};
      std::vector<IRect> damage;
      for (const IRect& r : c.damage) damage.push_back(scaled(r, scale));
      const std::string name = std::string(c.name) + " @" + std::to_string(scale);

      SoftwareRenderer cpu(fonts());
      Surface want = software(a, w, h, scale, bg_a);
      // Mirrors the device: each rectangle is cleared to B's background and then drawn clipped to
      // it. With no damage, the whole frame is used.
      for (const IRect& r : damage.empty() ? std::vector<IRect>{full} : damage) {
        cpu.clear(want, bg_b, r);
        cpu.render(c.list, want, scale, r);
      }

      const Surface whole_b = gpu_frame(*gpu, c.list, w, h, scale, bg_b);
      const Surface whole_a = gpu_frame(*gpu, a, w, h, scale, bg_a);
      std::string error;
      Surface got;
      ASSERT_TRUE(gpu->render(c.list, w, h, scale, bg_b, damage, error)) << name << ": " << error;
      ASSERT_TRUE(gpu->read_back(got, error)) << name << ": " << error;

      const FrameDiff d = diff_frames(want, got);
      ASSERT_TRUE(d.same_size) << name;
      EXPECT_LE(d.mean, 1.0) << name << ": " << d.describe();
      EXPECT_LE(d.flat_max, 2) << name << ": " << d.describe();

      // Counts pixels that differ bitwise from the expected device frame and keeps the first one
      // for the message. Pixels of rectangles beyond the frame are never visited.
      int wrong = 0, first_x = -1, first_y = -1;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          bool inside = damage.empty();
          for (const IRect& r : damage) inside = inside || (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1);
          const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
          if (got.pixels[i] == (inside ? whole_b : whole_a).pixels[i]) continue;
          if (wrong++ == 0) first_x = x, first_y = y;
        }
      EXPECT_EQ(wrong, 0) << name << ": first at (" << first_x << ", " << first_y << ")";
      if (std::getenv("NUVRA_GPU_PNG")) {
        write_png(want, "gpu-damage-" + name + "-cpu.png");
        write_png(got, "gpu-damage-" + name + "-gpu.png");
      }
    }
  }
}

// A 20 x 20 damage rectangle arrives with a new frame size. Matching the whole software frame of B
// requires that rectangle to be ignored and the new frame to be drawn whole.
TEST(GpuRenderer, FramesOfANewSizeAreRenderedWhole) {
  GPU_OR_SKIP(gpu);
  const DisplayList a{{FillQuad{{0, 0, 300, 140}, {}, Color::rgb8(0x20, 0x60, 0x30)}}};
  const DisplayList b{{FillQuad{{10, 10, 100, 60}, {8, 8, 8, 8}, Color::rgb8(0x2F, 0x72, 0xC2)},
                       DrawTextRun{"Kết thúc", TextStyle{}, {10, 80, 180, 30}, 180, Color::rgb8(0, 0, 0)}}};
  const Color bg = Color::rgb8(0xF4, 0xF6, 0xF9);
  std::string error;
  ASSERT_TRUE(gpu->render(a, 300, 140, 1, bg, error)) << error;
  const IRect small[] = {{0, 0, 20, 20}};
  ASSERT_TRUE(gpu->render(b, 200, 120, 1, bg, small, error)) << error;
  Surface got;
  ASSERT_TRUE(gpu->read_back(got, error)) << error;
  const FrameDiff d = diff_frames(software(b, 200, 120, 1, bg), got);
  ASSERT_TRUE(d.same_size);
  EXPECT_LE(d.mean, 1.0) << d.describe();
  EXPECT_LE(d.flat_max, 2) << d.describe();
}

// The refused case runs before GPU_OR_SKIP, so it is checked even where no device exists. After
// lose_device, render must fail with "lost" in its error, and present must fail as well.
TEST(GpuRenderer, RefusedAndLostDevicesAreErrors) {
  auto refused = GpuRenderer::create(fonts(), {.refuse_device = true});
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("D3D11CreateDevice"), std::string::npos) << refused.error();

  GPU_OR_SKIP(gpu);
  EXPECT_NE(gpu->description().find("feature level 1"), std::string::npos) << gpu->description();
  std::string error;
  DisplayList list{{FillQuad{{0, 0, 10, 10}, {}, Color::rgb8(0, 0, 0)}}};
  ASSERT_TRUE(gpu->render(list, 20, 20, 1, Color::rgb8(255, 255, 255), error)) << error;
  gpu->lose_device();
  EXPECT_FALSE(gpu->render(list, 20, 20, 1, Color::rgb8(255, 255, 255), error));
  EXPECT_NE(error.find("lost"), std::string::npos) << error;
  EXPECT_FALSE(gpu->present({}, error));
}

}  // namespace
}  // namespace gui::gpu
