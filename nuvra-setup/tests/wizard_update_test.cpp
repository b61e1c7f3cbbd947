// The update: (state, message) -> (state changes, task), tasks run here with a fake engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "files/win_path.hpp"
#include "install/install_dir.hpp"
#include "log/log.hpp"
#include "main/install_driving.hpp"
#include "main/state.hpp"
#include "test_support.hpp"
#include "texts/texts.hpp"
#include "unicode/utf.hpp"
#include "wizard_fakes.hpp"
#include "wizard_tasks.hpp"

using namespace nuvra_setup;
using namespace nuvra_core::files;
using namespace wizard_test;
using nuvra_core::ALL_APPS;
namespace fs = std::filesystem;

namespace {

// Paths are compared in the form the wizard shows them, so expected path_text values use the same
// win_path::display conversion.
std::string text_of(const fs::path& p) { return win_path::display(p); }

// The state as boot leaves it, without asking the machine.
SetupApp wizard_state(const fs::path& folder) {
  // Every app of ALL_APPS is chosen in that order with the Everything preset and the folder as
  // text; step keeps its default, which later tests expect to be Intro.
  SetupApp app;
  app.selected.assign(ALL_APPS.begin(), ALL_APPS.end());
  app.preset = Preset::Everything;
  app.path_text = text_of(folder);
  return app;
}

class Update : public testing::Test {
 protected:
  // The fake engine is global state, reset before each test so recorded steps, pickers,
  // uninstalls, opened files and any step_result override start empty.
  void SetUp() override { fake_engine() = FakeEngine{}; }

  // Declaration order matters: scratch is built first, target is derived from its path, and app is
  // built from target.
  test_support::TempDir scratch{L"wiz"};
  fs::path target = scratch.path() / L"Nuvra Office";
  SetupApp app = wizard_state(target);
};

// --- Pages -------------------------------------------------------------------------------------

struct PageCase {
  // One page move: the starting page, whether an install runs, the message, and the page expected
  // after it.
  WizardStep from;
  bool installing;
  Message message;
  WizardStep to;
};

TEST_F(Update, PageMoves) {
  using W = WizardStep;
  // GoToStep moves between Intro and Install but never to Done, and is ignored while installing or
  // from Done; Next walks Intro, Apps, Lang, Install and stops there; Back walks the other way and
  // stops at Intro; the Done page ignores both.
  const PageCase cases[] = {
      {W::Intro, false, Message::GoToStep{W::Install}, W::Install},
      {W::Install, false, Message::GoToStep{W::Intro}, W::Intro},
      {W::Intro, false, Message::GoToStep{W::Done}, W::Intro},
      {W::Lang, true, Message::GoToStep{W::Apps}, W::Lang},
      {W::Done, false, Message::GoToStep{W::Intro}, W::Done},
      {W::Intro, false, Message::Next{}, W::Apps},
      {W::Apps, false, Message::Next{}, W::Lang},
      {W::Lang, false, Message::Next{}, W::Install},
      {W::Install, false, Message::Next{}, W::Install},
      {W::Done, false, Message::Next{}, W::Done},
      {W::Intro, false, Message::Back{}, W::Intro},
      {W::Apps, false, Message::Back{}, W::Intro},
      {W::Lang, false, Message::Back{}, W::Apps},
      {W::Install, false, Message::Back{}, W::Lang},
      {W::Done, false, Message::Back{}, W::Done},
  };
  for (const auto& c : cases) {
    // A fresh state per case keeps moves from piling up.
    SetupApp s = wizard_state(target);
    s.step = c.from;
    if (c.installing) s.install_status = InstallStatus::Installing{2};
    auto task = s.update(c.message);
    // The message index names the variant alternative that failed.
    EXPECT_EQ(s.step, c.to) << "from " << int(c.from) << " message " << c.message.index();
    // No page move produces a task.
    EXPECT_EQ(kind_of(task), TaskKind::None);
  }
}

TEST_F(Update, CloseExitsWithoutChangingTheState) {
  app.step = WizardStep::Lang;
  // Close answers with an Exit task and leaves the page as it was.
  auto task = app.update(Message::Close{});
  EXPECT_EQ(kind_of(task), TaskKind::Exit);
  EXPECT_EQ(app.step, WizardStep::Lang);
}

// --- Selection and options ---------------------------------------------------------------------

TEST_F(Update, PresetsChooseTheirAppsInListOrder) {
  using A = AppId;
  // The order each preset must produce, which differs from preset to preset.
  const std::pair<Preset, std::vector<AppId>> cases[] = {
      {Preset::EverydayOffice, {A::VanBan, A::Pdf, A::GhiChu}},
      {Preset::AccountingData, {A::BangTinh, A::VanBan, A::Pdf}},
      {Preset::Presenting, {A::TrinhChieu, A::VanBan, A::GhiChu}},
      {Preset::Everything, {A::VanBan, A::BangTinh, A::TrinhChieu, A::Pdf, A::GhiChu}},
  };
  for (const auto& [preset, apps] : cases) {
    // Unchecking Pdf first makes the selection differ from every preset, so each check proves
    // ChoosePreset replaces the whole list and sets the preset again.
    app.update(Message::ToggleApp{AppId::Pdf, false});
    EXPECT_EQ(kind_of(app.update(Message::ChoosePreset{preset})), TaskKind::None);
    EXPECT_EQ(app.preset, preset);
    EXPECT_EQ(app.selected, apps);
  }
}

TEST_F(Update, ToggleApp) {
  using A = AppId;
  // This preset selects BangTinh, VanBan and Pdf in that order.
  app.update(Message::ChoosePreset{Preset::AccountingData});  // BangTinh, VanBan, Pdf

  app.update(Message::ToggleApp{A::GhiChu, false});  // not chosen: only the preset goes
  EXPECT_EQ(app.preset, std::nullopt);
  EXPECT_EQ(app.selected, (std::vector{A::BangTinh, A::VanBan, A::Pdf}));

  // Removing and re-adding BangTinh moves it to the end; checking Pdf, already chosen, adds
  // nothing.
  app.update(Message::ToggleApp{A::BangTinh, false});
  app.update(Message::ToggleApp{A::BangTinh, true});
  app.update(Message::ToggleApp{A::Pdf, true});  // already there: no repeat
  EXPECT_EQ(app.selected, (std::vector{A::VanBan, A::Pdf, A::BangTinh}));
  // selected_apps and install_request reorder the raw list into VanBan, BangTinh, Pdf, whatever
  // the order of the clicks.
  EXPECT_EQ(selected_apps(app), (std::vector{A::VanBan, A::BangTinh, A::Pdf}));
  EXPECT_EQ(install_request(app).apps, (std::vector{A::VanBan, A::BangTinh, A::Pdf}));

  app.selected = {A::GhiChu, A::Pdf, A::GhiChu};  // every occurrence goes
  app.update(Message::ToggleApp{A::GhiChu, false});
  EXPECT_EQ(app.selected, (std::vector{A::Pdf}));
}

TEST_F(Update, ThumbnailsOnlyWithFileAssociations) {
  // Turning file associations off also turns the shell extension off.
  app.update(Message::SetFileAssociations{false});
  EXPECT_FALSE(app.file_associations);
  EXPECT_FALSE(app.shell_extension);
  // The shell extension cannot be turned on while file associations are off.
  app.update(Message::SetShellExtension{true});
  EXPECT_FALSE(app.shell_extension);
  app.update(Message::SetFileAssociations{true});
  EXPECT_TRUE(app.file_associations);
  EXPECT_FALSE(app.shell_extension);  // not restored
  app.update(Message::SetShellExtension{true});
  EXPECT_TRUE(app.shell_extension);
  app.update(Message::SetShellExtension{false});
  EXPECT_FALSE(app.shell_extension);
  EXPECT_TRUE(app.file_associations);

  app.update(Message::SetDesktopShortcuts{false});
  EXPECT_FALSE(app.desktop_shortcuts);
  // The install request copies the three flags as they stand.
  const auto request = install_request(app);
  EXPECT_FALSE(request.desktop_shortcuts);
  EXPECT_TRUE(request.file_associations);
  EXPECT_FALSE(request.shell_extension);
}

TEST_F(Update, LanguageAndTitle) {
  // The language starts as Vi, and the title comes from the translation table.
  EXPECT_EQ(app.title(), nuvra_core::tr(Lang::Vi, "setup_title"));
  EXPECT_EQ(kind_of(app.update(Message::SetLang{Lang::En})), TaskKind::None);
  EXPECT_EQ(app.lang, Lang::En);
  EXPECT_EQ(app.title(), nuvra_core::tr(Lang::En, "setup_title"));
  EXPECT_EQ(install_request(app).lang, Lang::En);
  // In uninstall mode the title switches to the uninstall wording, in each language.
  app.uninstall_mode = true;
  EXPECT_EQ(app.title(), "Uninstall Nuvra Office");
  app.lang = Lang::Vi;
  EXPECT_EQ(app.title(), "Gỡ cài đặt Nuvra Office");
}

// --- The install folder ------------------------------------------------------------------------

TEST_F(Update, CurrentInstallDir) {
  // full holds a file, so it is an existing folder with content.
  fs::create_directories(scratch.path() / L"full");
  test_support::write_text(scratch.path() / L"full" / L"a.txt", "x");
  // Blank text, including U+3000, and a bare pair of quotes give an empty path; surrounding spaces
  // and quotes are stripped, including U+00A0, U+2003 and a doubled quote; an existing folder with
  // content gets Nuvra Office appended; a missing folder is used as is.
  const std::pair<std::string, fs::path> cases[] = {
      {"", fs::path()},
      {" \t\u3000 ", fs::path()},
      {"\"\"", fs::path()},
      {"  \"" + text_of(target) + "\"  ", target},
      {"\u00A0\"\"" + text_of(target) + "\"\u2003", target},
      {text_of(scratch.path() / L"full"), scratch.path() / L"full" / L"Nuvra Office"},
      {text_of(scratch.path() / L"missing"), scratch.path() / L"missing"},
  };
  for (const auto& [text, expected] : cases) {
    app.path_text = text;
    EXPECT_EQ(current_install_dir(app), expected) << text;
  }
  // Once resolved_dir is set, it wins over whatever path_text holds.
  app.resolved_dir = fs::path(L"Q:\\fixed");
  EXPECT_EQ(current_install_dir(app), fs::path(L"Q:\\fixed"));
}

TEST_F(Update, PathEditedClearsFailureAndFixedFolder) {
  app.install_status = InstallStatus::Failed{"old"};
  app.resolved_dir = target;
  // Editing drops a folder fixed by an earlier Install and clears the failure, so the next Install
  // validates afresh.
  app.update(Message::PathEdited{"D:\\Khác"});
  EXPECT_EQ(app.path_text, "D:\\Khác");
  EXPECT_EQ(app.resolved_dir, std::nullopt);
  EXPECT_TRUE(app.install_status.idle());
}

TEST_F(Update, FolderPicked) {
  app.browsing = true;
  app.install_status = InstallStatus::Failed{"old"};
  // A cancelled dialog only ends browsing; the failure and the text stay.
  app.update(Message::FolderPicked{std::nullopt});  // cancelled
  EXPECT_FALSE(app.browsing);
  EXPECT_TRUE(app.install_status.failed());
  EXPECT_EQ(app.path_text, text_of(target));

  fs::create_directories(scratch.path() / L"Data");
  // Data holds a file, so the picked folder is treated like typed text and gets Nuvra Office
  // appended.
  test_support::write_text(scratch.path() / L"Data" / L"a.txt", "x");
  app.browsing = true;
  app.resolved_dir = target;
  app.update(Message::FolderPicked{scratch.path() / L"Data"});
  EXPECT_FALSE(app.browsing);
  EXPECT_EQ(app.path_text, text_of(scratch.path() / L"Data" / L"Nuvra Office"));
  EXPECT_EQ(app.resolved_dir, std::nullopt);
  EXPECT_TRUE(app.install_status.idle());
}

TEST_F(Update, UseDefault) {
  app.install_status = InstallStatus::Failed{"old"};
  app.resolved_dir = target;
  app.update(Message::UseDefault{});
  // With no earlier install, the text becomes the default folder and the failure and fixed folder
  // are cleared.
  EXPECT_EQ(app.path_text, text_of(default_install_dir()));
  EXPECT_EQ(app.resolved_dir, std::nullopt);
  EXPECT_TRUE(app.install_status.idle());

  // A known existing install takes the place of the default.
  app.existing_install = scratch.path() / L"Old";
  app.update(Message::UseDefault{});
  EXPECT_EQ(app.path_text, text_of(scratch.path() / L"Old"));
}

TEST_F(Update, BrowseOpensThePickerAtTheNearestExistingFolder) {
  // Neither New nor Deeper exists, so once the quotes and trailing space are stripped the picker
  // must start at scratch, the nearest existing ancestor.
  app.path_text = "\"" + text_of(scratch.path() / L"New" / L"Deeper" / L"Nuvra Office") + "\" ";
  fake_engine().picker_answer = scratch.path();
  auto task = app.update(Message::Browse{});
  EXPECT_TRUE(app.browsing);
  ASSERT_EQ(fake_engine().pickers.size(), 1u);
  // The dialog title follows the language, Vietnamese here.
  EXPECT_EQ(fake_engine().pickers[0].first, "Chọn nơi cài Nuvra Office");
  EXPECT_EQ(fake_engine().pickers[0].second, scratch.path());
  // The task delivers FolderPicked with whatever the fake picker answered.
  EXPECT_EQ(run_task(task), Message(Message::FolderPicked{scratch.path()}));

  // A second Browse while the dialog is open does nothing.
  EXPECT_EQ(kind_of(app.update(Message::Browse{})), TaskKind::None);
  EXPECT_EQ(fake_engine().pickers.size(), 1u);

  // browsing is reset by hand because the FolderPicked message was not fed back.
  app.browsing = false;
  app.lang = Lang::En;
  // Blank text gives the picker no start folder, and the title is now English.
  app.path_text = "  ";
  app.update(Message::Browse{});
  ASSERT_EQ(fake_engine().pickers.size(), 2u);
  EXPECT_EQ(fake_engine().pickers[1].first, "Choose where to install Nuvra Office");
  EXPECT_EQ(fake_engine().pickers[1].second, std::nullopt);

  app.browsing = false;
  // A path on the Q: drive gets no start folder either.
  app.path_text = "Q:\\No\\Such\\Drive";
  app.update(Message::Browse{});
  ASSERT_EQ(fake_engine().pickers.size(), 3u);
  EXPECT_EQ(fake_engine().pickers[2].second, std::nullopt);

  app.browsing = false;
  // While installing, Browse does nothing, and browsing stays false.
  app.install_status = InstallStatus::Installing{1};
  EXPECT_EQ(kind_of(app.update(Message::Browse{})), TaskKind::None);
  EXPECT_FALSE(app.browsing);
}

// --- Install -----------------------------------------------------------------------------------

TEST_F(Update, InstallIgnoredWithNothingChosenOrWhileInstalling) {
  // With nothing chosen Install does nothing at all, not even fix the folder.
  app.selected.clear();
  EXPECT_EQ(kind_of(app.update(Message::Install{})), TaskKind::None);
  EXPECT_TRUE(app.install_status.idle());
  EXPECT_EQ(app.resolved_dir, std::nullopt);

  app.selected = {AppId::Pdf};
  // While installing, a second Install leaves the status alone and builds no steps.
  app.install_status = InstallStatus::Installing{3};
  EXPECT_EQ(kind_of(app.update(Message::Install{})), TaskKind::None);
  EXPECT_EQ(app.install_status, InstallStatus(InstallStatus::Installing{3}));
  EXPECT_TRUE(app.steps.empty());
}

TEST_F(Update, WholeInstallStepByStep) {
  app.path_text = "  \"" + text_of(target) + "\"  ";
  app.selected = {AppId::GhiChu, AppId::VanBan};
  app.step = WizardStep::Install;
  // No timer is asked for before an install starts.
  EXPECT_TRUE(app.subscription().timers().empty());

  auto task = app.update(Message::Install{});
  // Install first normalises the text and fixes resolved_dir to it, then starts at step 0 with the
  // step list built from the request.
  EXPECT_EQ(app.path_text, text_of(target));
  EXPECT_EQ(app.resolved_dir, target);
  EXPECT_EQ(app.install_status, InstallStatus(InstallStatus::Installing{0}));
  EXPECT_EQ(app.steps, install_steps(install_request(app)));
  ASSERT_EQ(kind_of(task), TaskKind::Perform);
  const auto subscription = app.subscription();
  // While installing, the subscription holds one 100 ms timer that delivers Tick.
  ASSERT_EQ(subscription.timers().size(), 1u);
  EXPECT_EQ(subscription.timers()[0].period, std::chrono::milliseconds(100));
  EXPECT_EQ(subscription.timers()[0].message(), Message(Message::Tick{}));

  app.step = WizardStep::Lang;  // the Done page comes whatever page shows
  // drive feeds each StepDone back until the update starts no further step.
  const auto seen = drive(app, std::move(task));

  const auto& run = fake_engine().steps_run;
  ASSERT_EQ(run.size(), app.steps.size());
  for (std::size_t i = 0; i < run.size(); ++i) {
    EXPECT_EQ(run[i].second, app.steps[i]);
    EXPECT_EQ(run[i].first.dir, target);
    // The request lists VanBan before GhiChu although GhiChu was chosen first.
    EXPECT_EQ(run[i].first.apps, (std::vector{AppId::VanBan, AppId::GhiChu}));
    // Each message is StepDone carrying the index of the step that produced it.
    EXPECT_EQ(seen[i], Message(Message::StepDone{i, StepResult::success()}));
  }
  EXPECT_EQ(run.front().second.kind, InstallStep::Prepare);
  // After the last step the Done page shows, the status is idle and the timer is gone.
  EXPECT_EQ(app.step, WizardStep::Done);
  EXPECT_TRUE(app.install_status.idle());
  EXPECT_TRUE(app.subscription().timers().empty());
}

TEST_F(Update, EachStepSeesTheStateOfItsStartButTheFixedFolder) {
  app.selected = {AppId::Pdf};
  auto task = app.update(Message::Install{});
  // The first step runs before the changes below; its message is kept to be fed back later.
  auto first = run_task(task);
  // A language change is taken while installing; the three path changes that follow are dropped,
  // and browsing stays off.
  app.update(Message::SetLang{Lang::En});
  app.update(Message::PathEdited{"D:\\Elsewhere"});           // dropped while installing
  app.update(Message::FolderPicked{scratch.path() / L"Other"});  // a late dialog answer
  app.update(Message::UseDefault{});
  EXPECT_EQ(app.path_text, text_of(target));
  EXPECT_EQ(app.resolved_dir, target);
  EXPECT_FALSE(app.browsing);
  // Feeding the first result back starts step 1 with a request built now: the new language but the
  // same fixed folder.
  task = app.update(std::move(*first));
  run_task(task);
  const auto& run = fake_engine().steps_run;
  ASSERT_EQ(run.size(), 2u);
  EXPECT_EQ(run[0].first.lang, Lang::Vi);
  EXPECT_EQ(run[1].first.lang, Lang::En);
  EXPECT_EQ(run[1].first.dir, target);
}

TEST_F(Update, FailedStepIsLoggedAndRetryStartsOver) {
  // The fake fails only the Registry step.
  fake_engine().step_result = [](const InstallRequest&, const InstallStep& step) {
    return step.kind == InstallStep::Registry ? StepResult::failure("reg lỗi 5") : StepResult::success();
  };
  // The capture collects the log records made while it lives.
  nuvra_core::log::Capture capture;
  auto seen = drive(app, app.update(Message::Install{}));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(app.install_status, InstallStatus(InstallStatus::Failed{"reg lỗi 5"}));
  EXPECT_EQ(app.step, WizardStep::Intro);  // the page stays
  // Registry is the last step run, so a failure stops the sequence.
  EXPECT_EQ(fake_engine().steps_run.back().second.kind, InstallStep::Registry);
  const auto records = capture.of(nuvra_core::log::kSetupTarget);
  // Exactly one error record is made; its text names the step as Some(Registry) and ends with the
  // failure text.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, nuvra_core::log::Level::Error);
  EXPECT_EQ(records[0].text, "bước Some(Registry) lỗi: reg lỗi 5");

  // Retry: validates again and starts from Prepare.
  const std::size_t before = fake_engine().steps_run.size();
  // nullptr brings back the fake's default success for every step.
  fake_engine().step_result = nullptr;
  auto task = app.update(Message::Install{});
  // After a failure, Install starts over at step 0.
  EXPECT_EQ(app.install_status, InstallStatus(InstallStatus::Installing{0}));
  run_task(task);
  EXPECT_EQ(fake_engine().steps_run[before].second.kind, InstallStep::Prepare);
}

// The Settings step's note that the language stayed out of the user's settings is kept for the
// Finish page, and forgotten when the next install starts.
TEST_F(Update, LanguageNotSavedReachesTheFinishPageAndRetryForgetsIt) {
  // The Settings step succeeds but carries the LangNotSaved note.
  fake_engine().step_result = [](const InstallRequest&, const InstallStep& step) {
    return step.kind == InstallStep::Settings ? StepResult::success(StepNote::LangNotSaved) : StepResult::success();
  };
  app.selected = {AppId::Pdf};
  drive(app, app.update(Message::Install{}));
  EXPECT_EQ(app.step, WizardStep::Done);
  EXPECT_TRUE(app.lang_not_saved);

  fake_engine().step_result = nullptr;
  // A second install whose steps carry no note clears the flag.
  drive(app, app.update(Message::Install{}));
  EXPECT_EQ(app.step, WizardStep::Done);
  EXPECT_FALSE(app.lang_not_saved);
}

TEST_F(Update, StepFailureOutsideTheListSaysNone) {
  nuvra_core::log::Capture capture;
  // Index 7 is outside the empty step list, so the log names the step None.
  app.update(Message::StepDone{7, StepResult::failure("x")});
  const auto records = capture.of(nuvra_core::log::kSetupTarget);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].text, "bước None lỗi: x");

  // With a step at index 0 the record names it as Some(Extract(VanBan)).
  app.steps = {InstallStep::extract(AppId::VanBan)};
  app.update(Message::StepDone{0, StepResult::failure("y")});
  EXPECT_EQ(capture.of(nuvra_core::log::kSetupTarget).back().text, "bước Some(Extract(VanBan)) lỗi: y");
}

TEST_F(Update, FailedValidationKeepsTheNormalisedFolder) {
  nuvra_core::log::Capture capture;
  // A relative path wrapped in quotes and spaces fails validation.
  app.path_text = " \"relative\\folder\" ";
  auto task = app.update(Message::Install{});
  // A validation failure starts no task yet still fixes the normalised folder and text, builds no
  // steps and, unlike a step failure, logs nothing.
  EXPECT_EQ(kind_of(task), TaskKind::None);
  EXPECT_EQ(app.install_status, InstallStatus(InstallStatus::Failed{"Hãy nhập một thư mục đầy đủ, ví dụ D:\\Ung dung."}));
  EXPECT_EQ(app.resolved_dir, fs::path(L"relative\\folder"));
  EXPECT_EQ(app.path_text, "relative\\folder");
  EXPECT_TRUE(app.steps.empty());
  EXPECT_TRUE(capture.of(nuvra_core::log::kSetupTarget).empty());  // not logged

  // Retry checks that same folder again.
  app.update(Message::Install{});
  EXPECT_TRUE(app.install_status.failed());
  EXPECT_EQ(app.resolved_dir, fs::path(L"relative\\folder"));
  EXPECT_TRUE(fake_engine().steps_run.empty());

  // Editing clears the failure and the fixed folder.
  app.update(Message::PathEdited{text_of(target)});
  EXPECT_TRUE(app.install_status.idle());
  // After the edit, a full path starts the first step.
  EXPECT_EQ(kind_of(app.update(Message::Install{})), TaskKind::Perform);
}

TEST_F(Update, LaunchAppStartsTheInstalledProgramAndExits) {
  app.selected = {AppId::Pdf};
  drive(app, app.update(Message::Install{}));
  // The text changed after the install; launching uses the folder fixed by it.
  app.path_text = "ignored";
  auto task = app.update(Message::LaunchApp{AppId::Pdf});
  EXPECT_EQ(kind_of(task), TaskKind::Exit);
  ASSERT_EQ(fake_engine().opened.size(), 1u);
  // The program's file name is joined to the install folder.
  EXPECT_EQ(fake_engine().opened[0], target / L"nuvra-pdf.exe");
}

TEST_F(Update, FirstSelectedApp) {
  const std::vector<AppId> sel{AppId::GhiChu, AppId::BangTinh};
  // The answer follows ALL_APPS order, not selection order: GhiChu is chosen first, yet BangTinh
  // comes back.
  EXPECT_EQ(first_selected_app(ALL_APPS, sel), AppId::BangTinh);
  EXPECT_EQ(first_selected_app(ALL_APPS, std::vector<AppId>{}), std::nullopt);
}

// --- Delay -------------------------------------------------------------------------------------

TEST(StepDelay, Parse) {
  // Accepted are decimal digits with at most one leading plus, leading zeros, up to UINT64_MAX;
  // rejected are one past it, fractions, exponents, surrounding spaces, a minus, a bare or doubled
  // plus and empty text.
  const std::pair<const char*, std::optional<std::uint64_t>> cases[] = {
      {"1500", 1500},
      {"99999", 99999},
      {"+200", 200},
      {"0", 0},
      {"007", 7},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", std::nullopt},
      {"1.5", std::nullopt},
      {"1e3", std::nullopt},
      {" 200", std::nullopt},
      {"200 ", std::nullopt},
      {"-1", std::nullopt},
      {"+", std::nullopt},
      {"++1", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parse_delay_ms(text), expected) << text;
}

TEST(StepDelay, ReadFromTheEnvironmentEachTime) {
  {
    // The guard holds the variable only for its block.
    test_support::EnvGuard env(L"NUVRA_SETUP_DELAY_MS", L"+250");
    EXPECT_EQ(step_delay_from_env(), 250u);
  }
  {
    // 0xD800 is an unpaired surrogate, so the value cannot be converted and gives no delay.
    test_support::EnvGuard env(L"NUVRA_SETUP_DELAY_MS", std::wstring(L"12\xD800"));
    EXPECT_EQ(step_delay_from_env(), std::nullopt);
  }
  // nullopt leaves the variable unset.
  test_support::EnvGuard env(L"NUVRA_SETUP_DELAY_MS", std::nullopt);
  EXPECT_EQ(step_delay_from_env(), std::nullopt);
}

TEST(StepDelay, StepWaitsBeforeRunningCappedAtFiveSeconds) {
  fake_engine() = FakeEngine{};
  // install_step_task is called directly: it runs the step on this thread and returns StepDone
  // with the index it was given, 4 here.
  const InstallRequest request;
  const auto timed = [&](std::optional<std::uint64_t> delay) {
    const auto start = std::chrono::steady_clock::now();
    const Message m = install_step_task(request, InstallStep{InstallStep::Icons}, 4, delay);
    EXPECT_EQ(m, Message(Message::StepDone{4, StepResult::success()}));
    return std::chrono::steady_clock::now() - start;
  };
  // 10 ms of slack under 300 covers timer granularity.
  EXPECT_GE(timed(300), std::chrono::milliseconds(290));
  const auto capped = timed(99999);
  // A delay of 99999 is capped: the call waits at least 4990 ms but stays far below 99999.
  EXPECT_GE(capped, std::chrono::milliseconds(4990));
  EXPECT_LT(capped, std::chrono::milliseconds(20000));  // far below 99999: the cap applies
  // Both calls ran the step after waiting.
  EXPECT_EQ(fake_engine().steps_run.size(), 2u);
}

// Each step started by the update waits the delay that the environment held when it was started.
TEST_F(Update, StartedStepsWaitTheDelayReadAtTheirStart) {
  app.selected = {AppId::Pdf};
  // Times a single run_task call and returns its message with the time taken.
  const auto run_timed = [](gui::Task<Message>& task) {
    const auto start = std::chrono::steady_clock::now();
    auto message = run_task(task);
    return std::make_pair(std::move(message), std::chrono::steady_clock::now() - start);
  };
  gui::Task<Message> task;
  {
    test_support::EnvGuard env(L"NUVRA_SETUP_DELAY_MS", L"300");
    // The delay is read while Install builds the first step's task, inside the guard.
    task = app.update(Message::Install{});
  }
  auto [first, first_took] = run_timed(task);  // the variable is gone by now
  // The full 300 ms is still waited, so the delay was fixed when the task was created.
  EXPECT_GE(first_took, std::chrono::milliseconds(290));
  {
    test_support::EnvGuard env(L"NUVRA_SETUP_DELAY_MS", L"+600");
    // The second step's task is built, and its delay read, while the first result is fed back
    // under +600.
    task = app.update(std::move(*first));
  }
  auto [second, second_took] = run_timed(task);
  EXPECT_GE(second_took, std::chrono::milliseconds(590));
  // The second step answers with index 1.
  EXPECT_EQ(second, Message(Message::StepDone{1, StepResult::success()}));
}

// --- Uninstall, drag, tick ---------------------------------------------------------------------

TEST_F(Update, UninstallRunsAsATaskAndReportsBack) {
  // The fake uninstall receives the folder and the language.
  app.uninstall_mode = true;
  app.dir = L"D:\\Apps\\Nuvra Office";
  app.lang = Lang::En;
  auto task = app.update(Message::Uninstall{});
  ASSERT_EQ(kind_of(task), TaskKind::Perform);
  EXPECT_TRUE(fake_engine().uninstalls.empty());  // nothing before the task runs
  auto done = run_task(task);
  ASSERT_EQ(fake_engine().uninstalls.size(), 1u);
  EXPECT_EQ(fake_engine().uninstalls[0], std::make_pair(std::string("D:\\Apps\\Nuvra Office"), Lang::En));
  EXPECT_EQ(done, Message(Message::UninstallDone{StepResult::success()}));
  // The uninstall is marked running by the update itself, not when it finishes.
  EXPECT_TRUE(app.uninstall_status.running());
  // Further presses while it runs, and after it ended, start nothing.
  EXPECT_EQ(kind_of(app.update(Message::Uninstall{})), TaskKind::None);
  EXPECT_TRUE(app.uninstall_status.running());
  // Feeding the result back marks it done, and done refuses a new uninstall too.
  app.update(std::move(*done));
  EXPECT_TRUE(app.uninstall_status.done());
  EXPECT_EQ(kind_of(app.update(Message::Uninstall{})), TaskKind::None);
  EXPECT_EQ(fake_engine().uninstalls.size(), 1u);

  SetupApp other = wizard_state(target);
  // A failure reported to a fresh state leaves incomplete() pointing at the failure text.
  other.update(Message::UninstallDone{StepResult::failure("kẹt")});
  ASSERT_NE(other.uninstall_status.incomplete(), nullptr);
  EXPECT_EQ(*other.uninstall_status.incomplete(), "kẹt");
}

// The window system's close is refused exactly while an install or an uninstall runs, with the
// reason Windows shows when it waits to end the session.
TEST_F(Update, TheCloseVetoStandsWhileAnInstallOrAnUninstallRuns) {
  // Per case: the install and uninstall status, the language, and the veto text expected, if any.
  struct Case {
    InstallStatus install;
    UninstallStatus uninstall;
    Lang lang;
    std::optional<std::string> veto;
  };
  // A veto comes only while installing, at any step, or while an uninstall runs; Failed and Done
  // allow the close, and the text follows the language.
  const Case cases[] = {
      {InstallStatus::Idle{}, UninstallStatus::NotStarted{}, Lang::Vi, std::nullopt},
      {InstallStatus::Installing{3}, UninstallStatus::NotStarted{}, Lang::Vi, "Đang cài Nuvra Office"},
      {InstallStatus::Installing{0}, UninstallStatus::NotStarted{}, Lang::En, "Installing Nuvra Office"},
      {InstallStatus::Failed{"x"}, UninstallStatus::NotStarted{}, Lang::Vi, std::nullopt},
      {InstallStatus::Idle{}, UninstallStatus::Running{}, Lang::Vi, "Đang gỡ Nuvra Office"},
      {InstallStatus::Idle{}, UninstallStatus::Running{}, Lang::En, "Uninstalling Nuvra Office"},
      {InstallStatus::Idle{}, UninstallStatus::Done{}, Lang::En, std::nullopt},
  };
  for (const auto& c : cases) {
    app.install_status = c.install;
    app.uninstall_status = c.uninstall;
    app.lang = c.lang;
    EXPECT_EQ(app.close_veto(), c.veto);
  }
}

TEST_F(Update, OnePressStartsAtMostOneDrag) {
  // A move without a press drags nothing.
  EXPECT_EQ(kind_of(app.update(Message::DragMove{})), TaskKind::None);
  app.update(Message::DragPress{});
  EXPECT_TRUE(app.dragging);
  // The first move after a press gives DragWindow and clears dragging, so later moves drag
  // nothing.
  EXPECT_EQ(kind_of(app.update(Message::DragMove{})), TaskKind::DragWindow);
  EXPECT_FALSE(app.dragging);
  EXPECT_EQ(kind_of(app.update(Message::DragMove{})), TaskKind::None);
  app.update(Message::DragPress{});
  // A release without a move also clears dragging.
  app.update(Message::DragRelease{});
  EXPECT_FALSE(app.dragging);
  EXPECT_EQ(kind_of(app.update(Message::DragMove{})), TaskKind::None);
  // drag_move_message ignores the point it is given.
  EXPECT_EQ(drag_move_message({3, 4}), Message(Message::DragMove{}));
}

TEST_F(Update, TickChangesNothing) {
  // A tick arrives in the middle of an install.
  app.install_status = InstallStatus::Installing{2};
  app.steps = {InstallStep{InstallStep::Prepare}};
  const auto before_status = app.install_status;
  EXPECT_EQ(kind_of(app.update(Message::Tick{})), TaskKind::None);
  EXPECT_EQ(app.install_status, before_status);
  EXPECT_EQ(app.step, WizardStep::Intro);
}

// The window becoming active again asks the Install page to look at the drive again (the rebuild
// after the message does): on that page only, and not while the steps run; it changes nothing.
TEST_F(Update, ActivationRechecksOnlyTheInstallPage) {
  // Per case: the page, the install status, uninstall mode, and whether activated() must give a
  // message.
  struct Case {
    WizardStep step;
    InstallStatus status;
    bool uninstall;
    bool sent;
  };
  // Only the Install page, outside uninstall mode and with no install running, gives the message;
  // a Failed status still gives it.
  const Case cases[] = {
      {WizardStep::Install, InstallStatus::Idle{}, false, true},
      {WizardStep::Install, InstallStatus::Failed{"Disk full."}, false, true},
      {WizardStep::Install, InstallStatus::Installing{1}, false, false},
      {WizardStep::Lang, InstallStatus::Idle{}, false, false},
      {WizardStep::Done, InstallStatus::Idle{}, false, false},
      {WizardStep::Install, InstallStatus::Idle{}, true, false},
  };
  for (const auto& c : cases) {
    app.step = c.step;
    app.install_status = c.status;
    app.uninstall_mode = c.uninstall;
    EXPECT_EQ(app.activated(), c.sent ? std::optional<Message>(Message::WindowActivated{}) : std::nullopt)
        << int(c.step) << " " << c.uninstall;
  }
  app.step = WizardStep::Install;
  app.install_status = InstallStatus::Failed{"Disk full."};
  app.uninstall_mode = false;
  // A copy taken before the message, to show that handling it changes nothing.
  const SetupApp before = app;
  EXPECT_EQ(kind_of(app.update(Message::WindowActivated{})), TaskKind::None);
  EXPECT_EQ(app.install_status, before.install_status);
  EXPECT_EQ(app.path_text, before.path_text);
  EXPECT_EQ(app.resolved_dir, before.resolved_dir);
}

}  // namespace
