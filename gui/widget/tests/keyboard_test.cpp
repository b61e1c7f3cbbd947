// Keyboard operation of a page through the simulator: focus order, pressing, default and cancel
// buttons, arrow groups and the focus ring that only keyboard users see.
#include <gtest/gtest.h>

#include "headless/simulator.hpp"
#include "layout_support.hpp"

namespace gui {
namespace {

using namespace testing_support;
using M = std::string;
using Msgs = std::vector<M>;

constexpr Modifiers kShift{.shift = true};

Simulator<M> sim(Element<M> view, Size size = {500, 400}) {
  SimulatorSettings s;
  s.size = size;
  s.fonts = &fonts();
  return Simulator<M>(std::move(view), s);
}

ButtonStyle square(const Theme&, ButtonStatus) {
  ButtonStyle s;
  s.border.radius = 6;
  return s;
}

// A dialog-like page: two cards in an arrow group, a disabled card, a check box, an input, and
// Quit, Back and a default Next in the footer.
Element<M> page(bool next_enabled = true, bool input_submits = false) {
  auto input = text_input<M>("Thư mục", "C:\\Apps").on_input([](std::string v) { return "edit:" + v; });
  if (input_submits) input.on_submit("submit");
  std::optional<M> next;
  if (next_enabled) next = "next";
  return column<M>(
      row<M>(button<M>(text("Thẻ A")).on_press("A").arrow_group(1).style(square),
             button<M>(text("Thẻ B")).on_press("B").arrow_group(1).style(square),
             button<M>(text("Thẻ C")).arrow_group(1), button<M>(text("Thẻ D")).on_press("D").arrow_group(1))
          .spacing(10),
      checkbox<M>("Lối tắt", false).on_toggle([](bool on) { return on ? M("tick") : M("untick"); }),
      std::move(input),
      row<M>(button<M>(text("Đóng")).on_press("caption").tab_stop(false),
             button<M>(text("Thoát")).on_press("quit").role(FocusRole::Cancel),
             button<M>(text("Quay lại")).on_press("back"),
             button<M>(text("Tiếp")).on_press_maybe(next).role(FocusRole::Default))
          .spacing(10))
      .spacing(12)
      .width(Fixed(460));
}

std::string focused_text(const Simulator<M>& ui) {
  const auto f = ui.focused();
  if (!f) return "(none)";
  if (!f->text.empty()) return f->text;
  // A button: the text just below it.
  const auto all = ui.core().entries();
  for (std::size_t i = 0; i + 1 < all.size(); ++i)
    if (all[i].focused) return all[i + 1].text;
  return "?";
}

TEST(Keyboard, TabWalksTheEnabledTabStopsInOrderBothWaysAndWraps) {
  auto ui = sim(page());
  EXPECT_FALSE(ui.focused());
  std::vector<std::string> forward;
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(ui.key(Key::Tab), Msgs{});
    forward.push_back(focused_text(ui));
  }
  // The disabled card and the caption button are skipped; after Next it starts again.
  EXPECT_EQ(forward, (std::vector<std::string>{"Thẻ A", "Thẻ B", "Thẻ D", "Lối tắt", "C:\\Apps", "Thoát", "Quay lại",
                                                "Tiếp", "Thẻ A"}))
      << ui.dump();
  ui.key(Key::Tab, kShift);
  EXPECT_EQ(focused_text(ui), "Tiếp");
  ui.key(Key::Tab, kShift);
  ui.key(Key::Tab, kShift);
  EXPECT_EQ(focused_text(ui), "Thoát");
}

TEST(Keyboard, SpaceAndEnterPressTheFocusedButtonOrCheckBox) {
  auto ui = sim(page());
  ui.key(Key::Tab);
  EXPECT_EQ(ui.key(Key::Space), Msgs{"A"});
  EXPECT_EQ(ui.key(Key::Enter), Msgs{"A"});
  for (int i = 0; i < 3; ++i) ui.key(Key::Tab);
  EXPECT_EQ(ui.key(Key::Space), Msgs{"tick"});
  EXPECT_EQ(ui.key(Key::Enter), Msgs{"tick"});
  ui.key(Key::Tab);
  ui.key(Key::Tab);
  EXPECT_EQ(ui.key(Key::Enter), Msgs{"quit"});
}

TEST(Keyboard, EnterWithoutAFocusedButtonPressesTheDefaultOnlyWhenEnabled) {
  auto ui = sim(page());
  EXPECT_EQ(ui.key(Key::Enter), Msgs{"next"});
  EXPECT_EQ(ui.key(Key::Space), Msgs{});  // Space presses only a focused widget
  // From the input (which has no submit message of its own) Enter goes to the default button.
  for (int i = 0; i < 5; ++i) ui.key(Key::Tab);
  ASSERT_EQ(focused_text(ui), "C:\\Apps");
  EXPECT_EQ(ui.key(Key::Enter), Msgs{"next"});

  auto disabled = sim(page(false));
  EXPECT_EQ(disabled.key(Key::Enter), Msgs{});
  // An input's own submit message comes first.
  auto submits = sim(page(true, true));
  for (int i = 0; i < 5; ++i) submits.key(Key::Tab);
  EXPECT_EQ(submits.key(Key::Enter), Msgs{"submit"});
}

TEST(Keyboard, EscapePressesTheCancelButtonAlsoFromTheInput) {
  auto ui = sim(page());
  EXPECT_EQ(ui.key(Key::Escape), Msgs{"quit"});
  ASSERT_TRUE(ui.type_into("C:\\Apps", ""));
  EXPECT_EQ(ui.key(Key::Escape), Msgs{"quit"});
  // Without a cancel button Escape only takes the focus away.
  auto plain = sim(column<M>(button<M>(text("Một")).on_press("1"), button<M>(text("Hai")).on_press("2")));
  plain.key(Key::Tab);
  EXPECT_EQ(plain.key(Key::Escape), Msgs{});
  EXPECT_FALSE(plain.focused());
}

TEST(Keyboard, ArrowsMoveWithinTheGroupOnlySkippingDisabledCards) {
  auto ui = sim(page());
  ui.key(Key::Tab);
  EXPECT_EQ(ui.key(Key::Right), Msgs{});
  EXPECT_EQ(focused_text(ui), "Thẻ B");
  ui.key(Key::Down);
  EXPECT_EQ(focused_text(ui), "Thẻ D");
  ui.key(Key::Right);
  EXPECT_EQ(focused_text(ui), "Thẻ A");  // wraps as in a radio group
  ui.key(Key::Left);
  EXPECT_EQ(focused_text(ui), "Thẻ D");
  // Outside a group the arrows do nothing.
  ui.key(Key::Tab);
  ui.key(Key::Right);
  EXPECT_EQ(focused_text(ui), "Lối tắt");
}

TEST(Keyboard, AClickMovesTheFocusButShowsNoRing) {
  auto ui = sim(page());
  ASSERT_TRUE(ui.click("Thẻ B"));
  EXPECT_EQ(focused_text(ui), "Thẻ B");
  EXPECT_EQ(ui.key(Key::Space), Msgs{"B"});
  ASSERT_TRUE(ui.type_into("C:\\Apps", ""));
  EXPECT_EQ(focused_text(ui), "C:\\Apps");  // only one widget holds the focus
  ui.key(Key::Tab);
  EXPECT_EQ(focused_text(ui), "Thoát");
}

// The 2 px ring: a border-only quad 2 px outside the widget, its radius 2 more than the widget's.
std::vector<FillQuad> rings(const DisplayList& list, Color primary) {
  std::vector<FillQuad> out;
  for (const auto& c : list.commands)
    if (const auto* q = std::get_if<FillQuad>(&c); q && q->border_width == 2 && q->border_color == primary &&
                                                    q->fill == Color::transparent())
      out.push_back(*q);
  return out;
}

TEST(Keyboard, TheFocusRingShowsOnlyAfterKeyboardUseAndDrawsOutsideTheCorners) {
  auto ui = sim(page());
  const Color primary = ui.core().settings().theme.palette().primary;
  const DisplayList before = ui.core().display_list();
  ASSERT_TRUE(ui.click("Thẻ A"));
  ui.move_to({0, 0});
  // A mouse user sees exactly the page they saw before clicking.
  EXPECT_EQ(ui.core().display_list(), before);

  ui.key(Key::Right);
  const auto after = rings(ui.core().display_list(), primary);
  ASSERT_EQ(after.size(), 1u);
  const Rect b = ui.button("Thẻ B")->bounds;
  EXPECT_NEAR(after[0].bounds.x, b.x - 2, 0.5f);
  EXPECT_NEAR(after[0].bounds.y, b.y - 2, 0.5f);
  EXPECT_NEAR(after[0].bounds.right(), b.right() + 2, 0.5f);
  EXPECT_NEAR(after[0].bounds.bottom(), b.bottom() + 2, 0.5f);
  EXPECT_EQ(after[0].radii[0], 8.f);
  // The ring stays for keyboard users after the focus leaves the cards; the input has its own look.
  for (int i = 0; i < 3; ++i) ui.key(Key::Tab);
  EXPECT_TRUE(rings(ui.core().display_list(), primary).empty());
  ui.key(Key::Tab);
  EXPECT_EQ(rings(ui.core().display_list(), primary).size(), 1u);
}

TEST(Keyboard, FocusSurvivesARebuildUnlessTheButtonsLabelChangesOrItIsDisabled) {
  auto ui = sim(page());
  for (int i = 0; i < 8; ++i) ui.key(Key::Tab);
  ASSERT_EQ(focused_text(ui), "Tiếp");
  ui.rebuild(page());
  EXPECT_EQ(focused_text(ui), "Tiếp");
  // The next page puts another button where Next was: the focus does not pass to it.
  ui.rebuild(column<M>(row<M>(button<M>(text("Quay lại")).on_press("back"), button<M>(text("Cài đặt")).on_press("go"))));
  EXPECT_FALSE(ui.focused()) << ui.dump();
  ui.rebuild(page());
  for (int i = 0; i < 8; ++i) ui.key(Key::Tab);
  ui.rebuild(page(false));
  EXPECT_FALSE(ui.focused());
  EXPECT_EQ(ui.key(Key::Enter), Msgs{});
}

TEST(Keyboard, TabScrollsTheFocusedWidgetIntoView) {
  Column<M> list;
  for (int i = 0; i < 12; ++i) list.push(button<M>(text("Dòng " + std::to_string(i))).on_press("row").padding(10));
  auto ui = sim(scrollable<M>(std::move(list).spacing(10)).height(Fixed(200)).width(Fill));
  for (int i = 0; i < 12; ++i) {
    ui.key(Key::Tab);
    const auto f = ui.focused();
    ASSERT_TRUE(f);
    EXPECT_GE(f->bounds.y, 0.f) << i;
    EXPECT_LE(f->bounds.bottom(), 200.01f) << i;
  }
  ui.key(Key::Tab);  // back to the first row, at the top
  EXPECT_GE(ui.focused()->bounds.y, 0.f);
}

TEST(Keyboard, MappedSubtreesPressWithTheirConvertedMessage) {
  Element<int> inner = button<int>(text("Một")).on_press(1).role(FocusRole::Default);
  Element<M> outer = std::move(inner).map([](int v) { return "mapped " + std::to_string(v); });
  auto ui = sim(std::move(outer));
  EXPECT_EQ(ui.key(Key::Enter), Msgs{"mapped 1"});
  ui.key(Key::Tab);
  EXPECT_EQ(ui.key(Key::Space), Msgs{"mapped 1"});
}

}  // namespace
}  // namespace gui
