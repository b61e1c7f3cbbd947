// Keyboard operation of a page through the simulator: focus order, pressing, default and cancel
// buttons, arrow groups and the focus ring that only keyboard users see.
#include <gtest/gtest.h>

#include <functional>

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
  EXPECT_EQ(ui.key(Key::Space), Msgs{});  // Space presses only a focused widget
  EXPECT_EQ(ui.key(Key::Enter), Msgs{"next"});
  EXPECT_EQ(focused_text(ui), "Tiếp");  // the focus went with the press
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

TEST(Keyboard, EscapePressesTheCancelButtonOnceTheInputIsLeft) {
  auto ui = sim(page());
  EXPECT_EQ(ui.key(Key::Escape), Msgs{"quit"});
  ASSERT_TRUE(ui.type_into("C:\\Apps", ""));
  // The first Escape only leaves the field.
  EXPECT_EQ(ui.key(Key::Escape), Msgs{});
  EXPECT_FALSE(ui.focused());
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

// The 2 px ring: a border-only quad 2 px apart from the widget, its radius 4 more than the widget's.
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
  EXPECT_NEAR(after[0].bounds.x, b.x - 4, 0.5f);
  EXPECT_NEAR(after[0].bounds.y, b.y - 4, 0.5f);
  EXPECT_NEAR(after[0].bounds.right(), b.right() + 4, 0.5f);
  EXPECT_NEAR(after[0].bounds.bottom(), b.bottom() + 4, 0.5f);
  EXPECT_EQ(after[0].radii[0], 10.f);
  // The ring stays for keyboard users after the focus leaves the cards; the input has its own look.
  for (int i = 0; i < 3; ++i) ui.key(Key::Tab);
  EXPECT_TRUE(rings(ui.core().display_list(), primary).empty());
  ui.key(Key::Tab);
  EXPECT_EQ(rings(ui.core().display_list(), primary).size(), 1u);
}

TEST(Keyboard, FocusSurvivesARebuildUnlessItsWidgetGoesAndWaitsOnADisabledButton) {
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
  // Disabled, it keeps the focus but Enter does nothing; enabled again, it is pressed.
  EXPECT_EQ(focused_text(ui), "Tiếp");
  EXPECT_EQ(ui.key(Key::Enter), Msgs{});
  ui.rebuild(page());
  EXPECT_EQ(ui.key(Key::Enter), Msgs{"next"});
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

// A wizard in small: a page (a focus scope keyed by its name) with `controls` cards, and a
// footer whose keyed Back shows from the second page on and whose keyed Next is the default.
Element<M> wizard(const std::string& name, int controls, bool back, bool next_enabled = true) {
  Column<M> body;
  body.push(text("Trang " + name));
  for (int i = 0; i < controls; ++i) body.push(button<M>(text(name + " " + std::to_string(i))).on_press(name));
  Row<M> footer;
  footer.push(button<M>(text("Thoát")).on_press("quit").role(FocusRole::Cancel));
  if (back) footer.push(keyed("back", Element<M>(button<M>(text("Quay lại")).on_press("back"))));
  std::optional<M> next;
  if (next_enabled) next = "next";
  footer.push(keyed("next", Element<M>(button<M>(text("Tiếp")).on_press_maybe(next).role(FocusRole::Default))));
  return column<M>(focus_scope(name, Element<M>(std::move(body))), std::move(footer).spacing(10)).spacing(12);
}

TEST(Keyboard, FocusFollowsTheWidgetAndANewPageTakesItToItsFirstControlOrTheDefault) {
  const struct {
    const char* name;
    std::function<void(Simulator<M>&)> before;  // on page "một", which has one card
    Element<M> (*next_page)();
    std::string focused;
  } cases[] = {
      {"Next keeps it by its key though Back came before it",
       [](Simulator<M>& ui) { ui.key(Key::Enter); }, [] { return wizard("hai", 2, true); }, "Tiếp"},
      {"Next tabbed to keeps it", [](Simulator<M>& ui) { for (int i = 0; i < 3; ++i) ui.key(Key::Tab); },
       [] { return wizard("hai", 2, true); }, "Tiếp"},
      {"from the old page's card to the new page's first card",
       [](Simulator<M>& ui) { ui.key(Key::Tab); }, [] { return wizard("hai", 2, true); }, "hai 0"},
      {"with nothing focused to the first card", [](Simulator<M>&) {}, [] { return wizard("hai", 2, true); }, "hai 0"},
      {"a page without controls: the default button", [](Simulator<M>&) {}, [] { return wizard("ba", 0, true); },
       "Tiếp"},
      {"a disabled Next gives way to the page", [](Simulator<M>& ui) { ui.key(Key::Enter); },
       [] { return wizard("hai", 2, true, false); }, "hai 0"},
      {"the same page keeps nothing focused", [](Simulator<M>&) {}, [] { return wizard("một", 1, false); }, "(none)"},
      {"the same page keeps the card", [](Simulator<M>& ui) { ui.key(Key::Tab); },
       [] { return wizard("một", 1, false); }, "một 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto ui = sim(wizard("một", 1, false));
    c.before(ui);
    ui.rebuild(c.next_page());
    EXPECT_EQ(focused_text(ui), c.focused) << ui.dump();
  }
  // A rebuild that takes the focused widget away puts the focus on the page's first control.
  auto ui = sim(column<M>(focus_scope("p", Element<M>(column<M>(button<M>(text("Một")).on_press("1"),
                                                                button<M>(text("Hai")).on_press("2"))))));
  ui.key(Key::Tab);
  ui.key(Key::Tab);
  ASSERT_EQ(focused_text(ui), "Hai");
  ui.rebuild(column<M>(focus_scope("p", Element<M>(column<M>(button<M>(text("Một")).on_press("1"))))));
  EXPECT_EQ(focused_text(ui), "Một");
}

TEST(Keyboard, ScrollingKeysMoveTheScrollableAroundTheFocusOrUnderThePointer) {
  auto list = [] {
    Column<M> rows;
    rows.push(row<M>(button<M>(text("Thẻ A")).on_press("A").arrow_group(1),
                     button<M>(text("Thẻ B")).on_press("B").arrow_group(1)));
    for (int i = 0; i < 20; ++i) rows.push(button<M>(text("Dòng " + std::to_string(i))).on_press("row").padding(10));
    return column<M>(scrollable<M>(std::move(rows).spacing(10)).height(Fixed(200)).width(Fill),
                     text_input<M>("Thư mục", "C:\\Apps").on_input([](std::string v) { return v; }));
  };
  auto offset_of = [](const Simulator<M>& ui) { return -ui.button("Thẻ A")->bounds.y; };
  const struct {
    std::vector<Key> keys;
    float offset;  // where the content is after them, scrolled from its top
  } cases[] = {
      {{Key::PageDown}, 180},        // a screen less one line
      {{Key::PageDown, Key::PageUp}, 0},
      {{Key::Down, Key::Down}, 40},  // a line each
      {{Key::End}, -1},              // -1: the end
      {{Key::End, Key::Home}, 0},
  };
  auto end_offset = [&] {
    auto ui = sim(list());
    ui.scroll({10, 10}, -1000);
    return offset_of(ui);
  }();
  for (const auto& c : cases) {
    auto ui = sim(list());
    ui.move_to({10, 100});  // the pointer over the list, nothing focused
    for (Key k : c.keys) ui.key(k);
    EXPECT_NEAR(offset_of(ui), c.offset < 0 ? end_offset : c.offset, 0.5f) << ui.dump();
  }
  // Up and Down stay with the arrow group where the focus is in one.
  auto ui = sim(list());
  ui.key(Key::Tab);
  ui.key(Key::Down);
  EXPECT_EQ(focused_text(ui), "Thẻ B");
  EXPECT_NEAR(offset_of(ui), 0, 0.5f);
  // From a focused row (no group), without the pointer, the list scrolls.
  ui.key(Key::Tab);
  ui.key(Key::PageDown);
  EXPECT_NEAR(offset_of(ui), 180, 0.5f);
  // In the input (outside the list) Home and End are the caret's; Page Down goes to the list
  // under the pointer, once the pointer is over it.
  ASSERT_TRUE(ui.type_into("C:\\Apps", ""));
  ui.key(Key::Home);
  ui.key(Key::End);
  EXPECT_NEAR(offset_of(ui), 180, 0.5f);
  ui.key(Key::PageDown);
  EXPECT_NEAR(offset_of(ui), 180, 0.5f);
  ui.move_to({10, 100});
  ui.key(Key::PageDown);
  EXPECT_NEAR(offset_of(ui), 360, 0.5f);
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
