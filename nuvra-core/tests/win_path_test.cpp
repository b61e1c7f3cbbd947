/*
 * Checks the win_path helpers. Most of them split a Windows path into prefix, root and named
 * components and compare those as written, without touching the disk. same_folder instead resolves
 * both paths as the system would open them, which the folder test covers with a real temporary
 * folder, its short name and an overridden drive-current folder. shape and opt turn results into
 * text so whole expectations compare in one step.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "files/win_path.hpp"
#include "test_support.hpp"

namespace fs = std::filesystem;
namespace wp = nuvra_core::files::win_path;
using test_support::EnvGuard;
using test_support::P;
using test_support::TempDir;

namespace {

// Components written as text: "P:<prefix>", "/", ".", "..", or the name.
std::vector<std::wstring> shape(const fs::path& p) {
  std::vector<std::wstring> out;
  for (const auto& c : wp::components(p)) {
    switch (c.kind) {
      case wp::ComponentKind::Prefix: out.push_back(L"P:" + c.text); break;
      case wp::ComponentKind::RootDir: out.push_back(L"/"); break;
      case wp::ComponentKind::CurDir: out.push_back(L"."); break;
      case wp::ComponentKind::ParentDir: out.push_back(L".."); break;
      case wp::ComponentKind::Normal: out.push_back(c.text); break;
    }
  }
  return out;
}

// Brackets tell an empty path, shown as "[]", apart from no value, shown as "none". For example,
// "a\\." has parent "[]".
std::wstring opt(const std::optional<fs::path>& p) { return p ? L"[" + p->native() + L"]" : L"none"; }
std::wstring opt(const std::optional<std::wstring>& s) { return s ? L"[" + *s + L"]" : L"none"; }

}  // namespace

TEST(WinPath, TakesPathsApart) {
  // Trailing separators and a trailing "." are dropped, while ".." and a leading "." stay. "D:"
  // alone has a prefix but no root and "\\x" has a root but no prefix, so neither is absolute.
  // Under a "\\?\" prefix, '/' is not a separator, so "x/y" is one name. A parent keeps the
  // original text, doubled separators included.
  struct Case {
    std::wstring path;
    std::vector<std::wstring> comps;
    bool absolute;
    std::wstring parent;  // "none" or "[text]"
    std::wstring name;
  } cases[] = {
      {L"", {}, false, L"none", L"none"},
      {L"D:\\", {L"P:D:", L"/"}, true, L"none", L"none"},
      {L"d:/", {L"P:d:", L"/"}, true, L"none", L"none"},
      {L"D:", {L"P:D:"}, false, L"none", L"none"},
      {L"D:x", {L"P:D:", L"x"}, false, L"[D:]", L"[x]"},
      {L"\\x", {L"/", L"x"}, false, L"[\\]", L"[x]"},
      {L"D:\\Games", {L"P:D:", L"/", L"Games"}, true, L"[D:\\]", L"[Games]"},
      {L"D:\\Games\\", {L"P:D:", L"/", L"Games"}, true, L"[D:\\]", L"[Games]"},
      {L"D:\\\\Games\\\\x\\\\", {L"P:D:", L"/", L"Games", L"x"}, true, L"[D:\\\\Games]", L"[x]"},
      {L"D:/Games\\x/./y", {L"P:D:", L"/", L"Games", L"x", L"y"}, true, L"[D:/Games\\x]", L"[y]"},
      {L"D:\\a\\..", {L"P:D:", L"/", L"a", L".."}, true, L"[D:\\a]", L"none"},
      {L"..\\a", {L"..", L"a"}, false, L"[..]", L"[a]"},
      {L".\\a", {L".", L"a"}, false, L"[.]", L"[a]"},
      {L"a\\.", {L"a"}, false, L"[]", L"[a]"},
      {L"Nuvra Office", {L"Nuvra Office"}, false, L"[]", L"[Nuvra Office]"},
      {L"\\\\srv\\share", {L"P:\\\\srv\\share", L"/"}, true, L"none", L"none"},
      {L"\\\\srv\\share\\", {L"P:\\\\srv\\share", L"/"}, true, L"none", L"none"},
      {L"//srv/share/dir", {L"P://srv/share", L"/", L"dir"}, true, L"[//srv/share/]", L"[dir]"},
      {L"\\\\srv", {L"/", L"srv"}, false, L"[\\]", L"[srv]"},  // no share: not a prefix
      {L"\\\\?\\C:\\x/y", {L"P:\\\\?\\C:", L"/", L"x/y"}, true, L"[\\\\?\\C:\\]", L"[x/y]"},
      {L"\\\\?\\UNC\\srv\\share\\d", {L"P:\\\\?\\UNC\\srv\\share", L"/", L"d"}, true,
       L"[\\\\?\\UNC\\srv\\share\\]", L"[d]"},
      {L"\\\\.\\pipe\\x", {L"P:\\\\.\\pipe", L"/", L"x"}, true, L"[\\\\.\\pipe\\]", L"[x]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "path: " << wp::display(c.path));
    EXPECT_EQ(shape(c.path), c.comps);
    EXPECT_EQ(wp::is_absolute(c.path), c.absolute);
    EXPECT_EQ(opt(wp::parent(c.path)), c.parent);
    EXPECT_EQ(opt(wp::file_name(c.path)), c.name);
  }
}

// The root keeps its separator only as written: "\\\\srv\\share" without one comes back unchanged.
// A relative path gives an empty result.
TEST(WinPath, TopmostIsTheDriveOrShareRoot) {
  EXPECT_EQ(wp::topmost(L"D:\\A\\B").native(), L"D:\\");
  EXPECT_EQ(wp::topmost(L"D:/A/B/").native(), L"D:/");
  EXPECT_EQ(wp::topmost(L"\\\\srv\\share\\x\\y").native(), L"\\\\srv\\share\\");
  EXPECT_EQ(wp::topmost(L"\\\\srv\\share").native(), L"\\\\srv\\share");
  EXPECT_EQ(wp::topmost(L"a\\b").native(), L"");
}

TEST(WinPath, StartsWithComparesWholeComponents) {
  // Only the drive letter ignores case. Server, share and every other name must match exactly, and
  // ".." is not resolved. Base "C:\\Windows" does not cover "C:\\WindowsApps", because whole
  // components are compared, not leading characters.
  struct Case {
    std::wstring path, base;
    bool starts;
  } cases[] = {
      {L"C:\\Windows", L"C:\\Windows", true},
      {L"c:\\Windows\\System32", L"C:\\Windows", true},    // drive letter without case
      {L"C:/Windows//System32/", L"C:\\Windows\\", true},  // separators count the same
      {L"C:\\WindowsApps", L"C:\\Windows", false},         // a sibling with a longer name
      {L"C:\\windows\\x", L"C:\\Windows", false},          // other components exactly
      {L"C:\\", L"C:\\Windows", false},
      {L"C:Windows", L"C:\\Windows", false},               // drive-relative lacks the root
      {L"D:\\Windows", L"C:\\Windows", false},
      {L"\\\\srv\\share\\a", L"\\\\srv\\share", true},
      {L"\\\\srv\\share\\a", L"\\\\SRV\\share", false},
      {L"C:\\a\\..\\Windows", L"C:\\Windows", false},      // ".." is not resolved
      {L"\\\\?\\C:\\Windows", L"C:\\Windows", false},      // a verbatim prefix is another prefix
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wp::starts_with(c.path, c.base), c.starts) << wp::display(c.path) << " / " << wp::display(c.base);
  }
}

// starts_with_folder reads the names as written; same_folder first makes both paths absolute and
// long, as the system opens them.
TEST(WinPath, FolderComparisonAsWindowsResolvesNames) {
  // "ứng dụng" is the same folder written in lower case; it is not created separately.
  TempDir scratch(L"samefolder");
  const fs::path here = scratch.folder(P("Ứng Dụng"));
  const fs::path here_lower = scratch.path() / P("ứng dụng");
  wchar_t short_buffer[MAX_PATH];
  // The 8.3 short name is a second spelling that only the file system can map back to the long
  // one. The assert below fails if the volume gives the folder none.
  const DWORD short_size = GetShortPathNameW(here.c_str(), short_buffer, MAX_PATH);
  ASSERT_GT(short_size, 0u);
  const std::wstring short_name(short_buffer, short_size);
  ASSERT_NE(short_name, here.native()) << "the folder has no short name";
  // A drive-relative path is resolved against that drive's own current folder.
  EnvGuard c_current(L"=C:", L"C:\\Program Files");
  // starts_with_folder ignores case, also beyond ASCII, and treats "\\?\", "\\.\" and "\\?\UNC\"
  // forms like their plain paths, but keeps ".", "..", drive-relative and short names as written.
  // same_folder resolves all of those and needs the same folder, not a subfolder. Example:
  // "C:Nuvra Office" resolves under the overridden C: current folder to "C:\\Program Files\\Nuvra
  // Office", so same is true while starts is false.
  struct Case {
    std::wstring path, base;
    bool starts, same;
  } cases[] = {
      {L"C:\\WINDOWS\\System32", L"C:\\windows", true, false},
      {L"c:\\Windows", L"C:\\windows\\", true, true},
      {L"C:\\Windows\\\u0110\u1EA0", L"C:\\windows\\\u0111\u1EA1", true, true},  // beyond ASCII too
      {here_lower, here, true, true},
      {L"\\\\?\\C:\\Windows\\x", L"C:\\Windows", true, false},
      {L"\\\\?\\C:\\Program Files\\Nuvra Office", L"C:\\Program Files\\Nuvra Office", true, true},
      {L"\\\\.\\c:\\windows", L"C:\\Windows", true, true},
      {L"\\\\?\\UNC\\SRV\\Share\\x", L"\\\\srv\\share", true, false},
      {L"//srv/share/x", L"\\\\?\\UNC\\srv\\share\\X", true, true},
      {L"\\\\?\\UNC\\SERVER\\share\\nuvra office", L"\\\\server\\share\\Nuvra Office", true, true},
      {L"//?/C:/Windows/x", L"C:\\Windows", true, false},
      {L"C:/Program Files/Nuvra Office/", L"C:\\Program Files\\Nuvra Office", true, true},
      {L"C:\\Program Files\\Nuvra Office", L"C:\\Program Files", true, false},
      {L"C:\\WindowsApps", L"C:\\Windows", false, false},
      {L"C:\\Program Files\\Nuvra Office 2", L"C:\\Program Files\\Nuvra Office", false, false},
      {L"C:\\Apps\\Nuvra Office", L"C:\\Apps\\Nuvra Offices", false, false},
      {L"C:Windows", L"C:\\Windows", false, false},
      {L"C:Nuvra Office", L"C:\\Program Files\\Nuvra Office", false, true},
      {L"D:\\Windows", L"C:\\Windows", false, false},
      {L"\\\\.\\pipe\\Windows", L"C:\\Windows", false, false},
      {L"C:\\a\\..\\Windows", L"C:\\Windows", false, true},
      {L"C:\\Program Files\\.\\x\\..\\Nuvra Office\\\\", L"C:\\Program Files\\Nuvra Office", false, true},
      {short_name, here, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << wp::display(c.path) << " / " << wp::display(c.base));
    EXPECT_EQ(wp::starts_with_folder(c.path, c.base), c.starts);
    EXPECT_EQ(wp::same_folder(c.path, c.base), c.same);
    // Both argument orders must agree, so same_folder has to be symmetric.
    EXPECT_EQ(wp::same_folder(c.base, c.path), c.same);
  }
}

// Separators, "." and a trailing separator do not matter, and the drive letter ignores case. Other
// names must match exactly, and "C:Nuvra" is not equal to the rooted "C:\\Nuvra".
TEST(WinPath, EqualityByComponents) {
  EXPECT_TRUE(wp::equal(L"C:\\Nuvra\\setup.exe", L"c:/Nuvra//./setup.exe"));
  EXPECT_TRUE(wp::equal(L"C:\\Nuvra\\", L"C:\\Nuvra"));
  EXPECT_FALSE(wp::equal(L"C:\\Nuvra\\Setup.exe", L"C:\\Nuvra\\setup.exe"));
  EXPECT_FALSE(wp::equal(L"C:\\Nuvra", L"C:\\Nuvra\\x"));
  EXPECT_FALSE(wp::equal(L"C:Nuvra", L"C:\\Nuvra"));
}

TEST(WinPath, JoinPutsOneSeparatorBetween) {
  // A separator is added only when the base needs one: not after "D:\\" or "D:/", and not after
  // "D:", which stays drive-relative. A name with its own drive replaces the base. A rooted name
  // keeps only the base's drive.
  struct Case {
    std::wstring base, name, joined;
  } cases[] = {
      {L"C:\\Program Files", L"Nuvra Office", L"C:\\Program Files\\Nuvra Office"},
      {L"D:\\", L"Nuvra Office", L"D:\\Nuvra Office"},
      {L"D:/Games/", L"x.exe", L"D:/Games/x.exe"},
      {L"D:", L"Nuvra Office", L"D:Nuvra Office"},
      {L"", L"Nuvra Office", L"Nuvra Office"},
      {L"\\\\srv\\share", L"x", L"\\\\srv\\share\\x"},
      {L"D:\\a", L"E:\\b", L"E:\\b"},
      {L"D:\\a", L"\\b", L"D:\\b"},
  };
  for (const auto& c : cases) EXPECT_EQ(wp::join(c.base, c.name).native(), c.joined);
}

TEST(WinPath, DisplayReplacesLoneSurrogates) {
  const std::wstring text{L'C', L':', L'\\', wchar_t(0xD800), L'x'};
  // display converts to UTF-8 for messages, and the lone surrogate 0xD800 becomes U+FFFD.
  EXPECT_EQ(wp::display(text), "C:\\\xEF\xBF\xBDx");
  EXPECT_TRUE(wp::ends_with_separator(L"D:/"));
  EXPECT_FALSE(wp::ends_with_separator(L"D:"));
}
