/*
 * Tests the installer's file helpers in a scratch folder from TempDir: checks for existence and
 * kind, system error texts, and write_replacing. write_replacing replaces a file by way of a
 * sibling that has the .new extension. The helpers report failure as a truthy std::error_code or
 * as a StepResult that carries an error text, so success is asserted with ASSERT_FALSE or with
 * ok().
 */
#include <windows.h>
#include <gtest/gtest.h>

#include "install/file_io.hpp"
#include "install/win_path.hpp"
#include "install/write_replacing.hpp"
#include "temp_dir.hpp"

using namespace nuvra_setup;
namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

std::string content(const fs::path& p) {
  std::vector<std::uint8_t> b;
  // read_file's error code is truthy on failure. The marker string then makes a content comparison
  // fail visibly instead of matching empty bytes.
  if (read_file(p, b)) return "<unreadable>";
  return {b.begin(), b.end()};
}

}  // namespace

TEST(FileIo, PathTests) {
  TempDir dir;
  const fs::path file = dir.path() / L"a.txt";
  ASSERT_FALSE(write_file(file, bytes("x")));
  EXPECT_TRUE(path_exists(file));
  EXPECT_TRUE(is_file(file));
  EXPECT_FALSE(is_folder(file));
  EXPECT_TRUE(is_folder(dir.path()));
  EXPECT_TRUE(is_folder(L"C:\\"));
  EXPECT_FALSE(path_exists(dir.path() / L"missing"));
  EXPECT_FALSE(is_file(dir.path() / L"missing"));
  EXPECT_FALSE(path_exists(file.native() + L"\\"));  // a file is no folder to look into
}

TEST(FileIo, ErrorTextsAreTheSystems) {
  TempDir dir;
  std::vector<std::uint8_t> b;
  // A missing file in an existing folder must surface the Windows code itself, here
  // ERROR_FILE_NOT_FOUND.
  const auto ec = read_file(dir.path() / L"missing.bin", b);
  ASSERT_TRUE(ec);
  EXPECT_EQ(ec.value(), ERROR_FILE_NOT_FOUND);
  const std::string text = io_error_string(ec);
  EXPECT_FALSE(text.empty());
  // The text must have no trailing line break, because it is embedded mid-sentence, as the two
  // not_writable_error messages show.
  EXPECT_NE(text.back(), '\n');
  EXPECT_EQ(not_writable_error(Lang::En, L"D:\\Apps", ec), "Cannot write to D:\\Apps: " + text);
  EXPECT_EQ(not_writable_error(Lang::Vi, L"D:\\Apps", ec), "Không ghi được vào D:\\Apps: " + text);
}

TEST(WriteReplacing, ReplacesThroughANewFile) {
  TempDir dir;
  const fs::path target = dir.path() / L"nuvra-vanban.exe";
  ASSERT_TRUE(write_replacing(target, bytes("first"), Lang::En).ok());
  EXPECT_EQ(content(target), "first");
  ASSERT_TRUE(write_replacing(target, bytes("second"), Lang::En).ok());
  EXPECT_EQ(content(target), "second");
  // The temporary is named from the target's stem plus .new (nuvra-vanban.exe uses
  // nuvra-vanban.new), and it must be gone once the replace succeeds.
  EXPECT_FALSE(path_exists(dir.path() / L"nuvra-vanban.new"));

  // A name with no extension must still get a working temporary.
  const fs::path no_ext = dir.path() / L"README";
  ASSERT_TRUE(write_replacing(no_ext, bytes("r"), Lang::En).ok());
  EXPECT_EQ(content(no_ext), "r");
}

TEST(WriteReplacing, FileInUseIsReportedAndNewFileRemoved) {
  TempDir dir;
  const fs::path target = dir.path() / L"Go cai dat Nuvra Office.exe";
  ASSERT_FALSE(write_file(target, bytes("old")));
  // Held open without delete sharing, as a running program is.
  HANDLE held = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // Both calls run while the handle is still held, one per language, so both message texts get
  // checked.
  const StepResult en = write_replacing(target, bytes("new"), Lang::En);
  const StepResult vi = write_replacing(target, bytes("new"), Lang::Vi);
  // The handle is closed before any ASSERT can return early, so it never outlives the test and
  // never keeps TempDir from removing the folder.
  CloseHandle(held);

  const std::string name = win_path::display(target);
  ASSERT_TRUE(en.error);
  // The expected form is a fixed sentence, then the display path, then the system's text in
  // parentheses.
  EXPECT_TRUE(en.error->starts_with(
      "Could not replace a running file. Close all Nuvra Office apps and click Retry: " + name + " ("))
      << *en.error;
  EXPECT_EQ(en.error->back(), ')');
  ASSERT_TRUE(vi.error);
  EXPECT_TRUE(vi.error->starts_with("Không thay được tệp đang chạy. Hãy đóng các ứng dụng Nuvra Office rồi bấm "
                                    "Thử lại: " + name + " ("));
  // The failed attempt removes its .new file and leaves the old bytes as they were.
  EXPECT_FALSE(path_exists(dir.path() / L"Go cai dat Nuvra Office.new"));
  EXPECT_EQ(content(target), "old");

  // Once the program has ended, the retry goes through.
  EXPECT_TRUE(write_replacing(target, bytes("new"), Lang::En).ok());
  EXPECT_EQ(content(target), "new");
}

TEST(WriteReplacing, UnwritableTemporaryFileGivesTheErrorAlone) {
  TempDir dir;
  // The folder does not exist, so not even the temporary can be made. The error is then the bare
  // system text, with no sentence before it, compared against the text that a read of the same
  // missing path gives.
  const fs::path target = dir.path() / L"missing-folder" / L"x.exe";
  const StepResult r = write_replacing(target, bytes("x"), Lang::En);
  ASSERT_TRUE(r.error);
  std::vector<std::uint8_t> b;
  EXPECT_EQ(*r.error, io_error_string(read_file(dir.path() / L"missing-folder" / L"x.new", b)));
}
