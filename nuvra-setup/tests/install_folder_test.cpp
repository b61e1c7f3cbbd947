/*
 * Tests the rules for the install folder. The security descriptor the installer applies is
 * checked, along with how lets_others_write judges existing ones, Program Files detection by
 * environment variables, refusal of folder links, the space estimate as a peak over ordered
 * writes, and which existing folders normalize_install_dir keeps as they are. Helpers parse SDDL
 * into a descriptor that is freed automatically, print SIDs as text and make files of a given
 * length without writing their bytes. The tests that change environment variables or create links
 * undo those changes at the end.
 */
#include <windows.h>
#include <gtest/gtest.h>

#include <sddl.h>

#include <set>

#include "files/file_io.hpp"
#include "folder_link.hpp"
#include "install/app_data.hpp"
#include "install/create_dirs.hpp"
#include "install/icon_files.hpp"
#include "install/install_dir.hpp"
#include "install/payload_sizes.hpp"
#include "install/running_program.hpp"
#include "test_support.hpp"
#include "unicode/utf.hpp"

using namespace nuvra_setup;
using namespace nuvra_core::files;
namespace fs = std::filesystem;
using test_support::TempDir;

namespace {

// Owns a descriptor parsed from SDDL and releases it with LocalFree. When parsing fails, sd stays
// null and the SDDL text is reported, so callers assert on sd before using it.
struct Descriptor {
  PSECURITY_DESCRIPTOR sd = nullptr;
  explicit Descriptor(std::wstring_view sddl) {
    EXPECT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(std::wstring(sddl).c_str(), SDDL_REVISION_1,
                                                                     &sd, nullptr))
        << unicode::to_utf8(std::wstring(sddl));
  }
  ~Descriptor() {
    if (sd) LocalFree(sd);
  }
};

// Returns "?" when the conversion fails, so a comparison fails visibly instead of reading a null
// pointer.
std::wstring sid_text(PSID sid) {
  wchar_t* text = nullptr;
  if (!ConvertSidToStringSidW(sid, &text)) return L"?";
  std::wstring out = text;
  LocalFree(text);
  return out;
}

// A file of that length without writing its bytes.
void file_of_size(const fs::path& path, std::uint64_t size) {
  // CREATE_ALWAYS truncates an existing file, so a second call with a smaller size shrinks it.
  // Moving the file pointer and setting the end fixes the length without writing any data.
  const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(size);
  EXPECT_TRUE(SetFilePointerEx(h, at, nullptr, FILE_BEGIN));
  EXPECT_TRUE(SetEndOfFile(h));
  CloseHandle(h);
}

// Returns 0 for a name that is not in PAYLOAD_SIZES.
std::uint64_t size_of(std::string_view name) {
  for (const auto& row : PAYLOAD_SIZES) {
    if (row.name == name) return row.unpacked_size;
  }
  return 0;
}

// 2 << 20 is 2,097,152 bytes, or 2 MiB. Every expected space_needed result includes it, and
// space_needed with no writes returns exactly this value.
constexpr std::uint64_t kMiB2 = 2ull << 20;

}  // namespace

// Wine keeps no access lists on disk, so the list applied is checked as the descriptor handed over.
TEST(InstallFolderAccess, OnlyAdministratorsAndSystemMayChangeIt) {
  // The installer's descriptor must have a protected DACL, so nothing is inherited from the
  // parent. It must also have owner S-1-5-32-544 and only allow entries that are inherited by both
  // files and subfolders, with exactly the four SID and mask pairs listed below.
  Descriptor d(install_folder_sddl());
  ASSERT_TRUE(d.sd);
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  ASSERT_TRUE(GetSecurityDescriptorControl(d.sd, &control, &revision));
  EXPECT_TRUE(control & SE_DACL_PROTECTED);
  PSID owner = nullptr;
  BOOL defaulted = FALSE, present = FALSE;
  ASSERT_TRUE(GetSecurityDescriptorOwner(d.sd, &owner, &defaulted));
  EXPECT_EQ(sid_text(owner), L"S-1-5-32-544");
  PACL dacl = nullptr;
  ASSERT_TRUE(GetSecurityDescriptorDacl(d.sd, &present, &dacl, &defaulted));
  ASSERT_TRUE(present && dacl);
  std::set<std::pair<std::wstring, DWORD>> entries;
  // The pairs are collected into a set so their order does not matter, although two identical
  // entries would merge into one.
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    ASSERT_TRUE(GetAce(dacl, i, &ace));
    const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    EXPECT_EQ(allowed->Header.AceFlags, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
    // The SID is stored inline in the ACE and starts at SidStart, so that field's address is the
    // SID.
    entries.insert({sid_text(const_cast<DWORD*>(&allowed->SidStart)), allowed->Mask});
  }
  const DWORD read_execute = FILE_GENERIC_READ | FILE_GENERIC_EXECUTE;
  EXPECT_EQ(entries, (std::set<std::pair<std::wstring, DWORD>>{{L"S-1-5-18", FILE_ALL_ACCESS},
                                                                {L"S-1-5-32-544", FILE_ALL_ACCESS},
                                                                {L"S-1-5-32-545", read_execute},
                                                                {L"S-1-15-2-1", read_execute}}));
  EXPECT_FALSE(lets_others_write(d.sd));
}

TEST(InstallFolderAccess, WhoElseMayWrite) {
  const std::wstring ti = L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
  // Each case pairs an SDDL string with whether lets_others_write must report that someone besides
  // the privileged accounts can change the folder.
  struct Case {
    std::wstring sddl;
    bool others;
  } cases[] = {
      // Like Program Files: the installer service owns it, users read.
      {L"O:" + ti + L"D:PAI(A;;FA;;;" + ti + L")(A;CIIO;GA;;;" + ti +
           L")(A;;0x1301bf;;;SY)(A;OICIIO;GA;;;SY)(A;;0x1301bf;;;BA)(A;OICIIO;GA;;;BA)(A;;0x1200a9;;;BU)"
           L"(A;OICIIO;GXGR;;;BU)(A;OICIIO;GA;;;CO)(A;;0x1200a9;;;S-1-15-2-1)(A;OICIIO;GXGR;;;S-1-15-2-1)",
       false},
      // A new folder under a drive root: signed-in users may modify.
      {L"O:BAD:AI(A;ID;FA;;;BA)(A;OICIIOID;GA;;;BA)(A;ID;FA;;;SY)(A;OICIIOID;GA;;;SY)(A;OICIID;0x1200a9;;;BU)"
       L"(A;ID;0x1301bf;;;AU)(A;OICIIOID;SDGXGWGR;;;AU)",
       true},
      {L"O:BAD:(A;OICI;FA;;;BA)(A;CI;0x4;;;BU)", true},            // users may add subfolders
      {L"O:BAD:(A;OICI;FA;;;BA)(A;OIIO;GW;;;WD)", true},           // everyone may write the files
      {L"O:BAD:(A;OICI;FA;;;BA)(A;;WD;;;AU)", true},               // may change the access list
      {L"O:S-1-5-21-1-2-3-1001D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)", true},  // a user owns it
      {L"O:BAD:(A;OICI;FA;;;BA)(A;OICI;FR;;;WD)(D;OICI;FA;;;AN)", false},   // reading is fine
      {L"O:SYD:P(A;OICI;FA;;;SY)", false},
  };
  for (const auto& c : cases) {
    Descriptor d(c.sddl);
    ASSERT_TRUE(d.sd);
    EXPECT_EQ(lets_others_write(d.sd), c.others) << unicode::to_utf8(c.sddl);
  }
  // No access list at all lets everyone in.
  SECURITY_DESCRIPTOR open{};
  ASSERT_TRUE(InitializeSecurityDescriptor(&open, SECURITY_DESCRIPTOR_REVISION));
  ASSERT_TRUE(SetSecurityDescriptorDacl(&open, TRUE, nullptr, FALSE));
  EXPECT_TRUE(lets_others_write(&open));
}

TEST(InstallFolderAccess, ProgramFilesFoldersAreLeftAlone) {
  // Saves a variable, or nullopt when it is unset (length 0). Restoring with nullptr then deletes
  // a variable that was unset before the test.
  const auto keep = [](const wchar_t* name) {
    wchar_t buffer[1024];
    const DWORD n = GetEnvironmentVariableW(name, buffer, 1024);
    return n ? std::optional<std::wstring>(buffer) : std::nullopt;
  };
  const auto w6432 = keep(L"ProgramW6432"), pf = keep(L"ProgramFiles"), x86 = keep(L"ProgramFiles(x86)");
  // Fixed values make the results independent of the prefix's own settings.
  SetEnvironmentVariableW(L"ProgramW6432", L"C:\\Program Files");
  SetEnvironmentVariableW(L"ProgramFiles", L"C:\\Program Files");
  SetEnvironmentVariableW(L"ProgramFiles(x86)", L"C:\\Program Files (x86)");
  EXPECT_TRUE(in_program_files(L"C:\\Program Files\\Nuvra Office"));
  // Matching ignores case, accepts subfolders at any depth and accepts the "\\?\" prefix. It must
  // end at a path separator, so "Program Files Extra" does not match.
  EXPECT_TRUE(in_program_files(L"c:\\PROGRAM FILES\\x\\y"));
  EXPECT_TRUE(in_program_files(L"\\\\?\\C:\\Program Files (x86)\\Nuvra Office"));
  EXPECT_FALSE(in_program_files(L"C:\\Program Files Extra\\Nuvra Office"));
  EXPECT_FALSE(in_program_files(L"C:\\Nuvra Office"));
  EXPECT_FALSE(in_program_files(L"D:\\Apps\\Nuvra Office"));
  // An empty value must mean no folder rather than an empty prefix that every path would match.
  SetEnvironmentVariableW(L"ProgramFiles(x86)", L"");  // empty: no folder
  EXPECT_FALSE(in_program_files(L"C:\\Nuvra Office"));
  SetEnvironmentVariableW(L"ProgramW6432", w6432 ? w6432->c_str() : nullptr);
  SetEnvironmentVariableW(L"ProgramFiles", pf ? pf->c_str() : nullptr);
  SetEnvironmentVariableW(L"ProgramFiles(x86)", x86 ? x86->c_str() : nullptr);
}

TEST(InstallFolderAccess, CreateInstallDirMakesTheFolderButNeverThroughALink) {
  TempDir tmp;
  const fs::path made = tmp / L"a\\b\\Nuvra Office";
  // create_install_dir returns no value on success, including when the folder already exists, and
  // an error code when it fails.
  EXPECT_FALSE(create_install_dir(made));
  EXPECT_TRUE(is_folder(made));
  EXPECT_FALSE(create_install_dir(made));  // again, now existing
  const fs::path target = tmp.folder(L"target");
  const fs::path link = tmp / L"link";
  // Removes a link left by an interrupted run, first as a folder and then as a file.
  if (!RemoveDirectoryW(link.c_str())) DeleteFileW(link.c_str());  // left by a run that was stopped
  ASSERT_TRUE(make_folder_link(link, target));
  EXPECT_EQ(create_install_dir(link).value(), 681);  // stopped at a link
  // The folder check refuses the link and any folder below it, in both languages.
  for (const fs::path& refused : {link, link / L"missing" / L"Nuvra Office"}) {
    EXPECT_EQ(validate_install_path(unicode::to_utf8(refused.native()), Lang::En).error.value_or(""),
              "This folder, or a folder above it, is a link to another place. Choose a real folder.");
    EXPECT_EQ(link_on_path(refused), std::optional<fs::path>(link));
  }
  EXPECT_EQ(validate_install_path(unicode::to_utf8(link.native()), Lang::Vi).error.value_or(""),
            "Thư mục này hoặc một thư mục chứa nó là liên kết tới nơi khác. Hãy chọn một thư mục thật.");
  EXPECT_EQ(link_on_path(target), std::nullopt);
  tmp.file(L"file");
  // A file in place of the folder, or in place of one of its parents, makes creation fail.
  EXPECT_TRUE(create_install_dir(tmp / L"file"));
  EXPECT_TRUE(create_install_dir(tmp / L"file\\x"));
  if (!RemoveDirectoryW(link.c_str())) DeleteFileW(link.c_str());
}

// The peak over the writes in their order: a file written beside its old copy coexists with that
// copy and with what the writes before it added, never with what later ones add.
TEST(SpaceNeeded, IsThePeakOverTheWritesInTheirOrder) {
  // Each write is read as the size written, the bytes it replaces, and whether it is written
  // beside them. In "a larger update", 120 written beside 100 peaks at 120, and the rename frees
  // 100 for a net of 20. Then 50 beside 50 peaks at 70, so the peak is 120 plus kMiB2.
  struct Case {
    const char* what;
    std::vector<FileWrite> writes;
    std::uint64_t needed;
  } cases[] = {
      {"nothing", {}, kMiB2},
      {"a fresh folder", {{100, 0, false}, {50, 0, false}}, 150 + kMiB2},
      {"a reinstall: the largest file beside its old copy", {{100, 100, true}, {50, 50, true}}, 100 + kMiB2},
      {"a larger update", {{120, 100, true}, {50, 50, true}}, 120 + kMiB2},
      {"the same, the larger file last", {{50, 50, true}, {120, 100, true}}, 120 + kMiB2},
      {"what a smaller file frees serves the next", {{80, 100, true}, {50, 0, false}}, 80 + kMiB2},
      {"a new file, then one beside its old copy", {{50, 0, false}, {100, 100, true}}, 150 + kMiB2},
      {"the same, the other way round", {{100, 100, true}, {50, 0, false}}, 100 + kMiB2},
      {"a broken run's .new is freed after the rename", {{100, 100 + 40, true}, {60, 0, false}}, 100 + kMiB2},
      {"a retry over part of an install: the written ones again, then the rest",
       {{70, 70, true}, {40, 40, true}, {90, 0, false}, {20, 0, false}}, 110 + kMiB2},
      {"moved aside; overwritten in place", {{30, 0, false}, {10, 10, false}}, 30 + kMiB2},
  };
  // In the retry case, 70 beside 70 peaks at 70 and nets 0, and 40 beside 40 peaks at 40. The two
  // new files then bring the total to 90 and 110, so the peak is 110. In "overwritten in place",
  // 10 over 10 adds nothing after the first 30.
  for (const auto& c : cases) EXPECT_EQ(space_needed(c.writes), c.needed) << c.what;
}

// Checks the request-level space_needed over real folder contents. In an empty folder it counts
// the icons, the uninstaller (as large as this test program), each selected app and the shell DLL.
TEST(SpaceNeeded, CountsTheUninstallerAndWhatTheFolderHolds) {
  TempDir tmp;
  // The tick count makes the folder name new on each run.
  const fs::path dir = tmp.folder((L"space-" + std::to_wstring(GetTickCount64())).c_str());
  const auto program = running_program_path();
  ASSERT_TRUE(program);
  const std::uint64_t uninstaller = fs::file_size(*program);
  std::uint64_t icons = 0;
  for (const auto& icon : ICON_FILES) icons += icon.data.size();
  const InstallRequest none{{}, dir, Lang::En, true, true, false};
  InstallRequest vanban = none, with_shell = none;
  vanban.apps = {AppId::VanBan};
  with_shell.shell_extension = true;

  // An empty folder: everything is new.
  EXPECT_EQ(space_needed(none), icons + uninstaller + kMiB2);
  // Each difference isolates one file's contribution to the total.
  EXPECT_EQ(space_needed(vanban) - space_needed(none), size_of("nuvra-vanban.exe"));
  EXPECT_EQ(space_needed(with_shell) - space_needed(none), size_of("nuvra_shell.dll"));

  // Over an installation of the same files only the largest .new beside its old copy counts.
  file_of_size(dir / L"Go cai dat Nuvra Office.exe", uninstaller);
  fs::create_directories(dir / L"icons");
  for (const auto& icon : ICON_FILES) file_of_size(dir / L"icons" / unicode::to_wide(icon.name), icon.data.size());
  EXPECT_EQ(space_needed(none), uninstaller + kMiB2);

  // An older, smaller uninstaller and a broken run's .new: both stay until the new copy is complete.
  file_of_size(dir / L"Go cai dat Nuvra Office.exe", uninstaller - 1000);
  file_of_size(dir / L"Go cai dat Nuvra Office.new", 400);
  EXPECT_EQ(space_needed(none), uninstaller + kMiB2);

  // The programs come before the uninstaller: it is written beside its old copy after them, while
  // an old program replaced by a new one of the same size adds nothing past its own write.
  file_of_size(dir / L"nuvra-vanban.exe", size_of("nuvra-vanban.exe"));
  EXPECT_EQ(space_needed(vanban), std::max(size_of("nuvra-vanban.exe"), uninstaller) + kMiB2);
  fs::remove(dir / L"nuvra-vanban.exe");
  EXPECT_EQ(space_needed(vanban), size_of("nuvra-vanban.exe") + uninstaller + kMiB2);
}

TEST(NormalizeInstallDir, AFolderOfOnlyTheSuitesFilesIsKept) {
  TempDir tmp;
  // Makes a folder of one-byte files. A name ending in a backslash becomes a subfolder instead.
  const auto folder_with = [&](const wchar_t* name, std::initializer_list<const wchar_t*> files) {
    const fs::path f = tmp.folder(name);
    for (const wchar_t* file : files) {
      const fs::path p = f / file;
      if (p.native().back() == L'\\') {
        fs::create_directories(p);
      } else {
        fs::create_directories(p.parent_path());
        file_of_size(p, 1);
      }
    }
    return f;
  };
  struct Case {
    // Kept folders hold only suite names, ".new" copies (in any case), ".old-" followed by digits,
    // the settings defaults, the write probe, and suite icons under "icons". Kept folders may also
    // hold "<name>.<digits>-<digits>.tmp" beside such a name. Anything else, or a ".new" icon,
    // means the folder is not kept.
    fs::path folder;
    bool kept;
  } cases[] = {
      {folder_with(L"broken", {L"nuvra-vanban.exe", L"nuvra-bangtinh.new", L"icons\\nuvra-van-ban.ico"}), true},
      {folder_with(L"all", {L"nuvra-vanban.exe", L"nuvra-bangtinh.exe", L"nuvra-trinhchieu.exe", L"nuvra-pdf.exe",
                            L"nuvra-ghichu.exe", L"nuvra_shell.dll", L"nuvra_shell.dll.old-1765000000",
                            L"NUVRA-PDF.NEW", L"Go cai dat Nuvra Office.new", L"settings-default.toml",
                            L"icons\\nuvra-office.ico", L"icons\\nuvra-tep-ghi-chu.ico", L".nuvra-write-test"}),
       true},
      {folder_with(L"empty icons", {L"icons\\"}), true},
      {folder_with(L"foreign", {L"nuvra-vanban.exe", L"notes.txt"}), false},
      {folder_with(L"foreign icon", {L"nuvra-vanban.exe", L"icons\\mine.ico"}), false},
      {folder_with(L"a folder by a file's name", {L"nuvra-vanban.exe\\"}), false},
      {folder_with(L"another subfolder", {L"nuvra-vanban.exe", L"payload\\"}), false},
      {folder_with(L"aside with text", {L"nuvra_shell.dll.old-x"}), false},
      // A run killed while it wrote beside a name leaves "<name>.<process>-<number>.tmp".
      {folder_with(L"killed", {L"nuvra-vanban.exe", L"nuvra-bangtinh.new", L"nuvra-bangtinh.new.4242-123456789.tmp",
                               L"nuvra_shell.dll.32-25851046307.tmp", L"Go cai dat Nuvra Office.new.7-1.tmp",
                               L".nuvra-write-test.7-2.tmp", L"settings-default.toml.7-3.tmp",
                               L"icons\\nuvra-office.ico.7-4.tmp"}),
       true},
      {folder_with(L"beside a foreign name", {L"nuvra-vanban.exe", L"notes.txt.7-1.tmp"}), false},
      {folder_with(L"not a sibling", {L"nuvra-vanban.exe", L"nuvra-vanban.exe.7-x.tmp"}), false},
      {folder_with(L"icon written as new", {L"icons\\nuvra-office.new"}), false},
  };
  // Both functions must agree: a kept folder comes back unchanged, and any other folder gets
  // "Nuvra Office" appended.
  for (const auto& c : cases) {
    EXPECT_EQ(holds_only_suite_files(c.folder), c.kept) << c.folder;
    const fs::path normal = normalize_install_dir(unicode::to_utf8(c.folder.native()));
    EXPECT_EQ(normal, c.kept ? c.folder : c.folder / L"Nuvra Office") << c.folder;
  }
  // Neither a missing folder nor an empty one counts as holding only the suite's files.
  EXPECT_FALSE(holds_only_suite_files(tmp / L"missing"));
  EXPECT_FALSE(holds_only_suite_files(tmp.folder(L"nothing")));

  // A link named "icons" is no folder of the suite's.
  const fs::path linked = folder_with(L"linked icons", {L"nuvra-vanban.exe"});
  if (!RemoveDirectoryW((linked / L"icons").c_str())) DeleteFileW((linked / L"icons").c_str());  // left by a stopped run
  ASSERT_TRUE(make_folder_link(linked / L"icons", tmp.folder(L"elsewhere")));
  // The link's target is empty, yet the folder is still rejected because "icons" is a link rather
  // than a real folder.
  EXPECT_FALSE(holds_only_suite_files(linked));
  if (!RemoveDirectoryW((linked / L"icons").c_str())) DeleteFileW((linked / L"icons").c_str());
}
