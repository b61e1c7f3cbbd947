// The wizard worked from the keyboard alone: Enter for the page's primary button, Escape for
// Quit or Cancel, Tab through the page in reading order and the arrows across the cards.
#include "views_support.hpp"

namespace nuvra_setup {
namespace {

using namespace views_test;
using gui::Key;
using Msgs = std::vector<Message>;

class WizardKeyboard : public ::testing::Test {
 protected:
  SetupApp state(WizardStep step, Lang lang = Lang::En) {
    SetupApp app = wizard_state(lang, dir_.path());
    app.step = step;
    return app;
  }
  TempDir dir_;
};

// The label inside the focused widget (the first text below it).
std::string focused_label(const Sim& ui) {
  const auto all = ui.core().entries();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (!all[i].focused) continue;
    if (!all[i].text.empty()) return all[i].text;
    for (std::size_t j = i + 1; j < all.size() && all[j].depth > all[i].depth; ++j)
      if (!all[j].text.empty()) return all[j].text;
  }
  return "(none)";
}

TEST_F(WizardKeyboard, EnterPressesThePrimaryButtonOfEveryPageWhenEnabled) {
  const struct {
    WizardStep step;
    Msgs enter;
  } cases[] = {
      {WizardStep::Intro, {Message::Next{}}},
      {WizardStep::Apps, {Message::Next{}}},
      {WizardStep::Lang, {Message::Next{}}},
      {WizardStep::Install, {Message::Install{}}},
      {WizardStep::Done, {Message::LaunchApp{AppId::VanBan}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    Sim ui = simulate(state(c.step));
    EXPECT_EQ(ui.key(Key::Enter), c.enter) << ui.dump();
  }
  SetupApp none = state(WizardStep::Apps);
  none.selected.clear();
  Sim disabled = simulate(none);
  EXPECT_EQ(disabled.key(Key::Enter), Msgs{});
  SetupApp installing = state(WizardStep::Install);
  installing.install_status = InstallStatus::Installing{0};
  Sim busy = simulate(installing);
  EXPECT_EQ(busy.key(Key::Enter), Msgs{});
  EXPECT_EQ(busy.key(Key::Escape), Msgs{});  // Quit is gone, and the close button stays locked
}

TEST_F(WizardKeyboard, EscapeQuitsWhereQuitIsShownAndCancelsTheUninstall) {
  Sim intro = simulate(state(WizardStep::Intro));
  EXPECT_EQ(intro.key(Key::Escape), Msgs{Message::Close{}});
  Sim done = simulate(state(WizardStep::Done));
  EXPECT_EQ(done.key(Key::Escape), Msgs{Message::Close{}});  // as the Finish page's close button

  SetupApp un = wizard_state(Lang::Vi, dir_.path(), true);
  Sim uninstall = simulate(un);
  EXPECT_EQ(uninstall.key(Key::Escape), Msgs{Message::Close{}});
  EXPECT_EQ(uninstall.key(Key::Enter), Msgs{Message::Uninstall{}});
}

TEST_F(WizardKeyboard, TabGoesThroughTheChooseAppsPageInReadingOrder) {
  Sim ui = simulate(state(WizardStep::Apps));
  std::vector<std::string> order;
  for (int i = 0; i < 19; ++i) {
    ui.key(Key::Tab);
    order.push_back(focused_label(ui));
  }
  // The sidebar's pressable steps (not the current one, not Finish), the four presets, the five
  // app cards, the three options, then Quit, Back and Continue; the caption's close button is no stop.
  const std::vector<std::string> want{"Introduction",
                                      "Language",
                                      "Install",
                                      "Everyday office",
                                      "Accounting and data",
                                      "Presenting and meetings",
                                      "Install everything",
                                      "Nuvra Writer",
                                      "Nuvra Sheets",
                                      "Nuvra Slides",
                                      "Nuvra PDF",
                                      "Nuvra Notebook",
                                      "Create desktop shortcuts",
                                      "Add Nuvra to “Open with” for .docx, .xlsx, .pptx, .pdf and use Nuvra icons for .nbk",
                                      "Show file thumbnails in File Explorer",
                                      "Quit",
                                      "Back",
                                      "Continue",
                                      "Introduction"};
  EXPECT_EQ(order, want) << ui.dump();
}

TEST_F(WizardKeyboard, ArrowsMoveAcrossThePresetAndLanguageCardsAndSpaceChooses) {
  Sim apps = simulate(state(WizardStep::Apps));
  for (int i = 0; i < 4; ++i) apps.key(Key::Tab);
  ASSERT_EQ(focused_label(apps), "Everyday office");
  apps.key(Key::Right);
  apps.key(Key::Right);
  EXPECT_EQ(focused_label(apps), "Presenting and meetings");
  EXPECT_EQ(apps.key(Key::Space), Msgs{Message::ChoosePreset{Preset::Presenting}});
  apps.key(Key::Left);
  EXPECT_EQ(apps.key(Key::Enter), Msgs{Message::ChoosePreset{Preset::AccountingData}});

  Sim lang = simulate(state(WizardStep::Lang));
  for (int i = 0; i < 4; ++i) lang.key(Key::Tab);
  ASSERT_EQ(focused_label(lang), "Tiếng Việt") << lang.dump();
  lang.key(Key::Down);
  EXPECT_EQ(focused_label(lang), "English");
  EXPECT_EQ(lang.key(Key::Space), Msgs{Message::SetLang{Lang::En}});
}

TEST_F(WizardKeyboard, TheRingShowsForKeyboardUsersOnlyAndMouseUsersSeeTheSamePage) {
  SetupApp app = state(WizardStep::Apps);
  Sim ui = simulate(app);
  const gui::DisplayList before = ui.core().display_list();
  ASSERT_FALSE(click_button(ui, "Everyday office").empty());
  ui.rebuild(app.view());
  ui.move_to({0, 0});
  EXPECT_EQ(ui.core().display_list(), before);
  ui.key(Key::Right);
  EXPECT_NE(ui.core().display_list(), before);
  EXPECT_EQ(focused_label(ui), "Accounting and data");
}

}  // namespace
}  // namespace nuvra_setup
