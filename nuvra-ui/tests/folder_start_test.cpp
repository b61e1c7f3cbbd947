// Where the folder picker opens: the start path or its nearest ancestor that is a directory.
#include <windows.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "capability.hpp"
#include "dialogs/folder_picker.hpp"
#include "test_support.hpp"

namespace nuvra_ui::dialogs {
namespace {

namespace fs = std::filesystem;
using Result = std::optional<fs::path>;
using test_support::TempDir;

// Prints "(none)" for an empty result, so in a failure message a missing answer can't be mistaken
// for an empty path.
std::string show(const Result& r) { return r ? r->string() : std::string("(none)"); }

// The current folder belongs to the whole process, so this sets it for one scope and restores the
// saved folder on destruction; copying is deleted so that only one object restores it.
class CurrentFolder {
 public:
  explicit CurrentFolder(const fs::path& folder) : saved_(fs::current_path()) { fs::current_path(folder); }
  ~CurrentFolder() { fs::current_path(saved_); }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  fs::path saved_;
};

// A drive letter that names no drive here.
std::optional<wchar_t> missing_drive() {
  // Bit n of the mask is drive letter 'A' + n, so Q is bit 16. Gives the first free letter from Q
  // to Y, or none when all nine are taken.
  DWORD drives = GetLogicalDrives();
  for (wchar_t d = L'Q'; d <= L'Y'; ++d)
    if (!(drives & (1u << (d - L'A')))) return d;
  return std::nullopt;
}

// Data\Nuvra Office and the file Data\notes.txt.
void make_tree(const fs::path& root) {
  // The ofstream is a temporary, so notes.txt is written and closed by the end of the statement;
  // it gives the walk a file to step past.
  fs::create_directories(root / "Data" / "Nuvra Office");
  std::ofstream(root / "Data" / "notes.txt") << "not a folder";
}

class StartFolder : public ::testing::Test {
 protected:
  void SetUp() override { make_tree(tree_.path()); }
  TempDir tree_{L"start"};
};

// Expected values keep the start's own spelling (trailing separator, forward slashes, "..") and
// only drop trailing parts. For example, root\Data\New\Nuvra Office loses "Nuvra Office" and then
// "New", since neither exists, and stops at Data. notes.txt\New climbs past the file too. The C:
// cases assume drive C exists and has no such folder.
TEST_F(StartFolder, IsTheNearestAncestorThatIsADirectory) {
  const fs::path root = tree_.path();
  const std::wstring r = root.wstring();
  const std::wstring g = root.generic_wstring();
  struct Case {
    const char* what;
    fs::path start;
    Result expected;
  };
  const std::vector<Case> cases = {
      {"only the grandparent exists", root / "Data" / "New" / "Nuvra Office", root / "Data"},
      {"an existing folder is itself", root / "Data" / "Nuvra Office", root / "Data" / "Nuvra Office"},
      {"a trailing separator", fs::path(r + L"\\Data\\"), fs::path(r + L"\\Data\\")},
      {"a file is no folder", root / "Data" / "notes.txt", root / "Data"},
      {"nor is anything below a file", root / "Data" / "notes.txt" / "New", root / "Data"},
      {"forward slashes", fs::path(g + L"/Data/New"), fs::path(g + L"/Data")},
      {"dot-dot is the file system's to resolve", fs::path(r + L"\\Data\\..\\Data\\New"),
       fs::path(r + L"\\Data\\..\\Data")},
      {"a drive root", fs::path(L"C:\\"), fs::path(L"C:\\")},
      {"nothing but the drive root exists", fs::path(L"C:\\nuvra-no-such-folder\\New\\Nuvra Office"),
       fs::path(L"C:\\")},
      {"no start path", fs::path(), std::nullopt},
  };
  for (const auto& c : cases) {
    Result got = start_folder(c.start);
    EXPECT_EQ(got, c.expected) << c.what << ": got " << show(got);
  }
}

// Not even the root exists, so the walk has nowhere to stop. The bare "X:" spelling must also give
// none.
TEST_F(StartFolder, IsNoneOnADriveThatDoesNotExist) {
  auto drive = missing_drive();
  ASSERT_TRUE(drive) << "every drive letter from Q to Y is in use";
  const std::wstring d(1, *drive);
  for (const std::wstring& start : {d + L":\\Data\\New\\Nuvra Office", d + L":\\", d + L":"}) {
    Result got = start_folder(fs::path(start));
    EXPECT_EQ(got, std::nullopt) << fs::path(start).string() << ": got " << show(got);
  }
}

// Results stay relative ("Data", not an absolute path). "New\Nuvra Office" gives none because the
// walk stops after its first component instead of falling back to the current folder.
TEST_F(StartFolder, ARelativePathIsWalkedFromTheCurrentFolderUpToItsFirstComponent) {
  CurrentFolder here(tree_.path());
  struct Case {
    const char* start;
    Result expected;
  };
  const std::vector<Case> cases = {
      {"Data\\New\\Nuvra Office", fs::path("Data")},
      {"Data\\Nuvra Office", fs::path("Data\\Nuvra Office")},
      {".", fs::path(".")},
      {"Data\\notes.txt", fs::path("Data")},
      // Nothing of it exists: the walk never turns into the current folder.
      {"New\\Nuvra Office", std::nullopt},
  };
  for (const auto& c : cases) {
    Result got = start_folder(fs::path(c.start));
    EXPECT_EQ(got, c.expected) << c.start << ": got " << show(got);
  }
}

// Directory links -------------------------------------------------------------------------------

bool is_directory_link(const fs::path& p) {
  // INVALID_FILE_ATTRIBUTES has every bit set, so it must be ruled out first or it would pass both
  // mask tests.
  DWORD a = GetFileAttributesW(p.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT) && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool make_junction(const fs::path& link, const fs::path& target) {
  if (!CreateDirectoryW(link.c_str(), nullptr)) return false;
  // Backup semantics let a directory be opened at all. The open-reparse-point flag makes the
  // handle the new folder itself, which then receives the reparse data.
  HANDLE h = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  // A mount-point reparse buffer: tag, data length, reserved, the offsets and lengths of the
  // substitute and print names, then both names, each ending in a NUL.
  const std::wstring substitute = L"\\??\\" + target.wstring();
  const std::wstring print = target.wstring();
  const WORD sub_bytes = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
  const WORD print_bytes = static_cast<WORD>(print.size() * sizeof(wchar_t));
  const WORD data_bytes = static_cast<WORD>(8 + sub_bytes + sizeof(wchar_t) + print_bytes + sizeof(wchar_t));
  // Zero-filled, so the reserved word and the NUL after each name need no writes of their own.
  std::vector<BYTE> buffer(8 + data_bytes, 0);
  const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
  // Offsets count from the name area at byte 16. The print name starts past the substitute and its
  // NUL, at sub_bytes + 2.
  const WORD fields[] = {data_bytes, 0, 0, sub_bytes, static_cast<WORD>(sub_bytes + sizeof(wchar_t)), print_bytes};
  std::memcpy(buffer.data(), &tag, sizeof tag);
  std::memcpy(buffer.data() + 4, fields, sizeof fields);
  std::memcpy(buffer.data() + 16, substitute.c_str(), sub_bytes);
  std::memcpy(buffer.data() + 16 + sub_bytes + sizeof(wchar_t), print.c_str(), print_bytes);
  DWORD returned = 0;
  // The handle is closed whether or not the call succeeds. When it fails, the empty folder is left
  // behind for the caller to remove.
  BOOL ok = DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr, 0,
                            &returned, nullptr);
  CloseHandle(h);
  return ok;
}

// `link` pointing at the folder `target` (which need not exist), with the system's own calls.
bool make_directory_link(const fs::path& link, const fs::path& target) {
  // A success alone is not trusted: the link must also read back as a directory link before the
  // junction fallback is skipped.
  if (CreateSymbolicLinkW(link.c_str(), target.c_str(),
                          SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
      is_directory_link(link))
    return true;
  RemoveDirectoryW(link.c_str());  // whatever half-made thing is there
  if (make_junction(link, target) && is_directory_link(link)) return true;
  RemoveDirectoryW(link.c_str());
  return false;
}

// A tree with Data\Nuvra Office, "link" pointing at Data and "dangling" at a missing Gone.
struct LinkTree {
  fs::path root;
  const char* made_by;
};

// Wine's CreateSymbolicLinkW succeeds without making anything and it cannot set a junction. There
// the build folder holds the same tree with Unix links, which Wine shows as directory links.
std::optional<LinkTree> link_tree(const fs::path& scratch) {
  // The plain tree comes first, so both routes share Data and Data\Nuvra Office.
  make_tree(scratch);
  if (make_directory_link(scratch / "link", scratch / "Data") &&
      make_directory_link(scratch / "dangling", scratch / "Gone"))
    return LinkTree{scratch, "the system's link calls"};
  using ToDos = LPWSTR(CDECL*)(LPCSTR);
  // The lookup only finds this export under Wine; elsewhere it is null and the function gives
  // none.
  auto to_dos = reinterpret_cast<ToDos>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_dos_file_name")));
  if (!to_dos) return std::nullopt;
  LPWSTR dos = to_dos(NUVRA_UNIX_LINK_TREE);
  if (!dos) return std::nullopt;
  fs::path root(dos);
  // The converted name lives on the process heap, so it is freed once copied into the path.
  HeapFree(GetProcessHeap(), 0, dos);
  return LinkTree{root, "Unix links"};
}

TEST_F(StartFolder, ADirectoryLinkCountsAsTheDirectoryItPointsTo) {
  TempDir scratch{L"start-links"};
  auto tree = link_tree(scratch.path());
  // When neither route could make links, REQUIRE_CAPABILITY handles the test with the reason
  // given.
  REQUIRE_CAPABILITY(tree, "no directory link can be made here");
  const fs::path& root = tree->root;
  SCOPED_TRACE(std::string("links made by ") + tree->made_by + " in " + root.string());
  ASSERT_TRUE(is_directory_link(root / "link"));
  ASSERT_TRUE(fs::is_directory(root / "Data" / "Nuvra Office"));
  struct Case {
    fs::path start;
    Result expected;
  };
  // Results keep the link in the path rather than its target, so link\New\Nuvra Office gives link.
  // "dangling" points at a missing Gone, so it is no directory and the walk climbs to root.
  const std::vector<Case> cases = {
      {root / "link", root / "link"},
      {root / "link" / "Nuvra Office", root / "link" / "Nuvra Office"},
      {root / "link" / "New" / "Nuvra Office", root / "link"},
      {root / "link" / "Nuvra Office" / "New", root / "link" / "Nuvra Office"},
      {root / "dangling", root},  // points nowhere: no directory
      {root / "dangling" / "New", root},
  };
  for (const auto& c : cases) {
    Result got = start_folder(c.start);
    EXPECT_EQ(got, c.expected) << c.start.string() << ": got " << show(got);
  }
}

}  // namespace
}  // namespace nuvra_ui::dialogs
