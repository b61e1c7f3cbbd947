// Layout of rows, columns, containers and text as trees of expected rects.
#include <gtest/gtest.h>

#include "layout_support.hpp"

namespace gui {
namespace {

using namespace testing_support;
using M = int;
using El = Element<M>;

El box(Length w, Length h) { return space(w, h); }
El fixed(float w, float h) { return space(Fixed(w), Fixed(h)); }

TEST(FlexLayout, RowSharesFreeRoomByPortionAfterFixedChildren) {
  struct Case {
    const char* name;
    El (*make)();
    Expect want;
  };
  // Fixed then fill: the fixed child takes 100 and the filling one the rest, 400 − 100 = 300, at x
  // 100; the row's height is its tallest child, 20. Portions 1:3: the free room is 400 − 20
  // spacing = 380, split into 95 and 285, with the second at 95 + 20 = 115. That row sets no width
  // but still fills the room. Wider fixed children: the second gets only the 100 left after the
  // first's 300.
  const Case cases[] = {
      {"fixed then fill",
       [] { return El(row<M>(fixed(100, 20), box(Fill, Fixed(10))).width(Fill)); },
       node(0, 0, 400, 20, {leaf(0, 0, 100, 20), leaf(100, 0, 300, 10)})},
      {"portions 1:3 with spacing",
       [] { return El(row<M>(box(FillPortion(1), Fixed(10)), box(FillPortion(3), Fixed(10))).spacing(20)); },
       node(0, 0, 400, 10, {leaf(0, 0, 95, 10), leaf(115, 0, 285, 10)})},
      {"fill between fixed ones with padding",
       [] {
         // Padding is top, right, bottom, left. The inner room is 400 − 20 − 10 = 370; taking away
         // 50 + 30 for the fixed children and two spacings of 4 leaves 282 for the space. The
         // children sit at x 20, 74 and 360, and the row is 5 + 10 + 5 = 20 high. The space's
         // shrinking height gives it 0.
         return El(row<M>(fixed(50, 10), horizontal_space(), fixed(30, 10)).padding({5, 10, 5, 20}).spacing(4));
       },
       node(0, 0, 400, 20, {leaf(20, 5, 50, 10), leaf(74, 5, 282, 0), leaf(360, 5, 30, 10)})},
      {"shrink row",
       [] { return El(row<M>(fixed(50, 10), fixed(30, 40)).spacing(5)); },
       node(0, 0, 85, 40, {leaf(0, 0, 50, 10), leaf(55, 0, 30, 40)})},
      {"row centred vertically",
       [] { return El(row<M>(fixed(50, 10), fixed(30, 40)).align_y(Align::Center)); },
       node(0, 0, 80, 40, {leaf(0, 15, 50, 10), leaf(50, 0, 30, 40)})},
      {"row aligned to the end",
       [] { return El(row<M>(fixed(50, 10), fixed(30, 40)).align_y(Align::End)); },
       node(0, 0, 80, 40, {leaf(0, 30, 50, 10), leaf(50, 0, 30, 40)})},
      {"fixed children wider than the room are cut to it",
       [] { return El(row<M>(fixed(300, 10), fixed(300, 10))); },
       node(0, 0, 400, 10, {leaf(0, 0, 300, 10), leaf(300, 0, 100, 10)})},
      {"column of fixed and filling children",
       [] { return El(column<M>(fixed(100, 20), box(Fill, Fill), fixed(40, 30)).spacing(10)); },
       node(0, 0, 400, 300, {leaf(0, 0, 100, 20), leaf(0, 30, 400, 230), leaf(0, 270, 40, 30)})},
      {"column centred horizontally",
       [] { return El(column<M>(fixed(100, 20), fixed(40, 30)).align_x(Align::Center).width(Fill)); },
       node(0, 0, 400, 50, {leaf(150, 0, 100, 20), leaf(180, 20, 40, 30)})},
      {"shrinking column keeps a filling child at the widest sibling",
       [] { return El(column<M>(fixed(100, 20), box(Fill, Fixed(5))).width(Shrink)); },
       node(0, 0, 100, 25, {leaf(0, 0, 100, 20), leaf(0, 20, 100, 5)})},
      {"row of fixed height stretches filling heights",
       [] { return El(row<M>(fixed(10, 10), box(Fixed(10), Fill)).height(Fixed(60))); },
       node(0, 0, 20, 60, {leaf(0, 0, 10, 10), leaf(10, 0, 10, 60)})},
  };
  // Each case is built fresh at 400x300. In the column case the filler gets 300 − 20 − 30 − 2×10 =
  // 230 at y 30. Centring 100 and 40 in 400 gives x 150 and 180. A shrinking column is as wide as
  // its widest child, 100, and its filling child takes that width. A row of fixed height 60 gives
  // its filling child 60. Centred and end-aligned rows put the 10-high child at (40 − 10) / 2 = 15
  // and 40 − 10 = 30.
  for (const auto& c : cases) {
    EXPECT_TRUE(layout_eq(layout_of(c.make(), {400, 300}), c.want)) << c.name;
  }
}

TEST(FlexLayout, ContainerPadsAndAlignsItsChild) {
  struct Case {
    const char* name;
    El (*make)();
    Expect want;
  };
  // Padding {1, 2, 3, 4} gives 4 + 50 + 2 = 56 by 1 + 20 + 3 = 24, with the child at (4, 1). A
  // filling, centred container puts 50x20 at ((400 − 50) / 2, (300 − 20) / 2) = (175, 140). A
  // filling child stretches the unsized container to 400, leaving 380 inside its padding of 10.
  const Case cases[] = {
      {"shrinks around padded child",
       [] { return El(container<M>(fixed(50, 20)).padding({1, 2, 3, 4})); },
       node(0, 0, 56, 24, {leaf(4, 1, 50, 20)})},
      {"fills and centres",
       [] { return El(container<M>(fixed(50, 20)).width(Fill).height(Fill).center()); },
       node(0, 0, 400, 300, {leaf(175, 140, 50, 20)})},
      {"fills and aligns end/start with padding",
       [] {
         // Aligned to the end, the child's x is 400 − 130 right padding − 50 = 220. Its y stays at
         // the top padding, 10.
         return El(container<M>(fixed(50, 20)).width(Fill).height(Fixed(100)).padding({10, 130, 0, 0}).align_x(
             Align::End));
       },
       node(0, 0, 400, 100, {leaf(220, 10, 50, 20)})},
      {"a filling child makes it fill",
       [] { return El(container<M>(box(Fill, Fixed(10))).padding(10)); },
       node(0, 0, 400, 30, {leaf(10, 10, 380, 10)})},
      {"fixed size smaller than the child cuts the child's room",
       [] { return El(container<M>(box(Fill, Fill)).width(Fixed(46)).height(Fixed(40))); },
       node(0, 0, 46, 40, {leaf(0, 0, 46, 40)})},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(layout_eq(layout_of(c.make(), {400, 300}), c.want)) << c.name;
  }
}

TEST(FlexLayout, NestedSidebarAndCard) {
  // A sidebar 240 wide and a right column with a 40 high bar over a padded card.
  El view = row<M>(container<M>(column<M>(fixed(160, 29), vertical_space(), fixed(100, 15))).width(Fixed(240)).height(Fill),
                   column<M>(row<M>(box(Fill, Fixed(40)), fixed(46, 40)),
                             container<M>(box(Fill, Fill)).width(Fill).height(Fill).padding({0, 14, 14, 0})));
  // The sidebar's column shrinks to its widest child, 160, and the vertical space takes 640 − 29 −
  // 15 = 596 at zero width. The right column gets 960 − 240 = 720. In its bar the filler gets 720
  // − 46 = 674. The card, 640 − 40 = 600 high, holds a child of (720 − 14) by (600 − 14), that is
  // 706x586.
  const Expect want = node(0, 0, 960, 640,
                           {node(0, 0, 240, 640, {node(0, 0, 160, 640, {leaf(0, 0, 160, 29), leaf(0, 29, 0, 596),
                                                                         leaf(0, 625, 100, 15)})}),
                            node(240, 0, 720, 640,
                                 {node(240, 0, 720, 40, {leaf(240, 0, 674, 40), leaf(914, 0, 46, 40)}),
                                  node(240, 40, 720, 600, {leaf(240, 40, 706, 586)})})});
  EXPECT_TRUE(layout_eq(layout_of(std::move(view), {960, 640}), want));
}

}  // namespace
}  // namespace gui

namespace gui {
namespace {

using namespace testing_support;
using M = int;
using El = Element<M>;

TextStyle regular(float size) { return TextStyle{FontSpec{}, size, 1.3f}; }

TEST(TextLayout, SingleLineIsMeasuredWithTheRealFontAtLineHeight13) {
  const auto measured = fonts().layout("Cài đặt", regular(13.5f));
  // Makes sure the real font measured the text, so the check below cannot pass on an empty size.
  ASSERT_GT(measured.size.width, 20.f);
  const LayoutNode n = layout_of(El(text("Cài đặt").size(13.5f)), {400, 300});
  // The height is size × 1.3, here 13.5 × 1.3 = 17.55, whatever the glyphs are. The width comes
  // from the font, not from a set number.
  EXPECT_TRUE(layout_eq(n, leaf(0, 0, measured.size.width, 13.5f * 1.3f)));
}

TEST(TextLayout, TextBesideAnIconWrapsInTheRoomLeftInTheRow) {
  const std::string sentence =
      "Mọi thư viện đã tích hợp sẵn trong một tệp cài: không cần Visual C++, .NET hay WebView2.";
  // 300 wide: 16 for the icon, 10 spacing, so the sentence wraps at 274.
  const auto wrapped = fonts().layout(sentence, regular(12.5f), 274);
  ASSERT_GE(wrapped.lines.size(), 2u);
  const float h = wrapped.lines.size() * 12.5f * 1.3f;
  El view = container<M>(row<M>(space(Fixed(16), Fixed(16)), text(sentence).size(12.5f)).spacing(10).align_y(Align::Center))
                .width(Fixed(300));
  // The row is as wide as the icon and spacing plus the wrapped text, 26 + its width. Centring the
  // 16-high icon in a row of height h puts it at (h − 16) / 2.
  const Expect want = node(0, 0, 300, h, {node(0, 0, 26 + wrapped.size.width, h,
                                               {leaf(0, (h - 16) / 2, 16, 16), leaf(26, 0, wrapped.size.width, h)})});
  EXPECT_TRUE(layout_eq(layout_of(std::move(view), {400, 300}), want));
}

TEST(TextLayout, FixedWidthLabelWrapsInsideItsColumnAndTheValueStillStartsAfterIt) {
  const std::string label = "Một nhãn rất dài cần xuống dòng";
  const auto wrapped = fonts().layout(label, regular(12.5f), 120);
  ASSERT_GE(wrapped.lines.size(), 2u);
  const float label_h = wrapped.lines.size() * 12.5f * 1.3f;
  El view = row<M>(text(label).size(12.5f).width(Fixed(120)), text("C:\\Program Files\\Nuvra Office").size(12.5f))
                .spacing(10)
                .align_y(Align::Center);
  const LayoutNode n = layout_of(std::move(view), {600, 300});
  ASSERT_EQ(n.children.size(), 2u);
  EXPECT_TRUE(layout_eq(n.children[0], leaf(0, 0, 120, label_h)));
  // The value starts after the 120-wide label and 10 of spacing. As one line of 12.5 × 1.3, it is
  // centred against the taller label.
  EXPECT_FLOAT_EQ(n.children[1].bounds.x, 130);
  EXPECT_FLOAT_EQ(n.children[1].bounds.y, (label_h - 12.5f * 1.3f) / 2);
}

TEST(TextLayout, FillingTextTakesItsShareAndWrapsThere) {
  const std::string words = "Chọn một nhóm, sau đó bỏ hoặc thêm từng ứng dụng nếu cần.";
  const auto wrapped = fonts().layout(words, regular(16), 145);
  // The two filling texts share 300 − 10 spacing, 145 each, with the second at 155. Each one wraps
  // at 145.
  El view = row<M>(text(words).width(Fill), text(words).width(Fill)).spacing(10).width(Fixed(300));
  const float h = wrapped.lines.size() * 16 * 1.3f;
  EXPECT_TRUE(layout_eq(layout_of(std::move(view), {400, 300}),
                        node(0, 0, 300, h, {leaf(0, 0, 145, h), leaf(155, 0, 145, h)})));
}

TEST(TextLayout, ScaleChangesNoLogicalSizeBeyondRounding) {
  const LayoutNode at1 = layout_of(El(text("Tiếp tục").size(13.5f)), {400, 300}, 1);
  const LayoutNode at15 = layout_of(El(text("Tiếp tục").size(13.5f)), {400, 300}, 1.5f);
  // Widths measured at another scale may differ slightly, but the height, size × 1.3, must not.
  EXPECT_NEAR(at1.bounds.width, at15.bounds.width, 1.5f);
  EXPECT_FLOAT_EQ(at1.bounds.height, at15.bounds.height);
}

}  // namespace
}  // namespace gui

namespace gui {
namespace {

using namespace testing_support;
using M = int;
using El = Element<M>;

TEST(FlexLayout, StacksScrollablesAndButtonsSizeAsTheirLengthsSay) {
  struct Case {
    const char* name;
    El (*make)();
    Expect want;
  };
  const Case cases[] = {
      {"stack of filling layers takes the whole room",
       [] {
         // Both layers fill, so the stack takes the whole 400x300 and so do both layers. The inner
         // padding puts the 20x30 space 8 down.
         return El(stack<M>(space(Fill, Fill),
                            container<M>(space(Fixed(20), Fixed(30))).padding({8, 0, 0, 0}).width(Fill).height(Fill)));
       },
       node(0, 0, 400, 300, {leaf(0, 0, 400, 300), node(0, 0, 400, 300, {leaf(0, 8, 20, 30)})})},
      {"stack of shrinking layers takes the largest",
       [] { return El(stack<M>(space(Fixed(20), Fixed(50)), space(Fixed(60), Fixed(10)))); },
       node(0, 0, 60, 50, {leaf(0, 0, 20, 50), leaf(0, 0, 60, 10)})},
      {"two filling buttons share a row equally",
       [] {
         // The row's 400, less 14 of spacing, is split into 193 each, with the second at 207.
         // Padding 18 makes each button 10 + 36 = 46 high, with content 193 − 36 = 157 wide.
         return El(row<M>(button<M>(space(Fill, Fixed(10))).padding(18).on_press(1),
                          button<M>(space(Fill, Fixed(10))).padding(18).on_press(2))
                       .spacing(14));
       },
       node(0, 0, 400, 46, {node(0, 0, 193, 46, {leaf(18, 18, 157, 10)}), node(207, 0, 193, 46, {leaf(225, 18, 157, 10)})})},
      {"a shrinking scrollable takes its content's height up to the room",
       [] { return El(column<M>(scrollable<M>(space(Fixed(50), Fixed(1000))), space(Fixed(10), Fixed(10)))); },
       node(0, 0, 50, 300, {node(0, 0, 50, 300, {leaf(0, 0, 50, 1000)}), leaf(0, 300, 10, 0)})},
      {"content of a scrollable that asks to fill its height gets its own height",
       [] { return El(scrollable<M>(column<M>(space(Fixed(10), Fixed(40)), vertical_space())).height(Fixed(100))); },
       node(0, 0, 10, 100, {node(0, 0, 10, 40, {leaf(0, 0, 10, 40), leaf(0, 40, 0, 0)})})},
      {"fixed progress bar height, full width",
       [] { return El(column<M>(progress_bar(0, 1, 0.5f).height(Fixed(6)))); },
       node(0, 0, 400, 6, {leaf(0, 0, 400, 6)})},
  };
  // A shrinking scrollable stops at the room's 300 while its content stays 1000 high, which leaves
  // the next space 0 high at y 300. Inside a 100-high scrollable a vertical space gets 0, so the
  // content column is only 40 high. The progress bar spans the column's 400.
  for (const auto& c : cases) {
    EXPECT_TRUE(layout_eq(layout_of(c.make(), {400, 300}), c.want)) << c.name;
  }
}

}  // namespace
}  // namespace gui
