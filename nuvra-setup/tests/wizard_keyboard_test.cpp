// The wizard worked from the keyboard alone: Enter for the page's primary button, Escape for
// Quit or Cancel, Tab through the page in reading order and the arrows across the cards.
#include "views_support.hpp"

namespace nuvra_setup {
namespace {

using namespace views_test;
using gui::Key;
using Msgs = std::vector<Message>;

// Takes the list by value, appends one key and returns it, so a case can build its key sequence in
// one expression such as std::vector<Key>(8, Key::Tab) + Key::Space + Key::Tab, each + working on
// its own copy.
std::vector<Key> operator+(std::vector<Key> keys, Key k) {
  keys.push_back(k);
  return keys;
}

// Each test builds its state from wizard_state with the fixture's temporary folder, so the folder
// the pages show lives only as long as the test.
class WizardKeyboard : public ::testing::Test {
 protected:
  // English unless a language is given; only the step is changed, and everything else stays as
  // wizard_state set it.
  SetupApp state(WizardStep step, Lang lang = Lang::En) {
    SetupApp app = wizard_state(lang, dir_.path());
    app.step = step;
    return app;
  }
  // Its path goes into every state and into the folder text some cases expect to see focused.
  TempDir dir_;
};

// The label inside the focused widget (the first text below it).
std::string focused_label(const Sim& ui) {
  // The entries are read as one flat list in which the widgets below an entry follow it with a
  // greater depth.
  const auto all = ui.core().entries();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (!all[i].focused) continue;
    // A focused entry that carries its own text, such as a text field, answers directly.
    if (!all[i].text.empty()) return all[i].text;
    // Otherwise the scan goes forward only while entries are deeper than the focused one, so a
    // button's caption is found but the text of the next sibling never is.
    for (std::size_t j = i + 1; j < all.size() && all[j].depth > all[i].depth; ++j)
      if (!all[j].text.empty()) return all[j].text;
  }
  // Returned when nothing is focused or the focused widget has no text below it, and it reads
  // plainly in a failure message.
  return "(none)";
}

TEST_F(WizardKeyboard, EnterPressesThePrimaryButtonOfEveryPageWhenEnabled) {
  // Each case pairs a page with the messages a single Enter must produce on a fresh simulation of
  // it.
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
    // The step's number identifies the failing case in the trace.
    SCOPED_TRACE(static_cast<int>(c.step));
    Sim ui = simulate(state(c.step));
    EXPECT_EQ(ui.key(Key::Enter), c.enter) << ui.dump();
  }
  // With no app selected, Continue is disabled, so Enter finds no enabled primary button and sends
  // nothing.
  SetupApp none = state(WizardStep::Apps);
  none.selected.clear();
  Sim disabled = simulate(none);
  EXPECT_EQ(disabled.key(Key::Enter), Msgs{});
  // Installing{0} puts the Install page in its busy state, where the footer button is disabled.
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

  // With true as the third argument the state opens on the uninstall question, where Escape must
  // close and Enter must uninstall.
  SetupApp un = wizard_state(Lang::Vi, dir_.path(), true);
  Sim uninstall = simulate(un);
  EXPECT_EQ(uninstall.key(Key::Escape), Msgs{Message::Close{}});
  // The Sim only reports messages and applies none, so the page is unchanged between the Escape
  // and this Enter.
  EXPECT_EQ(uninstall.key(Key::Enter), Msgs{Message::Uninstall{}});
}

TEST_F(WizardKeyboard, TabGoesThroughTheChooseAppsPageInReadingOrder) {
  Sim ui = simulate(state(WizardStep::Apps));
  std::vector<std::string> order;
  // Nineteen presses for eighteen stops: the last press must wrap around to the first stop again.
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
  // The dump of the simulated tree is printed only when the order differs.
  EXPECT_EQ(order, want) << ui.dump();
}

TEST_F(WizardKeyboard, ArrowsMoveAcrossThePresetAndLanguageCardsAndSpaceChooses) {
  Sim apps = simulate(state(WizardStep::Apps));
  // Four Tabs: three sidebar steps, then the first preset, as in the reading order above.
  for (int i = 0; i < 4; ++i) apps.key(Key::Tab);
  ASSERT_EQ(focused_label(apps), "Everyday office");
  // Two Rights from Everyday office pass Accounting and data and stop on Presenting and meetings.
  apps.key(Key::Right);
  apps.key(Key::Right);
  EXPECT_EQ(focused_label(apps), "Presenting and meetings");
  // The message is not applied, so the focus stays on the card for the Left that follows.
  EXPECT_EQ(apps.key(Key::Space), Msgs{Message::ChoosePreset{Preset::Presenting}});
  // One Left goes back to Accounting and data, where Enter chooses it just as Space would.
  apps.key(Key::Left);
  EXPECT_EQ(apps.key(Key::Enter), Msgs{Message::ChoosePreset{Preset::AccountingData}});

  Sim lang = simulate(state(WizardStep::Lang));
  // On the Language page the fourth stop is the Vietnamese card, and Down rather than Right moves
  // to English.
  for (int i = 0; i < 4; ++i) lang.key(Key::Tab);
  ASSERT_EQ(focused_label(lang), "Tiếng Việt") << lang.dump();
  lang.key(Key::Down);
  EXPECT_EQ(focused_label(lang), "English");
  EXPECT_EQ(lang.key(Key::Space), Msgs{Message::SetLang{Lang::En}});
}

TEST_F(WizardKeyboard, TheRingShowsForKeyboardUsersOnlyAndMouseUsersSeeTheSamePage) {
  SetupApp app = state(WizardStep::Apps);
  Sim ui = simulate(app);
  // A snapshot taken before any input, with no focus ring drawn.
  const gui::DisplayList before = ui.core().display_list();
  ASSERT_FALSE(click_button(ui, "Everyday office").empty());
  // The view is rebuilt from the unchanged state, since the click's message is not applied, and
  // moving the pointer to the corner removes any hover look, so only a ring could make the lists
  // differ.
  ui.rebuild(app.view());
  ui.move_to({0, 0});
  // A mouse click gives focus without drawing the ring.
  EXPECT_EQ(ui.core().display_list(), before);
  // The first key press shows the ring and moves the focus from the clicked card to the next one.
  ui.key(Key::Right);
  EXPECT_NE(ui.core().display_list(), before);
  EXPECT_EQ(focused_label(ui), "Accounting and data");
}

// The program as the window runs it, without its tasks: every message goes through the update
// and the view is rebuilt on the same tree.
struct Flow {
  // The state every taken message updates and every rebuild renders.
  SetupApp app;
  // Declared after app, so it is constructed from the moved-in state; the other order would
  // simulate an app that was not yet set.
  Sim ui;
  explicit Flow(SetupApp a) : app(std::move(a)), ui(simulate(app)) {}
  // Applies the messages in order, then rebuilds once on the same tree so the focus can carry
  // over, and returns them so the caller can compare.
  Msgs take(Msgs sent) {
    for (const Message& m : sent) app.update(m);
    ui.rebuild(app.view());
    return sent;
  }
  // Whatever a key press sends goes straight through the update, as in the running window.
  Msgs key(Key k, gui::Modifiers m = {}) { return take(ui.key(k, m)); }
  void keys(const std::vector<Key>& ks) {
    for (Key k : ks) key(k);
  }
};

// Only shift is set; the other modifiers keep their defaults.
constexpr gui::Modifiers kShift{.shift = true};

TEST_F(WizardKeyboard, TheFocusStaysOnItsWidgetThroughTogglesAndPageChanges) {
  const std::string folder = win_path::display(dir_.path());
  const struct {
    const char* name;
    WizardStep start;
    std::vector<Key> keys;
    std::string focused;
  } cases[] = {
      {"Space on an app card keeps it", WizardStep::Apps, std::vector<Key>(8, Key::Tab) + Key::Space, "Nuvra Writer"},
      {"and Tab goes on to the next card", WizardStep::Apps, std::vector<Key>(8, Key::Tab) + Key::Space + Key::Tab,
       "Nuvra Sheets"},
      {"Enter on a card twice", WizardStep::Apps, std::vector<Key>(9, Key::Tab) + Key::Enter + Key::Enter,
       "Nuvra Sheets"},
      {"Enter goes on with the focus on Continue", WizardStep::Intro, {Key::Enter}, "Continue"},
      {"Enter three times reaches Install on Install", WizardStep::Intro, {Key::Enter, Key::Enter, Key::Enter},
       "Install"},
      {"a step of the sidebar to a page without controls: its default button", WizardStep::Apps, {Key::Tab, Key::Enter},
       "Continue"},
      {"a step of the sidebar to the Install page: its folder field", WizardStep::Lang,
       {Key::Tab, Key::Tab, Key::Tab, Key::Enter}, folder},
      {"a step of the sidebar to the Language page: its first card", WizardStep::Apps, {Key::Tab, Key::Tab, Key::Enter},
       "Tiếng Việt"},
  };
  // Each case starts from a fresh Flow. For example, on the Language page the sidebar's pressable
  // stops are Introduction, Choose apps and Install, so three Tabs and Enter open the Install page
  // with the folder field focused.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Flow f(state(c.start));
    f.keys(c.keys);
    EXPECT_EQ(focused_label(f.ui), c.focused) << f.ui.dump();
  }
  // Back keeps the focus where Back still is.
  Flow back(state(WizardStep::Lang));
  // Two Shift+Tabs from no focus go back through Continue to Back.
  back.key(Key::Tab, kShift);
  back.key(Key::Tab, kShift);
  ASSERT_EQ(focused_label(back.ui), "Back");
  EXPECT_EQ(back.key(Key::Enter), Msgs{Message::Back{}});
  // The update really moves to Choose apps, which also has a Back button, so the focus stays on
  // it.
  EXPECT_EQ(back.app.step, WizardStep::Apps);
  EXPECT_EQ(focused_label(back.ui), "Back");
}

TEST_F(WizardKeyboard, TheFocusWaitsOnBrowseWhileItsDialogIsOpenAndGoesOnToTheFinishPage) {
  Flow f(state(WizardStep::Install));
  // At most 12 Tabs, stopping as soon as Browse… is reached; the assertion below catches a page
  // where it never is.
  for (int i = 0; i < 12 && focused_label(f.ui) != "Browse…"; ++i) f.key(Key::Tab);
  ASSERT_EQ(focused_label(f.ui), "Browse…");
  EXPECT_EQ(f.key(Key::Enter), Msgs{Message::Browse{}});
  // While the dialog is open the focus must not move away.
  ASSERT_TRUE(f.app.browsing);
  EXPECT_EQ(focused_label(f.ui), "Browse…");
  // A folder picked in the dialog ends the browsing, and the focus stays where it was.
  f.take({Message::FolderPicked{dir_.path()}});
  EXPECT_EQ(focused_label(f.ui), "Browse…");
  EXPECT_EQ(f.key(Key::Space), Msgs{Message::Browse{}});  // enabled again, and still focused
  // A cancelled dialog closes the second browse before the Install button is sought.
  f.take({Message::FolderPicked{std::nullopt}});

  // Install from its button: the focus waits on the busy button, then the Finish page's Open.
  for (int i = 0; i < 6 && focused_label(f.ui) != "Install"; ++i) f.key(Key::Tab);
  ASSERT_EQ(focused_label(f.ui), "Install") << f.ui.dump();
  EXPECT_EQ(f.key(Key::Enter), Msgs{Message::Install{}});
  // The footer button turns into the disabled Installing… button, and the focus stays on it.
  ASSERT_TRUE(f.app.install_status.installing());
  EXPECT_EQ(focused_label(f.ui), "Installing…");
  // Every planned step is reported done, in index order; the last one leads to the Finish page,
  // where the focus lands on the Open button.
  for (std::size_t i = 0; i < f.app.steps.size(); ++i) f.take({Message::StepDone{i, StepResult::success()}});
  ASSERT_EQ(f.app.step, WizardStep::Done);
  EXPECT_EQ(focused_label(f.ui), "Open Nuvra Writer");
}

TEST_F(WizardKeyboard, EscapeLeavesTheFolderFieldFirstAndClosesTheLastPages) {
  Flow f(state(WizardStep::Install));
  const std::string folder = win_path::display(dir_.path());
  // Focuses the field that shows the folder.
  ASSERT_TRUE(f.ui.type_into(folder, ""));
  // End puts the caret after the folder text, so the typed x is appended: path_text becomes the
  // folder followed by x.
  f.key(Key::End);
  f.take(f.ui.type("x"));
  ASSERT_EQ(f.app.path_text, folder + "x");
  // The edit goes, then the field, then the setup.
  EXPECT_EQ(f.key(Key::Escape), Msgs{Message::PathEdited{folder}});
  EXPECT_EQ(f.key(Key::Escape), Msgs{});
  EXPECT_FALSE(f.ui.focused());
  EXPECT_EQ(f.key(Key::Escape), Msgs{Message::Close{}});

  // The removed page of the uninstall closes on Escape as on Enter.
  Flow un(wizard_state(Lang::En, dir_.path(), true));
  // A successful uninstall leads to the removed page, whose Close button takes the focus.
  un.take({Message::UninstallDone{StepResult::success()}});
  EXPECT_EQ(focused_label(un.ui), "Close");
  EXPECT_EQ(un.key(Key::Escape), Msgs{Message::Close{}});
  EXPECT_EQ(un.key(Key::Enter), Msgs{Message::Close{}});
}

TEST_F(WizardKeyboard, TheKeysScrollTheFailedInstallPageToItsOptionsLine) {
  SetupApp app = state(WizardStep::Install);
  // A failed state makes the page long enough that its Options line starts below the fold.
  app.install_status = InstallStatus::Failed{"Could not write the registry file: access denied."};
  const struct {
    const char* name;
    std::vector<Key> keys;
  } cases[] = {
      {"End", {Key::End}},
      {"Page Down twice", {Key::PageDown, Key::PageDown}},
      {"Down, line by line", std::vector<Key>(30, Key::Down)},
      {"End from Retry in the footer", {Key::Tab, Key::Tab, Key::End}},
  };
  // True when the line exists and its visible part is its whole height within half a pixel, e.g. a
  // 16 px line showing 15.6 px passes and one showing 15 px fails.
  auto options_shown = [](const Sim& ui) {
    const auto line = ui.find("Options");
    return line && line->visible.height >= line->bounds.height - 0.5f;
  };
  // Without this check every case below would pass on a page that needs no scrolling.
  ASSERT_FALSE(options_shown(simulate(app))) << "the Options line is no longer below the fold";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case copies the failed state and starts at the top of the page.
    Flow f(app);
    // The case is chosen by its key count; only the Retry case has three keys.
    if (c.keys.size() == 3) f.key(Key::Tab, kShift);  // to Retry, the last tab stop
    f.keys(c.keys);
    EXPECT_TRUE(options_shown(f.ui)) << f.ui.dump();
    // Home must scroll back to the top, hiding the line again.
    f.key(Key::Home);
    EXPECT_FALSE(options_shown(f.ui));
  }
}

}  // namespace
}  // namespace nuvra_setup
