/*
 * Unit tests for the parts under the shortcuts step: quoting text as PowerShell single-quoted
 * literals, building an install's list of link specs, writing those specs as a PowerShell script,
 * finding the Start menu and public desktop folders, and saving links through COM. The script
 * tests parse every line back with read_ps_line. It splits a line into code, with {} for each
 * literal, and the literals' values, so a name that broke out of its quotes would show up as
 * changed code. The COM tests read each saved link back and compare every field with its spec.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <knownfolders.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "files/file_io.hpp"
#include "folder_link.hpp"
#include "install/env.hpp"
#include "install/known_folders.hpp"
#include "install/ps_quote.hpp"
#include "install/shell_link.hpp"
#include "install/shortcut_script.hpp"
#include "install/shortcut_spec.hpp"
#include "link_reader.hpp"
#include "ps_script_reader.hpp"
#include "test_support.hpp"
#include "unicode/utf.hpp"

using namespace nuvra_setup;
using namespace nuvra_core::files;
namespace fs = std::filesystem;
using unicode::to_utf8;
using unicode::to_wide;
using test_support::P;
using test_support::TempDir;

namespace {

// UTF-8 bytes of four typographic quote characters; ps_quote is expected to double each of them,
// just as it doubles the ASCII apostrophe.
const std::string kLsq = "\xE2\x80\x98", kRsq = "\xE2\x80\x99", kLow9 = "\xE2\x80\x9A", kRev9 = "\xE2\x80\x9B";

}  // namespace

// ---- ps_quote ----

TEST(PsQuote, QuotesAndDoublesEverySingleQuoteKind) {
  struct Case {
    std::string in, out;
  };
  // Each output is the input in single quotes with every single-quote character doubled, e.g. two
  // apostrophes become four, and six with the enclosing pair.
  const Case cases[] = {
      {"C:\\Program Files\\Nuvra Office", "'C:\\Program Files\\Nuvra Office'"},
      {"", "''"},
      {"D:\\O'Brien\\x", "'D:\\O''Brien\\x'"},
      {"''", "''''''"},
      {"D:\\a" + kLsq + "b", "'D:\\a" + kLsq + kLsq + "b'"},
      {"D:\\a" + kRsq + "b", "'D:\\a" + kRsq + kRsq + "b'"},
      {"D:\\a" + kLow9 + "b", "'D:\\a" + kLow9 + kLow9 + "b'"},
      {"D:\\a" + kRev9 + "b", "'D:\\a" + kRev9 + kRev9 + "b'"},
      // Double quotes, $ and backticks mean nothing inside single quotes.
      {"D:\\\"$(x)`n\"", "'D:\\\"$(x)`n\"'"},
      // U+201C/U+201D (double typographic quotes) and U+2017 are not single quotes.
      {"\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\x97", "'\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\x97'"},
      {"Thư mục Việt", "'Thư mục Việt'"},
  };
  // Both overloads are checked. The output then parses to code "{}", meaning one literal with
  // nothing outside it, whose value is the exact input.
  for (const auto& c : cases) {
    EXPECT_EQ(ps_quote(P(c.in)), c.out) << c.in;
    EXPECT_EQ(ps_quote_text(c.in), c.out) << c.in;
    // Read back as PowerShell would: one literal holding exactly the input.
    const auto line = read_ps_line(c.out);
    EXPECT_EQ(line.code, "{}") << c.in;
    ASSERT_EQ(line.literals.size(), 1u);
    EXPECT_EQ(line.literals[0], c.in);
  }
}

TEST(PsQuote, IllFormedPathPartsBecomeReplacementCharacters) {
  // A lone high surrogate cannot become UTF-8, so it comes out as the replacement character's
  // three bytes rather than making the call fail.
  const std::wstring lone = L"C:\\a\xD800" L"b";
  EXPECT_EQ(ps_quote(fs::path(lone)), "'C:\\a\xEF\xBF\xBD" "b'");
}

// ---- the links of one install ----

TEST(InstallShortcuts, OrderAndFieldsWithDesktop) {
  const fs::path dir = L"C:\\Program Files\\Nuvra Office";
  const fs::path start = L"C:\\ProgramData\\Start\\Nuvra Office";
  const fs::path desk = L"C:\\Users\\Public\\Desktop";
  const AppId apps[] = {AppId::VanBan, AppId::Pdf};
  // Links go per app, Start menu first and then desktop, with the uninstall link last and in the
  // Start menu only.
  const auto links = install_shortcuts(dir, apps, Lang::Vi, true, start, desk);
  ASSERT_EQ(links.size(), 5u);
  EXPECT_EQ(links[0].link, start / P("Nuvra Văn bản.lnk"));
  EXPECT_EQ(links[1].link, desk / P("Nuvra Văn bản.lnk"));
  EXPECT_EQ(links[2].link, start / L"Nuvra PDF.lnk");
  EXPECT_EQ(links[3].link, desk / L"Nuvra PDF.lnk");
  EXPECT_EQ(links[4].link, start / P("Gỡ cài đặt Nuvra Office.lnk"));

  // App links take their exe and icon names from the app, take the description in the request's
  // language, and pass no arguments.
  const ShortcutSpec vanban{
      .link = start / P("Nuvra Văn bản.lnk"),
      .target = dir / L"nuvra-vanban.exe",
      .icon = dir / L"icons" / L"nuvra-van-ban.ico",
      .description = "Soạn công văn, hợp đồng, báo cáo; mở và lưu .docx",
      .working_dir = dir,
      .args = "",
  };
  EXPECT_EQ(links[0], vanban);
  EXPECT_EQ(links[3].target, dir / L"nuvra-pdf.exe");
  EXPECT_EQ(links[3].icon, dir / L"icons" / L"nuvra-pdf.ico");

  // The uninstall link runs the copied setup program with --uninstall and uses the shared office
  // icon.
  const ShortcutSpec uninstall{
      .link = start / P("Gỡ cài đặt Nuvra Office.lnk"),
      .target = dir / L"Go cai dat Nuvra Office.exe",
      .icon = dir / L"icons" / L"nuvra-office.ico",
      .description = "Gỡ Nuvra Office khỏi máy",
      .working_dir = dir,
      .args = "--uninstall",
  };
  EXPECT_EQ(links[4], uninstall);
}

TEST(InstallShortcuts, DesktopLinksOnlyWhenAskedAndKnown) {
  const fs::path dir = L"D:\\N", start = L"S:\\Nuvra Office", desk = L"P:\\Desktop";
  const AppId apps[] = {AppId::BangTinh, AppId::GhiChu};
  // Desktop links need both the request and a known folder: not asked but known, asked but
  // unknown, and neither all give the same three Start menu links.
  for (const auto& [ask, desktop] :
       std::vector<std::pair<bool, std::optional<fs::path>>>{{false, desk}, {true, std::nullopt}, {false, std::nullopt}}) {
    const auto links = install_shortcuts(dir, apps, Lang::En, ask, start, desktop);
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0].link, start / L"Nuvra Sheets.lnk");
    EXPECT_EQ(links[0].description, "Ledgers and payroll with formulas; opens and saves .xlsx");
    EXPECT_EQ(links[1].link, start / L"Nuvra Notebook.lnk");
    EXPECT_EQ(links[2].link, start / L"Uninstall Nuvra Office.lnk");
    EXPECT_EQ(links[2].description, "Remove Nuvra Office");
  }
}

// ---- the PowerShell script ----

TEST(ShortcutScript, BomLineFeedsAndOneLinePerLink) {
  const fs::path dir = L"C:\\Program Files\\Nuvra Office";
  const AppId apps[] = {AppId::TrinhChieu};
  const auto links = install_shortcuts(dir, apps, Lang::En, true, L"S:\\Nuvra Office", fs::path(L"P:\\Desktop"));
  const auto bytes = shortcut_script_bytes(links);
  // A UTF-8 byte order mark comes first; the bytes after it are exactly shortcut_script's text.
  ASSERT_GE(bytes.size(), 3u);
  EXPECT_EQ(bytes[0], 0xEF);
  EXPECT_EQ(bytes[1], 0xBB);
  EXPECT_EQ(bytes[2], 0xBF);
  const std::string text(bytes.begin() + 3, bytes.end());
  EXPECT_EQ(text, shortcut_script(links));
  // The last line must end in '\n'; otherwise the loop below would get npos, and npos + 1 wraps at
  // back to 0 and loops forever.
  EXPECT_EQ(text.find('\r'), std::string::npos);
  ASSERT_EQ(text.back(), '\n');

  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const auto nl = text.find('\n', at);
    lines.push_back(text.substr(at, nl - at));
    at = nl + 1;
  }
  // Two header lines, then one per link: here 1 app in 2 places plus uninstall gives 3, so 5
  // lines.
  ASSERT_EQ(lines.size(), 2 + links.size());
  EXPECT_EQ(lines[0], "$ErrorActionPreference = 'Stop'");
  EXPECT_EQ(lines[1], "$ws = New-Object -ComObject WScript.Shell");
  // The icon index ",0" is appended inside the IconLocation literal, not written as code.
  EXPECT_EQ(lines[2],
            "$l = $ws.CreateShortcut('S:\\Nuvra Office\\Nuvra Slides.lnk'); "
            "$l.TargetPath = 'C:\\Program Files\\Nuvra Office\\nuvra-trinhchieu.exe'; $l.Arguments = ''; "
            "$l.IconLocation = 'C:\\Program Files\\Nuvra Office\\icons\\nuvra-trinh-chieu.ico,0'; "
            "$l.Description = 'Build slides and present full screen; opens and saves .pptx'; "
            "$l.WorkingDirectory = 'C:\\Program Files\\Nuvra Office'; $l.Save()");
  EXPECT_TRUE(lines[3].starts_with("$l = $ws.CreateShortcut('P:\\Desktop\\Nuvra Slides.lnk');")) << lines[3];
  EXPECT_NE(lines[4].find("$l.Arguments = '--uninstall';"), std::string::npos);
}

// A folder name that closes the quoted string early would run the rest as code with administrator
// rights. Whatever quote the name holds, every line must still be the template with six literals
// that carry the exact values.
TEST(ShortcutScript, NoFolderNameEscapesItsLiteral) {
  // The shape every link line must parse to, with {} for each of the six literals.
  const std::string tmpl =
      "$l = $ws.CreateShortcut({}); $l.TargetPath = {}; $l.Arguments = {}; $l.IconLocation = {}; "
      "$l.Description = {}; $l.WorkingDirectory = {}; $l.Save()";
  // Text that would run as a command if a quote in the folder name ended the literal early.
  const std::string payload = "; Remove-Item -Recurse C:\\ ; ";
  // Each quote kind, a mixed pair and a doubled one are put around the payload in the install
  // folder, and into the Start menu and desktop names.
  for (const std::string& q : {std::string("'"), kLsq, kRsq, kLow9, kRev9, "'" + kRsq, kLsq + kLsq}) {
    const std::string dir_text = "D:\\Nuvra" + q + payload + q + "x\\Nuvra Office";
    const fs::path dir = P(dir_text);
    const fs::path start = P("S:\\Start" + q + "\\Nuvra Office");
    const AppId apps[] = {AppId::VanBan, AppId::GhiChu};
    const auto links = install_shortcuts(dir, apps, Lang::Vi, true, start, P("P:\\Desk" + q + "top"));
    const std::string text = shortcut_script(links);
    // Starts just after the second newline, past the two header lines.
    std::size_t at = text.find('\n', text.find('\n') + 1) + 1;
    for (const auto& l : links) {
      const auto nl = text.find('\n', at);
      const auto line = read_ps_line(std::string_view(text).substr(at, nl - at));
      at = nl + 1;
      EXPECT_FALSE(line.unterminated) << q;
      EXPECT_EQ(line.code, tmpl) << q;
      ASSERT_EQ(line.literals.size(), 6u);
      EXPECT_EQ(line.literals[0], to_utf8(l.link.native()));
      EXPECT_EQ(line.literals[1], to_utf8(l.target.native()));
      EXPECT_EQ(line.literals[2], l.args);
      EXPECT_EQ(line.literals[3], to_utf8(l.icon.native()) + ",0");
      EXPECT_EQ(line.literals[4], l.description);
      // The working-directory literal must equal the folder name exactly, payload and quotes
      // included.
      EXPECT_EQ(line.literals[5], dir_text);
    }
    // Every line was consumed, with nothing after the last link's line.
    EXPECT_EQ(at, text.size());
  }
}

// ---- folders ----

TEST(KnownFolders, StartMenuAndDesktopFallbacks) {
  const fs::path known = L"K:\\Programs";
  // The shell's folder is preferred, with the program's folder name appended; without it the path
  // is built under the second argument; with neither the result is nullopt.
  EXPECT_EQ(start_menu_dir_from(known, L"X:\\PD"), known / L"Nuvra Office");
  EXPECT_EQ(start_menu_dir_from(std::nullopt, L"X:\\PD"),
            fs::path(L"X:\\PD\\Microsoft\\Windows\\Start Menu\\Programs\\Nuvra Office"));
  EXPECT_EQ(start_menu_dir_from(std::nullopt, std::nullopt), std::nullopt);

  EXPECT_EQ(public_desktop_from(fs::path(L"K:\\Desk"), L"X:\\Pub"), fs::path(L"K:\\Desk"));
  // The desktop fallback appends Desktop to the second argument; a known desktop is returned
  // unchanged.
  EXPECT_EQ(public_desktop_from(std::nullopt, L"X:\\Pub"), fs::path(L"X:\\Pub\\Desktop"));
  EXPECT_EQ(public_desktop_from(std::nullopt, std::nullopt), std::nullopt);
}

TEST(KnownFolders, RealShellFolders) {
  // Runs against the real shell, so these folders must exist on the test machine.
  const auto programs = known_folder_path(FOLDERID_CommonPrograms);
  ASSERT_TRUE(programs);
  EXPECT_TRUE(fs::is_directory(*programs));
  EXPECT_EQ(start_menu_dir(), *programs / L"Nuvra Office");
  const auto desktop = known_folder_path(FOLDERID_PublicDesktop);
  ASSERT_TRUE(desktop);
  EXPECT_EQ(public_desktop_dir(), desktop);
  // An id the shell does not know.
  const GUID unknown{0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
  // An id the shell does not know gives nullopt rather than an error.
  EXPECT_EQ(known_folder_path(unknown), std::nullopt);
}

// ---- links through COM ----

namespace {

// Vietnamese with desktop links gives five specs: [0] and [1] are VanBan's Start menu and desktop
// links, [2] and [3] BangTinh's, and [4] the uninstall link.
std::vector<ShortcutSpec> sample_links(const fs::path& dir, const fs::path& start, const fs::path& desk) {
  const AppId apps[] = {AppId::VanBan, AppId::BangTinh};
  return install_shortcuts(dir, apps, Lang::Vi, true, start, desk);
}

// The caller must have initialised COM. The ASSERT leaves only this helper, so a missing link
// skips its field checks while the caller's loop goes on.
void expect_link(const ShortcutSpec& spec) {
  const auto got = read_link(spec.link);
  ASSERT_TRUE(got) << to_utf8(spec.link.native());
  EXPECT_EQ(got->target, spec.target.native());
  EXPECT_EQ(got->args, to_wide(spec.args));
  EXPECT_EQ(got->icon, spec.icon.native());
  EXPECT_EQ(got->icon_index, 0);
  EXPECT_EQ(got->description, to_wide(spec.description));
  EXPECT_EQ(got->working_dir, spec.working_dir.native());
}

}  // namespace

TEST(ComLinks, SavesEveryLinkWithItsFields) {
  TempDir scratch;
  // Quote characters in the app folder's name must reach the link fields unchanged.
  const fs::path dir = scratch.path() / P("Nuvra O'ffice ‘x’");
  fs::create_directories(scratch.path() / L"start");
  fs::create_directories(scratch.path() / L"desk");
  const auto links = sample_links(dir, scratch.path() / L"start", scratch.path() / L"desk");
  // The caller sets up no COM here; save_links_com handles that itself.
  EXPECT_EQ(save_links_com(links), S_OK);
  // Run on this thread again: saved over the same links.
  EXPECT_EQ(save_links_com(links), S_OK);

  // S_OK shows that save_links_com left this thread uninitialised after its runs.
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  for (const auto& l : links) expect_link(l);
  CoUninitialize();
}

TEST(ComLinks, StopsAtTheFirstFailure) {
  TempDir scratch;
  fs::create_directories(scratch.path() / L"start");
  auto links = sample_links(scratch.path() / L"app", scratch.path() / L"start", scratch.path() / L"desk-missing");
  // links[1] goes to a desktop folder that does not exist.
  const std::int32_t hr = save_links_com(links);
  // A failure is a negative HRESULT; the link before the failing one is kept, and none after it is
  // saved.
  EXPECT_LT(hr, 0);
  EXPECT_TRUE(fs::exists(links[0].link));
  for (std::size_t i = 1; i < links.size(); ++i) EXPECT_FALSE(fs::exists(links[i].link)) << i;

  // A failure at the third link keeps the first two.
  fs::create_directories(scratch.path() / L"desk-missing");
  // The desktop now exists, so the first failure moves to links[2], whose folder is missing.
  links[2].link = scratch.path() / L"nowhere" / L"x.lnk";
  EXPECT_LT(save_links_com(links), 0);
  EXPECT_TRUE(fs::exists(links[0].link));
  EXPECT_TRUE(fs::exists(links[1].link));
  EXPECT_FALSE(fs::exists(links[3].link));
  EXPECT_FALSE(fs::exists(links[4].link));
}

// A link planted at a shortcut's name (in the Start menu or on the desktop) is replaced by the
// shortcut, and the file it points to is neither written nor moved.
TEST(ComLinks, LinkPlantedAtAShortcutNameIsReplacedNeverWrittenThrough) {
  TempDir scratch;
  fs::create_directories(scratch.path() / L"start");
  fs::create_directories(scratch.path() / L"desk");
  fs::create_directories(scratch.path() / L"outside");
  const auto links = sample_links(scratch.path() / L"app", scratch.path() / L"start", scratch.path() / L"desk");
  std::vector<fs::path> secrets;
  // File links are planted at the first Start menu name and at the uninstall name, each pointing
  // to its own outside file; the test is skipped where links cannot be made.
  for (const auto& l : {links[0], links.back()}) {
    secrets.push_back(scratch.path() / L"outside" / (std::to_wstring(secrets.size()) + L".secret"));
    std::ofstream(secrets.back(), std::ios::binary) << "outside";
    if (!make_file_link(l.link, secrets.back())) GTEST_SKIP() << "no file links here";
  }
  EXPECT_EQ(save_links_com(links), S_OK);
  for (const auto& secret : secrets) {
    std::ifstream in(secret, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "outside") << secret.string();
  }
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  for (const auto& l : links) {
    // Each name now holds a real shortcut, not a link, with every field as specified.
    EXPECT_FALSE(entry_is_link(l.link)) << to_utf8(l.link.native());
    expect_link(l);
  }
  CoUninitialize();
  // Only the shortcuts themselves: no file written beside a name is left.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(scratch.path() / L"start")) ++entries;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(scratch.path() / L"desk")) ++entries;
  // Five entries across both folders for five links: no temporary or moved-aside file remains.
  EXPECT_EQ(entries, links.size());
}

// A thread already in the multi-threaded apartment cannot enter a single-threaded one: the links
// are still attempted, and that thread's own COM initialisation must survive the call.
TEST(ComLinks, ThreadInAnotherApartment) {
  TempDir scratch;
  fs::create_directories(scratch.path() / L"start");
  fs::create_directories(scratch.path() / L"desk");
  const auto links = sample_links(scratch.path() / L"app", scratch.path() / L"start", scratch.path() / L"desk");
  // E_FAIL starting values make the checks fail if the thread never assigns them.
  HRESULT first = E_FAIL, result = E_FAIL, again = E_FAIL;
  std::thread t([&] {
    first = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    result = save_links_com(links);
    again = CoInitializeEx(nullptr, COINIT_MULTITHREADED);  // S_FALSE: still initialised
    // Each successful CoInitializeEx needs its own CoUninitialize, so both calls are balanced
    // before the thread ends.
    if (SUCCEEDED(again)) CoUninitialize();
    if (SUCCEEDED(first)) CoUninitialize();
  });
  t.join();
  EXPECT_EQ(first, S_OK);
  EXPECT_EQ(again, S_FALSE);
  // The links are saved even though this thread cannot enter a single-threaded apartment.
  EXPECT_EQ(result, S_OK);
  for (const auto& l : links) EXPECT_TRUE(fs::exists(l.link));
}
