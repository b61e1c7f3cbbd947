// The path input with the mouse and the editing keys, as in a Windows edit field: selecting by
// drag, word and line clicks, Shift+click, undo and redo, and where the caret is reported.
#include <gtest/gtest.h>

#include "headless/simulator.hpp"
#include "layout_support.hpp"

namespace gui {
namespace {

using namespace testing_support;
using M = std::string;
using Msgs = std::vector<M>;

constexpr Modifiers kCtrl{.control = true};
constexpr Modifiers kShift{.shift = true};
const std::string kPath = "C:\\Program Files\\Nuvra Office";

Element<M> field(const std::string& value) {
  return column<M>(text_input<M>("Thư mục", value).size(13).padding({8, 10, 8, 10}).on_input([](std::string v) {
                     return v;
                   }),
                   text("dưới"))
      .width(Fixed(400));
}

Simulator<M> sim(const std::string& value) {
  SimulatorSettings s;
  s.size = {420, 200};
  s.fonts = &fonts();
  return Simulator<M>(field(value), s);
}

// The x where `prefix` of the value ends inside the field (the text starts 10 px in).
float x_after(const Simulator<M>& ui, const std::string& value, std::size_t bytes) {
  TextStyle style;
  style.size = 13;
  return ui.find(value)->bounds.x + 10 + fonts().layout(value.substr(0, bytes), style).size.width;
}

// What typing "|" does shows the selection: it replaces it.
std::string replaced(Simulator<M>& ui) {
  const auto sent = ui.type("|");
  return sent.empty() ? "(nothing)" : sent.back();
}

TEST(PathInput, DragSelectsFromThePressToThePointer) {
  auto ui = sim(kPath);
  const float y = ui.find(kPath)->bounds.center().y;
  ui.move_to({x_after(ui, kPath, 3) + 1, y});  // just after "C:\"
  ui.press();
  ui.move_to({x_after(ui, kPath, 10) + 1, y});  // just after "Program"
  ui.release();
  EXPECT_EQ(replaced(ui), "C:\\| Files\\Nuvra Office");
}

TEST(PathInput, DoubleClickSelectsAWordBetweenBackslashesAndTripleClickAll) {
  const struct {
    std::size_t at;  // a byte inside the word
    const char* after;
  } cases[] = {
      {5, "C:\\| Files\\Nuvra Office"},          // "Program"
      {13, "C:\\Program |\\Nuvra Office"},       // "Files"
      {20, "C:\\Program Files\\| Office"},       // "Nuvra"
      {1, "C|Program Files\\Nuvra Office"},      // ":\" is a run of punctuation
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after);
    auto ui = sim(kPath);
    const float y = ui.find(kPath)->bounds.center().y;
    ui.move_to({(x_after(ui, kPath, c.at) + x_after(ui, kPath, c.at + 1)) / 2, y});
    ui.press(1);
    ui.release();
    ui.press(2);
    ui.release();
    EXPECT_EQ(replaced(ui), c.after);
  }
  auto ui = sim(kPath);
  ui.move_to({x_after(ui, kPath, 5), ui.find(kPath)->bounds.center().y});
  for (int n = 1; n <= 3; ++n) {
    ui.press(n);
    ui.release();
  }
  EXPECT_EQ(replaced(ui), "|");
}

TEST(PathInput, ShiftClickExtendsFromTheCaret) {
  auto ui = sim(kPath);
  const float y = ui.find(kPath)->bounds.center().y;
  ui.move_to({x_after(ui, kPath, 3) + 1, y});
  ui.press();
  ui.release();
  ui.move_to({x_after(ui, kPath, 16) + 1, y});
  ui.press(1, kShift);
  ui.release();
  EXPECT_EQ(replaced(ui), "C:\\|\\Nuvra Office");
}

TEST(PathInput, UndoAndRedoStepThroughEditsWithTypingAsOneStep) {
  auto ui = sim("C:\\Apps");
  ASSERT_TRUE(ui.type_into("C:\\Apps", ""));
  ui.key(Key::End);
  // The program stores every value it is sent, as the wizard does.
  std::string value = "C:\\Apps";
  auto apply = [&](Msgs sent) {
    if (!sent.empty()) value = sent.back();
    ui.rebuild(field(value));
  };
  for (const char* ch : {"\\", "N", "u"}) apply(ui.type(ch));
  apply(ui.key(Key::Backspace));
  EXPECT_EQ(value, "C:\\Apps\\N");
  apply(ui.key(Key::Z, kCtrl));
  EXPECT_EQ(value, "C:\\Apps\\Nu");
  apply(ui.key(Key::Z, kCtrl));
  EXPECT_EQ(value, "C:\\Apps");  // the typed run goes in one step
  EXPECT_EQ(ui.key(Key::Z, kCtrl), Msgs{});  // nothing left
  apply(ui.key(Key::Y, kCtrl));
  EXPECT_EQ(value, "C:\\Apps\\Nu");
  apply(ui.key(Key::Z, {.shift = true, .control = true}));
  EXPECT_EQ(value, "C:\\Apps\\N");
  // An edit after undoing drops what could have been redone.
  apply(ui.key(Key::Z, kCtrl));
  apply(ui.type("X"));
  EXPECT_EQ(ui.key(Key::Y, kCtrl), Msgs{});

  // A value the program replaces (a folder picked with Browse) starts a new history.
  ui.rebuild(field("D:\\Khác"));
  EXPECT_EQ(ui.key(Key::Z, kCtrl), Msgs{});
}

TEST(PathInput, ClicksAlongALongValueLandOnEachCharacter) {
  std::string value = "C:";
  for (int i = 0; i < 40; ++i) value += "\\thư mục " + std::to_string(i);
  auto ui = sim(value);
  ASSERT_TRUE(ui.type_into(value, ""));
  ui.key(Key::Home);
  const float y = ui.find(value)->bounds.center().y;
  // Just right of character k (the first few, which the unscrolled field shows): typing lands there.
  for (std::size_t k : {1u, 3u, 9u}) {
    ui.move_to({x_after(ui, value, k) + 0.5f, y});
    ui.press();
    ui.release();
    const std::string want = value.substr(0, k) + "|" + value.substr(k);
    EXPECT_EQ(ui.type("|"), Msgs{want}) << k;
  }
}

TEST(PathInput, TheCaretRectFollowsTheCaretForTheInputMethod) {
  auto ui = sim(kPath);
  EXPECT_FALSE(ui.core().ui().caret());
  ASSERT_TRUE(ui.type_into(kPath, ""));
  ui.key(Key::Home);
  const auto home = ui.core().ui().caret();
  ASSERT_TRUE(home);
  ui.key(Key::Right);
  ui.key(Key::Right);
  const auto two = ui.core().ui().caret();
  ASSERT_TRUE(two);
  EXPECT_NEAR(two->x, x_after(ui, kPath, 2), 0.5f);
  EXPECT_GT(two->x, home->x);
  const Rect box = ui.find(kPath)->bounds;
  EXPECT_GE(two->y, box.y);
  EXPECT_LE(two->bottom(), box.bottom());
}

// The field as a program holds it: every edit comes back as the value of the next view.
struct Controlled {
  std::string value;
  Simulator<M> ui;
  explicit Controlled(std::string v) : value(std::move(v)), ui(sim(value)) {}
  void take(const Msgs& sent) {
    if (sent.empty()) return;
    value = sent.back();
    ui.rebuild(field(value));
  }
  // The caret's x, and the field's text area (10 px in from each side).
  float caret_x() const { return ui.core().ui().caret()->x; }
  float area_left() const { return ui.find(value)->bounds.x + 10; }
  float area_right() const { return ui.find(value)->bounds.right() - 10; }
};

TEST(PathInput, TheViewFollowsTheCaretOfEveryEditAndOfAPaste) {
  const std::string tail = "\\Ung dung van phong\\Nuvra Office\\Ban cap nhat thang muoi hai\\Thu muc con cua ban";
  Controlled typed("D:");
  ASSERT_TRUE(typed.ui.type_into("D:", ""));
  typed.ui.key(Key::End);
  for (std::size_t i = 0; i < tail.size(); ++i) {
    typed.take(typed.ui.type(tail.substr(i, 1)));
    ASSERT_LE(typed.caret_x(), typed.area_right() + 0.5f) << i;
    ASSERT_GE(typed.caret_x(), typed.area_left() - 0.5f) << i;
  }
  // Erasing from the end brings the text back rather than leaving the field empty on the left.
  for (int i = 0; i < 20; ++i) typed.take(typed.ui.key(Key::Backspace));
  EXPECT_NEAR(typed.caret_x(), typed.area_right() - 1, 1.f);

  // A long path pasted (typed in one go) into the field shows its end and the caret.
  Controlled pasted("");
  ASSERT_TRUE(pasted.ui.type_into("Thư mục", ""));
  pasted.take(pasted.ui.type("D:" + tail));
  EXPECT_LE(pasted.caret_x(), pasted.area_right() + 0.5f);
  EXPECT_GT(pasted.caret_x(), pasted.area_right() - 5);
  pasted.ui.key(Key::Home);
  EXPECT_NEAR(pasted.caret_x(), pasted.area_left(), 0.5f);
}

TEST(PathInput, EscapeUndoesTheEditsSinceTheFocusCameThenLeavesTheField) {
  Controlled f(kPath);
  ASSERT_TRUE(f.ui.type_into(kPath, ""));
  f.ui.key(Key::End);
  f.take(f.ui.type("\\Mới"));
  f.take(f.ui.key(Key::Backspace));
  ASSERT_EQ(f.value, kPath + "\\Mớ");
  f.take(f.ui.key(Key::Escape));
  EXPECT_EQ(f.value, kPath);
  EXPECT_TRUE(f.ui.focused());
  // Nothing left to undo: the field gives the focus up, and the value stays.
  EXPECT_EQ(f.ui.key(Key::Escape), Msgs{});
  EXPECT_FALSE(f.ui.focused());
  // The revert is one step that Ctrl+Z takes back.
  ASSERT_TRUE(f.ui.type_into(kPath, ""));
  f.ui.key(Key::End);
  f.take(f.ui.type("x"));
  f.take(f.ui.key(Key::Escape));
  f.take(f.ui.key(Key::Z, kCtrl));
  EXPECT_EQ(f.value.back(), 'x');
}

}  // namespace
}  // namespace gui
