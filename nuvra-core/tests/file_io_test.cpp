#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/file_io.hpp"
#include "folder_link.hpp"
#include "test_support.hpp"

namespace fs = std::filesystem;
using namespace nuvra_core::files;
using test_support::TempDir;

namespace {

std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }
// What a plain read of the path gives, a link followed.
std::string content(const fs::path& p) { return test_support::read_file(p); }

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

TEST(FileIo, EntryIsLinkSeesLinksOnly) {
  TempDir dir;
  const fs::path file = dir.file(L"plain.txt");
  const fs::path sub = dir.folder(L"sub");
  EXPECT_FALSE(entry_is_link(file));
  EXPECT_FALSE(entry_is_link(sub));
  EXPECT_FALSE(entry_is_link(dir / L"missing"));
  ASSERT_TRUE(make_folder_link(dir / L"folder-link", sub));
  EXPECT_TRUE(entry_is_link(dir / L"folder-link"));
  // A link to a file beside it, under another name.
  ASSERT_TRUE(make_file_link(dir / L"file-link", file));
  EXPECT_TRUE(entry_is_link(dir / L"file-link"));
  // Written over, the link is replaced by a plain file; what it pointed to stays.
  ASSERT_FALSE(write_file(dir / L"file-link", bytes("new")));
  EXPECT_FALSE(entry_is_link(dir / L"file-link"));
  EXPECT_EQ(content(file), "x");
  RemoveDirectoryW((dir / L"folder-link").c_str());
}

// A folder at the name is not replaced: the write fails with the system's text and leaves nothing.
TEST(WriteFile, AFolderAtTheNameIsAnError) {
  TempDir dir;
  const fs::path taken = dir.folder(L"taken.ico");
  const auto ec = write_file(taken, bytes("x"));
  EXPECT_TRUE(ec);
  EXPECT_TRUE(is_folder(taken));
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1u);
}
