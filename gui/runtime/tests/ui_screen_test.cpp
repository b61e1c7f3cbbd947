// The real widget tree behind the runtime: paste, copy and cut, the caret's blink and input-method
// area, the pointer shape, and state that survives the view being rebuilt.
#include "runtime/ui_screen.hpp"

#include <gtest/gtest.h>

#include "testing/test_fonts.hpp"
#include "widget/widgets.hpp"

namespace gui {
namespace {

using namespace std::chrono_literals;
namespace pf = platform;

const FontBook& fonts() { return test_fonts(); }

class RecordingRenderer final : public FrameRenderer {
 public:
  std::vector<std::size_t> commands;  // per frame
  std::vector<IRect> damage;          // of the last frame
  bool whole = false;                 // what wants_whole_frame answers
  Surface frame;                      // the size asked for last, no pixels
  const Surface* render(const DisplayList& list, int width, int height, float, Color, std::span<const IRect> d) override {
    commands.push_back(list.commands.size());
    damage.assign(d.begin(), d.end());
    frame.width = width;
    frame.height = height;
    return &frame;
  }
  bool wants_whole_frame() const override { return whole; }
};

class MemoryClipboard final : public Clipboard {
 public:
  std::optional<std::string> text;
  std::optional<std::string> read() override { return text; }
  void write(const std::string& t) override { text = t; }
};

struct State {
  std::string path = "Việt Nam";
  int clicks = 0;
};

Element<std::string> view(const State& s) {
  return column<std::string>(
             text_input<std::string>("Thư mục", s.path).on_input([](std::string v) { return "edit:" + v; }),
             button<std::string>(text("Bấm")).on_press("click"))
      .spacing(20)
      .padding(10);
}

struct Harness {
  State state;
  RecordingRenderer renderer;
  MemoryClipboard clipboard;
  UiScreen<State, std::string> screen{state, view, [](const State&) { return Theme(); }, Size{300, 200}, 1.f,
                                      LayoutContext{&fonts(), 1, TextStyle{}}, renderer};
  Clock::time_point t0 = Clock::time_point{} + 10h;
  std::vector<std::string> sent;

  // Sends one event; edits are applied to the state and the view rebuilt, as the runtime does.
  void send(pf::Event e, Clock::time_point at) {
    std::vector<std::string> out;
    screen.handle(e, at, clipboard, out);
    for (auto& m : out) {
      if (m.rfind("edit:", 0) == 0) state.path = m.substr(5);
      screen.rebuild();
      sent.push_back(m);
    }
  }
  Rect input() const {
    for (const auto& e : screen.ui().probe())
      if (e.kind == WidgetKind::TextInput) return e.bounds;
    return {};
  }
  void click_input(Clock::time_point at) {
    send(pf::ButtonPressed{MouseButton::Left, input().center()}, at);
    send(pf::ButtonReleased{MouseButton::Left, input().center()}, at);
  }
  void key(Key k, Modifiers m, Clock::time_point at) { send(pf::KeyPressed{k, m}, at); }
};

constexpr Modifiers kCtrl{false, true, false};

TEST(UiScreen, PasteTypesTheClipboardsFirstLineOverTheSelection) {
  Harness h;
  h.click_input(h.t0);
  h.key(Key::A, kCtrl, h.t0);
  h.clipboard.text = "C:\\Ứng dụng\\Nuvra\r\nsecond line";
  h.key(Key::V, kCtrl, h.t0);
  EXPECT_EQ(h.state.path, "C:\\Ứng dụng\\Nuvra");
  // An empty clipboard (or none) changes nothing.
  h.clipboard.text.reset();
  h.key(Key::V, kCtrl, h.t0);
  EXPECT_EQ(h.sent.size(), 1u);
}

TEST(UiScreen, CopyAndCutPutTheSelectionOnTheClipboard) {
  Harness h;
  h.click_input(h.t0);
  h.key(Key::Home, {}, h.t0);
  h.key(Key::Right, {true, false, false}, h.t0);
  h.key(Key::Right, {true, false, false}, h.t0);
  h.key(Key::C, kCtrl, h.t0);
  EXPECT_EQ(h.clipboard.text, "Vi");
  EXPECT_TRUE(h.sent.empty());
  h.key(Key::End, {}, h.t0);
  h.key(Key::Left, {true, false, false}, h.t0);
  h.key(Key::Left, {true, false, false}, h.t0);
  h.key(Key::Left, {true, false, false}, h.t0);
  h.key(Key::X, kCtrl, h.t0);
  EXPECT_EQ(h.clipboard.text, "Nam");
  EXPECT_EQ(h.state.path, "Việt ");
  // Without a selection copy leaves the clipboard alone.
  h.key(Key::C, kCtrl, h.t0);
  EXPECT_EQ(h.clipboard.text, "Nam");
}

TEST(UiScreen, TheFocusedCaretBlinksAndInputShowsItAtOnce) {
  Harness h;
  ASSERT_TRUE(h.screen.frame(h.t0));
  EXPECT_FALSE(h.screen.caret());
  EXPECT_FALSE(h.screen.redraw_at());  // nothing blinks without focus
  // A rebuild that changes nothing in the picture draws and presents nothing.
  h.screen.rebuild();
  EXPECT_FALSE(h.screen.frame(h.t0));
  EXPECT_EQ(h.renderer.commands.size(), 1u);

  h.click_input(h.t0 + 1s);
  ASSERT_TRUE(h.screen.caret());
  // The input method's windows go to the caret, a thin line inside the input.
  EXPECT_TRUE(h.input().contains(h.screen.caret()->center()));
  EXPECT_LE(h.screen.caret()->width, 1.f);
  ASSERT_TRUE(h.screen.frame(h.t0 + 1s));
  const std::size_t with_caret = h.renderer.commands.back();
  EXPECT_EQ(h.screen.redraw_at(), h.t0 + 1s + kCaretBlink);
  EXPECT_FALSE(h.screen.frame(h.t0 + 1s + 100ms));  // nothing changed yet
  ASSERT_TRUE(h.screen.frame(h.t0 + 1s + kCaretBlink));
  EXPECT_EQ(h.renderer.commands.back(), with_caret - 1);
  // Only the caret's few pixels are drawn again, and the runtime is told so.
  ASSERT_EQ(h.renderer.damage.size(), 1u);
  EXPECT_LE(h.renderer.damage[0].width(), 4);
  EXPECT_TRUE(h.input().contains({static_cast<float>(h.renderer.damage[0].x0), static_cast<float>(h.renderer.damage[0].y0)}));
  EXPECT_EQ(std::vector<IRect>(h.screen.damage().begin(), h.screen.damage().end()), h.renderer.damage);
  EXPECT_EQ(h.screen.redraw_at(), h.t0 + 1s + 2 * kCaretBlink);
  // A key restarts the blink with the caret shown.
  h.key(Key::Left, {}, h.t0 + 1s + kCaretBlink + 10ms);
  ASSERT_TRUE(h.screen.frame(h.t0 + 1s + kCaretBlink + 10ms));
  EXPECT_EQ(h.renderer.commands.back(), with_caret);
}

TEST(UiScreen, FocusSurvivesRebuildsAndThePointerShapeFollowsTheWidgets) {
  Harness h;
  h.send(pf::CursorMoved{h.input().center()}, h.t0);
  EXPECT_EQ(h.screen.cursor(), pf::CursorIcon::Text);
  h.click_input(h.t0);
  for (int i = 0; i < 3; ++i) h.screen.rebuild();  // the 100 ms ticks of an install
  EXPECT_TRUE(h.screen.caret());
  h.send(pf::TextTyped{"!"}, h.t0);
  EXPECT_EQ(h.state.path, "Việt Nam!");

  Rect button;
  for (const auto& e : h.screen.ui().probe())
    if (e.kind == WidgetKind::Button) button = e.bounds;
  h.send(pf::CursorMoved{button.center()}, h.t0);
  EXPECT_EQ(h.screen.cursor(), pf::CursorIcon::Hand);
  h.send(pf::CursorMoved{{290, 190}}, h.t0);
  EXPECT_EQ(h.screen.cursor(), pf::CursorIcon::Arrow);
  // A press and release that arrive without a move first still land where they happened.
  h.send(pf::ButtonPressed{MouseButton::Left, button.center()}, h.t0);
  h.send(pf::ButtonReleased{MouseButton::Left, button.center()}, h.t0);
  EXPECT_EQ(h.sent.back(), "click");
  EXPECT_FALSE(h.screen.caret());  // the click elsewhere took the focus away
}

TEST(UiScreen, FramesHaveTheDeviceSizeOfTheScale) {
  Harness h;
  auto f = h.screen.frame(h.t0);
  ASSERT_TRUE(f && f->pixels);
  EXPECT_EQ(f->pixels->width, 300);
  h.screen.rescale(1.25f);
  f = h.screen.frame(h.t0);
  ASSERT_TRUE(f && f->pixels);
  EXPECT_EQ(f->pixels->width, 375);
  EXPECT_EQ(f->pixels->height, 250);
}

// A renderer that changed (another device took over) gets the unchanged frame again, whole.
TEST(UiScreen, ARendererThatWantsAWholeFrameGetsOneWhenNothingChanged) {
  Harness h;
  ASSERT_TRUE(h.screen.frame(h.t0));
  const std::size_t commands = h.renderer.commands.back();
  EXPECT_FALSE(h.screen.frame(h.t0));
  h.renderer.whole = true;
  ASSERT_TRUE(h.screen.frame(h.t0));
  EXPECT_EQ(h.renderer.commands.size(), 2u);
  EXPECT_EQ(h.renderer.commands.back(), commands);
  EXPECT_EQ(h.renderer.damage, (std::vector<IRect>{{0, 0, 300, 200}}));
  EXPECT_EQ(std::vector<IRect>(h.screen.damage().begin(), h.screen.damage().end()), h.renderer.damage);
  h.renderer.whole = false;
  EXPECT_FALSE(h.screen.frame(h.t0));
}

TEST(PastedLine, StopsAtTheFirstLineBreakAndDropsControls) {
  EXPECT_EQ(pasted_line("a\tb\x01"
                        "c\nd"),
            "abc");
  EXPECT_EQ(pasted_line("\r\nx"), "");
  EXPECT_EQ(pasted_line("Đường dẫn 😀"), "Đường dẫn 😀");
}

}  // namespace
}  // namespace gui
