/*
 * Tests how the installer writes files: read_file with the localised "cannot write" text, then
 * write_replacing, which writes into a sibling ".new" file and puts it in place of the target, and
 * NewFile, which writes that file piece by piece. Each test works in its own TempDir. It checks
 * the StepResult, meaning ok() or its error text, and also what the folder holds afterwards: the
 * target's content, no leftover ".new", and no link that was written through. One case holds the
 * target open with CreateFileW, the way a running program holds its executable.
 */
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "files/file_io.hpp"
#include "files/win_path.hpp"
#include "folder_link.hpp"
#include "install/write_replacing.hpp"
#include "test_support.hpp"

using namespace nuvra_setup;
using namespace nuvra_core::files;
namespace fs = std::filesystem;
using test_support::TempDir;

namespace {

// Copies each character of s into a byte, so a test can pass plain text where the writers take
// bytes.
std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

// read_file returns an error code that is true on failure. An unreadable or missing file therefore
// gives "<unreadable>", which no test expects as content.
std::string content(const fs::path& p) {
  std::vector<std::uint8_t> b;
  if (read_file(p, b)) return "<unreadable>";
  return {b.begin(), b.end()};
}

}  // namespace

// A missing file must give the system's own ERROR_FILE_NOT_FOUND. Its text must not end in a
// newline, because not_writable_error puts it after the folder and a colon in both languages.
TEST(FileIo, ErrorTextsAreTheSystems) {
  TempDir dir;
  std::vector<std::uint8_t> b;
  const auto ec = read_file(dir.path() / L"missing.bin", b);
  ASSERT_TRUE(ec);
  EXPECT_EQ(ec.value(), ERROR_FILE_NOT_FOUND);
  const std::string text = io_error_string(ec);
  EXPECT_FALSE(text.empty());
  EXPECT_NE(text.back(), '\n');
  EXPECT_EQ(not_writable_error(Lang::En, L"D:\\Apps", ec), "Cannot write to D:\\Apps: " + text);
  EXPECT_EQ(not_writable_error(Lang::Vi, L"D:\\Apps", ec), "Không ghi được vào D:\\Apps: " + text);
}

// The second write must replace the first. The ".new" name swaps the target's extension, and a
// name with no extension must still be written.
TEST(WriteReplacing, ReplacesThroughANewFile) {
  TempDir dir;
  const fs::path target = dir.path() / L"nuvra-vanban.exe";
  ASSERT_TRUE(write_replacing(target, bytes("first"), Lang::En).ok());
  EXPECT_EQ(content(target), "first");
  ASSERT_TRUE(write_replacing(target, bytes("second"), Lang::En).ok());
  EXPECT_EQ(content(target), "second");
  EXPECT_FALSE(path_exists(dir.path() / L"nuvra-vanban.new"));

  const fs::path no_ext = dir.path() / L"README";
  ASSERT_TRUE(write_replacing(no_ext, bytes("r"), Lang::En).ok());
  EXPECT_EQ(content(no_ext), "r");
}

// Both languages are tried while the handle is open, so each gets the in-use error. The handle is
// closed before any ASSERT can end the test early.
TEST(WriteReplacing, FileInUseIsReportedAndNewFileRemoved) {
  TempDir dir;
  const fs::path target = dir.path() / L"Go cai dat Nuvra Office.exe";
  ASSERT_FALSE(write_file(target, bytes("old")));
  // Held open without delete sharing, as a running program is.
  HANDLE held = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const StepResult en = write_replacing(target, bytes("new"), Lang::En);
  const StepResult vi = write_replacing(target, bytes("new"), Lang::Vi);
  CloseHandle(held);

  // The message shows the path in its display form, so the expected prefix is built the same way.
  const std::string name = win_path::display(target);
  ASSERT_TRUE(en.error);
  EXPECT_TRUE(en.error->starts_with(
      "Could not replace a running file. Close all Nuvra Office apps and click Retry: " + name + " ("))
      << *en.error;
  // The system's error text sits between the parentheses. It varies, so only the prefix and the
  // closing parenthesis are checked.
  EXPECT_EQ(en.error->back(), ')');
  ASSERT_TRUE(vi.error);
  EXPECT_TRUE(vi.error->starts_with("Không thay được tệp đang chạy. Hãy đóng các ứng dụng Nuvra Office rồi bấm "
                                    "Thử lại: " + name + " ("));
  // A failed replace removes its ".new" and leaves the old content in place.
  EXPECT_FALSE(path_exists(dir.path() / L"Go cai dat Nuvra Office.new"));
  EXPECT_EQ(content(target), "old");

  // Once the program has ended, the retry goes through.
  EXPECT_TRUE(write_replacing(target, bytes("new"), Lang::En).ok());
  EXPECT_EQ(content(target), "new");
}

// The folder is missing, so the ".new" file cannot be created. The error is the system text alone,
// with no sentence around it. Reading the same ".new" path fails for the same missing folder,
// which gives the text to compare against.
TEST(WriteReplacing, UnwritableTemporaryFileGivesTheErrorAlone) {
  TempDir dir;
  const fs::path target = dir.path() / L"missing-folder" / L"x.exe";
  const StepResult r = write_replacing(target, bytes("x"), Lang::En);
  ASSERT_TRUE(r.error);
  std::vector<std::uint8_t> b;
  EXPECT_EQ(*r.error, io_error_string(read_file(dir.path() / L"missing-folder" / L"x.new", b)));
}

// Every write makes its file new: a link planted at the name, or at the ".new" name, is replaced,
// and what it points to is neither written nor moved.
TEST(WriteReplacing, LinksAtTheNamesAreReplacedNeverWrittenThrough) {
  TempDir dir;
  const fs::path outside = dir.folder(L"outside");
  const fs::path folder = dir.folder(L"install");
  // The first case plants the link at the target's ".new" name. The second plants it at the target
  // itself. The third goes through write_file, to show that a plain write also replaces a link
  // rather than writing through it.
  struct {
    const wchar_t* link;    // planted in the install folder
    const wchar_t* target;  // what is written there
    bool replacing;         // through write_replacing, else write_file
  } cases[] = {
      {L"nuvra-vanban.new", L"nuvra-vanban.exe", true},
      {L"nuvra-pdf.exe", L"nuvra-pdf.exe", true},
      {L"nuvra-office.ico", L"nuvra-office.ico", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fs::path(c.link).string());
    // Each case gets its own outside file, named after its link, so one case cannot hide another's
    // damage.
    const fs::path secret = outside / (std::wstring(c.link) + L".secret");
    ASSERT_FALSE(write_file(secret, bytes("outside")));
    ASSERT_TRUE(make_file_link(folder / c.link, secret));
    ASSERT_EQ(content(folder / c.link), "outside");  // the link is followed by a plain read
    EXPECT_TRUE(entry_is_link(folder / c.link));

    if (c.replacing) {
      const StepResult r = write_replacing(folder / c.target, bytes("ours"), Lang::En);
      ASSERT_TRUE(r.ok()) << *r.error;
    } else {
      ASSERT_FALSE(write_file(folder / c.target, bytes("ours")));
    }
    // The outside file still reads "outside", so nothing was written through the link.
    EXPECT_EQ(content(secret), "outside");
    EXPECT_EQ(content(folder / c.target), "ours");
    EXPECT_FALSE(entry_is_link(folder / c.target));
    // The link's name may be gone or may now hold a plain file, but no link may remain there.
    EXPECT_FALSE(path_exists(folder / c.link) && entry_is_link(folder / c.link));
  }
  // Nothing is left beside: no ".new", no file written in the name's stead.
  std::vector<std::wstring> names;
  // Listing the whole folder shows that the ".new" link was removed, not left behind, and that
  // only the three targets exist.
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().native());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"nuvra-office.ico", L"nuvra-pdf.exe", L"nuvra-vanban.exe"}));
  EXPECT_FALSE(entry_is_link(folder / L"nuvra-vanban.exe"));
}

// A write that fails part-way leaves no file: neither the ".new" nor the one being written.
TEST(WriteReplacing, AFailedWriteLeavesNoNewFile) {
  TempDir dir;
  const fs::path target = dir / L"nuvra-ghichu.exe";
  ASSERT_FALSE(write_file(target, bytes("old")));
  // 3u << 20 is 3,145,728 bytes of 0x90. The ".new" file holds real data when the writer gives up.
  const std::vector<std::uint8_t> piece(3u << 20, 0x90);
  // This overload takes a writer that fills the NewFile. Returning a string ends the step with
  // that string as its error. The partly written ".new" must then be removed and the target left
  // as it was.
  const StepResult r = write_replacing(
      target,
      [&](NewFile& out) -> std::optional<std::string> {
        if (auto ec = out.write(piece)) return io_error_string(ec);
        // The writer runs while the ".new" file exists under its temporary name.
        EXPECT_TRUE(path_exists(dir / L"nuvra-ghichu.new"));
        return "cut short";
      },
      Lang::En);
  EXPECT_EQ(r.error, "cut short");
  EXPECT_FALSE(path_exists(dir / L"nuvra-ghichu.new"));
  EXPECT_EQ(content(target), "old");

  // A NewFile that has been written and is then overwritten by an empty one takes its file away
  // with it.
  NewFile dropped;
  ASSERT_FALSE(create_new_file(dir / L"dropped.bin", dropped));
  ASSERT_FALSE(dropped.write(piece));
  dropped = NewFile();
  EXPECT_FALSE(path_exists(dir / L"dropped.bin"));
}
