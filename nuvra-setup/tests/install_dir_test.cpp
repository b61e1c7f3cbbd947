/*
 * Tests how the installer turns a typed folder into an install path and checks it.
 * normalize_install_dir decides whether to append the suite folder. validate_install_dir refuses,
 * with English and Vietnamese messages, paths that are not full paths or that contain forbidden
 * characters, names ending in a space or dot, device names, missing drives, files, the Windows
 * folder, over-long names or paths, and drives with too little free space. Free space, size
 * formatting and environment lookup are tested too. The tests that change SystemRoot put it back
 * before they return.
 */
#include <windows.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "files/win_path.hpp"
#include "install/env.hpp"
#include "install/install_dir.hpp"
#include "test_support.hpp"
#include "unicode/utf.hpp"

using namespace nuvra_setup;
namespace fs = std::filesystem;
using test_support::TempDir;

namespace {

// Paths are compared as UTF-8 text so that expectations can be built from the string t.
std::string utf8(const fs::path& p) { return unicode::to_utf8(p.native()); }

// A drive letter that names no drive here.
std::string unmapped_drive() {
  // GetLogicalDrives sets bit 0 for A:, so Q: is bit 16. The first unset letter from Q to Y is
  // returned, e.g. "R:". If every one is mapped the result is empty, which the callers' assertions
  // reject.
  const DWORD drives = GetLogicalDrives();
  for (char letter = 'Q'; letter <= 'Y'; ++letter) {
    if (!(drives & (1u << (letter - 'A')))) return std::string(1, letter) + ":";
  }
  return "";
}

// Success becomes a marker, so an expected error that came back as success prints clearly.
std::string error_of(const StepResult& r) { return r.error.value_or("<success>"); }

// These messages are shared by many cases below, and each must match the installer's text exactly.
const std::string kFullPathEn = "Enter a full folder path, e.g. D:\\Apps.";
const std::string kFullPathVi = "Hãy nhập một thư mục đầy đủ, ví dụ D:\\Ung dung.";
const std::string kEndingEn = "Folder names cannot end with a space or a dot.";

}  // namespace

TEST(NormalizeInstallDir, KeepsOrAppendsTheSuiteFolder) {
  TempDir tmp;
  // Games and NUVRA OFFICE hold a file each, Installed holds the installer's own name beside
  // another file, Empty holds nothing and Sub holds only a folder.
  const fs::path games = tmp.folder(L"Games");
  tmp.file(L"Games\\save.dat");
  const fs::path named = tmp.folder(L"NUVRA OFFICE");
  tmp.file(L"NUVRA OFFICE\\doc.txt");
  const fs::path installed = tmp.folder(L"Installed");
  tmp.file(L"Installed\\Go cai dat Nuvra Office.exe");
  tmp.file(L"Installed\\other.txt");
  const fs::path empty = tmp.folder(L"Empty");
  const fs::path with_subfolder = tmp.folder(L"Sub\\inner");
  const std::string t = utf8(tmp.path());

  struct Case {
    std::string in, out;
  } cases[] = {
      {t + "\\Games", t + "\\Games\\Nuvra Office"},
      {t + "\\Games\\", t + "\\Games\\Nuvra Office"},
      {t + "\\Sub", t + "\\Sub\\Nuvra Office"},  // a folder counts as an entry
      {t + "\\NUVRA OFFICE", t + "\\NUVRA OFFICE"},
      {t + "\\NUVRA OFFICE\\", t + "\\NUVRA OFFICE\\"},
      {t + "\\Nuvra Office2", t + "\\Nuvra Office2"},  // missing: kept as typed
      {t + "\\Installed", t + "\\Installed"},
      {t + "\\Empty", t + "\\Empty"},
      {t + "\\Empty\\", t + "\\Empty\\"},
      {t + "\\Missing\\Deeper", t + "\\Missing\\Deeper"},
      {t + "\\Games\\..", t + "\\Games\\..\\Nuvra Office"},  // no last component
      {t + "\\Games\\save.dat", t + "\\Games\\save.dat"},  // a file cannot be listed
      {"C:\\", "C:\\Nuvra Office"},
      {"C:", "C:Nuvra Office"},
      {"", "Nuvra Office"},
      {"   ", "   "},
      {"relative\\folder", "relative\\folder"},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8(normalize_install_dir(c.in)), c.out) << c.in;
}

TEST(NormalizeInstallDir, OddInputDoesNotBreakIt) {
  TempDir tmp;
  const std::string t = utf8(tmp.path());
  // A lone surrogate from a picked path arrives as its three UTF-8 bytes.
  const std::string surrogate = t + "\\x\xED\xA0\x80y";
  // The lone surrogate must come through unchanged, compared against the same text widened.
  EXPECT_EQ(normalize_install_dir(surrogate), fs::path(unicode::to_wide(surrogate)));
  const std::string long_path = t + "\\" + std::string(150, 'a') + "\\" + std::string(150, 'b');
  EXPECT_EQ(utf8(normalize_install_dir(long_path)), long_path);
  // For these inputs only the absence of a throw or crash is checked; the results are not
  // compared.
  for (const char* odd : {"\"C:\\x\"", "C:\\a\tb", "C:\\a<b", "\x01", "\\\\", "\\\\?\\", "//", "C:\\nuvra office"}) {
    (void)normalize_install_dir(odd);
  }
  EXPECT_EQ(utf8(normalize_install_dir("C:\\nuvra office")), "C:\\nuvra office");
}

TEST(DirHasEntries, ListsTheFolder) {
  TempDir tmp;
  // An empty folder, a missing path and a file all count as having no entries, while a subfolder
  // alone counts as one.
  EXPECT_FALSE(dir_has_entries(tmp.path()));
  EXPECT_FALSE(dir_has_entries(tmp / L"missing"));
  tmp.folder(L"only-a-folder");
  EXPECT_TRUE(dir_has_entries(tmp.path()));
  const fs::path file = tmp.file(L"f.txt");
  EXPECT_FALSE(dir_has_entries(file));
  EXPECT_TRUE(dir_has_entries(L"C:\\"));
}

TEST(ValidateInstallDir, NotAFullPath) {
  // Device paths and \\?\ names that are neither a drive nor a share are no folders either.
  for (const char* text : {"", " ", "   ", "Nuvra Office", "\"C:\\Apps\"", "C:Apps", "C:", "\\Apps", "..\\Apps",
                           ".", "\t", "\xED\xA0\x80", "\\\\.\\C:\\Apps", "\\\\.\\PhysicalDrive0",
                           "\\\\.\\pipe\\x", "//./C:/Apps", "//?/C:/Apps", "\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\x",
                           "\\\\?\\Volume{00000000-0000-0000-0000-000000000000}\\x"}) {
    // Relative, drive-relative, rootless, quoted and device paths all get the same full-path
    // message. The 0 asks for no free space, so only the path is judged.
    EXPECT_EQ(error_of(validate_install_dir(text, 0, Lang::En)), kFullPathEn) << text;
    EXPECT_EQ(error_of(validate_install_dir(text, 0, Lang::Vi)), kFullPathVi) << text;
  }
}

TEST(ValidateInstallDir, ForbiddenCharactersAreNamed) {
  struct Case {
    std::string text, character;
  } cases[] = {
      {"C:\\Ung dung\\a<b", "<"}, {"C:\\a>b", ">"}, {"C:\\a:b", ":"},   {"C:\\a\"b", "\""},
      {"C:\\a*b", "*"},           {"C:\\a?b", "?"}, {"C:\\a|b", "|"},   {"C:\\a\x01z", "\x01"},
      {"C:\\a\tb", "\t"},         {"C:\\a\x7F", "\x7F"}, {"C:\\a\u0085b", "\u0085"}, {"C:\\a\u009F", "\u009F"},
      {"C:\\x\\a|b<c", "|"},  // the first one found
      {"C:\\a \\b<", "<"},    // before the name-ending check
      {std::string("C:\\a\0b", 6), std::string(1, '\0')},
      {"C:\\Apps\\%1", "%"},  // would stand for the document in every registered command
      {"C:\\Apps\\%ProgramFiles%", "%"},
      // Control characters and "%" in the prefix too.
      {"\\\\sr\x01v\\share\\x", "\x01"},
      {"\\\\srv\\sh\tare\\x", "\t"},
      {"\\\\?\\UNC\\srv\\sh\x1F\\x", "\x1F"},
      {"\\\\?\\UNC\\s\u0085v\\share", "\u0085"},
      {"\\\\srv\\%1\\x", "%"},
      {"\\\\s\x01v\\share\\a<b", "\x01"},  // the first one in the text
  };
  // The message quotes the offending character itself. The NUL case builds a 6-byte string so the
  // NUL is not cut off. When several are present, the first in the text is named, and the share or
  // \\?\UNC prefix is searched as well.
  for (const auto& c : cases) {
    EXPECT_EQ(error_of(validate_install_dir(c.text, 0, Lang::En)),
              "Folder names cannot contain \u201C" + c.character + "\u201D.");
  }
  // The Vietnamese message quotes the character the same way.
  EXPECT_EQ(error_of(validate_install_dir("C:\\a<b", 0, Lang::Vi)), "Tên thư mục không được chứa ký tự \u201C<\u201D.");
  // The drive's own colon and a share's names are not examined.
  EXPECT_TRUE(validate_install_dir("C:\\Ứng dụng (x86) [1] #2", 0, Lang::En).ok());
}

TEST(ValidateInstallDir, NamesEndingInASpaceOrDot) {
  for (const char* text : {"C:\\a \\b", "C:\\a.\\b", "C:\\a\\b.", "C:\\a\\b ", "C:\\a\\..\\b", "C:\\a\\...",
                           "\\\\?\\C:\\a\\.\\b"}) {
    EXPECT_EQ(error_of(validate_install_dir(text, 0, Lang::En)), kEndingEn) << text;
  }
  EXPECT_EQ(error_of(validate_install_dir("C:\\a \\b", 0, Lang::Vi)),
            "Tên thư mục không được kết thúc bằng dấu cách hoặc dấu chấm.");
  // Trailing separators and inner "." components are no names.
  EXPECT_TRUE(validate_install_dir("C:\\a\\.\\b\\", 0, Lang::En).ok());
}

TEST(ValidateInstallDir, ReservedDeviceNamesAreRefused) {
  struct Case {
    std::string text, name;
  } cases[] = {
      {"C:\\CON", "CON"},
      {"C:\\Apps\\nul\\Nuvra Office", "nul"},
      {"C:\\Apps\\Aux.txt", "Aux.txt"},
      {"C:\\prn.tar.gz\\x", "prn.tar.gz"},
      {"C:\\COM1", "COM1"},
      {"C:\\lpt9.log", "lpt9.log"},
      {"C:\\COM\u00B9", "COM\u00B9"},
      {"C:\\COM0", "COM0"},
      {"C:\\Apps\\lpt0.txt\\x", "lpt0.txt"},
      {"C:\\CON .x", "CON .x"},
      {"C:\\conout$", "conout$"},
      {"\\\\?\\C:\\x\\NUL", "NUL"},
  };
  // The message names the whole component, e.g. prn.tar.gz for C:\prn.tar.gz\x. The cases show
  // that a reserved stem is refused whatever follows its first dot, with a space before the dot,
  // with a superscript digit and with the digit 0.
  for (const auto& c : cases) {
    EXPECT_EQ(error_of(validate_install_dir(c.text, 0, Lang::En)),
              "\u201C" + c.name + "\u201D is a name Windows keeps for a device. Choose another folder name.")
        << c.text;
  }
  EXPECT_EQ(error_of(validate_install_dir("C:\\Apps\\con", 0, Lang::Vi)),
            "\u201Ccon\u201D là tên Windows dành cho thiết bị. Hãy đặt tên thư mục khác.");
  TempDir tmp;
  const std::string t = utf8(tmp.path());
  // These only contain or resemble reserved names and must pass. They sit under the scratch folder
  // so that the drive and the other checks pass as well.
  for (const char* fine : {"CONSOLE", "COM10", "COM00", "LPT", "xNUL", "NUL_", "AUXILIARY.txt", "com1x"}) {
    EXPECT_TRUE(validate_install_dir(t + "\\" + fine, 0, Lang::En).ok()) << fine;
  }
}

TEST(ValidateInstallDir, DriveNotFoundNamesTheRoot) {
  const std::string drive = unmapped_drive();
  ASSERT_FALSE(drive.empty());
  // The root is shown with the separator as typed: a backslash here, and a slash in the Vietnamese
  // case.
  EXPECT_EQ(error_of(validate_install_dir(drive + "\\Apps\\Nuvra Office", 0, Lang::En)),
            "Drive not found: " + drive + "\\");
  EXPECT_EQ(error_of(validate_install_dir(drive + "/Apps", 0, Lang::Vi)), "Không tìm thấy ổ đĩa " + drive + "/");
}

TEST(ValidateInstallDir, AFileIsNotAFolder) {
  TempDir tmp;
  const fs::path file = tmp.file(L"taken");
  // A file that already exists at the exact path is refused in both languages.
  EXPECT_EQ(error_of(validate_install_dir(utf8(file), 0, Lang::En)), "This path is a file, not a folder.");
  EXPECT_EQ(error_of(validate_install_dir(utf8(file), 0, Lang::Vi)), "Đường dẫn này là một tệp, không phải thư mục.");
}

TEST(ValidateInstallDir, WindowsFolderAndBelowAreRefused) {
  // The Windows folder for this check is read from SystemRoot through env_var.
  const auto system_root = env_var(L"SystemRoot");
  ASSERT_TRUE(system_root && !system_root->empty());
  const std::string root = unicode::to_utf8(*system_root);
  const std::string en = "Cannot install into the Windows folder. Choose another folder.";
  EXPECT_EQ(error_of(validate_install_dir(root, 0, Lang::En)), en);
  EXPECT_EQ(error_of(validate_install_dir(root + "\\", 0, Lang::En)), en);
  EXPECT_EQ(error_of(validate_install_dir(root + "\\System32\\Nuvra Office", 0, Lang::En)), en);
  EXPECT_EQ(error_of(validate_install_dir(root + "\\Nuvra Office", 0, Lang::Vi)),
            "Không cài vào thư mục Windows. Hãy chọn thư mục khác.");
  std::string lower_drive = root;
  // Lower-casing only the drive letter must still match.
  lower_drive[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower_drive[0])));
  EXPECT_EQ(error_of(validate_install_dir(lower_drive + "\\x", 0, Lang::En)), en);
  // Windows compares names without case, and knows the folder under its \\?\ name.
  std::string upper = root, lower = root;
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const std::string& text : {upper, lower + "\\x", upper + "\\SYSTEM32", "\\\\?\\" + root + "\\Nuvra Office",
                                  "\\\\?\\" + lower}) {
    EXPECT_EQ(error_of(validate_install_dir(text, 0, Lang::En)), en) << text;
  }
  for (const std::string& text : {"\\\\.\\" + root + "\\x", "//?/" + root, "\\\\?/" + lower}) {
    EXPECT_NE(validate_install_dir(text, 0, Lang::En).error, std::nullopt) << text;
  }
  // A sibling whose name merely begins with the Windows folder's name is fine.
  EXPECT_TRUE(validate_install_dir(root + "Apps\\Nuvra Office", 0, Lang::En).ok());

  // Without SystemRoot, or with it empty, the check is skipped.
  SetEnvironmentVariableW(L"SystemRoot", L"");
  // An empty SystemRoot skips the check, so the path passes.
  EXPECT_TRUE(validate_install_dir(root + "\\Nuvra Office", 0, Lang::En).ok());
  SetEnvironmentVariableW(L"SystemRoot", nullptr);
  // An unset SystemRoot likewise skips it; the next line restores the value for later tests.
  EXPECT_TRUE(validate_install_dir(root + "\\Nuvra Office", 0, Lang::En).ok());
  SetEnvironmentVariableW(L"SystemRoot", system_root->c_str());
}

// Under a name that no text comparison sees through, the short name of a long one, the Windows
// folder is still known by what it is.
TEST(ValidateInstallDir, TheWindowsFolderUnderItsShortName) {
  const auto system_root = env_var(L"SystemRoot");
  ASSERT_TRUE(system_root);
  TempDir tmp;
  // SystemRoot will point at this long name, and the alias that GetShortPathNameW returns is typed
  // instead.
  const fs::path windows = tmp / L"Thư mục hệ thống rất dài";
  fs::create_directories(windows / L"System32");
  fs::create_directories(tmp / L"Thư mục khác cũng dài");  // made in the same instant, maybe
  wchar_t short_name[MAX_PATH];
  const DWORD n = GetShortPathNameW(windows.c_str(), short_name, MAX_PATH);
  ASSERT_GT(n, 0u);
  ASSERT_LT(n, DWORD{MAX_PATH});
  // Without a distinct short name the case would only repeat the long-name checks.
  ASSERT_NE(std::wstring(short_name), windows.native());  // a real short name, not the long one again
  SetEnvironmentVariableW(L"SystemRoot", windows.c_str());
  const std::string en = "Cannot install into the Windows folder. Choose another folder.";
  const std::string alias = unicode::to_utf8(short_name);
  // The alias and anything below it must be refused just like the long name.
  EXPECT_EQ(error_of(validate_install_dir(alias, 0, Lang::En)), en);
  EXPECT_EQ(error_of(validate_install_dir(alias + "\\Nuvra Office", 0, Lang::En)), en);
  EXPECT_EQ(error_of(validate_install_dir(alias + "\\System32\\Nuvra Office", 0, Lang::En)), en);
  // A sibling with a similar long name must not be taken for the Windows folder.
  EXPECT_TRUE(validate_install_dir(utf8(tmp / L"Thư mục khác cũng dài" / L"Nuvra Office"), 0, Lang::En).ok());
  SetEnvironmentVariableW(L"SystemRoot", system_root->c_str());
}

TEST(ValidateInstallDir, FreeSpace) {
  TempDir tmp;
  const std::string folder = utf8(tmp / L"Nuvra Office");
  // A need of 0 bytes passes on the scratch drive.
  EXPECT_TRUE(validate_install_dir(folder, 0, Lang::En).ok());
  const StepResult full = validate_install_dir(folder, UINT64_MAX, Lang::En);
  ASSERT_TRUE(full.error);
  EXPECT_TRUE(full.error->starts_with("Not enough free space on this drive. Free some up or choose another drive ("))
      << *full.error;
  // UINT64_MAX bytes are shown as 2^64 / 2^30 = 17179869184.0 GB, after the free space.
  EXPECT_TRUE(full.error->ends_with(" / 17179869184.0 GB)")) << *full.error;
  // The path checks alone leave the space out, and fail as the whole check does.
  EXPECT_TRUE(validate_install_path(folder, Lang::En).ok());
  // validate_install_path runs the same path checks without the space check, and fails identically
  // for relative input.
  EXPECT_EQ(validate_install_path("relative", Lang::Vi), validate_install_dir("relative", 0, Lang::Vi));

  // The arguments are the free bytes, then the needed bytes. 536870912 is 512 MiB and 1288490189
  // is about 1.2 GiB, and the message shows them as free / needed, with a decimal comma in
  // Vietnamese.
  EXPECT_EQ(check_free_space(536870912, 1288490189, Lang::Vi),
            StepResult::failure("Ổ đĩa không đủ chỗ trống. Hãy giải phóng bớt hoặc chọn ổ khác (512 MB / 1,2 GB)"));
  EXPECT_EQ(check_free_space(536870912, 1288490189, Lang::En),
            StepResult::failure(
                "Not enough free space on this drive. Free some up or choose another drive (512 MB / 1.2 GB)"));
  EXPECT_TRUE(check_free_space(1000, 1000, Lang::En).ok());    // equal passes
  EXPECT_TRUE(check_free_space(std::nullopt, UINT64_MAX, Lang::En).ok());  // unknown passes
}

TEST(ValidateInstallDir, LongAndUnusualButValidFolders) {
  TempDir tmp;
  const std::string t = utf8(tmp.path());
  const std::size_t longest = max_install_path_length();
  ASSERT_GT(longest, t.size() + 60);
  // rest is sized so that t, a backslash, 30 a's, a backslash and rest add up to exactly the
  // longest length allowed.
  const std::string rest(longest - t.size() - 1 - 30 - 1, 'b');
  EXPECT_TRUE(validate_install_dir(t + "\\" + std::string(30, 'a') + "\\" + rest, 0, Lang::En).ok());
  EXPECT_TRUE(validate_install_dir(t + "\\x\xED\xA0\x80y", 0, Lang::En).ok());  // lone surrogate: U+FFFD
  // Mixed and doubled separators are accepted.
  EXPECT_TRUE(validate_install_dir(t + "/mixed\\separators//x", 0, Lang::En).ok());
}

// Every file the install writes must fit within MAX_PATH, the longest (an icon in its subfolder)
// written beside a taken name included: that leaves the folder 191 characters.
TEST(ValidateInstallDir, NamesAndPathsTooLongForTheSuitesFiles) {
  // Traced: icons\nuvra-tep-trinh-chieu.ico is 31 characters, so 259 − 1 − 31 − 36 = 191.
  EXPECT_EQ(max_install_path_length(), 259u - 1 - std::string_view("icons\\nuvra-tep-trinh-chieu.ico").size() - 36);
  TempDir tmp;
  const std::string t = utf8(tmp.path());
  const std::size_t longest = max_install_path_length();
  // at_most is exactly the longest length and one_more is one over it. has and most are the two
  // numbers the message reports.
  const std::string at_most = t + "\\" + std::string(longest - t.size() - 1, 'x');
  const std::string one_more = at_most + "y";
  const std::string has = std::to_string(longest + 1), most = std::to_string(longest);
  struct Case {
    std::string text;
    Lang lang;
    std::string error;  // empty: passes
  } cases[] = {
      {at_most, Lang::En, ""},
      {one_more, Lang::En,
       "The folder path is too long: to leave room for the names of the Nuvra Office files, it can be at most " +
           most + " characters (this one has " + has + ")."},
      {one_more, Lang::Vi,
       "Đường dẫn thư mục dài quá: để còn chỗ cho tên các tệp của Nuvra Office, nó chỉ được dài tối đa " + most +
           " ký tự (đường dẫn này có " + has + ")."},
      {"C:\\" + std::string(255, 'n'), Lang::En, "The folder path is too long: to leave room for the names of the Nuvra "
                                               "Office files, it can be at most " + most + " characters (this one has 258)."},
      {"C:\\" + std::string(256, 'n'), Lang::En, "Folder names cannot be longer than 255 characters."},
      {"C:\\Apps\\" + std::string(300, 'n') + "\\x", Lang::Vi, "Tên thư mục không được dài quá 255 ký tự."},
      // Counted in UTF-16 units, as the file system counts them, not in UTF-8 bytes.
      {t + "\\" + [&] { std::string v; for (std::size_t i = t.size() + 1; i < longest; ++i) v += "\u1EC7"; return v; }(),
       Lang::En, ""},
      {"C:\\x\\" + std::string(30000, 'z'), Lang::En, "Folder names cannot be longer than 255 characters."},
  };
  for (const auto& c : cases) {
    const StepResult result = validate_install_dir(c.text, 0, c.lang);
    if (c.error.empty()) {
      EXPECT_TRUE(result.ok()) << c.text.size() << ": " << error_of(result);
    } else {
      EXPECT_EQ(error_of(result), c.error) << c.text.size();
    }
  }
}

TEST(FreeSpace, ClimbsToTheNearestFolder) {
  TempDir tmp;
  const auto root = free_space(L"C:\\");
  ASSERT_TRUE(root);
  EXPECT_GT(*root, 0u);
  // Other tests write to the same disk meanwhile: close_to_root enough is the same volume.
  const auto close_to_root = [&](std::optional<std::uint64_t> v) {
    // A reading counts as the same volume when it is within 256 << 20 bytes (256 MiB) of C:'s.
    return v && (*v > *root ? *v - *root : *root - *v) < (std::uint64_t{256} << 20);
  };
  // A missing path climbs to its nearest existing folder, here C:\.
  EXPECT_TRUE(close_to_root(free_space(L"C:\\nuvra-no-such\\new\\deeper")));
  // A file, and a path below a file, both resolve to the file's volume.
  EXPECT_TRUE(close_to_root(free_space(tmp.file(L"file.txt"))));
  EXPECT_TRUE(close_to_root(free_space(tmp.file(L"file.txt") / L"below")));
  // An unmapped drive, an empty path and a relative path give no value.
  EXPECT_FALSE(free_space(unicode::to_wide(unmapped_drive() + "\\new\\deeper")));
  EXPECT_FALSE(free_space(L""));
  EXPECT_FALSE(free_space(L"no-such-relative\\x"));
}

TEST(FormatSize, WholeMegabytesThenTenthsOfGigabytes) {
  struct Case {
    std::uint64_t bytes;
    const char* en;
    const char* vi;
  } cases[] = {
      {0, "0 MB", "0 MB"},
      {524287, "0 MB", "0 MB"},
      {524288, "0 MB", "0 MB"},          // half: ties to even
      {524289, "1 MB", "1 MB"},
      {2621440, "2 MB", "2 MB"},         // 2.5 MiB
      {3670016, "4 MB", "4 MB"},         // 3.5 MiB
      {536870912, "512 MB", "512 MB"},
      {1073217536, "1024 MB", "1024 MB"},  // 1023.5 MiB: still megabytes
      {1073741823, "1024 MB", "1024 MB"},
      {1073741824, "1.0 GB", "1,0 GB"},
      {1342177280, "1.2 GB", "1,2 GB"},  // 1.25 GiB
      {1449551462, "1.3 GB", "1,3 GB"},  // just below 1.35 GiB
      {1449551463, "1.4 GB", "1,4 GB"},  // just above
      {1610612736, "1.5 GB", "1,5 GB"},
      {1879048192, "1.8 GB", "1,8 GB"},  // 1.75 GiB
      {10737418240, "10.0 GB", "10,0 GB"},
      {1099511627776, "1024.0 GB", "1024,0 GB"},
      {UINT64_MAX, "17179869184.0 GB", "17179869184,0 GB"},
  };
  // Below 1073741824 bytes (1 GiB), sizes are rounded to whole MiB with ties to even: 0.5 MiB
  // gives 0, 2.5 gives 2 and 3.5 gives 4, so 1073741823 still reads 1024 MB. From 1 GiB on they
  // are tenths of a GiB, 1.25 giving 1.2 and 1.75 giving 1.8. Vietnamese uses a decimal comma.
  for (const auto& c : cases) {
    EXPECT_EQ(format_size(c.bytes, Lang::En), c.en) << c.bytes;
    EXPECT_EQ(format_size(c.bytes, Lang::Vi), c.vi) << c.bytes;
  }
}

// env_var must tell an empty variable from an unset one, and must return a 5000-character value
// whole.
TEST(EnvVar, SetEmptyAndUnset) {
  SetEnvironmentVariableW(L"NUVRA_TEST_VAR", L"value");
  EXPECT_EQ(env_var(L"NUVRA_TEST_VAR"), std::optional<std::wstring>(L"value"));
  SetEnvironmentVariableW(L"NUVRA_TEST_VAR", L"");
  EXPECT_EQ(env_var(L"NUVRA_TEST_VAR"), std::optional<std::wstring>(L""));
  SetEnvironmentVariableW(L"NUVRA_TEST_VAR", nullptr);
  EXPECT_EQ(env_var(L"NUVRA_TEST_VAR"), std::nullopt);
  const std::wstring long_value(5000, L'x');
  SetEnvironmentVariableW(L"NUVRA_TEST_VAR", long_value.c_str());
  EXPECT_EQ(env_var(L"NUVRA_TEST_VAR"), std::optional<std::wstring>(long_value));
  // Unset again so that no later test sees the variable.
  SetEnvironmentVariableW(L"NUVRA_TEST_VAR", nullptr);
}
