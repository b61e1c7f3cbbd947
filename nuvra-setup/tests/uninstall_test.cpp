/*
 * Exercises the uninstall step against real folders, the registry and the Start-menu and desktop
 * link folders. Most tests call uninstall_with with a folder, a language and a reg runner, passing
 * a recorder or a do-nothing runner; two call uninstall_task, which runs the real reg. Each test
 * checks which files go and which stay, what is scheduled for deletion at restart, and the records
 * logged under kInstallTarget. The fixture empties the restart list around every test. The last
 * tests start helper programs and wait for the log files those programs write.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "capability.hpp"
#include "install/app_data.hpp"
#include "install/installed_apps.hpp"
#include "install/known_folders.hpp"
#include "install/launch.hpp"
#include "install/private_temp.hpp"
#include "install/process.hpp"
#include "install/shortcut_spec.hpp"
#include "install/uninstall.hpp"
#include "folder_link.hpp"
#include "log/log.hpp"
#include "pending_renames.hpp"
#include "registry_reader.hpp"
#include "test_support.hpp"
#include "unicode/utf.hpp"

using namespace nuvra_setup;
using namespace test_support;
namespace fs = std::filesystem;
using unicode::to_utf8;
using unicode::to_wide;
using nuvra_core::log::Capture;
using nuvra_core::log::kInstallTarget;
using nuvra_core::log::Level;
using nuvra_core::log::Record;

namespace {

// The probe program built beside the test executable; depending on its environment variables it
// logs its arguments and the file it was handed.
fs::path tool_probe() { return exe_dir() / L"tool_probe.exe"; }

// Lists only the folder's direct entries, by file name, sorted so that comparisons with an
// expected list do not depend on enumeration order.
std::vector<std::wstring> names_in(const fs::path& folder) {
  std::vector<std::wstring> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().native());
  std::sort(names.begin(), names.end());
  return names;
}

// For tests that look only at files and links: every reg run is accepted and ignored.
RegRunner no_reg() {
  return [](const std::vector<std::wstring>&) {};
}

// Writes a REG_SZ value under HKEY_LOCAL_MACHINE and creates the key when it is missing. An empty
// name sets the key's default value. ASSERT_EQ can be used here because the function returns void.
void set_reg_text(const std::wstring& key, const std::wstring& name, const std::wstring& text) {
  HKEY h = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr),
            ERROR_SUCCESS);
  // The byte count includes the terminating NUL, as REG_SZ data requires: the four characters
  // "PDF" plus NUL take (3 + 1) * 2 = 8 bytes.
  RegSetValueExW(h, name.empty() ? nullptr : name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(h);
}

// Stands in for reg: keeps each run's arguments, as UTF-8, in order.
struct RegRecorder {
  // One entry per reg run, in call order; each entry holds that run's arguments converted to
  // UTF-8.
  std::vector<std::vector<std::string>> runs;
  // The runner captures this, so the recorder must outlive every call made through it.
  RegRunner runner() {
    return [this](const std::vector<std::wstring>& args) {
      std::vector<std::string> run;
      for (const auto& a : args) run.push_back(to_utf8(a));
      runs.push_back(std::move(run));
    };
  }
};

// Names the uninstall must treat as the suite's: the programs, the shell library, the default
// settings, pending updates ending in .new, old copies ending in .old- with or without a number
// after it, and numbered .tmp leftovers named after a file.
const char* const kSuiteFiles[] = {
    "nuvra-vanban.exe", "nuvra-bangtinh.exe", "nuvra-trinhchieu.exe", "nuvra-pdf.exe", "nuvra-ghichu.exe",
    "nuvra_shell.dll", "settings-default.toml", "Go cai dat Nuvra Office.exe",
    "nuvra-vanban.new", "Go cai dat Nuvra Office.new", "nuvra_shell.dll.old-1700000000", "nuvra_shell.dll.old-",
    "nuvra.new", "settings-default.toml.412-99871-0.tmp", "settings.toml.1-2-3.tmp"};
// Near misses that the uninstall must keep: a bare .new, an unknown stem, different letter case
// (nuvra-x.NEW), a .tmp without the numbered part, a .bak, and the user's own documents.
const char* const kKeptFiles[] = {".new", "notes.new", "Nuvra-x.new", "nuvra-x.NEW", "nuvra.txt",
                                  "Báo cáo quý.docx", "Go cai dat.txt", "settings.toml", "settings.toml.tmp",
                                  "settings-default.toml.bak"};

// The icons folder is created first so that the icon files can be written into it. Every suite
// name gets the content x.
void fill_install(const fs::path& dir) {
  fs::create_directories(dir / L"icons");
  for (const char* name : kSuiteFiles) write_text(dir / P(name), "x");
  for (const auto& icon : icon_paths(dir)) write_text(icon, "ico");
}

class Uninstall : public testing::Test {
 protected:
  // The restart list is machine-wide. Emptying it at both ends keeps the exact-list checks of
  // pending_deletions from seeing another test's entries.
  void SetUp() override { clear_pending_deletions(); }
  void TearDown() override { clear_pending_deletions(); }
};

}  // namespace

// The list of reg runs does not depend on the folder: a folder that does not exist still yields
// all 26 runs.
TEST_F(Uninstall, TwentySixRegRunsInOrder) {
  TempDir scratch(L"un-reg");
  RegRecorder reg;
  EXPECT_TRUE(uninstall_with(to_utf8((scratch.path() / L"absent").native()), Lang::Vi, reg.runner()).ok());
  const std::string S = "HKEY_LOCAL_MACHINE\\SOFTWARE";
  using Run = std::vector<std::string>;
  // Whole keys are deleted with /f so reg does not prompt. In shared keys, single values are
  // deleted with /v, so other programs' entries under the same key stay.
  const auto key = [](const std::string& k) { return Run{"delete", k, "/f"}; };
  const auto value = [](const std::string& k, const std::string& v) { return Run{"delete", k, "/v", v, "/f"}; };
  // Order: the uninstall entry, the CLSID, the suite's own key and .nbk, then three keys for each
  // of the five apps (15 runs), and last the seven shared values, for 26 in all.
  const std::vector<Run> expected{
      key("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NuvraOffice"),
      key(S + "\\Classes\\CLSID\\{6F1C2B9E-4A7D-4C1B-9E2A-1C0F5A7B3D21}"),
      key(S + "\\Nuvra Office"),
      key(S + "\\Classes\\.nbk"),
      key(S + "\\Classes\\NuvraOffice.VanBan.Document"),
      key(S + "\\Classes\\Applications\\nuvra-vanban.exe"),
      key(S + "\\Microsoft\\Windows\\CurrentVersion\\App Paths\\nuvra-vanban.exe"),
      key(S + "\\Classes\\NuvraOffice.BangTinh.Workbook"),
      key(S + "\\Classes\\Applications\\nuvra-bangtinh.exe"),
      key(S + "\\Microsoft\\Windows\\CurrentVersion\\App Paths\\nuvra-bangtinh.exe"),
      key(S + "\\Classes\\NuvraOffice.TrinhChieu.Presentation"),
      key(S + "\\Classes\\Applications\\nuvra-trinhchieu.exe"),
      key(S + "\\Microsoft\\Windows\\CurrentVersion\\App Paths\\nuvra-trinhchieu.exe"),
      key(S + "\\Classes\\NuvraOffice.Pdf.Document"),
      key(S + "\\Classes\\Applications\\nuvra-pdf.exe"),
      key(S + "\\Microsoft\\Windows\\CurrentVersion\\App Paths\\nuvra-pdf.exe"),
      key(S + "\\Classes\\NuvraOffice.GhiChu.Notebook"),
      key(S + "\\Classes\\Applications\\nuvra-ghichu.exe"),
      key(S + "\\Microsoft\\Windows\\CurrentVersion\\App Paths\\nuvra-ghichu.exe"),
      value(S + "\\Classes\\.docx\\OpenWithProgids", "NuvraOffice.VanBan.Document"),
      value(S + "\\Classes\\.xlsx\\OpenWithProgids", "NuvraOffice.BangTinh.Workbook"),
      value(S + "\\Classes\\.csv\\OpenWithProgids", "NuvraOffice.BangTinh.Workbook"),
      value(S + "\\Classes\\.pptx\\OpenWithProgids", "NuvraOffice.TrinhChieu.Presentation"),
      value(S + "\\Classes\\.pdf\\OpenWithProgids", "NuvraOffice.Pdf.Document"),
      value(S + "\\Classes\\.nbk\\OpenWithProgids", "NuvraOffice.GhiChu.Notebook"),
      value(S + "\\RegisteredApplications", "Nuvra Office"),
  };
  EXPECT_EQ(reg.runs, expected);
}

// Runs the uninstall twice: first with the user's files present, so the folder must stay, then
// with them gone, so the folder must go.
TEST_F(Uninstall, RemovesSuiteFilesAndKeepsTheUsers) {
  TempDir scratch(L"un-files");
  // Curly quotes and Vietnamese letters in the path check that the name survives the UTF-8 round
  // trip into the uninstall and the log text.
  const fs::path dir = scratch.path() / P("Nuvra Office ‘Việt’");
  fill_install(dir);
  for (const char* name : kKeptFiles) write_text(dir / P(name), "mine");
  // A folder named like a suite file is the user's. Its presence alone keeps the install folder in
  // place.
  fs::create_directories(dir / L"nuvra-pdf.exe.d");

  Capture capture;
  EXPECT_TRUE(uninstall_with(to_utf8(dir.native()), Lang::Vi, no_reg()).ok());
  for (const char* name : kSuiteFiles) EXPECT_FALSE(fs::exists(dir / P(name))) << name;
  for (const char* name : kKeptFiles) EXPECT_EQ(read_file(dir / P(name)), "mine") << name;
  EXPECT_FALSE(fs::exists(dir / L"icons"));
  EXPECT_TRUE(fs::is_directory(dir));
  EXPECT_TRUE(pending_deletions().empty());  // nothing was locked: the folder simply stays
  // Exactly one record, at Info level, in the requested language, naming the folder.
  EXPECT_EQ(capture.of(kInstallTarget),
            (std::vector<Record>{{std::string(kInstallTarget), Level::Info,
                                  "Đã gỡ Nuvra Office (" + to_utf8(dir.native()) + ")"}}));

  // Once the user's files are gone the folder goes too.
  for (const char* name : kKeptFiles) fs::remove(dir / P(name));
  fs::remove(dir / L"nuvra-pdf.exe.d");
  Capture english;
  // A second capture in English checks that the message follows the language argument.
  EXPECT_TRUE(uninstall_with(to_utf8(dir.native()), Lang::En, no_reg()).ok());
  EXPECT_FALSE(fs::exists(dir));
  ASSERT_EQ(english.of(kInstallTarget).size(), 1u);
  EXPECT_EQ(english.of(kInstallTarget)[0].text, "Nuvra Office removed (" + to_utf8(dir.native()) + ")");
}

// A running app cannot be removed now: it, and then the folder that holds it, go at the next
// restart; the icons folder, emptied, goes now. Nothing is reported as a failure.
TEST_F(Uninstall, LockedProgramIsDeferredToRestart) {
  TempDir scratch(L"un-lock");
  const fs::path dir = scratch.path() / L"Nuvra Office";
  fill_install(dir);
  const fs::path running = dir / L"nuvra-pdf.exe";
  // Opening the file without FILE_SHARE_DELETE acts like a running program: the file cannot be
  // deleted while the handle is open, so the uninstall has to schedule it instead.
  HANDLE held = CreateFileW(running.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Capture capture;
  EXPECT_TRUE(uninstall_with(to_utf8(dir.native()), Lang::En, no_reg()).ok());
  // The handle is closed only after the uninstall returns, so the scheduled file still exists
  // afterwards.
  CloseHandle(held);
  EXPECT_TRUE(fs::exists(running));
  EXPECT_FALSE(fs::exists(dir / L"nuvra-vanban.exe"));
  EXPECT_FALSE(fs::exists(dir / L"icons"));
  // The file comes before its folder, because the folder can only be removed at restart once the
  // file in it is gone.
  EXPECT_EQ(pending_deletions(), (std::vector<std::wstring>{running.native(), dir.native()}));
  for (const auto& r : capture.records()) EXPECT_EQ(r.level, Level::Info) << r.text;
}

// An update killed while it wrote beside a name leaves "<name>.<process>-<number>.tmp" files, in the
// folder and in icons, and maybe the write probe. The uninstall, run from the installed uninstaller
// (held open as a running program is), removes them with the rest: after the restart that takes
// the uninstaller, the folder is gone.
TEST_F(Uninstall, WhatAKilledUpdateLeftGoesAndTheFolderWithIt) {
  TempDir scratch(L"un-killed");
  const fs::path dir = scratch.path() / L"Nuvra Office";
  fill_install(dir);
  // Each leftover follows the <name>.<process>-<number>.tmp pattern. This includes stems that end
  // in .new, the write probe with and without that suffix, and one file inside icons.
  for (const wchar_t* name : {L"nuvra_shell.dll.32-25851046307.tmp", L"nuvra-vanban.new.324-38367463815.tmp",
                              L"Go cai dat Nuvra Office.new.7-1.tmp", L".nuvra-write-test",
                              L".nuvra-write-test.7-2.tmp", L"icons\\nuvra-office.ico.32-25851046308.tmp"}) {
    write_text(dir / name, "half");
  }
  const fs::path uninstaller = dir / L"Go cai dat Nuvra Office.exe";
  HANDLE running = CreateFileW(uninstaller.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(running, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(uninstall_with(to_utf8(dir.native()), Lang::En, no_reg()).ok());
  CloseHandle(running);
  // Only the held uninstaller remains; every other entry was removed right away.
  EXPECT_EQ(names_in(dir), std::vector<std::wstring>{L"Go cai dat Nuvra Office.exe"});
  const auto pending = pending_deletions();
  EXPECT_EQ(pending, (std::vector<std::wstring>{uninstaller.native(), dir.native()}));

  // The restart.
  for (const auto& path : pending) {
    if (!RemoveDirectoryW(path.c_str())) DeleteFileW(path.c_str());
  }
  EXPECT_FALSE(fs::exists(dir));
}

// An icons folder that is a link to another folder: the icons there are not the install's.
TEST_F(Uninstall, IconsFolderLinkIsNotFollowed) {
  TempDir scratch(L"un-iconlink");
  const fs::path dir = scratch.path() / L"Nuvra Office";
  fill_install(dir);
  const fs::path elsewhere = scratch.path() / L"Pictures";
  fs::create_directories(elsewhere);
  // The target folder holds files with the same names as the install's icons, so deleting through
  // the link would be visible.
  for (const auto& icon : icon_paths(dir)) write_text(elsewhere / icon.filename(), "the user's");
  fs::remove_all(dir / L"icons");
  REQUIRE_CAPABILITY(make_folder_link(dir / L"icons", elsewhere), "no folder links here");

  EXPECT_TRUE(uninstall_with(to_utf8(dir.native()), Lang::En, no_reg()).ok());
  // Every icon name behind the link must still hold the user's content.
  for (const auto& icon : icon_paths(dir)) {
    EXPECT_EQ(read_file(elsewhere / icon.filename()), "the user's") << to_utf8(icon.native());
  }
  // The rest of the install still went; only the link was not followed.
  EXPECT_FALSE(fs::exists(dir / L"nuvra-vanban.exe"));
  EXPECT_TRUE(pending_deletions().empty());
  remove_link(dir / L"icons");
}

// Only plain files go: folders and links bearing suite names are not the suite's, and are neither
// removed nor scheduled for the restart.
TEST_F(Uninstall, FoldersAndLinksBearingSuiteNamesAreLeftAlone) {
  TempDir scratch(L"un-notplain");
  const fs::path dir = scratch.path() / L"Nuvra Office";
  fill_install(dir);
  const fs::path outside = scratch.path() / L"Documents";
  fs::create_directories(outside);
  write_text(outside / L"report.docx", "the user's");
  write_text(outside / L"notes.txt", "the user's");

  // Each suite name becomes a real folder with a file in it. Only a plain file carrying a suite
  // name may be deleted.
  for (const wchar_t* name : {L"nuvra-vanban.exe", L"nuvra_shell.dll.old-5", L"nuvra-x.new"}) {
    fs::remove(dir / name);
    fs::create_directories(dir / name);
    write_text(dir / name / L"inside.txt", "kept");
  }
  fs::remove(dir / L"nuvra-pdf.exe");
  // A folder link with the PDF program's name points at the user's Documents. The checks below
  // require that nothing behind it is removed.
  REQUIRE_CAPABILITY(make_folder_link(dir / L"nuvra-pdf.exe", outside), "no folder links here");
  // Wine shows a host link to a file as a plain file: the link itself may go, its target never.
  fs::remove(dir / L"nuvra-ghichu.exe");
  // make_file_link may fail. The test then skips that case and prints a note instead of failing.
  const bool file_link = make_file_link(dir / L"nuvra-ghichu.exe", outside / L"notes.txt");

  EXPECT_TRUE(uninstall_with(to_utf8(dir.native()), Lang::En, no_reg()).ok());
  for (const wchar_t* name : {L"nuvra-vanban.exe", L"nuvra_shell.dll.old-5", L"nuvra-x.new"}) {
    EXPECT_EQ(read_file(dir / name / L"inside.txt"), "kept") << to_utf8(name);
  }
  EXPECT_EQ(read_file(outside / L"report.docx"), "the user's");
  EXPECT_EQ(read_file(outside / L"notes.txt"), "the user's");
  // The folder link itself also stays, because only plain files are removed, so the report is
  // still reached through it.
  EXPECT_TRUE(fs::exists(dir / L"nuvra-pdf.exe" / L"report.docx"));
  // A plain suite file in the same folder still goes, which shows the run did remove files.
  EXPECT_FALSE(fs::exists(dir / L"nuvra-bangtinh.exe"));
  EXPECT_FALSE(fs::exists(dir / L"icons"));
  EXPECT_TRUE(pending_deletions().empty());
  if (!file_link) std::cout << "[   NOTE   ] no file link could be made\n";
  remove_link(dir / L"nuvra-pdf.exe");
  if (file_link) remove_link(dir / L"nuvra-ghichu.exe");
}

// An install folder reached through a link (itself one, or below one) is another folder's: nothing
// is removed, neither there nor in the registry and the Start menu, and the outcome and the log say
// why.
TEST_F(Uninstall, FolderThroughALinkIsLeftWhole) {
  TempDir scratch(L"un-linkdir");
  const fs::path real = scratch.path() / L"Real" / L"Nuvra Office";
  fill_install(real);
  // A link in the Start-menu folder lets the test check that the menu is left alone when the
  // folder is refused.
  const auto start = start_menu_dir();
  ASSERT_TRUE(start);
  fs::create_directories(*start);
  write_text(*start / L"Nuvra Writer.lnk", "l");
  REQUIRE_CAPABILITY(make_folder_link(scratch.path() / L"linkdir", real), "no folder links here");
  // This link points at the parent folder, so the install folder is reached through a link without
  // being a link itself.
  ASSERT_TRUE(make_folder_link(scratch.path() / L"linkparent", real.parent_path()));

  // One case for each kind of link, each in a different language, paired with the ending the
  // messages must have.
  const struct {
    fs::path dir;
    Lang lang;
    std::string says;
  } cases[] = {
      {scratch.path() / L"linkdir", Lang::En, " is a link or lies behind one"},
      {scratch.path() / L"linkparent" / L"Nuvra Office", Lang::Vi, " là liên kết hoặc nằm sau một liên kết"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(to_utf8(c.dir.native()));
    RegRecorder reg;
    Capture capture;
    // The error ends with the path, the reason and a period. The single Warn record carries the
    // same text without the period.
    const StepResult result = uninstall_with(to_utf8(c.dir.native()), c.lang, reg.runner());
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error->ends_with(to_utf8(c.dir.native()) + c.says + ".")) << *result.error;
    // Not a single reg run: refusing the folder also stops the registry step.
    EXPECT_TRUE(reg.runs.empty());
    for (const char* name : kSuiteFiles) EXPECT_EQ(read_file(real / P(name)), "x") << name;
    for (const auto& icon : icon_paths(real)) EXPECT_TRUE(fs::exists(icon));
    EXPECT_TRUE(fs::exists(*start / L"Nuvra Writer.lnk"));
    const auto records = capture.of(kInstallTarget);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, Level::Warn);
    EXPECT_TRUE(records[0].text.ends_with(to_utf8(c.dir.native()) + c.says)) << records[0].text;
  }
  EXPECT_TRUE(pending_deletions().empty());
  remove_link(scratch.path() / L"linkdir");
  remove_link(scratch.path() / L"linkparent");
  fs::remove_all(*start);
}

// The write probe of a Prepare cut short is the suite's and goes with the rest: the folder goes and
// the outcome is complete. A suite file that can be neither removed nor scheduled for the restart
// (which Wine cannot stage) makes the outcome incomplete, its text naming at most three files.
TEST_F(Uninstall, SuiteFilesLeftBehindMakeTheOutcomeIncomplete) {
  TempDir scratch(L"un-left");
  const fs::path dir = scratch.path() / L"Nuvra Office";
  fill_install(dir);
  // A leftover write probe with content must go like the suite files, or the folder could not go.
  write_text(dir / L".nuvra-write-test", "ok");
  Capture capture;
  EXPECT_TRUE(uninstall_with(to_utf8(dir.native()), Lang::En, no_reg()).ok());
  EXPECT_FALSE(fs::exists(dir));
  EXPECT_TRUE(pending_deletions().empty());
  ASSERT_EQ(capture.of(kInstallTarget).size(), 1u);
  EXPECT_EQ(capture.of(kInstallTarget)[0].level, Level::Info);

  // files_left_text is checked directly with made-up lists, without touching the disk.
  const fs::path at = L"C:\\Nuvra Office";
  const std::vector<fs::path> one{at / L".nuvra-write-test"};
  // Four files show the limit: the first three are named, then an ellipsis, then the closing
  // period, as in "a.exe, b.exe, c.exe, …."
  const std::vector<fs::path> four{at / L"a.exe", at / L"b.exe", at / L"c.exe", at / L"d.exe"};
  const struct {
    Lang lang;
    const std::vector<fs::path>& left;
    std::string says;
  } cases[] = {
      {Lang::Vi, one, "Không xoá được các tệp Nuvra Office này trong C:\\Nuvra Office: .nuvra-write-test."},
      {Lang::En, one, "Could not remove these Nuvra Office files in C:\\Nuvra Office: .nuvra-write-test."},
      {Lang::En, four, "Could not remove these Nuvra Office files in C:\\Nuvra Office: a.exe, b.exe, c.exe, …."},
  };
  for (const auto& c : cases) EXPECT_EQ(files_left_text(c.lang, at, c.left), c.says);
}

TEST_F(Uninstall, LinksOfBothLanguagesAndTheStartMenuFolder) {
  const auto start = start_menu_dir();
  const auto desktop = public_desktop_dir();
  ASSERT_TRUE(start && desktop);
  fs::create_directories(*start);
  write_text(*start / L"Nuvra Writer.lnk", "l");
  // The uninstall link under its Vietnamese name, alongside an app link; the whole folder must go.
  write_text(*start / P("Gỡ cài đặt Nuvra Office.lnk"), "l");
  fs::create_directories(*desktop);
  std::vector<fs::path> links;
  // The link names of every app in both languages, so the links go whichever language the suite
  // was installed in.
  for (const AppId app : nuvra_core::ALL_APPS) {
    for (const Lang lang : {Lang::Vi, Lang::En}) links.push_back(*desktop / app_link_name(app, lang));
  }
  for (const auto& l : links) write_text(l, "l");
  // A name with a copy suffix is the user's own and must stay.
  write_text(*desktop / L"Nuvra Writer (2).lnk", "the user's own");

  TempDir scratch(L"un-links");
  // The install folder does not exist; the Start-menu folder and the desktop links are still
  // removed.
  EXPECT_TRUE(uninstall_with(to_utf8((scratch.path() / L"none").native()), Lang::Vi, no_reg()).ok());
  EXPECT_FALSE(fs::exists(*start));
  for (const auto& l : links) EXPECT_FALSE(fs::exists(l)) << to_utf8(l.native());
  EXPECT_TRUE(fs::exists(*desktop / L"Nuvra Writer (2).lnk"));
  fs::remove(*desktop / L"Nuvra Writer (2).lnk");
}

// A link inside the Start-menu folder goes, but never what it points to. Wine cannot remove a host
// link by Windows calls: there the folder stays, holding the link alone, until the test cleans up.
TEST_F(Uninstall, StartMenuFolderIsRemovedWithoutFollowingLinks) {
  const auto start = start_menu_dir();
  ASSERT_TRUE(start);
  TempDir scratch(L"un-startlink");
  const fs::path outside = scratch.path() / L"Documents";
  fs::create_directories(outside);
  write_text(outside / L"report.docx", "the user's");
  fs::create_directories(*start);
  write_text(*start / L"Nuvra Writer.lnk", "l");
  // Nested folders holding a link check that the Start-menu folder is emptied to any depth.
  fs::create_directories(*start / L"Extras" / L"More");
  write_text(*start / L"Extras" / L"More" / L"Nuvra Notebook.lnk", "l");
  // A folder link inside the Start menu points at the user's Documents; the report behind it must
  // survive.
  REQUIRE_CAPABILITY(make_folder_link(*start / L"Documents", outside), "no folder links here");

  EXPECT_TRUE(uninstall_with(to_utf8((scratch.path() / L"none").native()), Lang::Vi, no_reg()).ok());
  EXPECT_EQ(read_file(outside / L"report.docx"), "the user's");
  EXPECT_FALSE(fs::exists(*start / L"Nuvra Writer.lnk"));
  EXPECT_FALSE(fs::exists(*start / L"Extras"));
  // When unix_name gives a name for the folder, the link and the folder holding it stay. Otherwise
  // the folder must be gone entirely.
  if (folder_link_detail::unix_name(*start).empty()) {
    EXPECT_FALSE(fs::exists(*start));
  } else {
    EXPECT_EQ(names_in(*start), std::vector<std::wstring>{L"Documents"});
  }
  // Cleans up in either case, link first and then the folder, and checks that the folder ends up
  // gone.
  remove_link(*start / L"Documents");
  RemoveDirectoryW(start->c_str());
  EXPECT_FALSE(fs::exists(*start));
  // The link's target holds exactly the user's report, nothing more and nothing less.
  EXPECT_EQ(names_in(outside), std::vector<std::wstring>{L"report.docx"});
}

// The real reg removes the suite's keys and its values in shared keys, and nothing beside them;
// the keys and values that are not there (most of them) fail and are ignored.
TEST_F(Uninstall, RealRegRemovesTheSuiteKeysAndValuesOnly) {
  const std::wstring S = L"SOFTWARE";
  set_reg_text(S + L"\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NuvraOffice", L"DisplayName", L"Nuvra Office");
  set_reg_text(S + L"\\Nuvra Office\\Capabilities", L"ApplicationName", L"Nuvra Office");
  // An empty name sets the default value, giving the ProgID key some content.
  set_reg_text(S + L"\\Classes\\NuvraOffice.Pdf.Document", L"", L"PDF");
  set_reg_text(S + L"\\Classes\\.pdf\\OpenWithProgids", L"NuvraOffice.Pdf.Document", L"");
  // Another program's value in the same shared key must survive the value-by-value delete.
  set_reg_text(S + L"\\Classes\\.pdf\\OpenWithProgids", L"Other.Reader", L"");
  set_reg_text(S + L"\\RegisteredApplications", L"Nuvra Office", L"SOFTWARE\\Nuvra Office\\Capabilities");
  // Another program's entry in RegisteredApplications, kept for the same reason.
  set_reg_text(S + L"\\RegisteredApplications", L"Other Suite", L"SOFTWARE\\Other\\Capabilities");

  TempDir scratch(L"un-realreg");
  Capture capture;
  // uninstall_task runs the real reg. Keys never created make their runs fail, but the outcome
  // stays ok and a single Info record is logged.
  EXPECT_TRUE(uninstall_task(to_utf8((scratch.path() / L"Nuvra Office").native()), Lang::En).ok());
  ASSERT_EQ(capture.of(kInstallTarget).size(), 1u);
  EXPECT_EQ(capture.of(kInstallTarget)[0].level, Level::Info);
  EXPECT_TRUE(pending_deletions().empty());
  EXPECT_FALSE(reg_key_exists(S + L"\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NuvraOffice"));
  EXPECT_FALSE(reg_key_exists(S + L"\\Nuvra Office"));
  EXPECT_FALSE(reg_key_exists(S + L"\\Classes\\NuvraOffice.Pdf.Document"));
  EXPECT_FALSE(reg_value_exists(S + L"\\Classes\\.pdf\\OpenWithProgids", L"NuvraOffice.Pdf.Document"));
  EXPECT_TRUE(reg_value_exists(S + L"\\Classes\\.pdf\\OpenWithProgids", L"Other.Reader"));
  EXPECT_FALSE(reg_value_exists(S + L"\\RegisteredApplications", L"Nuvra Office"));
  EXPECT_TRUE(reg_value_exists(S + L"\\RegisteredApplications", L"Other Suite"));
}

// A copy of the program elsewhere (left in Downloads, say) removes the suite's files in its own
// folder, and leaves the registered installation's registration, links and files alone.
TEST_F(Uninstall, UnregisteredCopyLeavesTheRegisteredInstallation) {
  TempDir scratch(L"un-copy");
  const fs::path installed = scratch.path() / L"Program Files" / L"Nuvra Office";
  const fs::path copy = scratch.path() / L"Downloads";
  fill_install(installed);
  fill_install(copy);
  const std::wstring uninstall_key = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NuvraOffice";
  // InstallLocation names the registered install, which differs from the copy being uninstalled.
  set_reg_text(uninstall_key, L"InstallLocation", installed.native());
  set_reg_text(L"SOFTWARE\\Nuvra Office\\Capabilities", L"ApplicationName", L"Nuvra Office");
  const auto start = start_menu_dir();
  ASSERT_TRUE(start);
  fs::create_directories(*start);
  // A Start-menu link of the registered install, which must stay while the copy is removed.
  write_text(*start / L"Nuvra Writer.lnk", "l");

  Capture capture;
  EXPECT_TRUE(uninstall_task(to_utf8(copy.native()), Lang::En).ok());
  EXPECT_EQ(reg_text(uninstall_key, L"InstallLocation"), installed.native());
  EXPECT_TRUE(reg_key_exists(L"SOFTWARE\\Nuvra Office\\Capabilities"));
  EXPECT_TRUE(fs::exists(*start / L"Nuvra Writer.lnk"));
  for (const char* name : kSuiteFiles) {
    EXPECT_EQ(read_file(installed / P(name)), "x") << name;
    EXPECT_FALSE(fs::exists(copy / P(name))) << name;
  }
  const std::string shown = to_utf8(copy.native());
  // Two records in order: a Warn naming the registered folder and what stays, then the usual Info
  // naming the copy.
  EXPECT_EQ(capture.of(kInstallTarget),
            (std::vector<Record>{{std::string(kInstallTarget), Level::Warn,
                                  "Nuvra Office is installed in " + to_utf8(installed.native()) +
                                      ": only the files in " + shown + " are removed, its registration and shortcuts stay"},
                                 {std::string(kInstallTarget), Level::Info, "Nuvra Office removed (" + shown + ")"}}));

  // The installation itself, written the way another program might, goes whole.
  std::wstring other_spelling = installed.native() + L"\\";
  for (auto& c : other_spelling) c = static_cast<wchar_t>(towupper(c));
  RegRecorder reg;
  Capture again;
  EXPECT_TRUE(uninstall_with(to_utf8(other_spelling), Lang::En, reg.runner()).ok());
  EXPECT_EQ(reg.runs.size(), 26u);
  EXPECT_FALSE(fs::exists(*start));
  EXPECT_FALSE(fs::exists(installed));
  ASSERT_EQ(again.of(kInstallTarget).size(), 1u);
  EXPECT_EQ(again.of(kInstallTarget)[0].level, Level::Info);

  // Cleanup: this run went through the recorder, so the keys set above are still in the real
  // registry.
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, uninstall_key.c_str());
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Nuvra Office");
}

// ---- relaunch from a temporary copy ----

namespace {

// The helper program started by the relaunch tests.
fs::path relaunch_probe() { return exe_dir() / L"relaunch_probe.exe"; }

// Polls every 100 ms until the file exists and is non-empty, because it may be created before
// anything is written to it. It returns false when the limit passes: 60 seconds allow about 600
// checks.
bool wait_for(const fs::path& file, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (fs::exists(file) && fs::file_size(file) > 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// Expects each part to end with a NUL. A final NUL closes the last part without adding an empty
// one, so "a\0b\0" gives two parts.
std::vector<std::string> split_nul(const std::string& text) {
  std::vector<std::string> parts;
  for (std::size_t at = 0; at < text.size();) {
    const auto z = text.find('\0', at);
    parts.push_back(text.substr(at, z - at));
    at = z + 1;
  }
  return parts;
}

}  // namespace

TEST_F(Uninstall, CopyInTheTemporaryFolderRemovesTheInstallAndItself) {
  TempDir scratch(L"un-relaunch");
  // An apostrophe in the name checks that the path reaches the relaunched copy unchanged; the
  // argument check below compares it.
  const fs::path dir = scratch.path() / P("Nuvra Office O'Neil");
  fill_install(dir);
  const fs::path log = scratch.path() / L"relaunch.log";
  // The relaunched copy writes to this log its own path and then its arguments, each ended by a
  // NUL.
  EnvGuard log_env(L"NUVRA_RELAUNCH_LOG", log.native());

  const auto run = run_and_capture(Command{relaunch_probe(), {L"relaunch", dir.native()}});
  ASSERT_FALSE(run.start_error);
  EXPECT_EQ(run.exit_code, 0u) << run.err;
  // The Vietnamese text for a failed start must not appear on standard error.
  EXPECT_EQ(run.err.find("không chạy được"), std::string::npos);
  ASSERT_TRUE(wait_for(log, std::chrono::seconds(60)));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let the copy end

  // Four parts: the copy's path, then --uninstall, --dir and the install folder.
  const auto parts = split_nul(read_file(log));
  ASSERT_EQ(parts.size(), 4u);
  const fs::path copy = P(parts[0]);
  EXPECT_EQ((std::vector<std::string>(parts.begin() + 1, parts.end())),
            (std::vector<std::string>{"--uninstall", "--dir", to_utf8(dir.native())}));
  const std::wstring name = copy.filename().native();
  EXPECT_TRUE(name.starts_with(L"nuvra-office-go-cai-dat-") && name.ends_with(L".exe")) << parts[0];
  // The copy sits in its own folder directly under the temporary folder, and its bytes match the
  // probe's.
  const fs::path folder = copy.parent_path();
  EXPECT_EQ(folder.filename().native().size(), 38u);
  EXPECT_EQ(fs::weakly_canonical(folder.parent_path()), fs::weakly_canonical(*temp_folder()));
  EXPECT_EQ(read_file(copy), read_file(relaunch_probe()));

  // The copy removed the install, and scheduled itself and then its folder for the restart.
  EXPECT_FALSE(fs::exists(dir));
  // The copy first, then its folder, so the folder is empty by the time its turn comes at restart.
  EXPECT_EQ(pending_deletions(), (std::vector<std::wstring>{copy.native(), folder.native()}));
  std::error_code ec;
  // The scheduled copy and folder would otherwise linger until a restart.
  fs::remove_all(folder, ec);
}

TEST_F(Uninstall, RelaunchWithoutAWritableTemporaryFolder) {
  TempDir scratch(L"un-notemp");
  const fs::path nowhere = scratch.path() / L"missing" / L"temp";
  // Both TMP and TEMP point below a folder that does not exist, so no temporary copy can be made.
  EnvGuard tmp(L"TMP", nowhere.native());
  EnvGuard temp(L"TEMP", nowhere.native());
  const auto run = run_and_capture(Command{relaunch_probe(), {L"relaunch", L"C:\\Nuvra Office"}});
  ASSERT_FALSE(run.start_error);
  // Exit code 1, nothing on standard error, and the missing folder is not created along the way.
  EXPECT_EQ(run.exit_code, 1u);
  EXPECT_EQ(run.err, "");  // no record
  EXPECT_FALSE(fs::exists(nowhere));
}

// ---- opening an app ----

TEST(OpenInExplorer, StartsTheProgramThroughExplorer) {
  TempDir scratch(L"explorer");
  const fs::path log = scratch.path() / L"opened.log";
  // The probe writes this log only once it runs, so the log appearing shows that the program was
  // started.
  EnvGuard env(L"NUVRA_PROBE_LOG", log.native());
  Capture capture;
  open_in_explorer(tool_probe());
  EXPECT_TRUE(wait_for(log, std::chrono::seconds(60)));
  // Opening the program logs nothing under kInstallTarget.
  EXPECT_TRUE(capture.of(kInstallTarget).empty());
}
