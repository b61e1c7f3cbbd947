/*
 * Tests the shortcuts install step end to end against the real Start menu folder and public
 * desktop, and the PowerShell script used when COM cannot save a link. The ShortcutsStep fixture
 * resolves both folders in SetUp, then deletes the Start menu folder and the desktop link names
 * the tests can make, before and after each test, so no test sees links left by another. Links are
 * checked by reading them back through COM. The script runner is driven against tool_probe.exe,
 * which logs its arguments and the script bytes it read, and whose output and exit code come from
 * environment variables.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <knownfolders.h>

#include <filesystem>
#include <string>

#include "files/file_io.hpp"
#include "install/known_folders.hpp"
#include "install/shortcut_script.hpp"
#include "install/shortcuts_step.hpp"
#include "link_reader.hpp"
#include "log/log.hpp"
#include "test_support.hpp"
#include "unicode/utf.hpp"

using namespace nuvra_setup;
using namespace nuvra_core::files;
using namespace test_support;
namespace fs = std::filesystem;
using unicode::to_utf8;
using unicode::to_wide;

namespace {

// Every request names the same two apps, VanBan and Pdf; only the language, the desktop choice and
// the folder vary.
InstallRequest request(Lang lang, bool desktop, const fs::path& dir) {
  return InstallRequest{{AppId::VanBan, AppId::Pdf}, dir, lang, desktop, true, true};
}

class ShortcutsStep : public testing::Test {
 protected:
  // Both lookups must succeed, or the test stops before clean() runs on an unset path; clean()
  // runs first so links from an earlier failed run cannot make a test pass.
  void SetUp() override {
    ASSERT_TRUE(start_menu_dir());
    start = *start_menu_dir();
    ASSERT_TRUE(public_desktop_dir());
    desktop = *public_desktop_dir();
    clean();
  }
  void TearDown() override { clean(); }
  // The whole Start menu folder is removed, but only three known names on the public desktop,
  // which other programs share; errors are ignored, so entries already missing are fine.
  void clean() {
    std::error_code ec;
    fs::remove_all(start, ec);
    for (const char* name : {"Nuvra Văn bản.lnk", "Nuvra Writer.lnk", "Nuvra PDF.lnk"}) fs::remove(desktop / P(name), ec);
  }
  fs::path start, desktop;
};

}  // namespace

TEST_F(ShortcutsStep, CreatesStartMenuAndDesktopLinks) {
  const fs::path dir = P("C:\\Program Files\\Nuvra Office");
  ASSERT_TRUE(create_shortcuts(request(Lang::Vi, true, dir)).ok());
  // The expected specs are rebuilt from the same inputs: two apps in two places, plus one
  // uninstall link, gives 5.
  const auto links = install_shortcuts(dir, std::vector{AppId::VanBan, AppId::Pdf}, Lang::Vi, true, start, desktop);
  ASSERT_EQ(links.size(), 5u);
  // S_OK rather than S_FALSE also shows that create_shortcuts left no COM initialisation behind on
  // this thread.
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  for (const auto& l : links) {
    const auto got = read_link(l.link);
    ASSERT_TRUE(got) << to_utf8(l.link.native());
    EXPECT_EQ(got->target, l.target.native());
    EXPECT_EQ(got->args, to_wide(l.args));
    EXPECT_EQ(got->icon, l.icon.native());
    EXPECT_EQ(got->description, to_wide(l.description));
    EXPECT_EQ(got->working_dir, dir.native());
  }
  CoUninitialize();
  // The uninstall link is made in the Start menu only, even when desktop links are asked for.
  EXPECT_FALSE(fs::exists(desktop / P("Gỡ cài đặt Nuvra Office.lnk")));

  // An English install over it saves its own names beside the Vietnamese ones.
  ASSERT_TRUE(create_shortcuts(request(Lang::En, false, dir)).ok());
  EXPECT_TRUE(fs::exists(start / L"Nuvra Writer.lnk"));
  EXPECT_TRUE(fs::exists(start / L"Uninstall Nuvra Office.lnk"));
  EXPECT_TRUE(fs::exists(start / P("Nuvra Văn bản.lnk")));
  // The English request has desktop set to false, so no English desktop link appears.
  EXPECT_FALSE(fs::exists(desktop / L"Nuvra Writer.lnk"));
}

TEST_F(ShortcutsStep, NoDesktopLinksWhenNotAsked) {
  // The shell still knows the public desktop here, so the lookup's fallback is checked on its own
  // (KnownFolders tests); this checks that the step succeeds without desktop links when not asked.
  ASSERT_TRUE(create_shortcuts(request(Lang::En, false, P("D:\\Apps\\Nuvra Office"))).ok());
  // Three entries: the two app links and the uninstall link.
  EXPECT_EQ(std::distance(fs::directory_iterator(start), fs::directory_iterator()), 3);
  EXPECT_FALSE(fs::exists(desktop / L"Nuvra Writer.lnk"));
}

TEST_F(ShortcutsStep, StartMenuFolderThatCannotBeMade) {
  // A plain file at the folder's path makes the folder impossible to create; the error is the
  // path, ": " and the system text.
  write_text(start, "a file where the folder should be");
  const auto result = create_shortcuts(request(Lang::En, true, P("D:\\N")));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error,
            to_utf8(start.native()) + ": " + io_error_string({ERROR_ALREADY_EXISTS, std::system_category()}));
  // The step stops before the desktop links, although they were asked for.
  EXPECT_FALSE(fs::exists(desktop / L"Nuvra Writer.lnk"));
  fs::remove(start);
}

// A link that the shell's object cannot save leads to a warning and the script. Wine's PowerShell
// runs nothing and exits 0, so here the step reports what PowerShell said: success.
TEST_F(ShortcutsStep, ComFailureFallsBackToTheScript) {
  // A folder at the first link's name makes COM fail on that link.
  fs::create_directories(start / P("Nuvra Văn bản.lnk"));
  const auto before = engine_temp_entries();
  nuvra_core::log::Capture capture;
  const auto result = create_shortcuts(request(Lang::Vi, true, P("C:\\Program Files\\Nuvra Office")));
  // Exactly one record for the install target: a warning naming the COM failure and its HRESULT in
  // hex, logged before the script is tried.
  const auto records = capture.of(nuvra_core::log::kInstallTarget);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, nuvra_core::log::Level::Warn);
  const std::string& text = records[0].text;
  EXPECT_TRUE(text.starts_with("Tạo lối tắt bằng Shell COM lỗi (")) << text;
  EXPECT_TRUE(text.ends_with(")); thử PowerShell")) << text;
  EXPECT_NE(text.find(" (0x8"), std::string::npos) << text;
  EXPECT_TRUE(result.ok()) << result.error.value_or("");
  // COM stopped at the first link: nothing after it was saved by COM.
  EXPECT_FALSE(fs::exists(desktop / P("Nuvra Văn bản.lnk")));
  EXPECT_EQ(engine_temp_entries(), before);  // the script and its folder are gone
}

TEST(ShortcutScriptRun, WrittenLockedRunAndRemoved) {
  TempDir scratch;
  const fs::path log = scratch.path() / L"probe.log";
  EnvGuard log_env(L"NUVRA_PROBE_LOG", log.native());
  const auto links = install_shortcuts(P("D:\\O'Brien ‘x’\\Nuvra Office"), std::vector{AppId::GhiChu}, Lang::En,
                                       true, P("S:\\Nuvra Office"), fs::path(L"P:\\Desktop"));
  const auto before = engine_temp_entries();
  // tool_probe.exe stands in for PowerShell here; the folder name holds an apostrophe and
  // typographic quotes.
  const auto result = run_shortcut_script(links, exe_dir() / L"tool_probe.exe");
  EXPECT_TRUE(result.ok()) << result.error.value_or("");
  const std::string record = read_file(log);
  // The log reads: arguments, "--", the script bytes, "--", then a status. Using find and rfind
  // keeps the "--uninstall" inside the script from splitting it.
  const auto first = record.find("--"), second = record.rfind("--");
  ASSERT_NE(first, second);
  const std::string args = record.substr(0, first);
  const std::string script = record.substr(first + 2, second - first - 2);
  // Arguments are logged NUL-separated: the five fixed options take 11+16+17+7+6 = 57 bytes, and
  // the script path follows them.
  const std::string fixed("-NoProfile\0-NonInteractive\0-ExecutionPolicy\0Bypass\0-File\0", 57);
  EXPECT_TRUE(args.starts_with(fixed)) << args;
  const auto bytes = shortcut_script_bytes(links);
  EXPECT_EQ(script, std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(record.substr(second + 2), "locked");

  // The script lay in a fresh folder under the temporary folder, named as the links' script is.
  const fs::path script_path = P(args.substr(fixed.size(), args.size() - fixed.size() - 1));
  EXPECT_TRUE(script_path.filename().native().starts_with(L"nuvra-office-"));
  EXPECT_EQ(script_path.extension(), L".ps1");
  // The script sat one folder below the temp folder; both sides pass through weakly_canonical so
  // they are compared in one form.
  EXPECT_EQ(fs::weakly_canonical(script_path.parent_path().parent_path()),
            fs::weakly_canonical(fs::temp_directory_path()));
  EXPECT_FALSE(fs::exists(script_path));
  EXPECT_FALSE(fs::exists(script_path.parent_path()));
  EXPECT_EQ(engine_temp_entries(), before);
}

// A nonzero exit reports PowerShell's output, with the trailing line break trimmed, after
// "PowerShell: "; a program that cannot start gives the system text under the same prefix.
TEST(ShortcutScriptRun, PowerShellFailures) {
  const auto links = install_shortcuts(P("D:\\N"), std::vector{AppId::Pdf}, Lang::Vi, false, P("S:\\Nuvra Office"),
                                       std::nullopt);
  {
    EnvGuard out(L"NUVRA_PROBE_OUT", L"Exception: access denied\r\n");
    EnvGuard code(L"NUVRA_PROBE_EXIT", L"1");
    const auto result = run_shortcut_script(links, exe_dir() / L"tool_probe.exe");
    EXPECT_EQ(result.error, "PowerShell: Exception: access denied");
  }
  const auto missing = run_shortcut_script(links, exe_dir() / L"no-such-powershell.exe");
  EXPECT_EQ(missing.error, "PowerShell: " + io_error_string({ERROR_FILE_NOT_FOUND, std::system_category()}));
  EXPECT_EQ(powershell_path().filename(), L"powershell.exe");
}
