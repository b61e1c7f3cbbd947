// Widget behaviour through the simulator: the same event path the window uses.
#include <gtest/gtest.h>

#include "headless/simulator.hpp"
#include "layout_support.hpp"

namespace gui {
namespace {

using namespace testing_support;
using M = std::string;
using El = Element<M>;
using Msgs = std::vector<M>;

// "prefix" + number, written so that GCC 12 raises no false -Wrestrict alarm.
std::string numbered(std::string prefix, int i) {
  // Appends to the by-value parameter and returns it.
  prefix += std::to_string(i);
  return prefix;
}

// Builds a simulator with the shared test fonts and a 400x300 window unless another size is given.
Simulator<M> sim(El view, Size size = {400, 300}) {
  SimulatorSettings s;
  s.size = size;
  s.fonts = &fonts();
  return Simulator<M>(std::move(view), s);
}

TEST(ButtonBehaviour, EnabledSendsItsMessageDisabledSendsNothing) {
  // The first button has on_press and the second has none, which makes the second disabled.
  auto ui = sim(row<M>(button<M>(text("Tiếp tục")).on_press("next"), button<M>(text("Cài đặt"))).spacing(10));
  auto sent = ui.click("Tiếp tục");
  // An empty result means the click could not be carried out; dump() prints the widget tree to
  // explain why.
  ASSERT_TRUE(sent) << ui.dump();
  EXPECT_EQ(*sent, Msgs{"next"});

  // The disabled button is still found and clicked, but the list of sent messages is empty.
  auto none = ui.click("Cài đặt");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
  EXPECT_FALSE(ui.button("Cài đặt")->enabled);
  EXPECT_EQ(ui.button("Cài đặt")->status, WidgetStatus::Disabled);
}

TEST(ButtonBehaviour, PressInsideReleaseOutsideIsNoClickAndStatusFollowsThePointer) {
  // The 100-px spacer below the button leaves room to move the pointer 50 px under it while
  // staying inside the window.
  auto ui = sim(column<M>(button<M>(text("OK")).on_press("ok").padding(10), space(Fixed(10), Fixed(100))));
  const Rect b = ui.button("OK")->bounds;
  EXPECT_EQ(ui.button("OK")->status, WidgetStatus::Active);
  ui.move_to(b.center());
  EXPECT_EQ(ui.button("OK")->status, WidgetStatus::Hovered);
  ui.press();
  EXPECT_EQ(ui.button("OK")->status, WidgetStatus::Pressed);
  // The pointer leaves while the button is held: the release sends nothing, and the status falls
  // to Active, not Hovered.
  ui.move_to({b.x, b.bottom() + 50});
  EXPECT_TRUE(ui.release().empty());
  EXPECT_EQ(ui.button("OK")->status, WidgetStatus::Active);
  // Pressing outside and releasing inside is no click either.
  ui.press();
  ui.move_to(b.center());
  EXPECT_TRUE(ui.release().empty());
}

TEST(ButtonBehaviour, DisabledButtonInsideADragAreaSwallowsThePress) {
  // The disabled button sits inside a 20 px padding inside the mouse area. Its press does not
  // reach the area, so neither "drag" nor "drop" is sent.
  auto ui = sim(mouse_area<M>(container<M>(button<M>(text("Đóng"))).padding(20)).on_press("drag").on_release("drop"));
  auto sent = ui.click("Đóng");
  ASSERT_TRUE(sent);
  EXPECT_TRUE(sent->empty());
  // Beside the button the area takes the press.
  const Rect area = ui.core().find_all([](const ProbeEntry& e) { return e.kind == WidgetKind::MouseArea; })[0].bounds;
  ui.move_to({area.x + 2, area.y + 2});
  EXPECT_EQ(ui.press(), Msgs{"drag"});
  EXPECT_EQ(ui.release(), Msgs{"drop"});
}

TEST(MouseAreaBehaviour, SendsPressMoveAndReleaseOnlyOverIt) {
  auto ui = sim(row<M>(mouse_area<M>(space(Fixed(100), Fixed(40)))
                           .on_press("press")
                           .on_release("release")
                           .on_move([](Point p) { return "move " + std::to_string(int(p.x)); }),
                       space(Fixed(100), Fixed(40))));
  // The area is the row's first child, so x 30 is over it; on_move turns the pointer x into the
  // message.
  EXPECT_EQ(ui.move_to({30, 10}), Msgs{"move 30"});
  EXPECT_EQ(ui.press(), Msgs{"press"});
  // x 130 is over the second spacer. Neither the move nor the release is reported there, even
  // though the press began over the area.
  EXPECT_EQ(ui.move_to({130, 10}), Msgs{});
  EXPECT_EQ(ui.release(), Msgs{});
}

TEST(CheckboxBehaviour, ToggleSendsTheNewValueAndDisabledSendsNothing) {
  // Maps the new checked state to a message.
  auto on_off = [](bool v) { return std::string(v ? "on" : "off"); };
  auto ui = sim(column<M>(checkbox<M>("Tạo lối tắt", false).on_toggle(on_off).text_size(13),
                          checkbox<M>("Thêm vào Mở bằng", true).on_toggle(on_off).text_size(13),
                          checkbox<M>("Hình thu nhỏ", false).text_size(13))
                    .spacing(10));
  // The first box starts unchecked and sends "on"; the second starts checked and sends "off". The
  // third has no on_toggle, so it is disabled and sends nothing.
  EXPECT_EQ(*ui.toggle("Tạo lối tắt"), Msgs{"on"});
  EXPECT_EQ(*ui.toggle("Thêm vào Mở bằng"), Msgs{"off"});
  EXPECT_EQ(*ui.toggle("Hình thu nhỏ"), Msgs{});
  const auto disabled = ui.find("Hình thu nhỏ");
  EXPECT_FALSE(disabled->enabled);
  EXPECT_EQ(disabled->status, WidgetStatus::Disabled);
  // The view was not rebuilt, so the box still shows the value it was given, even though "off" was
  // sent.
  EXPECT_TRUE(ui.find("Thêm vào Mở bằng")->checked);
}

TEST(CheckboxBehaviour, TogglesOnAReleaseInsideAndRedrawsOnlyWhenTheHoverChanges) {
  // A factory, so the same tree can be built both for the simulator and for the UserInterface
  // below.
  auto view = [] {
    return El(column<M>(checkbox<M>("Tạo lối tắt", false).on_toggle([](bool v) { return M(v ? "on" : "off"); }),
                        text("dưới"))
                  .spacing(40));
  };
  auto ui = sim(view());
  const Rect box = ui.find("Tạo lối tắt")->bounds;
  // The press alone sends nothing; moving off before the release sends nothing either.
  ui.move_to(box.center());
  EXPECT_EQ(ui.press(), Msgs{});
  // The toggle happens on a release inside the box, not on the press.
  EXPECT_EQ(ui.release(), Msgs{"on"});
  ui.press();
  ui.move_to({box.x, box.bottom() + 20});
  EXPECT_EQ(ui.release(), Msgs{});
  // Moving back in and releasing there still counts.
  ui.move_to(box.center());
  ui.press();
  ui.move_to({box.x, box.bottom() + 20});
  ui.move_to(box.center());
  EXPECT_EQ(ui.release(), Msgs{"on"});

  // A UserInterface driven directly, so dispatch's redraw flag can be read. It has the same tree
  // and window size, so the box from the simulator's layout applies here too.
  UserInterface direct(std::move(view()).release(), {400, 300}, LayoutContext{&fonts(), 1, {}});
  const struct {
    Point to;
    bool redraw;
  } moves[] = {
      {{box.x + 2, box.center().y}, true},    // onto the box
      {{box.x + 6, box.center().y}, false},   // still over it
      {{box.right() - 2, box.y + 1}, false},  // over its label
      {{box.x, box.bottom() + 20}, true},     // off it
      {{box.x + 3, box.bottom() + 25}, false},
  };
  // Only entering or leaving the checkbox asks for a redraw. Moves within the box, onto its label,
  // or between points outside it do not.
  for (const auto& m : moves) EXPECT_EQ(direct.dispatch(MouseMoved{m.to}).redraw, m.redraw) << m.to.x << "," << m.to.y;
}

TEST(CheckboxBehaviour, BoxIs16WithAGapOf8BeforeTheLabel) {
  // Font, size 13 and line height 1.3.
  const TextStyle style{FontSpec{}, 13, 1.3f};
  const auto label = fonts().layout("Tạo lối tắt", style);
  El view = checkbox<M>("Tạo lối tắt", true).on_toggle([](bool) { return M("t"); }).text_size(13);
  // The row is as tall as the taller of the 16-px box and the label.
  const float h = std::max(16.f, label.size.height);
  // The box sits at x 0 and the label at x 24 (16 + the gap of 8). Both are centred vertically in
  // h, and the whole node is 24 + the label width wide.
  EXPECT_TRUE(layout_eq(layout_of(std::move(view), {400, 300}),
                        node(0, 0, 24 + label.size.width, h,
                             {leaf(0, (h - 16) / 2, 16, 16), leaf(24, (h - label.size.height) / 2, label.size.width,
                                                                  label.size.height)})));
}

// When editable is false, on_input is never set, and the input is disabled.
El path_input(const std::string& value, bool editable) {
  auto in = text_input<M>("Ví dụ D:\\Ung dung", value).size(13).padding({8, 10, 8, 10});
  // Each edit sends "edit:" followed by the whole new value; Enter sends "install".
  if (editable) in.on_input([](std::string v) { return "edit:" + v; }).on_submit("install");
  return column<M>(std::move(in), text("dưới")).width(Fixed(300));
}

TEST(TextInputBehaviour, TypingPublishesTheWholeValueAndEnterSubmits) {
  auto ui = sim(path_input("C:\\Apps", true));
  // Finds the input by the text it shows, focuses it and types there.
  auto sent = ui.type_into("C:\\Apps", "\\Nuvra");
  ASSERT_TRUE(sent) << ui.dump();
  EXPECT_EQ(*sent, Msgs{"edit:C:\\Apps\\Nuvra"});
  EXPECT_EQ(ui.find("C:\\Apps")->status, WidgetStatus::Focused);
  EXPECT_EQ(ui.key(Key::Enter), Msgs{"install"});
  // The program stores the value; the rebuilt view keeps focus and caret.
  ui.rebuild(path_input("C:\\Apps\\Nuvra", true));
  EXPECT_EQ(ui.type("ệ"), Msgs{"edit:C:\\Apps\\Nuvraệ"});
  ui.rebuild(path_input("C:\\Apps\\Nuvraệ", true));
  EXPECT_EQ(ui.key(Key::Backspace), Msgs{"edit:C:\\Apps\\Nuvra"});
  // Home only moves the caret and sends nothing. The next character is then inserted at the start.
  EXPECT_EQ(ui.key(Key::Home), Msgs{});
  EXPECT_EQ(ui.type("D"), Msgs{"edit:DC:\\Apps\\Nuvraệ"});
}

TEST(TextInputBehaviour, EmptyInputIsFoundByItsPlaceholderAndAClickElsewhereUnfocuses) {
  // With an empty value, only the placeholder identifies the field.
  auto ui = sim(path_input("", true));
  ASSERT_TRUE(ui.type_into("Ví dụ D:\\Ung dung", "E:"));
  EXPECT_EQ(ui.core().find("Ví dụ D:\\Ung dung")->status, WidgetStatus::Focused);
  // A click on the text below takes focus away, so later typing reaches no input.
  ASSERT_TRUE(ui.click("dưới"));
  EXPECT_EQ(ui.type("x"), Msgs{});
}

TEST(TextInputBehaviour, DisabledInputTakesNoFocusAndSendsNothing) {
  auto ui = sim(path_input("C:\\Apps", false));
  // The disabled input is still found (the optional is set), but nothing is sent.
  auto sent = ui.type_into("C:\\Apps", "x");
  ASSERT_TRUE(sent);
  EXPECT_TRUE(sent->empty());
  EXPECT_EQ(ui.key(Key::Enter), Msgs{});
  EXPECT_EQ(ui.find("C:\\Apps")->status, WidgetStatus::Disabled);
}

TEST(TextInputBehaviour, StateStaysWithTheSameWidgetAndIsDroppedWhenAnotherTakesItsPlace) {
  auto ui = sim(path_input("C:\\Apps", true));
  ASSERT_TRUE(ui.type_into("C:\\Apps", ""));
  // The same widget in the same place keeps its state across a rebuild, including focus.
  ui.rebuild(path_input("C:\\Apps", true));
  EXPECT_EQ(ui.find("C:\\Apps")->status, WidgetStatus::Focused);
  // A button takes the input's place and the input's state is dropped. The input that comes back
  // is fresh: hovered, since the pointer is still over it from type_into's click, but not focused.
  ui.rebuild(column<M>(button<M>(text("C:\\Apps")), text("dưới")).width(Fixed(300)));
  ui.rebuild(path_input("C:\\Apps", true));
  EXPECT_EQ(ui.find("C:\\Apps")->status, WidgetStatus::Hovered);
  EXPECT_EQ(ui.type("x"), Msgs{});
}

TEST(TextInputBehaviour, CaretOfALongValueStaysInsideTheField) {
  // Sixty W's are wider than the 300-px field less its padding.
  const std::string long_value(60, 'W');
  auto ui = sim(path_input(long_value, true));
  ASSERT_TRUE(ui.type_into(long_value, "W"));
  ui.rebuild(path_input(long_value + "W", true));
  ui.key(Key::End);
  const Rect field = ui.find(long_value + "W")->bounds;
  const auto list = ui.core().display_list();
  // The caret is the last box drawn; it sits inside the field even though the text is wider.
  const FillQuad* caret = nullptr;
  for (const auto& c : list.commands)
    if (const auto* q = std::get_if<FillQuad>(&c)) caret = q;
  ASSERT_NE(caret, nullptr);
  // After End, the text has shifted left, so the caret sits in the right half of the field.
  EXPECT_GT(caret->bounds.x, field.x + field.width / 2);
  EXPECT_LE(caret->bounds.right(), field.right());
}

TEST(TextInputBehaviour, ClickIntoAFieldThatWasScrolledBeforePutsTheCaretUnderThePointer) {
  const std::string long_value(60, 'W');
  auto ui = sim(path_input(long_value, true));
  ASSERT_TRUE(ui.type_into(long_value, ""));
  ui.key(Key::End);  // the text shifts left to show the caret
  // Clicking elsewhere unfocuses the field.
  ASSERT_TRUE(ui.click("dưới"));
  // Unfocused, the field shows the start of the value again; a click just inside its left edge
  // lands before the first letter.
  const Rect field = ui.find(long_value)->bounds;
  // x + 11 is 1 px past the 10 px left padding. The click lands before the first letter only if
  // the scroll from before was reset.
  ui.move_to({field.x + 11, field.center().y});
  ui.press();
  ui.release();
  EXPECT_EQ(ui.type("X"), Msgs{"edit:X" + long_value});
}

// The caret: the last box a focused input draws.
float caret_x(const Simulator<M>& ui) {
  // Returns -1 when no quad was recorded, for example when no input is focused.
  const FillQuad* caret = nullptr;
  const auto list = ui.core().display_list();
  for (const auto& c : list.commands)
    if (const auto* q = std::get_if<FillQuad>(&c)) caret = q;
  return caret ? caret->bounds.x : -1;
}

TEST(TextInputBehaviour, TypedSpacesMoveTheCaretAndAClickAfterThemLandsAfterThem) {
  auto ui = sim(path_input("Program", true));
  ASSERT_TRUE(ui.type_into("Program", ""));
  ui.key(Key::End);
  std::vector<float> xs{caret_x(ui)};
  // Each step types a space and then rebuilds with the value the program would store.
  for (const std::string value : {"Program ", "Program  "}) {
    ui.type(" ");
    ui.rebuild(path_input(value, true));
    xs.push_back(caret_x(ui));
  }
  // The first trailing space must move the caret more than 2 px, so spaces at the end take up
  // width.
  EXPECT_GT(xs[1], xs[0] + 2);
  EXPECT_NEAR(xs[2] - xs[1], xs[1] - xs[0], 1.01f);  // the caret snaps to whole pixels
  // A click right of the text puts the caret at the very end, after the spaces.
  ui.key(Key::Home);
  const Rect field = ui.find("Program  ")->bounds;
  // 5 px left of the right edge lies in the right padding, past the end of the text.
  ui.move_to({field.right() - 5, field.center().y});
  ui.press();
  ui.release();
  EXPECT_EQ(ui.type("F"), Msgs{"edit:Program  F"});
}

TEST(WindowFocusLoss, TheInputTakesNoMoreKeysAndAHeldButtonNoRelease) {
  auto ui = sim(column<M>(path_input("C:\\Apps", true), button<M>(text("OK")).on_press("ok")));
  ASSERT_TRUE(ui.type_into("C:\\Apps", ""));
  // Sends FocusLost straight to the core.
  ui.core().send(FocusLost{});
  EXPECT_NE(ui.find("C:\\Apps")->status, WidgetStatus::Focused);
  EXPECT_EQ(ui.type("x"), Msgs{});
  ui.move_to(ui.button("OK")->bounds.center());
  ui.press();
  // Losing focus while the button is held cancels the press. The pointer is still over the button,
  // so its status returns to Hovered and the release sends nothing.
  ui.core().send(FocusLost{});
  EXPECT_EQ(ui.button("OK")->status, WidgetStatus::Hovered);
  EXPECT_EQ(ui.release(), Msgs{});
}

TEST(StackBehaviour, TopInteractiveLayerTakesTheClickAndCoversHoverBelow) {
  // The bottom layer is a button that fills the window. The top layer also fills it, but only its
  // centred button handles the pointer.
  auto bottom = button<M>(space(Fill, Fill)).on_press("bottom").width(Fill).height(Fill);
  auto top = container<M>(button<M>(text("Trên")).on_press("top")).center().width(Fill).height(Fill);
  auto ui = sim(stack<M>(std::move(bottom), std::move(top)));
  EXPECT_EQ(*ui.click("Trên"), Msgs{"top"});
  // The bottom button shows no hover while the pointer is over the top one...
  const auto buttons = [&] {
    return ui.core().find_all([](const ProbeEntry& e) { return e.kind == WidgetKind::Button; });
  };
  // find_all lists the buttons in tree order: [0] is the bottom one and [1] the top one.
  EXPECT_EQ(buttons()[0].status, WidgetStatus::Active);
  EXPECT_EQ(buttons()[1].status, WidgetStatus::Hovered);
  // ...but takes clicks beside it.
  ui.move_to({5, 5});
  EXPECT_EQ(buttons()[0].status, WidgetStatus::Hovered);
  ui.press();
  EXPECT_EQ(ui.release(), Msgs{"bottom"});
}

TEST(StackBehaviour, LayerWithoutPointerInputLetsClicksThrough) {
  // An SVG layer at opacity 0.08 covers the whole window but takes no pointer input.
  const auto drawing = SvgHandle::from_memory(
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><path d="M0 0h24v24H0z"/></svg>)");
  auto ui = sim(stack<M>(container<M>(button<M>(text("Dưới")).on_press("below")).center().width(Fill).height(Fill),
                         svg(drawing).width(Fill).height(Fill).opacity(0.08f)));
  EXPECT_EQ(*ui.click("Dưới"), Msgs{"below"});
}

// Builds `rows` buttons with 10 px between them inside a 200-px-high scrollable that fills the
// width.
El long_page(int rows) {
  Column<M> c;
  c.spacing(10);
  // Row i shows "Dòng i" and sends "row i".
  for (int i = 0; i < rows; ++i) c.push(button<M>(text(numbered("Dòng ", i))).on_press(numbered("row ", i)));
  return scrollable<M>(std::move(c)).height(Fixed(200)).width(Fill);
}

TEST(ScrollableBehaviour, ContentOutsideTheViewportIsClippedForDrawingAndClicks) {
  auto ui = sim(column<M>(long_page(12), button<M>(text("Dưới cùng")).on_press("footer")));
  // Each row is 16 * 1.3 + 10 high, with 10 between rows: row 6 starts at 6 * 40.8 = 244.8 > 200.
  EXPECT_EQ(ui.click("Dòng 6").miss(), Miss::NotVisible) << ui.dump();
  // Row 0 is visible, and the footer sits below the 200-px scrollable, so both take clicks.
  EXPECT_EQ(*ui.click("Dòng 0"), Msgs{"row 0"});
  EXPECT_EQ(*ui.click("Dưới cùng"), Msgs{"footer"});

  ui.scroll({50, 100}, -9);  // nine lines of 20 px down: 180 px
  EXPECT_EQ(ui.find("Dòng 0")->visible.empty(), true);
  EXPECT_EQ(*ui.click("Dòng 6"), Msgs{"row 6"});
  // After scrolling, row 6's top is 244.8 - 180 = 64.8.
  EXPECT_FLOAT_EQ(ui.button("Dòng 6")->bounds.y, 6 * 40.8f - 180);

  // The offset survives a rebuild and is clamped to the content.
  ui.rebuild(column<M>(long_page(12), button<M>(text("Dưới cùng")).on_press("footer")));
  EXPECT_FLOAT_EQ(ui.button("Dòng 6")->bounds.y, 6 * 40.8f - 180);
  // Screens at a time: the viewport less a line per notch.
  ui.scroll({50, 100}, 1, true);
  // One page up: 200 - 20 = 180 px, which takes the offset from 180 back to 0.
  EXPECT_FLOAT_EQ(ui.button("Dòng 6")->bounds.y, 6 * 40.8f);
  ui.scroll({50, 100}, -0.5f);  // half a notch of a high-resolution wheel: 10 px
  EXPECT_FLOAT_EQ(ui.button("Dòng 6")->bounds.y, 6 * 40.8f - 10);
  ui.scroll({50, 100}, -1, true);
  // One page down from an offset of 10 gives 190.
  EXPECT_FLOAT_EQ(ui.button("Dòng 6")->bounds.y, 6 * 40.8f - 10 - 180);
  // The offset is clamped so the last row's bottom meets the viewport's bottom at 200. The content
  // is 479.6 px, so the largest offset is 279.6.
  ui.scroll({50, 100}, -100);
  const float content = 12 * 40.8f - 10;
  EXPECT_NEAR(ui.button("Dòng 11")->bounds.bottom(), 200, 0.01f) << content;
}

TEST(ScrollableBehaviour, ScrollbarShowsOnlyWhenContentOverflowsAndDraggingMovesTheContent) {
  // Counts the FillQuad commands in the list.
  auto count_quads = [](const DisplayList& l) {
    int n = 0;
    for (const auto& c : l.commands) n += std::holds_alternative<FillQuad>(c);
    return n;
  };
  // A default ButtonStyle has no fill, so the buttons record no quads and any quad comes from the
  // scrollbar.
  auto transparent_buttons = [](const Theme&, ButtonStatus) { return ButtonStyle{}; };
  Column<M> shortc, tallc;
  for (int i = 0; i < 2; ++i) shortc.push(button<M>(text(numbered("a", i))).style(transparent_buttons));
  for (int i = 0; i < 20; ++i) tallc.push(button<M>(text(numbered("b", i))).style(transparent_buttons));
  // Two rows fit in 200 px, so there is no scrollbar; twenty rows overflow.
  auto short_ui = sim(scrollable<M>(std::move(shortc)).height(Fixed(200)).width(Fill));
  auto tall_ui = sim(scrollable<M>(std::move(tallc)).height(Fixed(200)).width(Fill));
  EXPECT_EQ(count_quads(short_ui.core().display_list()), 0);
  EXPECT_EQ(count_quads(tall_ui.core().display_list()), 1);  // the scroller; the default rail has no fill

  // Drag the scroller from the top to the bottom of the 10 px bar at the right edge.
  tall_ui.move_to({395, 5});
  tall_ui.press();
  // The first probe entry is the scrollable, which is the tree's root.
  EXPECT_EQ(tall_ui.core().entries()[0].status, WidgetStatus::Dragged);
  // y 400 is past the window. The drag still follows the pointer and clamps at the end of the
  // content.
  tall_ui.move_to({395, 400});
  tall_ui.release();
  EXPECT_NEAR(tall_ui.button("b19")->bounds.bottom(), 200, 0.01f);
}

TEST(ElementMap, MessagesOfASubtreeAreConverted) {
  // The inner tree sends int messages; map converts each one to a string so the tree fits where
  // Element<std::string> is expected.
  Element<int> inner = button<int>(text("Một")).on_press(1);
  El outer = std::move(inner).map([](int v) { return "mapped " + std::to_string(v); });
  auto ui = sim(std::move(outer));
  EXPECT_EQ(*ui.click("Một"), Msgs{"mapped 1"});
}

}  // namespace
}  // namespace gui
