// The Install page over real folders: the folder input and its buttons, the space line and the
// remarks, the progress and failure boxes, the included features and the options summary.
#include <filesystem>
#include <fstream>
#include <variant>

#include "install/app_data.hpp"
#include "install/install_dir.hpp"
#include "install/payload_sizes.hpp"
#include "main/pages.hpp"
#include "texts/texts.hpp"
#include "views_support.hpp"

namespace nuvra_setup {
namespace {

using namespace views_test;
using gui::WidgetKind;
using Msgs = std::vector<Message>;

// Each test gets its own TempDir, whose path becomes the wizard's folder; state puts a wizard on
// the Install page there, and page draws that page alone.
class InstallPage : public ::testing::Test {
 protected:
  SetupApp state(Lang lang) {
    SetupApp app = wizard_state(lang, dir_.path());
    app.step = WizardStep::Install;
    return app;
  }
  // Without an explicit check, page draws with what install_check finds for app; the second
  // overload lets a test hand in a check it has altered.
  static Sim page(const SetupApp& app) { return page(app, install_check(app)); }
  static Sim page(const SetupApp& app, const InstallCheck& check) {
    gui::SimulatorSettings s = window_settings(app);
    s.size = {660, 1200};  // the page alone, tall enough that nothing needs scrolling
    return Sim(view_install_page(app, check), s);
  }
  TempDir dir_;
};

// True when s begins with p; substr clips to the length of s, so a p longer than s gives false
// instead of throwing.
bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Collects the whole text of every Text widget that begins with prefix; the tests use how many
// come back to see that a line appears once or not at all.
std::vector<std::string> texts_starting(const Sim& ui, std::string_view prefix) {
  std::vector<std::string> out;
  for (const auto& e : ui.core().entries())
    if (e.kind == WidgetKind::Text && starts_with(e.text, prefix)) out.push_back(e.text);
  return out;
}

TEST_F(InstallPage, ShowsWhereWhatAndHowInBothLanguages) {
  for (Lang lang : {Lang::Vi, Lang::En}) {
    SCOPED_TRACE(lang == Lang::Vi ? "vi" : "en");
    const SetupApp app = state(lang);
    Sim ui = page(app);
    expect_shown(ui, nuvra_core::tr(lang, "setup_step_install"));
    expect_shown(ui, pick(lang, "Nuvra Văn bản · Nuvra Bảng tính · Nuvra Trình chiếu · Nuvra PDF · Nuvra Ghi chú",
                          "Nuvra Writer · Nuvra Sheets · Nuvra Slides · Nuvra PDF · Nuvra Notebook"));
    // Each entry joins the Vietnamese and the English text with a bar, and neither text contains
    // one, so find('|') splits them cleanly.
    for (const char* vi_en : {"Vị trí cài đặt|Install location", "Cài cho mọi tài khoản trên máy|For everyone on this PC",
                              "Duyệt…|Browse…", "Đã tích hợp sẵn|Included",
                              "Không tải thêm gì từ Internet|Nothing is downloaded",
                              "5 ứng dụng chạy trực tiếp|5 native apps", "Phông Be Vietnam Pro|Be Vietnam Pro font",
                              "Nhúng sẵn, hiển thị tiếng Việt chuẩn|Embedded, full Vietnamese support",
                              "Đọc và ghi định dạng Office|Office formats",
                              ".docx .xlsx .pptx .pdf .odt — không cần Microsoft Office|.docx .xlsx .pptx .pdf .odt — no "
                              "Microsoft Office needed",
                              "Mẫu văn bản NĐ 30/2020|Decree 30/2020 templates",
                              "Thể thức văn bản hành chính, lề và khổ giấy chuẩn|Vietnamese administrative layouts and "
                              "margins",
                              "Kiểm tra chính tả tiếng Việt|Vietnamese spell check",
                              "Chạy ngoại tuyến, gợi ý sửa lỗi gõ Telex|Works offline, fixes missed Telex typing",
                              "Hình thu nhỏ trong File Explorer|File Explorer thumbnails",
                              "nuvra_shell.dll — xem trước nội dung tệp|nuvra_shell.dll — previews file contents",
                              "Tuỳ chọn|Options",
                              "Tiếng Việt · lối tắt trên màn hình nền · “Mở bằng” cho tệp Office|English · desktop "
                              "shortcuts · “Open with” for Office files"}) {
      const std::string_view both(vi_en);
      const auto bar = both.find('|');
      expect_shown(ui, lang == Lang::Vi ? both.substr(0, bar) : both.substr(bar + 1));
    }
    // The folder input is found by the folder it shows, in its displayed Windows form, and then by
    // the TextInput that encloses that text.
    const auto input = ui.core().enclosing(win_path::display(dir_.path()), WidgetKind::TextInput);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->placeholder, pick(lang, "Ví dụ D:\\Ung dung\\Nuvra Office", "e.g. D:\\Apps\\Nuvra Office"));

    // The space line: what the chosen apps need, then what the drive has.
    const auto request = install_request(app);
    std::string need(nuvra_core::tr(lang, "setup_space"));
    // setup_space holds one {} that is filled with the formatted need, giving the start of the
    // space line, such as "Needs about " followed by a size.
    need.replace(need.find("{}"), 2, format_size(space_needed(request), lang));
    // Only the text up to the free amount is matched, because that amount depends on the machine;
    // the test expects its temporary folder on drive C:\.
    const auto lines = texts_starting(ui, need + pick(lang, " · ổ C:\\ còn trống ", " · drive C:\\ has "));
    ASSERT_EQ(lines.size(), 1u) << ui.dump();
    // Only the English line ends with " free"; the Vietnamese one ends with the size.
    EXPECT_EQ(lines[0].ends_with(" free"), lang == Lang::En) << lines[0];
    // No progress, no failure, no remarks for an empty folder of the user's own.
    EXPECT_TRUE(ui.core().find_all([](const gui::ProbeEntry& e) { return e.kind == WidgetKind::ProgressBar; }).empty());
    EXPECT_TRUE(texts_starting(ui, pick(lang, "Thư mục này", "That folder")).empty());
    EXPECT_TRUE(texts_starting(ui, pick(lang, "Đã có Nuvra Office", "Nuvra Office is already")).empty());
  }
}

// The drive is asked for its free space once per rebuild: the space line shows what the check
// found, not a second answer.
TEST_F(InstallPage, SpaceLineShowsTheFreeSpaceTheCheckFound) {
  for (Lang lang : {Lang::Vi, Lang::En}) {
    SCOPED_TRACE(lang == Lang::Vi ? "vi" : "en");
    const SetupApp app = state(lang);
    // The check is made once and then edited by hand, so the page can only show the edited free
    // space if it takes it from the check.
    InstallCheck check = install_check(app);
    ASSERT_TRUE(check.result.ok());
    ASSERT_TRUE(check.free);
    std::string need(nuvra_core::tr(lang, "setup_space"));
    need.replace(need.find("{}"), 2, format_size(check.needed, lang));

    // 5 << 30 bytes is 5 GiB, shown as 5,0 GB in Vietnamese and 5.0 GB in English, so the decimal
    // sign follows the language.
    check.free = std::uint64_t{5} << 30;
    expect_shown(page(app, check), need + pick(lang, " · ổ C:\\ còn trống 5,0 GB", " · drive C:\\ has 5.0 GB free"));
    // With no free space known, the line stops after the need and has no drive part.
    check.free.reset();
    expect_shown(page(app, check), need);
  }
}

TEST_F(InstallPage, TheSpaceNeededStaysAsAtInstallWhileTheFilesLand) {
  SetupApp app = state(Lang::En);
  // The need is taken before the press, while the folder is still empty.
  const std::uint64_t at_press = install_check(app).needed;
  app.update(Message::Install{});
  ASSERT_TRUE(app.install_status.installing());
  // The first program lands in the folder: counted again, the need would change.
  const auto writer = dir_.path() / std::string(exe_name(AppId::VanBan));
  { std::ofstream(writer, std::ios::binary).put('x'); }
  std::filesystem::resize_file(writer, std::uint64_t{4} << 20);
  // Step 0 succeeded, so the install moves on to step 1 and is still running.
  app.update(Message::StepDone{0, StepResult::success()});
  ASSERT_TRUE(app.install_status.installing());
  // While installing, the page keeps the need taken at the press, even though a fresh count over
  // the folder now differs.
  EXPECT_EQ(install_check(app).needed, at_press);
  EXPECT_NE(space_needed(install_request(app)), at_press);
  // Once the install ended, the page counts afresh.
  app.update(Message::StepDone{1, StepResult::failure("stopped")});
  EXPECT_NE(install_check(app).needed, at_press);
}

TEST_F(InstallPage, FolderControlsSendTheirMessagesWhileEditable) {
  const SetupApp app = state(Lang::En);
  Sim ui = page(app);
  const std::string shown = win_path::display(dir_.path());
  // Typing nothing into the input only gives it focus, and End moves the caret past its last
  // character so that the x is appended.
  ASSERT_TRUE(ui.type_into(shown, ""));
  ui.key(gui::Key::End);
  const auto typed = ui.type("x");
  ASSERT_EQ(typed.size(), 1u);
  const auto* edit = typed[0].get_if<Message::PathEdited>();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text, shown + "x");
  EXPECT_EQ(ui.key(gui::Key::Enter), Msgs{Message::Install{}});
  EXPECT_EQ(click_button(ui, "Browse…"), Msgs{Message::Browse{}});

  // The Use default label contains the default folder, so the test builds that label again in
  // order to click it.
  const std::string use_default = "Use default (" + win_path::display(default_install_dir()) + ")";
  EXPECT_EQ(click_button(ui, use_default), Msgs{Message::UseDefault{}});
}

TEST_F(InstallPage, FolderDialogAndInstallLockTheFolderControls) {
  const std::string use_default_prefix = "Use default (";
  {
    SetupApp app = state(Lang::En);
    // With the folder dialog open, the input and both buttons are disabled and Enter sends no
    // message.
    app.browsing = true;
    Sim ui = page(app);
    const auto input = ui.core().enclosing(win_path::display(dir_.path()), WidgetKind::TextInput);
    ASSERT_TRUE(input);
    EXPECT_FALSE(input->enabled);
    EXPECT_FALSE(button_of(ui, "Browse…")->enabled);
    // The Use default label contains a folder, so it is found by its start.
    const auto use_default = texts_starting(ui, use_default_prefix);
    ASSERT_EQ(use_default.size(), 1u);
    EXPECT_FALSE(button_of(ui, use_default[0])->enabled);
    EXPECT_EQ(ui.key(gui::Key::Enter), Msgs{});
  }
  {
    SetupApp app = state(Lang::En);
    // Installing{0} gets a real step list to point into.
    app.steps = install_steps(install_request(app));
    app.install_status = InstallStatus::Installing{0};
    Sim ui = page(app);
    const auto input = ui.core().enclosing(win_path::display(dir_.path()), WidgetKind::TextInput);
    EXPECT_FALSE(input->enabled);
    EXPECT_EQ(input->status, gui::WidgetStatus::Disabled);  // drawn in its disabled look
    EXPECT_FALSE(button_of(ui, "Browse…")->enabled);
    // While installing, Use default is gone from the page entirely, not just disabled.
    EXPECT_TRUE(texts_starting(ui, use_default_prefix).empty());
    // The space line is still worked out.
    EXPECT_EQ(texts_starting(ui, "Needs about ").size(), 1u);
  }
}

TEST_F(InstallPage, ProgressCardStandsHalfWayIntoTheRunningStep) {
  SetupApp app = state(Lang::En);
  // One app with no shell extension gives 7 steps, the count the "/7" counter below relies on.
  app.selected = {AppId::VanBan};
  app.shell_extension = false;
  app.steps = install_steps(install_request(app));
  ASSERT_EQ(app.steps.size(), 7u);
  // First, middle and last step.
  for (const std::size_t i : {std::size_t{0}, std::size_t{2}, std::size_t{6}}) {
    app.install_status = InstallStatus::Installing{i};
    Sim ui = page(app);
    expect_shown(ui, app.steps[i].label(Lang::En));
    expect_shown(ui, std::to_string(i + 1) + "/7");
    const auto bars = ui.core().find_all([](const gui::ProbeEntry& e) { return e.kind == WidgetKind::ProgressBar; });
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_FLOAT_EQ(bars[0].bounds.height, 6);
    // The filled part is the primary-coloured quad with the bar's 6 px height; its width is how
    // far the bar is filled.
    float filled = 0;
    for (const auto& c : ui.core().display_list().commands)
      if (const auto* q = std::get_if<gui::FillQuad>(&c); q && q->fill == app.palette.primary && q->bounds.height == 6)
        filled = q->bounds.width;
    // The fill stands half way into the running step: i = 2 gives 2.5 / 7, about 36% of the bar,
    // and the last step, i = 6, gives 6.5 / 7, about 93%, so the bar is short of full while a step
    // still runs.
    EXPECT_NEAR(filled / bars[0].bounds.width, (static_cast<float>(i) + 0.5f) / 7, 0.001f) << i;
  }
  // Without a step list the counter still has something to count.
  app.steps.clear();
  // With an empty step list, step 0 is counted as 1/1.
  app.install_status = InstallStatus::Installing{0};
  Sim ui = page(app);
  expect_shown(ui, "1/1");
}

TEST_F(InstallPage, FailureShowsInItsBoxAndTheFolderMessageUnderTheInput) {
  SetupApp app = state(Lang::Vi);
  app.install_status = InstallStatus::Failed{"Không ghi được tệp đăng ký."};
  {
    Sim ui = page(app);
    expect_shown(ui, "Không ghi được tệp đăng ký.");
  }
  // A relative folder fails the check: its message replaces the space line, no subfolder remark,
  // and Use default is still offered.
  app.install_status = InstallStatus::Idle{};
  app.path_text = "Ung dung";
  Sim ui = page(app);
  expect_shown(ui, "Hãy nhập một thư mục đầy đủ, ví dụ D:\\Ung dung.");
  // "Cần khoảng" starts the Vietnamese space line, so its absence shows that the folder message
  // took its place.
  EXPECT_TRUE(texts_starting(ui, "Cần khoảng").empty());
  EXPECT_TRUE(texts_starting(ui, "Thư mục này").empty());
  EXPECT_EQ(texts_starting(ui, "Về mặc định (").size(), 1u);
}

// A long failure (a system text with a long path) and a long folder message wrap inside the window,
// a path too long for one line broken between its characters.
TEST_F(InstallPage, LongTextsWrapInsideTheWindow) {
  SetupApp app = state(Lang::En);
  // The 180 x's contain no space to break at, so wrapping must break between characters.
  const std::string failure = "Cannot write to C:\\" + std::string(180, 'x') + "\\Nuvra Office: Access denied.";
  app.install_status = InstallStatus::Failed{failure};
  // A 200-character folder name makes install_check fail, as asserted below, so its message is the
  // second long text.
  app.path_text = "C:\\" + std::string(200, 'y');
  const InstallCheck check = install_check(app);
  ASSERT_FALSE(check.result.ok());
  // The whole window is drawn, not the page alone, so the bounds are checked against the 960 px
  // window.
  Sim ui = simulate(app);
  const gui::DisplayList list = ui.core().display_list();
  for (const std::string& text : {failure, *check.result.error}) {
    const gui::DrawTextRun* run = drawn_text(list, text);
    ASSERT_NE(run, nullptr) << text;
    ASSERT_LT(run->max_width, 960.f) << text;
    // The run is laid out again with the same fonts and width: it must take more than one line,
    // and no line may be wider than max_width, with 0.01 allowed for float rounding.
    const gui::TextLayout laid = fonts().layout(run->text, run->style, run->max_width);
    EXPECT_GT(laid.lines.size(), 1u) << text;
    EXPECT_LE(laid.size.width, run->max_width + 0.01f) << text;
    // The right edge of the wrap box must stay within 960 - 14 - 32 = 914 px.
    EXPECT_LE(run->bounds.x + run->max_width, 960.f - 14 - 32) << text;
  }
}

TEST_F(InstallPage, FolderWithOtherFilesGetsTheSuiteFolderInside) {
  // The folder holds a file, so the suite goes into a Nuvra Office subfolder inside it.
  const auto busy = dir_.folder(L"Tài liệu");
  dir_.file(L"Tài liệu\\ghi chú.txt");
  for (Lang lang : {Lang::Vi, Lang::En}) {
    const std::string expected = pick(lang, "Thư mục này đã có tệp khác nên sẽ cài vào thư mục con: ",
                                      "That folder already has other files, so Nuvra Office goes into: ") +
                                 win_path::display(busy / L"Nuvra Office");
    // The folder typed bare and wrapped in spaces and quotes must give the same remark, so the
    // spaces and quotes are not taken as part of the path.
    for (const std::string& typed : {win_path::display(busy), "  \"" + win_path::display(busy) + "\"  "}) {
      SetupApp app = state(lang);
      app.path_text = typed;
      Sim ui = page(app);
      expect_shown(ui, expected);
    }
  }
  // Nothing to say about an empty input or one of spaces and quotes.
  for (const char* typed : {"", "   ", " \"\" "}) {
    SetupApp app = state(Lang::En);
    app.path_text = typed;
    Sim ui = page(app);
    EXPECT_TRUE(texts_starting(ui, "That folder").empty()) << typed;
  }
}

TEST_F(InstallPage, ExistingInstallationIsNamedWhateverTheState) {
  const std::string remark =
      "Nuvra Office is already here — it will be updated; your documents and settings stay.";
  // The remark is shown whether the install is idle, running or failed.
  for (const InstallStatus& status :
       {InstallStatus{InstallStatus::Idle{}}, InstallStatus{InstallStatus::Installing{0}},
        InstallStatus{InstallStatus::Failed{"x"}}}) {
    SetupApp app = state(Lang::En);
    app.existing_install = dir_.path();
    // The list of steps gives Installing{0} a step to point at.
    app.steps = install_steps(install_request(app));
    app.install_status = status;
    Sim ui = page(app);
    expect_shown(ui, remark);
    // The default folder is the installation itself, so there is nothing to go back to.
    EXPECT_TRUE(texts_starting(ui, "Use default").empty());
  }
  SetupApp vi = state(Lang::Vi);
  vi.existing_install = dir_.path();
  expect_shown(page(vi), "Đã có Nuvra Office ở đây — bộ cài sẽ cập nhật, giữ nguyên tài liệu và cài đặt của bạn.");

  SetupApp elsewhere = state(Lang::En);
  // An installation in another folder is not named, and Use default then offers that
  // installation's folder.
  elsewhere.existing_install = dir_.path() / L"other";
  Sim ui = page(elsewhere);
  EXPECT_TRUE(all_showing(ui, remark).empty());
  EXPECT_EQ(texts_starting(ui, "Use default (" + win_path::display(dir_.path() / L"other") + ")").size(), 1u);
}

TEST_F(InstallPage, IncludedFeaturesFollowTheChoice) {
  // tiles is the number of feature tiles expected, and first is the text that must show for the
  // number of apps.
  struct Case {
    Lang lang;
    std::vector<AppId> apps;
    bool thumbnails;
    std::size_t tiles;
    const char* first;
  } cases[] = {
      {Lang::En, {AppId::Pdf}, false, 3, "1 native app"},
      {Lang::Vi, {AppId::Pdf}, false, 3, "1 ứng dụng chạy trực tiếp"},
      {Lang::En, {AppId::Pdf, AppId::GhiChu}, true, 4, "2 native apps"},
      {Lang::En, {AppId::VanBan}, false, 5, "1 native app"},
      {Lang::Vi, {AppId::VanBan, AppId::Pdf, AppId::GhiChu, AppId::BangTinh, AppId::TrinhChieu}, true, 6,
       "5 ứng dụng chạy trực tiếp"},
  };
  // The cases show that the tiles depend on which apps are chosen, not only how many: Pdf alone
  // gives 3 tiles and VanBan alone 5.
  for (const auto& c : cases) {
    SetupApp app = state(c.lang);
    app.selected = c.apps;
    app.shell_extension = c.thumbnails;
    // Thumbnails and file associations are switched on or off together in each case.
    app.file_associations = c.thumbnails;
    Sim ui = page(app);
    expect_shown(ui, c.first);
    // Each tile is a 30 px icon box.
    std::vector<gui::Rect> boxes;
    for (const auto& cmd : ui.core().display_list().commands)
      if (const auto* q = std::get_if<gui::FillQuad>(&cmd);
          q && q->bounds.width == 30 && q->bounds.height == 30 && q->fill == app.palette.primary_tint)
        boxes.push_back(q->bounds);
    EXPECT_EQ(boxes.size(), c.tiles) << c.first;
    // With three tiles the layout wraps, so the third tile begins a second row.
    if (boxes.size() == 3) {
      // The lone third tile starts a row of its own at the left, under the first.
      EXPECT_FLOAT_EQ(boxes[2].x, boxes[0].x);
      EXPECT_GT(boxes[2].y, boxes[0].y);
      EXPECT_GT(boxes[1].x, boxes[0].x);
    }
  }
}

TEST_F(InstallPage, OptionsSummaryListsOnlyWhatIsOn) {
  SetupApp app = state(Lang::En);
  app.desktop_shortcuts = false;
  app.file_associations = false;
  app.shell_extension = false;
  // With every option off, the summary is only the language.
  Sim ui = page(app);
  expect_shown(ui, "English");
  app.lang = Lang::Vi;
  app.desktop_shortcuts = true;
  Sim vi = page(app);
  expect_shown(vi, "Tiếng Việt · lối tắt trên màn hình nền");
  // "Hình thu nhỏ" starts the thumbnails tile, which is missing while the shell extension is off.
  EXPECT_TRUE(texts_starting(vi, "Hình thu nhỏ").empty());
}

}  // namespace
}  // namespace nuvra_setup

namespace nuvra_setup {
namespace {

// Typing after a failure clears the failure box above the folder input; the input must keep its
// focus through that rebuild, or every second key would be lost.
TEST_F(InstallPage, FolderInputKeepsFocusWhenTheFailureBoxGoes) {
  SetupApp app = state(Lang::En);
  app.install_status = InstallStatus::Failed{"Access denied."};
  // The whole window is simulated so that the failure box above the input belongs to the tree
  // being rebuilt.
  Sim ui = simulate(app);
  const std::string shown = win_path::display(dir_.path());
  ASSERT_TRUE(ui.type_into(shown, ""));
  ui.key(gui::Key::End);
  const auto first = ui.type("a");
  ASSERT_EQ(first.size(), 1u);
  // The typed text and the cleared failure are set on app by hand, and the window is rebuilt from
  // the new view.
  app.path_text = first[0].get_if<Message::PathEdited>()->text;
  app.install_status = InstallStatus::Idle{};
  ui.rebuild(app.view());
  const auto more = ui.type("b");
  ASSERT_EQ(more.size(), 1u);
  ASSERT_NE(more[0].get_if<Message::PathEdited>(), nullptr);
  // "ab" shows the second key reached the same input, with the caret still at the end.
  EXPECT_EQ(more[0].get_if<Message::PathEdited>()->text, shown + "ab");
}

}  // namespace
}  // namespace nuvra_setup
