// Each install step's failures, with the texts the user sees.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "files/file_io.hpp"
#include "folder_link.hpp"
#include "install/install_request.hpp"
#include "install/reg_file.hpp"
#include "install/run_step.hpp"
#include "open_to_everyone.hpp"
#include "settings/settings.hpp"
#include "test_support.hpp"
#include "unicode/utf.hpp"

using namespace nuvra_setup;
using namespace nuvra_core::files;
using namespace test_support;
namespace fs = std::filesystem;
using unicode::to_utf8;

namespace {

std::string sys(DWORD code) { return io_error_string({static_cast<int>(code), std::system_category()}); }
std::string U(const fs::path& p) { return to_utf8(p.native()); }

InstallRequest request_for(const fs::path& dir, Lang lang = Lang::En) {
  return InstallRequest{{AppId::VanBan}, dir, lang, false, true, true};
}

// Holds a file open as a running program does: others may read it but not delete it.
struct HeldOpen {
  HANDLE h;
  explicit HeldOpen(const fs::path& p)
      : h(CreateFileW(p.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~HeldOpen() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};

}  // namespace

TEST(RunStep, PrepareMakesTheFoldersAndChecksWriting) {
  TempDir scratch(L"prep");
  const fs::path dir = scratch.path() / L"a" / L"b" / L"Nuvra Office";
  ASSERT_TRUE(run_step(request_for(dir), {InstallStep::Prepare}).ok());
  EXPECT_TRUE(fs::is_directory(dir / L"icons"));
  EXPECT_FALSE(fs::exists(dir / L".nuvra-write-test"));
  write_text(dir / L"mine.txt", "kept");
  ASSERT_TRUE(run_step(request_for(dir), {InstallStep::Prepare}).ok());
  EXPECT_EQ(read_file(dir / L"mine.txt"), "kept");
}

TEST(RunStep, PrepareFailures) {
  TempDir scratch(L"prepfail");
  // The folder's parent is a file.
  write_text(scratch.path() / L"file", "x");
  const fs::path under_file = scratch.path() / L"file" / L"Nuvra Office";
  auto result = run_step(request_for(under_file), {InstallStep::Prepare});
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(result.error->starts_with(U(under_file) + ": ")) << *result.error;
  EXPECT_GT(result.error->size(), U(under_file).size() + 2);

  // The icons folder cannot be made: the error text alone.
  const fs::path dir = scratch.path() / L"icons-file";
  fs::create_directories(dir);
  write_text(dir / L"icons", "x");
  result = run_step(request_for(dir), {InstallStep::Prepare});
  EXPECT_EQ(result.error, sys(ERROR_ALREADY_EXISTS));

  // The probe cannot be written.
  const fs::path blocked = scratch.path() / L"blocked";
  fs::create_directories(blocked / L".nuvra-write-test");
  fs::create_directories(blocked / L"icons");
  result = run_step(request_for(blocked, Lang::En), {InstallStep::Prepare});
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(result.error->starts_with("Cannot write to " + U(blocked) + ": ")) << *result.error;
  result = run_step(request_for(blocked, Lang::Vi), {InstallStep::Prepare});
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(result.error->starts_with("Không ghi được vào " + U(blocked) + ": ")) << *result.error;
}

// A folder a user made beforehand, with a file of their own beside what the install would write:
// nothing is installed there.
TEST(RunStep, PrepareRefusesAFolderOthersMayChangeThatHoldsTheirFiles) {
  TempDir scratch(L"prepforeign");
  const fs::path dir = scratch.path() / L"Nuvra Office";
  fs::create_directories(dir);
  write_text(dir / L"shcore.dll", "theirs");
  ASSERT_TRUE(open_to_everyone(dir));
  EXPECT_EQ(run_step(request_for(dir, Lang::En), {InstallStep::Prepare}).error,
            "This folder holds files that are not Nuvra Office's, and users who are not administrators can change "
            "it. Choose an empty folder or a new one.");
  EXPECT_EQ(run_step(request_for(dir, Lang::Vi), {InstallStep::Prepare}).error,
            "Thư mục này chứa tệp không phải của Nuvra Office và người dùng không phải quản trị viên có thể thay đổi "
            "nó. Hãy chọn một thư mục trống hoặc một thư mục mới.");
  EXPECT_FALSE(fs::exists(dir / L"icons"));

  const fs::path under_open = scratch.path() / L"Nuvra Office" / L"Nuvra Office";
  EXPECT_EQ(run_step(request_for(under_open, Lang::En), {InstallStep::Prepare}).error,
            "Users who are not administrators can rename or change a folder above this one. Choose another folder, "
            "e.g. in Program Files.");
  EXPECT_FALSE(fs::exists(under_open));
}

// A Prepare that fails leaves none of the folders it made, and every folder that was there before.
TEST(RunStep, AFailedPrepareRemovesTheFoldersItMadeOnly) {
  TempDir scratch(L"prepclean");
  const auto names_in = [](const fs::path& folder) {
    std::vector<std::wstring> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().native());
    return names;
  };

  // Too deep for the system: the first folders are made, then the making fails.
  const fs::path before = scratch.path() / L"was here";
  fs::create_directories(before);
  fs::path deep = before;
  for (int i = 0; i < 160; ++i) deep /= std::wstring(250, static_cast<wchar_t>(L'a' + i % 26));
  auto result = run_step(request_for(deep), {InstallStep::Prepare});
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(fs::is_directory(before));
  EXPECT_TRUE(names_in(before).empty());

  // The folder was there, its icons folder was not, and the probe cannot be written.
  const fs::path blocked = scratch.path() / L"blocked";
  fs::create_directories(blocked / L".nuvra-write-test");
  write_text(blocked / L"mine.txt", "kept");
  result = run_step(request_for(blocked), {InstallStep::Prepare});
  ASSERT_FALSE(result.ok());
  EXPECT_FALSE(fs::exists(blocked / L"icons"));
  EXPECT_TRUE(fs::is_directory(blocked / L".nuvra-write-test"));
  EXPECT_EQ(read_file(blocked / L"mine.txt"), "kept");

  // An icons folder that was there stays too, empty as it is.
  fs::create_directories(blocked / L"icons");
  ASSERT_FALSE(run_step(request_for(blocked), {InstallStep::Prepare}).ok());
  EXPECT_TRUE(fs::is_directory(blocked / L"icons"));
}

TEST(RunStep, ExtractOverARunningProgramAndRetry) {
  TempDir scratch(L"extract");
  const fs::path dir = scratch.path();
  write_text(dir / L"nuvra-vanban.exe", "old program");
  {
    HeldOpen running(dir / L"nuvra-vanban.exe");
    for (const Lang lang : {Lang::En, Lang::Vi}) {
      const auto result = run_step(request_for(dir, lang), InstallStep::extract(AppId::VanBan));
      ASSERT_FALSE(result.ok());
      const std::string message =
          lang == Lang::En ? "Could not replace a running file. Close all Nuvra Office apps and click Retry: "
                           : "Không thay được tệp đang chạy. Hãy đóng các ứng dụng Nuvra Office rồi bấm Thử lại: ";
      EXPECT_TRUE(result.error->starts_with(message + U(dir / L"nuvra-vanban.exe") + " (")) << *result.error;
      EXPECT_TRUE(result.error->ends_with(")"));
      EXPECT_FALSE(fs::exists(dir / L"nuvra-vanban.new"));
    }
  }
  EXPECT_EQ(read_file(dir / L"nuvra-vanban.exe"), "old program");
  ASSERT_TRUE(run_step(request_for(dir), InstallStep::extract(AppId::VanBan)).ok());
  EXPECT_EQ(fs::file_size(dir / L"nuvra-vanban.exe"), 34455552u);
}

TEST(RunStep, ShellExtensionMovesEachEarlierHandlerAside) {
  TempDir scratch(L"shellext");
  const fs::path dir = scratch.path();
  const auto req = request_for(dir);
  ASSERT_TRUE(run_step(req, {InstallStep::ShellExtension}).ok());
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  ASSERT_TRUE(run_step(req, {InstallStep::ShellExtension}).ok());
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  ASSERT_TRUE(run_step(req, {InstallStep::ShellExtension}).ok());
  std::vector<std::wstring> old;
  for (const auto& e : fs::directory_iterator(dir)) {
    const auto name = e.path().filename().native();
    if (name.starts_with(L"nuvra_shell.dll.old-")) old.push_back(name);
  }
  EXPECT_EQ(old.size(), 2u);
  EXPECT_EQ(fs::file_size(dir / L"nuvra_shell.dll"), 2903552u);
}

TEST(RunStep, IconsNeedTheirFolder) {
  TempDir scratch(L"icons");
  const auto result = run_step(request_for(scratch.path() / L"missing"), {InstallStep::Icons});
  EXPECT_EQ(result.error, sys(ERROR_PATH_NOT_FOUND));
}

TEST(RunStep, UninstallerCopiesOrIsAlreadyInPlace) {
  TempDir scratch(L"uninst");
  const fs::path program = scratch.path() / L"setup.exe";
  write_text(program, "setup program");
  const fs::path dir = scratch.path() / L"dir";
  fs::create_directories(dir);
  ASSERT_TRUE(install_uninstaller(program, dir, Lang::En).ok());
  EXPECT_EQ(read_file(dir / L"Go cai dat Nuvra Office.exe"), "setup program");

  // Started as the installed uninstaller itself (other separators, "." parts): nothing is touched.
  const fs::path elsewhere = scratch.path() / L"other";
  const fs::path self = fs::path(elsewhere.native() + L"/./Go cai dat Nuvra Office.exe");
  ASSERT_TRUE(install_uninstaller(self, elsewhere, Lang::En).ok());
  EXPECT_FALSE(fs::exists(elsewhere));

  // The same file spelled in other letter case counts as another program: it tries to replace
  // itself, which a running program cannot.
  const fs::path installed = dir / L"Go cai dat Nuvra Office.exe";
  const fs::path other_case = dir / L"GO CAI DAT NUVRA OFFICE.EXE";
  HeldOpen running(installed);
  const auto result = install_uninstaller(other_case, dir, Lang::En);
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(result.error->starts_with("Could not replace a running file.")) << *result.error;

  EXPECT_EQ(install_uninstaller(scratch.path() / L"absent.exe", dir, Lang::En).error, sys(ERROR_FILE_NOT_FOUND));
}

// A user who can write in the install folder plants links at the names the steps write, each to a
// file outside: every step succeeds, what the links point to stays as it was and is not moved, and
// each name ends as a plain file of ours.
TEST(RunStep, LinksPlantedAtTheWrittenNamesAreNeverWrittenThrough) {
  TempDir scratch(L"links");
  const fs::path outside = scratch.path() / L"outside";
  const fs::path dir = scratch.path() / L"Nuvra Office";
  fs::create_directories(outside);
  fs::create_directories(dir / L"icons");
  const fs::path program = scratch.path() / L"setup.exe";
  write_text(program, "setup program");
  const wchar_t* planted[] = {L".nuvra-write-test", L"nuvra-vanban.new", L"nuvra_shell.dll",
                              L"icons\\nuvra-office.ico", L"Go cai dat Nuvra Office.new"};
  std::vector<fs::path> secrets;
  for (const wchar_t* name : planted) {
    secrets.push_back(outside / (std::to_wstring(secrets.size()) + L".secret"));
    write_text(secrets.back(), "outside");
    ASSERT_TRUE(make_file_link(dir / name, secrets.back())) << fs::path(name).string();
  }

  const auto req = request_for(dir);
  for (const InstallStep step : {InstallStep{InstallStep::Prepare}, InstallStep::extract(AppId::VanBan),
                                 InstallStep{InstallStep::ShellExtension}, InstallStep{InstallStep::Icons}}) {
    const auto result = run_step(req, step);
    EXPECT_TRUE(result.ok()) << step.debug_text() << ": " << *result.error;
  }
  const auto copied = install_uninstaller(program, dir, Lang::En);
  EXPECT_TRUE(copied.ok()) << *copied.error;

  for (const auto& secret : secrets) EXPECT_EQ(read_file(secret), "outside") << secret.string();
  std::size_t outside_files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(outside)) ++outside_files;
  EXPECT_EQ(outside_files, secrets.size());
  EXPECT_FALSE(fs::exists(dir / L".nuvra-write-test"));
  EXPECT_FALSE(fs::exists(dir / L"nuvra-vanban.new"));
  EXPECT_FALSE(fs::exists(dir / L"Go cai dat Nuvra Office.new"));
  for (const wchar_t* name : {L"nuvra-vanban.exe", L"nuvra_shell.dll", L"icons\\nuvra-office.ico",
                              L"Go cai dat Nuvra Office.exe"}) {
    EXPECT_FALSE(entry_is_link(dir / name)) << fs::path(name).string();
  }
  EXPECT_EQ(fs::file_size(dir / L"nuvra-vanban.exe"), 34455552u);
  EXPECT_EQ(fs::file_size(dir / L"nuvra_shell.dll"), 2903552u);
  EXPECT_EQ(read_file(dir / L"Go cai dat Nuvra Office.exe"), "setup program");
  // The link was replaced, not moved aside under an old handler's name.
  for (const auto& e : fs::directory_iterator(dir)) {
    EXPECT_FALSE(e.path().filename().native().starts_with(L"nuvra_shell.dll.old-")) << e.path().string();
  }
}

// A link planted at the icons folder (or at a folder the install makes there) is refused by Prepare,
// so the Icons step never writes into what it leads to; once a real folder is there, both succeed.
TEST(RunStep, IconsFolderLinkIsRefusedAndNothingWrittenThroughIt) {
  TempDir scratch(L"iconlink");
  const fs::path outside = scratch.path() / L"outside";
  const fs::path dir = scratch.path() / L"Nuvra Office";
  fs::create_directories(outside);
  fs::create_directories(dir);
  write_text(outside / L"nuvra-office.ico", "the user's own");
  if (!make_folder_link(dir / L"icons", outside)) GTEST_SKIP() << "no folder links here";
  const auto req = request_for(dir);
  EXPECT_EQ(run_step(req, {InstallStep::Prepare}).error, sys(681));
  EXPECT_FALSE(run_step(req, {InstallStep::Icons}).ok());  // not after a failed Prepare, but were it run
  remove_link(dir / L"icons");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(outside)) names.push_back(U(e.path().filename()));
  // Whatever the Icons step above did, it went nowhere but a real icons folder or failed.
  EXPECT_EQ(names, std::vector<std::string>{"nuvra-office.ico"});
  EXPECT_EQ(read_file(outside / L"nuvra-office.ico"), "the user's own");

  ASSERT_TRUE(run_step(req, {InstallStep::Prepare}).ok());
  EXPECT_TRUE(run_step(req, {InstallStep::Icons}).ok());
  EXPECT_FALSE(entry_is_link(dir / L"icons"));
}

TEST(RunStep, RegistryFileIsLockedWhileImportedAndRemovedAfter) {
  TempDir scratch(L"reg");
  const fs::path log = scratch.path() / L"reg.log";
  EnvGuard log_env(L"NUVRA_PROBE_LOG", log.native());
  const InstallRequest req{{AppId::Pdf}, fs::path(L"C:\\Program Files\\Nuvra Office \xD83D\xDE00"), Lang::Vi,
                           false, true, true};
  const std::string text = build_reg_file(req).value();
  const std::size_t before = engine_temp_entries();
  ASSERT_TRUE(import_reg_text(text, exe_dir() / L"tool_probe.exe").ok());
  const std::string record = read_file(log);
  const auto first = record.find("--"), second = record.rfind("--");
  ASSERT_NE(first, second);
  const std::string args = record.substr(0, first);
  ASSERT_TRUE(args.starts_with(std::string("import\0", 7)));
  const fs::path file = fs::path(unicode::to_wide(args.substr(7, args.size() - 8)));
  EXPECT_EQ(file.filename(), L"nuvra-office-install.reg");
  const auto bytes = reg_file_bytes(text);
  EXPECT_EQ(record.substr(first + 2, second - first - 2), std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(record.substr(first + 2, 2), "\xFF\xFE");
  EXPECT_NE(record.find(std::string("\x3D\xD8\x00\xDE", 4)), std::string::npos);  // U+1F600 as a pair
  EXPECT_EQ(record.substr(second + 2), "locked");
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(fs::exists(file.parent_path()));
  EXPECT_EQ(engine_temp_entries(), before);
}

TEST(RunStep, RegistryImportFailures) {
  const std::size_t before = engine_temp_entries();
  {
    EnvGuard out(L"NUVRA_PROBE_OUT", L"ERROR: Error opening the file. There may be a disk or file system error.\r\n");
    EnvGuard code(L"NUVRA_PROBE_EXIT", L"1");
    EXPECT_EQ(import_reg_text("x", exe_dir() / L"tool_probe.exe").error,
              "reg import: ERROR: Error opening the file. There may be a disk or file system error.");
  }
  const auto missing = import_reg_text("x", exe_dir() / L"no-reg.exe");
  EXPECT_EQ(missing.error, "reg import: " + sys(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(engine_temp_entries(), before);
}

// The user's settings folder behind a link: nothing is written through it, the step succeeds (the
// default file is written) and notes that the language stayed out of the user's settings.
TEST(RunStep, SettingsFolderThatIsALinkGetsNothingAndTheStepSaysSo) {
  const auto user_dir = nuvra_core::settings_dir();
  ASSERT_TRUE(user_dir);
  std::error_code ignored;
  fs::remove_all(*user_dir, ignored);
  fs::create_directories(user_dir->parent_path());
  TempDir scratch(L"settings-link");
  const fs::path outside = scratch.path() / L"outside";
  fs::create_directories(outside);
  write_text(outside / L"settings.toml", "lang = \"Vi\"\n");
  if (!make_folder_link(*user_dir, outside)) GTEST_SKIP() << "no folder links here";

  const auto result = run_step(request_for(scratch.path(), Lang::En), {InstallStep::Settings});
  remove_link(*user_dir);
  EXPECT_EQ(result, StepResult::success(StepNote::LangNotSaved));
  EXPECT_EQ(read_file(outside / L"settings.toml"), "lang = \"Vi\"\n");
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(outside)) ++entries;
  EXPECT_EQ(entries, 1u);
  const auto defaults = nuvra_core::Settings::load_from(scratch.path() / L"settings-default.toml");
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->lang, Lang::En);

  // A real folder again: the language is saved and nothing is noted.
  EXPECT_EQ(run_step(request_for(scratch.path(), Lang::En), {InstallStep::Settings}), StepResult::success());
  fs::remove_all(*user_dir, ignored);
}

TEST(RunStep, SettingsReplacesAnInvalidUserFileAndKeepsItsOtherValues) {
  const auto user_dir = nuvra_core::settings_dir();
  ASSERT_TRUE(user_dir);
  fs::create_directories(*user_dir);
  const fs::path user_file = *user_dir / L"settings.toml";
  TempDir scratch(L"settings");

  write_text(user_file, "lang = \"En\"\nui_scale = 125\nautosave = true\n");
  ASSERT_TRUE(run_step(request_for(scratch.path(), Lang::Vi), {InstallStep::Settings}).ok());
  auto user = nuvra_core::Settings::load_from(user_file);
  ASSERT_TRUE(user);
  EXPECT_EQ(user->lang, Lang::Vi);
  EXPECT_EQ(user->ui_scale, 125);
  EXPECT_TRUE(user->autosave);
  const auto defaults = nuvra_core::Settings::load_from(scratch.path() / L"settings-default.toml");
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->lang, Lang::Vi);

  write_text(user_file, "lang = [not toml");
  ASSERT_TRUE(run_step(request_for(scratch.path(), Lang::En), {InstallStep::Settings}).ok());
  user = nuvra_core::Settings::load_from(user_file);
  ASSERT_TRUE(user);
  EXPECT_EQ(user->lang, Lang::En);

  // The install folder is missing: the default file cannot be written.
  const auto result = run_step(request_for(scratch.path() / L"missing", Lang::En), {InstallStep::Settings});
  EXPECT_EQ(result.error, sys(ERROR_PATH_NOT_FOUND));
  fs::remove(user_file);
}
