/*
 * Tests the private temporary file helpers. Random bytes and folder names must differ on every
 * draw. `write_private_file` puts one file in a fresh, randomly named folder on each call; the
 * file stays locked while the returned object lives and is removed with its folder when that
 * object goes away, unless `release` was called. Further tests cover the restricted access list,
 * `create_new_folder`'s create-and-open step, the system error text on failure, and copying into
 * the user's temp folder.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <sddl.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "files/file_io.hpp"
#include "install/private_temp.hpp"
#include "test_support.hpp"
#include "unicode/utf.hpp"

using namespace nuvra_setup;
using namespace nuvra_core::files;
namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;

namespace {

// Turns text into the byte vector that the write helpers take.
std::vector<std::uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

bool is_hex_name(const std::wstring& name) {
  // Accepts only "nuvra-" followed by exactly 32 lowercase hex digits; an uppercase digit or any
  // other length fails.
  if (name.size() != 6 + 32 || name.substr(0, 6) != L"nuvra-") return false;
  for (wchar_t c : name.substr(6)) {
    if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f'))) return false;
  }
  return true;
}

}  // namespace

TEST(PrivateTemp, RandomSourcesGiveDistinctBytes) {
  for (const auto source : {RandomSource::BCrypt, RandomSource::Advapi32}) {
    std::uint8_t a[16]{}, b[16]{};
    ASSERT_TRUE(random_bytes(a, source));
    ASSERT_TRUE(random_bytes(b, source));
    // Two draws from the same source must differ.
    EXPECT_NE(std::vector<std::uint8_t>(a, a + 16), std::vector<std::uint8_t>(b, b + 16));
    // The arrays start zeroed, so a source that returned success without filling the buffer fails
    // here.
    EXPECT_NE(std::vector<std::uint8_t>(a, a + 16), std::vector<std::uint8_t>(16, 0));
  }
  std::set<std::wstring> names;
  for (int i = 0; i < 64; ++i) {
    const auto name = random_folder_name();
    ASSERT_TRUE(name);
    EXPECT_TRUE(is_hex_name(*name)) << unicode::to_utf8(*name);
    names.insert(*name);
  }
  // The set collapses duplicates, so 64 entries means all 64 names were distinct.
  EXPECT_EQ(names.size(), 64u);
}

TEST(PrivateTemp, FileIsLockedWhileHeldAndRemovedAfter) {
  TempDir scratch;
  const auto content = bytes_of("Windows Registry Editor Version 5.00\r\n");
  fs::path file, folder;
  {
    // The last argument is false here; the restricted-folder test passes true.
    auto made = write_private_file(scratch.path(), L"nuvra-office-install.reg", content, false);
    ASSERT_TRUE(made.file) << made.error;
    file = made.file->path();
    folder = made.file->folder();
    EXPECT_EQ(file.filename(), L"nuvra-office-install.reg");
    EXPECT_EQ(folder.parent_path(), scratch.path());
    EXPECT_TRUE(is_hex_name(folder.filename().native()));
    EXPECT_EQ(read_file(file), std::string(content.begin(), content.end()));

    // A tool can read it ...
    HANDLE reader = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
    // ... but nobody can write, truncate, delete or rename it, nor rename or delete its folder.
    HANDLE writer = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    // Read at once, before any other call can overwrite the thread's last error.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
    EXPECT_FALSE(DeleteFileW(file.c_str()));
    EXPECT_FALSE(MoveFileW(file.c_str(), (scratch.path() / L"moved.reg").c_str()));
    EXPECT_FALSE(MoveFileW(folder.c_str(), (scratch.path() / L"moved").c_str()));
    EXPECT_FALSE(RemoveDirectoryW(folder.c_str()));
    // None of the refused attempts changed the content.
    EXPECT_EQ(read_file(file), std::string(content.begin(), content.end()));
  }
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(fs::exists(folder));
  // Nothing else, such as a stray temporary file, is left in the scratch folder.
  EXPECT_TRUE(fs::is_empty(scratch.path()));
}

TEST(PrivateTemp, ReleaseLeavesFileAndFolder) {
  TempDir scratch;
  fs::path file;
  {
    auto made = write_private_file(scratch.path(), L"nuvra-office-go-cai-dat-1.exe", bytes_of("MZ"), false);
    ASSERT_TRUE(made.file) << made.error;
    file = made.file->path();
    made.file->release();
    // After `release` the object no longer names a path, so its destruction removes nothing.
    EXPECT_TRUE(made.file->path().empty());
  }
  EXPECT_EQ(read_file(file), "MZ");
  EXPECT_TRUE(DeleteFileW(file.c_str()));
  // `RemoveDirectoryW` succeeds only on an empty folder, which shows the folder held just this one
  // file.
  EXPECT_TRUE(RemoveDirectoryW(file.parent_path().c_str()));
}

TEST(PrivateTemp, EveryCallGetsItsOwnFolder) {
  TempDir scratch;
  auto a = write_private_file(scratch.path(), L"same.ps1", bytes_of("a"), false);
  auto b = write_private_file(scratch.path(), L"same.ps1", bytes_of("b"), false);
  ASSERT_TRUE(a.file && b.file);
  // The same file name in two calls cannot collide, because each call makes its own folder.
  EXPECT_NE(a.file->folder(), b.file->folder());
  EXPECT_EQ(read_file(a.file->path()), "a");
  EXPECT_EQ(read_file(b.file->path()), "b");
}

// Wine keeps no access lists on disk (it derives one from the Unix mode), so the list is checked
// as the descriptor handed to CreateDirectoryW, and the restricted folder only for working.
TEST(PrivateTemp, RestrictedFolderGrantsOnlyAdministratorsAndSystem) {
  PSECURITY_DESCRIPTOR sd = nullptr;
  // The descriptor text is parsed back so its access list can be read entry by entry.
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(restricted_folder_sddl().data(), SDDL_REVISION_1,
                                                                   &sd, nullptr));
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  ASSERT_TRUE(GetSecurityDescriptorControl(sd, &control, &revision));
  // A protected list takes no inherited entries from the parent folder.
  EXPECT_TRUE(control & SE_DACL_PROTECTED);
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  ASSERT_TRUE(GetSecurityDescriptorDacl(sd, &present, &dacl, &defaulted));
  ASSERT_TRUE(present);
  ASSERT_NE(dacl, nullptr);
  ASSERT_EQ(dacl->AceCount, 2);
  std::set<std::wstring> sids;
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    ASSERT_TRUE(GetAce(dacl, i, &ace));
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    EXPECT_EQ(allowed->Header.AceFlags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE),
              OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
    // Masked with `FILE_ALL_ACCESS`, so bits beyond it do not fail the check, but every bit within
    // it must be granted.
    EXPECT_EQ(allowed->Mask & FILE_ALL_ACCESS, static_cast<DWORD>(FILE_ALL_ACCESS));
    wchar_t* text = nullptr;
    // `SidStart` is where the SID begins inside the allow entry.
    ASSERT_TRUE(ConvertSidToStringSidW(&allowed->SidStart, &text));
    sids.insert(text);
    LocalFree(text);
  }
  LocalFree(sd);
  // LocalSystem and the Administrators group, as well-known SIDs.
  EXPECT_EQ(sids, (std::set<std::wstring>{L"S-1-5-18", L"S-1-5-32-544"}));

  TempDir scratch;
  // Passing true asks for the restricted folder; only that a file can be written and read back is
  // checked.
  auto made = write_private_file(scratch.path(), L"x.reg", bytes_of("x"), true);
  ASSERT_TRUE(made.file) << made.error;
  EXPECT_EQ(read_file(made.file->path()), "x");
}

// The folder is made and opened by one call, so no other folder can be put at its name in between;
// any entry already there is refused and left as it is.
TEST(PrivateTemp, NewFolderIsMadeAndOpenedInOneCall) {
  TempDir scratch;
  const fs::path fresh = scratch.path() / L"fresh";
  void* handle = nullptr;
  // The result is a Win32 error code; on success the folder's open handle comes back through the
  // last argument.
  ASSERT_EQ(create_new_folder(fresh, nullptr, handle), static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(fs::is_directory(fresh));
  BY_HANDLE_FILE_INFORMATION info{};
  ASSERT_TRUE(GetFileInformationByHandle(handle, &info));
  EXPECT_TRUE(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  // Held: it cannot be renamed away and replaced.
  EXPECT_FALSE(MoveFileW(fresh.c_str(), (scratch.path() / L"moved").c_str()));
  CloseHandle(handle);
  // Once the handle is closed the rename works, which shows the held handle is what blocked it.
  EXPECT_TRUE(MoveFileW(fresh.c_str(), (scratch.path() / L"moved").c_str()));

  PSECURITY_DESCRIPTOR sd = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(restricted_folder_sddl().data(), SDDL_REVISION_1,
                                                                   &sd, nullptr));
  handle = nullptr;
  // Creation also succeeds when a security descriptor is passed.
  EXPECT_EQ(create_new_folder(scratch.path() / L"restricted", sd, handle), static_cast<DWORD>(ERROR_SUCCESS));
  LocalFree(sd);
  if (handle) CloseHandle(handle);

  const fs::path target = scratch.path() / L"target";
  fs::create_directories(target);
  std::ofstream(scratch.path() / L"file") << "x";
  for (const wchar_t* taken : {L"moved", L"file"}) {
    handle = nullptr;
    // An existing folder and an existing file both count as taken; neither is opened or changed,
    // and the handle stays null.
    EXPECT_EQ(create_new_folder(scratch.path() / taken, nullptr, handle), static_cast<DWORD>(ERROR_ALREADY_EXISTS))
        << fs::path(taken);
    EXPECT_EQ(handle, nullptr);
  }
  EXPECT_TRUE(fs::is_empty(target));
  EXPECT_EQ(read_file(scratch.path() / L"file"), "x");
  handle = nullptr;
  // Missing parent folders are not created; the call fails with `ERROR_PATH_NOT_FOUND`.
  EXPECT_EQ(create_new_folder(scratch.path() / L"no" / L"such", nullptr, handle),
            static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST(PrivateTemp, FailuresGiveTheSystemText) {
  TempDir scratch;
  auto missing = write_private_file(scratch.path() / L"no" / L"such", L"x.reg", bytes_of("x"), false);
  // Wraps a Win32 code as a system-category error, so the expected text comes from the same
  // formatter the helpers use.
  const auto sys = [](DWORD code) { return io_error_string({static_cast<int>(code), std::system_category()}); };
  EXPECT_FALSE(missing.file);
  EXPECT_EQ(missing.error, sys(ERROR_PATH_NOT_FOUND));
  // A name that cannot be a file name: the folder made for it is removed again.
  auto bad = write_private_file(scratch.path(), L"a<b>.reg", bytes_of("x"), false);
  EXPECT_FALSE(bad.file);
  EXPECT_EQ(bad.error, sys(ERROR_INVALID_NAME));
  // The folder made before the file name was refused has been removed, leaving the scratch folder
  // empty.
  EXPECT_TRUE(fs::is_empty(scratch.path()));
}

TEST(PrivateTemp, CopyAndTempFolder) {
  TempDir scratch;
  const fs::path source = scratch.path() / L"source.bin";
  // Three MiB plus 17 bytes, each byte set from its offset times 7, so a dropped, repeated or
  // reordered piece changes the content; the extra 17 bytes leave a short final piece for any copy
  // done in fixed-size blocks.
  std::string big(3 * 1024 * 1024 + 17, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  std::ofstream(source, std::ios::binary) << big;
  auto copy = copy_to_private_temp(L"nuvra-office-go-cai-dat-5.exe", source);
  ASSERT_TRUE(copy.file) << copy.error;
  const auto temp = temp_folder();
  ASSERT_TRUE(temp);
  // Both sides are made canonical so that different spellings of the same temp path compare equal.
  EXPECT_EQ(fs::weakly_canonical(copy.file->folder().parent_path()), fs::weakly_canonical(*temp));
  EXPECT_EQ(read_file(copy.file->path()), big);
  // A missing source gives no file.
  EXPECT_FALSE(copy_to_private_temp(L"x.exe", scratch.path() / L"absent").file);
}
