// The page building blocks on their own, and the uninstall window.
#include <variant>

#include "log/log.hpp"
#include "main/blocks.hpp"
#include "main/pages.hpp"
#include "texts/texts.hpp"
#include "views_support.hpp"

namespace nuvra_setup {
namespace {

using namespace views_test;
using gui::WidgetKind;
using Msgs = std::vector<Message>;

// Fixture for blocks tested one at a time: a temporary folder and an English wizard state booted
// over it. Tests that need uninstall mode or another language build their own state on the same
// folder.
class Blocks : public ::testing::Test {
 protected:
  // Relies on dir_ being declared before app_: members are built in declaration order, so the
  // folder exists before wizard_state reads its path.
  Blocks() : app_(wizard_state(Lang::En, dir_.path())) {}
  // Builds a simulator for one block alone, 400 by 200 by default, using the fixture's theme and
  // fonts. The container fills the width and pads the block by 10 on two sides, which is why later
  // x expectations start from 10.
  Sim place(El e, gui::Size size = {400, 200}) {
    gui::SimulatorSettings s = window_settings(app_);
    s.size = size;
    return Sim(gui::container<Message>(std::move(e)).width(gui::Fill).padding({10, 0, 0, 10}), s);
  }
  TempDir dir_;
  SetupApp app_;
};

// Covers all four cases, primary or secondary button, each with and without a message, and checks
// that state, status, click result and label placement agree with each other.
TEST_F(Blocks, FooterButtonsWithoutAMessageAreDisabledAndSendNothing) {
  const Palette& p = app_.palette;
  for (const bool primary : {true, false}) {
    for (const bool with : {true, false}) {
      std::optional<Message> m;
      if (with) m = Message::Next{};
      // Both builders are wrapped in El so the ternary has one type; an empty optional is what
      // makes the button disabled.
      El b = primary ? El(primary_button(p, "Tiếp tục", m)) : El(secondary_button(p, "Tiếp tục", m));
      Sim ui = place(std::move(b));
      const auto button = button_of(ui, "Tiếp tục");
      ASSERT_TRUE(button);
      EXPECT_EQ(button->enabled, with);
      EXPECT_EQ(button->status, with ? gui::WidgetStatus::Active : gui::WidgetStatus::Disabled);
      // A disabled button must produce an empty message list on click, not just look disabled.
      EXPECT_EQ(click_button(ui, "Tiếp tục"), with ? Msgs{Message::Next{}} : Msgs{}) << primary;
      // Same label, same padding, enabled or not.
      const auto label = ui.find("Tiếp tục");
      // The label's offset inside the button is 22 horizontally for primary and 18 for secondary,
      // and 9 vertically for both. The loop checks this in the disabled cases too.
      EXPECT_FLOAT_EQ(label->bounds.x - button->bounds.x, primary ? 22 : 18);
      EXPECT_FLOAT_EQ(label->bounds.y - button->bounds.y, 9);
    }
  }
}

// The label column is fixed, so each value starts at the same x whatever its label's length.
TEST_F(Blocks, LabelValueRowsLineTheirValuesUp) {
  const Palette& p = app_.palette;
  auto rows = gui::column<Message>(label_value_row(p, "Installed in", "C:\\Nuvra Office"),
                                   label_value_row(p, "A label much longer than one hundred and twenty pixels", "Value"));
  Sim ui = place(std::move(rows));
  const auto first = ui.find("C:\\Nuvra Office"), second = ui.find("Value");
  ASSERT_TRUE(first && second);
  // 10 is the container padding and 130 is where the value column begins inside the row, giving
  // 140 for both rows.
  EXPECT_FLOAT_EQ(first->bounds.x, 10 + 130);
  EXPECT_FLOAT_EQ(second->bounds.x, 10 + 130);
  const auto long_label = ui.find("A label much longer than one hundred and twenty pixels");
  // The long label is held to 120 wide instead of pushing its value right, so it must wrap.
  EXPECT_FLOAT_EQ(long_label->bounds.width, 120);
  EXPECT_GT(long_label->bounds.height, 2 * 12.5f);  // wrapped
}

// An icon name that matches nothing must log exactly one entry under the icons target. The row
// must still be built with one 16-wide picture beside its text.
TEST_F(Blocks, FeatureRowWithAnUnknownIconStillBuilds) {
  nuvra_core::log::Capture logs;
  Sim ui = place(feature_row(app_.palette, "no-such-icon", "Works offline."));
  expect_shown(ui, "Works offline.");
  EXPECT_EQ(logs.of(nuvra_core::log::kIconsTarget).size(), 1u);
  const auto pictures = ui.core().find_all([](const gui::ProbeEntry& e) { return e.kind == WidgetKind::Svg; });
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_FLOAT_EQ(pictures[0].bounds.width, 16);
}

// Every text run other than the title is checked as the subtitle, so a block that drew any extra
// text would fail these style checks.
TEST_F(Blocks, PageHeadingIsABoldTitleOverAMutedSubtitle) {
  Sim ui = place(page_heading(app_, "Install", "Nuvra PDF"));
  const auto list = ui.core().display_list();
  for (const auto& c : list.commands) {
    const auto* t = std::get_if<gui::DrawTextRun>(&c);
    if (!t) continue;
    if (t->text == "Install") {
      EXPECT_EQ(t->style.font.weight, 700);
      EXPECT_FLOAT_EQ(t->style.size, 26);
      EXPECT_EQ(t->color, app_.palette.text);
    } else {
      EXPECT_EQ(t->style.font.weight, 400);
      EXPECT_FLOAT_EQ(t->style.size, 13.5f);
      EXPECT_EQ(t->color, app_.palette.text_muted);
    }
  }
  // The subtitle's top is 6 below the title's bottom edge.
  EXPECT_FLOAT_EQ(ui.find("Nuvra PDF")->bounds.y - (ui.find("Install")->bounds.y + ui.find("Install")->bounds.height), 6);
}

// Each case gives the language, whether the uninstall finished, the texts that must be shown, and
// each page button with the one message its click must send.
TEST_F(Blocks, UninstallWindowAsksThenThanksInBothLanguages) {
  struct Case {
    Lang lang;
    bool done;
    std::vector<const char*> texts;
    std::vector<std::pair<const char*, Message>> buttons;
  } cases[] = {
      {Lang::Vi, false,
       {"Gỡ Nuvra Office?",
        "Các ứng dụng, lối tắt và đăng ký loại tệp sẽ bị xoá. Tài liệu và sổ tay của bạn được giữ nguyên."},
       {{"Huỷ", Message::Close{}}, {"Gỡ cài đặt", Message::Uninstall{}}}},
      {Lang::En, false,
       {"Uninstall Nuvra Office?",
        "Apps, shortcuts and file-type registrations will be removed. Your documents and notebooks stay."},
       {{"Cancel", Message::Close{}}, {"Uninstall", Message::Uninstall{}}}},
      {Lang::Vi, true, {"Đã gỡ Nuvra Office", "Cảm ơn bạn đã dùng Nuvra Office."}, {{"Đóng", Message::Close{}}}},
      {Lang::En, true, {"Nuvra Office was removed", "Thank you for using Nuvra Office."}, {{"Close", Message::Close{}}}},
  };
  // Each case gets a fresh uninstall-mode state. Only the done cases set the Done status, so the
  // others show the asking page.
  for (const auto& c : cases) {
    SetupApp app = wizard_state(c.lang, dir_.path(), true);
    if (c.done) app.uninstall_status = UninstallStatus::Done{};
    Sim ui = simulate(app);
    for (const char* t : c.texts) expect_shown(ui, t);
    // A button's click must send exactly its listed message and nothing more.
    for (const auto& [label, message] : c.buttons) EXPECT_EQ(click_button(ui, label), Msgs{message}) << label;
    const auto entries = ui.core().entries();
    const auto buttons = std::count_if(entries.begin(), entries.end(),
                                       [](const gui::ProbeEntry& e) { return e.kind == WidgetKind::Button; });
    // The page's own buttons plus one; no other button may exist on the page.
    EXPECT_EQ(static_cast<std::size_t>(buttons), c.buttons.size() + 1);  // and the close button
    // The close button answers on both pages.
    ui.move_to({540, 30});
    // A click is a press then a release, and the message arrives on release.
    ui.press();
    EXPECT_EQ(ui.release(), Msgs{Message::Close{}});
  }
  // While the uninstall runs, no button sends anything: not the page's, not the close button.
  SetupApp running = wizard_state(Lang::En, dir_.path(), true);
  // While Running, the asking page stays up, but every button is inert.
  running.uninstall_status = UninstallStatus::Running{};
  Sim ui = simulate(running);
  expect_shown(ui, "Uninstall Nuvra Office?");
  for (const char* label : {"Cancel", "Uninstall"}) EXPECT_EQ(click_button(ui, label), Msgs{}) << label;
  ui.move_to({540, 30});
  ui.press();
  EXPECT_EQ(ui.release(), Msgs{});
}

// Layout of the uninstall window, which is 560 by 340 in these checks: the backdrop picture, the
// faint map, the brand mark, and where the buttons land.
TEST_F(Blocks, UninstallWindowLayout) {
  SetupApp app = wizard_state(Lang::En, dir_.path(), true);
  Sim ui = simulate(app);
  const auto list = ui.core().display_list();
  bool picture = false, map = false, mark = false;
  for (const auto& c : list.commands) {
    if (const auto* i = std::get_if<gui::DrawImage>(&c)) {
      picture = true;
      EXPECT_EQ(i->bounds, (gui::Rect{0, 0, 560, 340}));  // stretched over the whole window
    }
    if (const auto* s = std::get_if<gui::DrawSvg>(&c)) {
      // The map is identified by comparing with the state's own map picture. Its right edge is 560
      // - 10 - 130 = 420, its top is 20, it is 300 tall, and it is drawn at 0.08 opacity.
      if (s->svg == app.map_svg) {
        map = true;
        EXPECT_NEAR(s->bounds.x + s->bounds.width, 560 - 10 - 130, 0.01f);
        EXPECT_FLOAT_EQ(s->bounds.y, 10 + 10);
        EXPECT_FLOAT_EQ(s->bounds.height, 300);
        EXPECT_FLOAT_EQ(s->opacity, 0.08f);
      } else if (s->bounds.width == 150) {
        mark = true;
        EXPECT_FLOAT_EQ(s->bounds.x, 10 + 34);
        EXPECT_NEAR(s->bounds.height, 27.58f, 0.01f);
        EXPECT_EQ(s->tint, std::nullopt);
      }
    }
  }
  // These flags prove the loop's checks ran at all; without them, a missing picture would pass
  // silently.
  EXPECT_TRUE(picture);
  EXPECT_TRUE(map);
  EXPECT_TRUE(mark);
  // The buttons sit at the card's bottom right: 10 window margin, 30 and 24 card padding.
  const auto uninstall = button_of(ui, "Uninstall");
  ASSERT_TRUE(uninstall);
  // Right edge 560 - 10 - 30 = 520, bottom edge 340 - 10 - 24 = 306.
  EXPECT_FLOAT_EQ(uninstall->bounds.x + uninstall->bounds.width, 560 - 10 - 30);
  EXPECT_FLOAT_EQ(uninstall->bounds.y + uninstall->bounds.height, 340 - 10 - 24);
}

TEST_F(Blocks, IncompleteUninstallShowsTheFailureWithAnOutlinedClose) {
  SetupApp app = wizard_state(Lang::En, dir_.path(), true);
  // The reason carried by Incomplete is shown as given, under the incomplete heading.
  app.uninstall_status = UninstallStatus::Incomplete{"Some files are in use."};
  Sim ui = simulate(app);
  expect_shown(ui, "Uninstall incomplete");
  expect_shown(ui, "Some files are in use.");
  EXPECT_EQ(click_button(ui, "Close"), Msgs{Message::Close{}});
  // The same state is switched to Vietnamese; a new simulator is needed because the view is built
  // when the simulator is made.
  app.lang = Lang::Vi;
  Sim vi = simulate(app);
  expect_shown(vi, "Gỡ chưa trọn vẹn");
  EXPECT_EQ(click_button(vi, "Đóng"), Msgs{Message::Close{}});
}

}  // namespace
}  // namespace nuvra_setup
