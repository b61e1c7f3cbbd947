// Damage between display lists, and drawing only the damaged parts: the rectangles hold every
// pixel that changed, stay near the change, and a frame redrawn there equals one drawn whole.
#include <gtest/gtest.h>

#include <functional>

#include "render/damage.hpp"
#include "render/software_renderer.hpp"
#include "testing/test_fonts.hpp"

namespace gui {
namespace {

const FontBook& fonts() { return gui::test_fonts(); }

constexpr Color kBackground = Color::rgb8(0xF7, 0xF8, 0xFA);
constexpr Size kSize{320, 200};

// Built once and shared, so both DrawSvg commands on the page draw the same handle.
SvgHandle drawing() {
  static const SvgHandle svg = SvgHandle::from_memory(
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><circle cx="12" cy="12" r="9" fill="#2F72C2"/><path d="M7 12l3 3 7-7" stroke="#fff" stroke-width="2" fill="none"/></svg>)");
  return svg;
}

// The run's wrap width is taken from the box width.
DrawTextRun text(std::string s, Rect at, float size = 14, TextAlign align = TextAlign::Left) {
  TextStyle st;
  st.size = size;
  return DrawTextRun{std::move(s), st, at, at.width, Color::rgb8(0x18, 0x22, 0x33), align};
}

// A small page: backdrop, a card with a border, texts, a drawing, a scrolled clip, a faded layer
// and stretched images.
DisplayList page() {
  // Command order matters because cases address commands by index: 1 is the large drawing, 2 the
  // card, 5 the size text, 6 the clip, 12 the layer and 13 the button quad.
  DisplayList l;
  auto& c = l.commands;
  c.push_back(FillQuad{{0, 0, 320, 200}, {}, Color::rgb8(0xE8, 0xEE, 0xF6)});
  c.push_back(DrawSvg{drawing(), {200, 10, 110, 110}, Color::rgb8(0, 0, 0), 0.08f});
  c.push_back(FillQuad{{10, 10, 180, 90}, {12, 12, 12, 12}, Color::rgb8(255, 255, 255).with_alpha(0.8f), 1,
                       Color::rgb8(0xD8, 0xDE, 0xE6)});
  c.push_back(text("Chọn ứng dụng", {20, 18, 160, 20}, 16));
  c.push_back(DrawSvg{drawing(), {20, 50, 24, 24}, std::nullopt, 1});
  c.push_back(text("Khoảng 120 MB", {50, 54, 130, 18}));
  c.push_back(PushClip{{10, 110, 180, 60}});
  // Rows sit at y 105.5, 125.5, 145.5 and 165.5 with height 18, so the clip from 110 to 170 cuts
  // the first and last rows.
  for (int i = 0; i < 4; ++i)
    c.push_back(text("Dòng " + std::to_string(i + 1), {20, 105.5f + static_cast<float>(i) * 20, 150, 18}));
  c.push_back(PopClip{});
  c.push_back(PushLayer{0.5f});
  c.push_back(FillQuad{{200, 150, 100, 36}, {8, 8, 8, 8}, Color::rgb8(0x2F, 0x72, 0xC2)});
  c.push_back(text("Tiếp tục", {200, 158, 100, 20}, 14, TextAlign::Center));
  c.push_back(PopLayer{});
  // Images stretched as they are drawn: an opaque backdrop strip and a half-transparent badge.
  static const ImageHandle strip = ImageHandle::from_rgba(
      3, 2, {250, 250, 255, 255, 200, 220, 240, 255, 150, 190, 230, 255, 240, 240, 250, 255, 210, 225, 245, 255,
             120, 170, 220, 255});
  static const ImageHandle badge =
      ImageHandle::from_rgba(2, 2, {47, 114, 194, 200, 196, 43, 28, 90, 24, 34, 51, 255, 255, 255, 255, 30});
  // Target sizes such as 61.5 wide are not whole multiples of the source, so filtering and
  // fractional edge coverage are both exercised.
  c.push_back(DrawImage{strip, {200, 122, 110, 24}, 1, ImageFilter::Linear});
  c.push_back(DrawImage{badge, {12, 172, 61.5f, 21}, 0.7f, ImageFilter::Linear});
  c.push_back(DrawImage{badge, {90, 172, 40, 21}, 1, ImageFilter::Nearest});
  return l;
}

// One edit applied to a fresh page, with the areas damage must cover and a point it must not
// reach.
struct Case {
  const char* name;
  std::function<void(DisplayList&)> change;
  // Logical units, snapped to device pixels at each scale before checking.
  std::vector<Rect> must_hold;  // logical rects whose pixels may change
  Point untouched;              // a logical point far from the change
};

// In "clip scrolled" the clip now ends at y 150, which hides the part of the third row (145.5 to
// 163.5) below 150; that is why rows 152 to 158 must be damaged.
std::vector<Case> cases() {
  return {
      {"changed colour",
       [](DisplayList& l) { std::get<FillQuad>(l.commands[2]).fill = Color::rgb8(0xEE, 0xF4, 0xFF); },
       {{10, 10, 180, 90}},
       {250, 175}},
      {"moved quad",
       [](DisplayList& l) { std::get<FillQuad>(l.commands[13]).bounds.x = 120; },
       {{200, 150, 100, 36}, {120, 150, 100, 36}},
       {30, 30}},
      {"changed text",
       [](DisplayList& l) { std::get<DrawTextRun>(l.commands[5]).text = "Khoảng 95,5 MB"; },
       {{50, 54, 100, 18}},
       {250, 175}},
      {"caret added",
       [](DisplayList& l) {
         // Inserting before index 6 shifts every later command. Other cases are unaffected because
         // each starts from a fresh page.
         l.commands.insert(l.commands.begin() + 6, FillQuad{{140, 56, 1.5f, 16}, {}, Color::rgb8(0, 0, 0)});
       },
       {{140, 56, 1.5f, 16}},
       {250, 175}},
      {"clip scrolled",
       [](DisplayList& l) { std::get<PushClip>(l.commands[6]).bounds.height = 40; },
       {{20, 152, 30, 6}},
       {250, 60}},
      {"layer opacity",
       [](DisplayList& l) { std::get<PushLayer>(l.commands[12]).opacity = 1; },
       {{200, 150, 100, 36}},
       {30, 30}},
      {"drawing tint",
       [](DisplayList& l) { std::get<DrawSvg>(l.commands[1]).tint = Color::rgb8(0x2F, 0x72, 0xC2); },
       {{200, 10, 110, 110}},
       {30, 180}},
  };
}

// Rect edges are half-open, so x1 and y1 lie outside.
bool inside(const std::vector<IRect>& rects, int x, int y) {
  for (const IRect& r : rects)
    if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) return true;
  return false;
}

// Truncates to whole pixels: 320×200 gives 400×250 at 1.25 and 480×300 at 1.5.
IRect frame_of(float scale) {
  return {0, 0, static_cast<int>(kSize.width * scale), static_cast<int>(kSize.height * scale)};
}

// Clears to the backdrop first, so frames compared pixel by pixel start from the same pixels.
Surface full_render(SoftwareRenderer& r, const DisplayList& list, float scale) {
  const IRect f = frame_of(scale);
  Surface s(f.x1, f.y1);
  r.clear(s, kBackground);
  r.render(list, s, scale);
  return s;
}

TEST(Damage, WholeAtFirstNoneWhenEqualWholeWhenTheFrameOrScaleChanges) {
  DamageTracker t(fonts());
  // The first update has nothing to compare with, so the whole frame is damaged.
  EXPECT_EQ(t.update(page(), 1.5f, frame_of(1.5f)), std::vector<IRect>{frame_of(1.5f)});
  EXPECT_TRUE(t.update(page(), 1.5f, frame_of(1.5f)).empty());
  EXPECT_EQ(t.current(), page());
  // Changing the scale alone, then the frame alone, each damages the whole new frame.
  EXPECT_EQ(t.update(page(), 1.25f, frame_of(1.5f)), std::vector<IRect>{frame_of(1.5f)});
  EXPECT_EQ(t.update(page(), 1.25f, frame_of(1.25f)), std::vector<IRect>{frame_of(1.25f)});
  // forget drops the previous list, so the next update again reports the whole frame.
  t.forget();
  EXPECT_EQ(t.update(page(), 1.25f, frame_of(1.25f)), std::vector<IRect>{frame_of(1.25f)});
  EXPECT_TRUE(t.update(page(), 1.25f, frame_of(1.25f)).empty());
}

TEST(Damage, HoldsTheOldAndNewPlacesOfWhatChangedAndNothingFar) {
  for (float scale : {1.f, 1.5f}) {
    for (const Case& c : cases()) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(scale));
      DamageTracker t(fonts());
      // Seeds the tracker with the unchanged page, so the second update compares against it.
      t.update(page(), scale, frame_of(scale));
      DisplayList next = page();
      c.change(next);
      const std::vector<IRect> damage = t.update(next, scale, frame_of(scale));
      ASSERT_FALSE(damage.empty());
      EXPECT_LE(damage.size(), kMaxDamageRects);
      for (const Rect& r : c.must_hold) {
        // Every device pixel of each required rect is checked, not only its corners.
        const IRect d = snap(r, scale);
        for (int y = d.y0; y < d.y1; ++y)
          for (int x = d.x0; x < d.x1; ++x) ASSERT_TRUE(inside(damage, x, y)) << x << "," << y;
      }
      // The point is scaled, then truncated to a pixel, so damage must stay local to the change
      // rather than cover the frame.
      EXPECT_FALSE(inside(damage, static_cast<int>(c.untouched.x * scale), static_cast<int>(c.untouched.y * scale)));
      // Every pixel that differs between the two whole frames is inside the damage.
      SoftwareRenderer r(fonts());
      const Surface before = full_render(r, page(), scale), after = full_render(r, next, scale);
      int changed = 0;
      for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < before.width; ++x) {
          const std::size_t i = static_cast<std::size_t>(y * before.width + x);
          if (before.pixels[i] == after.pixels[i]) continue;
          ++changed;
          ASSERT_TRUE(inside(damage, x, y)) << x << "," << y;
        }
      // Requires the edit to change at least one pixel; otherwise the containment check above
      // would pass trivially.
      EXPECT_GT(changed, 0);
    }
  }
}

TEST(Damage, AFrameRedrawnWhereDamagedEqualsOneDrawnWhole) {
  for (float scale : {1.f, 1.25f, 1.5f}) {
    for (const Case& c : cases()) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(scale));
      SoftwareRenderer r(fonts());
      DamageTracker t(fonts());
      t.update(page(), scale, frame_of(scale));
      Surface frame = full_render(r, page(), scale);
      DisplayList next = page();
      c.change(next);
      // Each damaged area is cleared and redrawn with the area as a limit. An area that is too
      // small leaves stale pixels that differ from the whole render.
      for (const IRect& area : t.update(next, scale, frame_of(scale))) {
        r.clear(frame, kBackground, area);
        r.render(t.current(), frame, scale, area);
      }
      const Surface whole = full_render(r, next, scale);
      std::size_t differ = 0;
      // Pixels are compared exactly, so any coverage difference at area edges fails.
      for (std::size_t i = 0; i < whole.pixels.size(); ++i) differ += frame.pixels[i] != whole.pixels[i];
      EXPECT_EQ(differ, 0u);
    }
  }
}

TEST(Damage, ThinStripsOfAWholeFrameRedrawTheSamePixels) {
  // Shapes cut by a limit keep the coverage they have in a whole frame, wherever the cut falls.
  const float scale = 1.5f;
  SoftwareRenderer r(fonts());
  const Surface whole = full_render(r, page(), scale);
  Surface striped = whole;
  // Redraws 3-pixel columns every 7 pixels, then 2-pixel rows every 5. Cuts therefore fall at many
  // offsets across shapes, text and images at the fractional scale 1.5.
  for (int x = 0; x < striped.width; x += 7) {
    const IRect strip{x, 0, x + 3, striped.height};
    r.clear(striped, kBackground, strip);
    r.render(page(), striped, scale, strip);
  }
  for (int y = 0; y < striped.height; y += 5) {
    const IRect strip{0, y, striped.width, y + 2};
    r.clear(striped, kBackground, strip);
    r.render(page(), striped, scale, strip);
  }
  EXPECT_EQ(striped.pixels, whole.pixels);
}

TEST(MergeDamage, JoinsNeighboursAndKeepsAFewRectangles) {
  // Rects with zero width or height are dropped, leaving nothing.
  EXPECT_TRUE(merge_damage({{0, 0, 0, 10}, {5, 5, 5, 5}}).empty());
  EXPECT_EQ(merge_damage({{0, 0, 10, 10}, {5, 5, 20, 20}}), (std::vector<IRect>{{0, 0, 20, 20}}));
  // Rects that only share an edge are joined into one.
  EXPECT_EQ(merge_damage({{0, 0, 10, 10}, {10, 0, 20, 10}}), (std::vector<IRect>{{0, 0, 20, 10}}));
  // Far apart: kept apart.
  EXPECT_EQ(merge_damage({{0, 0, 10, 10}, {500, 500, 510, 510}}).size(), 2u);
  std::vector<IRect> many;
  // Thirty 10-pixel squares, 40 pixels apart along three rows 300 apart; asking for at most 4
  // rects forces distant joins.
  for (int i = 0; i < 30; ++i) many.push_back({i * 40, (i % 3) * 300, i * 40 + 10, (i % 3) * 300 + 10});
  const std::vector<IRect> few = merge_damage(many, 4);
  EXPECT_LE(few.size(), 4u);
  for (const IRect& r : many) {
    bool held = false;
    // f.unite(r) == f holds when r lies inside f, so every input must be covered by some output.
    for (const IRect& f : few) held = held || f.unite(r) == f;
    EXPECT_TRUE(held);
  }
}

}  // namespace
}  // namespace gui
