// A whole install, run again over itself, then uninstalled, in a throw-away Wine prefix.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "install/app_data.hpp"
#include "install/icon_files.hpp"
#include "install/install_dir.hpp"
#include "install/install_request.hpp"
#include "install/known_folders.hpp"
#include "install/payload_sizes.hpp"
#include "install/run_step.hpp"
#include "install/running_program.hpp"
#include "install/shortcut_spec.hpp"
#include "install/uninstall.hpp"
#include "link_reader.hpp"
#include "log/log.hpp"
#include "pending_renames.hpp"
#include "registry_reader.hpp"
#include "settings/settings.hpp"
#include "test_support.hpp"
#include "texts/app_id.hpp"
#include "unicode/utf.hpp"

using namespace nuvra_setup;
using namespace test_support;
namespace fs = std::filesystem;
using nuvra_core::ALL_APPS;
using nuvra_core::app_title;
using unicode::to_utf8;
using unicode::to_wide;

namespace {

// Turns UTF-8 literals into wide strings, so paths and registry texts with Vietnamese letters can
// be compared with the wide values the installer writes.
std::wstring W(std::string_view utf8) { return to_wide(utf8); }

const std::wstring kUninstallKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NuvraOffice";
const std::wstring kClsidKey = L"SOFTWARE\\Classes\\CLSID\\{6F1C2B9E-4A7D-4C1B-9E2A-1C0F5A7B3D21}";

// Runs every step in the order install_steps returns them and stops at the first failure, naming
// the step and its error text. The ASSERT returns only from this helper, so each caller checks
// HasFatalFailure before going on.
void run_all_steps(const InstallRequest& request) {
  for (const auto& step : install_steps(request)) {
    const auto result = run_step(request, step);
    ASSERT_TRUE(result.ok()) << step.debug_text() << ": " << result.error.value_or("");
  }
}

// Returns 0 for a name missing from PAYLOAD_SIZES, so a missing row shows up as a size mismatch in
// the checks below rather than as a crash.
std::uint64_t payload_size(std::string_view name) {
  for (const auto& row : PAYLOAD_SIZES) {
    if (row.name == name) return row.unpacked_size;
  }
  return 0;
}

// Checks what an install leaves on disk. Each selected program and the optional shell DLL must
// have its unpacked size, and each icon must match byte for byte. The uninstaller must be a copy
// of this test program, no write leftovers may remain, and both settings files must carry the
// requested language.
void expect_files(const InstallRequest& request) {
  const fs::path& dir = request.dir;
  for (const AppId app : request.apps) {
    EXPECT_EQ(fs::file_size(dir / W(exe_name(app))), payload_size(exe_name(app))) << exe_name(app);
  }
  if (request.shell_extension) {
    EXPECT_EQ(fs::file_size(dir / L"nuvra_shell.dll"), payload_size("nuvra_shell.dll"));
  }
  for (const auto& icon : ICON_FILES) {
    EXPECT_EQ(read_file(dir / L"icons" / W(icon.name)), std::string(icon.data.begin(), icon.data.end())) << icon.name;
  }
  // The uninstaller placed in the folder is a copy of the running program, so its size and bytes
  // are compared with the test executable itself.
  const auto program = running_program_path();
  ASSERT_TRUE(program);
  EXPECT_EQ(fs::file_size(dir / L"Go cai dat Nuvra Office.exe"), fs::file_size(*program));
  EXPECT_EQ(read_file(dir / L"Go cai dat Nuvra Office.exe"), read_file(*program));
  // Only the top level is scanned, because a pending ".new" copy or the write probe would be left
  // there.
  for (const auto& entry : fs::directory_iterator(dir)) {
    const auto name = entry.path().filename().native();
    EXPECT_FALSE(name.ends_with(L".new")) << to_utf8(name);
    EXPECT_NE(name, L".nuvra-write-test");
  }

  const auto defaults = nuvra_core::Settings::load_from(dir / L"settings-default.toml");
  ASSERT_TRUE(defaults);
  // Only lang differs from the defaults, so any other field written into settings-default.toml
  // makes the equality fail.
  auto expected = nuvra_core::Settings::defaults();
  expected.lang = request.lang;
  EXPECT_EQ(*defaults, expected);
  const auto user_dir = nuvra_core::settings_dir();
  ASSERT_TRUE(user_dir);
  const auto user = nuvra_core::Settings::load_from(*user_dir / L"settings.toml");
  ASSERT_TRUE(user);
  EXPECT_EQ(user->lang, request.lang);
}

// The uninstall entry, App Paths and Applications keys are always checked. ProgIDs,
// OpenWithProgids and Capabilities are checked only when file associations were requested, and the
// CLSID only with the shell extension.
void expect_registry(const InstallRequest& request) {
  const std::wstring dir = request.dir.native();
  const Lang lang = request.lang;
  EXPECT_EQ(reg_text(kUninstallKey, L"DisplayName"), L"Nuvra Office");
  EXPECT_EQ(reg_text(kUninstallKey, L"DisplayVersion"), L"0.1.33");
  EXPECT_EQ(reg_text(kUninstallKey, L"InstallLocation"), dir);
  EXPECT_EQ(reg_text(kUninstallKey, L"DisplayIcon"), dir + L"\\icons\\nuvra-office.ico");
  EXPECT_EQ(reg_text(kUninstallKey, L"UninstallString"), L"\"" + dir + L"\\Go cai dat Nuvra Office.exe\" --uninstall");
  EXPECT_EQ(reg_dword(kUninstallKey, L"NoModify"), 1u);
  // EstimatedSize is in KiB with the remainder dropped, so a required_bytes of 3,146,000 gives
  // 3072.
  EXPECT_EQ(reg_dword(kUninstallKey, L"EstimatedSize"),
            static_cast<DWORD>(required_bytes(request.apps, request.shell_extension) / 1024));
  EXPECT_EQ(installed_location(), request.dir);

  for (const AppId app : request.apps) {
    const std::wstring exe = W(exe_name(app)), prog = W(prog_id(app));
    const std::wstring exepath = dir + L"\\" + exe;
    EXPECT_EQ(reg_text(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + exe, L""), exepath);
    EXPECT_EQ(reg_text(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + exe, L"Path"), dir);
    EXPECT_EQ(reg_text(L"SOFTWARE\\Classes\\Applications\\" + exe, L"FriendlyAppName"), W(app_title(app, lang)));
    for (const auto ext : extensions(app)) {
      EXPECT_TRUE(reg_value_exists(L"SOFTWARE\\Classes\\Applications\\" + exe + L"\\SupportedTypes", L"." + W(ext)));
    }
    // Without file associations no ProgID keys are expected, so the rest of the loop body is
    // skipped for that app.
    if (!request.file_associations) continue;
    EXPECT_EQ(reg_text(L"SOFTWARE\\Classes\\" + prog, L""), W(type_name(app, lang)));
    EXPECT_EQ(reg_text(L"SOFTWARE\\Classes\\" + prog + L"\\DefaultIcon", L""), dir + L"\\icons\\" + W(file_icon(app)));
    EXPECT_EQ(reg_text(L"SOFTWARE\\Classes\\" + prog + L"\\shell\\open\\command", L""),
              L"\"" + exepath + L"\" \"%1\"");
    for (const auto ext : extensions(app)) {
      EXPECT_TRUE(reg_value_exists(L"SOFTWARE\\Classes\\." + W(ext) + L"\\OpenWithProgids", prog)) << ext;
      EXPECT_EQ(reg_text(L"SOFTWARE\\Nuvra Office\\Capabilities\\FileAssociations", L"." + W(ext)), prog);
    }
    // The ShellEx key must exist exactly when the shell extension is installed and the app is not
    // Pdf. It must be absent for Pdf, and for every app when shell_extension is false.
    EXPECT_EQ(reg_key_exists(L"SOFTWARE\\Classes\\" + prog + L"\\ShellEx\\{E357FCCD-A995-4576-B01F-234630154E96}"),
              request.shell_extension && app != AppId::Pdf);
  }
  if (request.shell_extension) {
    EXPECT_EQ(reg_text(kClsidKey + L"\\InprocServer32", L""), dir + L"\\nuvra_shell.dll");
    EXPECT_EQ(reg_text(kClsidKey + L"\\InprocServer32", L"ThreadingModel"), L"Apartment");
  }
  if (request.file_associations) {
    EXPECT_EQ(reg_text(L"SOFTWARE\\Nuvra Office\\Capabilities", L"ApplicationDescription"),
              lang == Lang::Vi ? W("Bộ ứng dụng văn phòng của người Việt") : L"Office suite made in Vietnam");
    EXPECT_EQ(reg_text(L"SOFTWARE\\RegisteredApplications", L"Nuvra Office"), L"SOFTWARE\\Nuvra Office\\Capabilities");
  }
}

// Builds the expected shortcuts with the same install_shortcuts call the installer uses, then
// reads each .lnk back and compares its target, arguments, icon, description and working folder.
void expect_links(const InstallRequest& request) {
  const auto start = start_menu_dir();
  const auto desktop = public_desktop_dir();
  ASSERT_TRUE(start && desktop);
  const auto links = install_shortcuts(request.dir, request.apps, request.lang, request.desktop_shortcuts, *start,
                                       desktop);
  // There is one Start menu link per app, a second one per app on the desktop when
  // desktop_shortcuts is set, and one more. For example, five apps with desktop shortcuts give 5 ×
  // 2 + 1 = 11 links.
  ASSERT_EQ(links.size(), request.apps.size() * (request.desktop_shortcuts ? 2 : 1) + 1);
  // read_link needs COM on this thread. Requiring S_OK rather than S_FALSE means COM must not
  // already be initialised here, and CoUninitialize after the loop balances this call.
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  for (const auto& l : links) {
    const auto got = read_link(l.link);
    ASSERT_TRUE(got) << to_utf8(l.link.native());
    EXPECT_EQ(got->target, l.target.native());
    EXPECT_EQ(got->args, W(l.args));
    EXPECT_EQ(got->icon, l.icon.native());
    EXPECT_EQ(got->icon_index, 0);
    EXPECT_EQ(got->description, W(l.description));
    EXPECT_EQ(got->working_dir, request.dir.native());
  }
  CoUninitialize();
}

// Checks the state after an uninstall. It walks ALL_APPS rather than the requested apps, so keys
// or desktop links of apps that were never installed also fail the test.
void expect_nothing_of_the_suite(const InstallRequest& request) {
  EXPECT_FALSE(reg_key_exists(kUninstallKey));
  EXPECT_FALSE(reg_key_exists(kClsidKey));
  EXPECT_FALSE(reg_key_exists(L"SOFTWARE\\Nuvra Office"));
  EXPECT_FALSE(reg_key_exists(L"SOFTWARE\\Classes\\.nbk"));
  EXPECT_FALSE(reg_value_exists(L"SOFTWARE\\RegisteredApplications", L"Nuvra Office"));
  for (const AppId app : ALL_APPS) {
    const std::wstring exe = W(exe_name(app)), prog = W(prog_id(app));
    EXPECT_FALSE(reg_key_exists(L"SOFTWARE\\Classes\\" + prog));
    EXPECT_FALSE(reg_key_exists(L"SOFTWARE\\Classes\\Applications\\" + exe));
    EXPECT_FALSE(reg_key_exists(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + exe));
    for (const auto ext : extensions(app)) {
      EXPECT_FALSE(reg_value_exists(L"SOFTWARE\\Classes\\." + W(ext) + L"\\OpenWithProgids", prog));
    }
    // A desktop link's name depends on the language, so both the Vietnamese and English names must
    // be absent.
    for (const Lang lang : {Lang::Vi, Lang::En}) {
      EXPECT_FALSE(fs::exists(*public_desktop_dir() / app_link_name(app, lang)));
    }
  }
  // The suite's whole Start menu folder must be gone, not just its links.
  EXPECT_FALSE(fs::exists(*start_menu_dir()));
  EXPECT_EQ(installed_location(), std::nullopt);
  EXPECT_EQ(engine_temp_entries(), 0u);
  (void)request;
}

}  // namespace

TEST(InstallEndToEnd, FullInstallAgainAndUninstall) {
  // Clears the list of deletions scheduled for restart, so the comparison after the uninstall sees
  // only the entries this run adds.
  clear_pending_deletions();
  const InstallRequest request{std::vector<AppId>(ALL_APPS.begin(), ALL_APPS.end()),
                               fs::path(L"C:\\Program Files\\Nuvra Office"), Lang::Vi, true, true, true};
  // A request with every app and every option set expands to exactly twelve steps.
  ASSERT_EQ(install_steps(request).size(), 12u);
  // The capture records log output through both install runs, and any record at all is reported as
  // a failure after the second run.
  nuvra_core::log::Capture capture;
  run_all_steps(request);
  if (HasFatalFailure()) return;
  expect_files(request);
  expect_registry(request);
  expect_links(request);
  EXPECT_EQ(engine_temp_entries(), 0u);

  // Over itself: the user's files stay, the earlier thumbnail handler is moved aside.
  write_text(request.dir / P("Hợp đồng.docx"), "the user's document");
  // The second run goes over the first one and must leave the same files, keys and links.
  run_all_steps(request);
  if (HasFatalFailure()) return;
  expect_files(request);
  expect_registry(request);
  expect_links(request);
  // On reinstall the earlier shell DLL is moved aside under the "nuvra_shell.dll.old-" prefix
  // instead of being overwritten. Exactly one such file must exist, with the payload's size.
  std::vector<fs::path> old_handlers;
  for (const auto& entry : fs::directory_iterator(request.dir)) {
    if (entry.path().filename().native().starts_with(L"nuvra_shell.dll.old-")) old_handlers.push_back(entry.path());
  }
  ASSERT_EQ(old_handlers.size(), 1u);
  EXPECT_EQ(fs::file_size(old_handlers[0]), payload_size("nuvra_shell.dll"));
  EXPECT_EQ(read_file(request.dir / P("Hợp đồng.docx")), "the user's document");
  for (const auto& r : capture.records()) ADD_FAILURE() << "unexpected record: " << r.text;

  // Uninstall while the PDF app "runs": it and the folder go at the next restart, and nothing is
  // reported as a failure.
  const auto user_settings = *nuvra_core::settings_dir() / L"settings.toml";
  const std::string user_settings_text = read_file(user_settings);
  const fs::path running = request.dir / L"nuvra-pdf.exe";
  // Opening nuvra-pdf.exe with only FILE_SHARE_READ keeps it from being deleted while the handle
  // is open. The uninstall therefore has to schedule both that file and the folder for deletion at
  // restart.
  HANDLE held = CreateFileW(running.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  nuvra_core::log::Capture uninstall_log;
  EXPECT_TRUE(uninstall_task(to_utf8(request.dir.native()), Lang::Vi).ok());
  // The handle is closed only after uninstall_task returns, so the file stays undeletable for the
  // whole uninstall.
  CloseHandle(held);
  const auto records = uninstall_log.records();
  // Exactly one Info record, the removal message with the folder, is allowed. A warning about the
  // held file would fail here.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, nuvra_core::log::Level::Info);
  EXPECT_EQ(records[0].text, "Đã gỡ Nuvra Office (C:\\Program Files\\Nuvra Office)");

  expect_nothing_of_the_suite(request);
  std::vector<std::wstring> left;
  for (const auto& entry : fs::directory_iterator(request.dir)) left.push_back(entry.path().filename().native());
  std::sort(left.begin(), left.end());
  // The names are sorted so the order of the directory listing does not matter. The user's
  // document survives, and the held program waits for the restart.
  EXPECT_EQ(left, (std::vector<std::wstring>{W("Hợp đồng.docx"), L"nuvra-pdf.exe"}));
  // The file is listed before its folder, because the folder can only go once it is empty.
  EXPECT_EQ(pending_deletions(), (std::vector<std::wstring>{running.native(), request.dir.native()}));
  // Uninstalling leaves the user's own settings file unchanged, byte for byte.
  EXPECT_EQ(read_file(user_settings), user_settings_text);

  // Removes the scheduled entries and the folder, so neither carries over into other tests.
  clear_pending_deletions();
  fs::remove_all(request.dir);
}

TEST(InstallEndToEnd, EnglishIntoAFolderWithVietnameseLettersAndAQuote) {
  // Two apps in English, in a folder whose path has Vietnamese letters and an apostrophe, with
  // shell_extension (the last flag) false.
  const InstallRequest request{{AppId::BangTinh, AppId::GhiChu},
                               P("C:\\Program Files\\Thư mục Lê O'Brien\\Nuvra Office"),
                               Lang::En,
                               true,
                               true,
                               false};
  nuvra_core::log::Capture capture;
  run_all_steps(request);
  if (HasFatalFailure()) return;
  expect_files(request);
  expect_registry(request);
  expect_links(request);
  EXPECT_TRUE(fs::exists(*start_menu_dir() / L"Nuvra Sheets.lnk"));
  EXPECT_TRUE(fs::exists(*start_menu_dir() / L"Uninstall Nuvra Office.lnk"));
  EXPECT_FALSE(fs::exists(request.dir / L"nuvra_shell.dll"));
  EXPECT_FALSE(reg_key_exists(kClsidKey));
  // A clean install in a fresh folder must log nothing at all.
  EXPECT_TRUE(capture.records().empty());

  // With nothing held open, the uninstall removes the folder itself, so no deletion is scheduled
  // for a restart.
  EXPECT_TRUE(uninstall_task(to_utf8(request.dir.native()), Lang::En).ok());
  expect_nothing_of_the_suite(request);
  EXPECT_FALSE(fs::exists(request.dir));
  EXPECT_TRUE(pending_deletions().empty());
  // Removes the parent folder with the unusual name, which the uninstall leaves behind.
  fs::remove_all(request.dir.parent_path());
}
