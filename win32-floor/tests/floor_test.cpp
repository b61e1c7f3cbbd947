/*
 * Checks the helpers against the real system. Message texts are compared with each other rather
 * than with fixed wording, and handle ownership is checked by asking the system whether a handle
 * is still open. File identity is checked across names, rights and folders, and write_all by
 * reading back what it wrote.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "test_support.hpp"
#include "win32_floor/file_identity.hpp"
#include "win32_floor/handle.hpp"
#include "win32_floor/system_message.hpp"
#include "win32_floor/write_all.hpp"

namespace fs = std::filesystem;
using test_support::TempDir;
using namespace win32_floor;

namespace {

// GetHandleInformation fails on a handle that is no longer open, which makes it a probe for
// whether an owner closed it.
bool is_open(HANDLE h) {
  DWORD flags = 0;
  return GetHandleInformation(h, &flags) != FALSE;
}

// An unnamed, unsignalled manual-reset event: a real kernel handle with nothing else attached.
HANDLE new_event() { return CreateEventW(nullptr, TRUE, FALSE, nullptr); }

// Backup semantics let the same call open folders, and full sharing lets several handles to one
// file coexist.
HANDLE open_file(const fs::path& path, DWORD access = GENERIC_READ) {
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

TEST(SystemMessage, OneFormatForCodesAndHresults) {
  const std::string not_found = error_text(ERROR_FILE_NOT_FOUND);
  ASSERT_FALSE(not_found.empty());
  // The fallback wording must not appear for a code the system knows.
  EXPECT_EQ(not_found.find("Windows error"), std::string::npos) << not_found;
  const char last = not_found.back();
  EXPECT_TRUE(last != '\n' && last != '\r' && last != ' ') << not_found;

  struct Case {
    std::string got, want;
  };
  const Case cases[] = {
      // An HRESULT made from a Win32 code reads as that code's text with the HRESULT after it.
      {hresult_text(static_cast<std::int32_t>(0x80070002)), not_found + " (0x80070002)"},
      // Codes the system has no text for: the code alone.
      {error_text(0x20000001), "Windows error 536870913"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(SystemMessage, HresultMessageAndCode) {
  const std::string known = hresult_text(static_cast<std::int32_t>(0x80070005));  // access denied
  EXPECT_EQ(known, error_text(5) + " (0x80070005)");
  // The result must be longer than the suffix alone, so some text came before the code.
  EXPECT_GT(known.size(), std::string(" (0x80070005)").size());
  // An HRESULT with no system text gives only the eight-digit uppercase hex form.
  EXPECT_EQ(hresult_text(static_cast<std::int32_t>(0x8FFF1234)), "0x8FFF1234");
  EXPECT_NE(hresult_text(static_cast<std::int32_t>(0x80004005)).find("(0x80004005)"), std::string::npos);
}

TEST(HandleOwner, ClosesEachHandleOnceAndOnlyWhenItsLastOwnerGoes) {
  struct Case {
    const char* name;
    // Given two fresh handles, does something with owners of them, checking on the way; once it
    // returns every owner is gone and both handles must be closed.
    void (*act)(HANDLE a, HANDLE b);
  };
  const Case cases[] = {
      {"dropped", [](HANDLE a, HANDLE b) {
         Handle first(a), second(b);
       }},
      {"moved out", [](HANDLE a, HANDLE b) {
         Handle keep(b);
         Handle second;
         {
           Handle first(a);
           // Nothing is closed here because second held nothing before the assignment.
           second = Handle(std::move(first));
           EXPECT_FALSE(first);
         }
         EXPECT_TRUE(is_open(a));  // the emptied owner closed nothing
         EXPECT_EQ(second.get(), a);
       }},
      {"assigned over another", [](HANDLE a, HANDLE b) {
         Handle first(a), second(b);
         second = std::move(first);
         EXPECT_FALSE(is_open(b));
         EXPECT_TRUE(is_open(a));
       }},
      {"assigned to itself", [](HANDLE a, HANDLE b) {
         Handle owner(a), other(b);
         Handle& same = owner;
         // Going through a reference makes the same object both the target and the source of the
         // move.
         owner = std::move(same);
         EXPECT_TRUE(is_open(a));
       }},
      {"reset to another", [](HANDLE a, HANDLE b) {
         Handle owner(a);
         owner.reset(b);
         EXPECT_FALSE(is_open(a));
         EXPECT_TRUE(is_open(b));
       }},
      {"released", [](HANDLE a, HANDLE b) {
         Handle other(b);
         { Handle owner(a); EXPECT_EQ(owner.release(), a); }
         EXPECT_TRUE(is_open(a));
         // A released handle is the caller's to close; closing it here lets the final checks pass.
         CloseHandle(a);
       }},
      {"filled through out()", [](HANDLE a, HANDLE b) {
         // After out() is filled, b is held and is closed when owner goes.
         Handle owner(a);
         *owner.out() = b;  // as a call that hands out a handle does: the held one is closed first
         EXPECT_FALSE(is_open(a));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HANDLE a = new_event();
    const HANDLE b = new_event();
    // A null event would make the is_open checks meaningless, so the case stops here.
    ASSERT_TRUE(a && b);
    c.act(a, b);
    EXPECT_FALSE(is_open(a));
    EXPECT_FALSE(is_open(b));
  }
}

TEST(HandleOwner, EitherFailureValueIsEmpty) {
  for (HANDLE failed : {INVALID_HANDLE_VALUE, HANDLE(nullptr)}) {
    Handle owner(failed);
    EXPECT_FALSE(owner);
    EXPECT_EQ(owner.get(), nullptr);
  }
  // CreateFileW fails on the missing path, and the owner must read that result as empty.
  Handle file(open_file(L"C:\\no such folder\\x"));
  EXPECT_FALSE(file);
}

TEST(FileIdentity, SameFileWhateverTheNameDifferentFilesApart) {
  TempDir dir;
  const fs::path file = dir.file(L"a.txt");
  const fs::path other = dir.file(L"b.txt");
  const fs::path sub = dir.folder(L"sub");

  const Handle first(open_file(file));
  // Going into the subfolder and back up spells the same file another way.
  const Handle second(open_file(sub / L".." / L"a.txt"));
  // Opening for writing succeeds because the read handles share write access.
  const Handle writer(open_file(file, GENERIC_WRITE));
  ASSERT_TRUE(first && second && writer);
  const auto id = file_id(first.get());
  ASSERT_TRUE(id);

  struct Case {
    const char* name;
    std::optional<FileId> got;
    bool same;
  };
  const Case cases[] = {
      {"a second handle by another spelling", file_id(second.get()), true},
      {"a handle with other rights", file_id(writer.get()), true},
      {"opened by path", file_id_at(file), true},
      {"another file in the folder", file_id_at(other), false},
      {"the folder", file_id_at(dir.path()), false},
      {"a subfolder", file_id_at(sub), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.got);
    EXPECT_EQ(*c.got == *id, c.same);
  }
  // A missing path fails at CreateFileW, so no identity is returned.
  EXPECT_FALSE(file_id_at(dir / L"missing"));

  // The temporary Handle lives until the end of the full expression, so the folder stays open
  // while file_facts reads it and is closed right after.
  const auto folder = file_facts(Handle(open_file(sub)).get());
  ASSERT_TRUE(folder);
  EXPECT_TRUE(folder->attributes & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_FALSE(file_facts(first.get())->attributes & FILE_ATTRIBUTE_DIRECTORY);
}

TEST(WriteAll, WritesEveryByteAcrossPieces) {
  TempDir dir;
  constexpr std::size_t kMiB = 1u << 20;
  // The sizes cover empty, one byte, exactly one piece, and two full pieces plus a 7-byte
  // remainder.
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, kMiB, 2 * kMiB + 7}) {
    SCOPED_TRACE(size);
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 4099);
    const fs::path path = dir / (L"f" + std::to_wstring(size));
    {
      // With CREATE_NEW and no sharing, each size writes to a fresh file that no other handle
      // touches.
      const Handle h(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
      ASSERT_TRUE(h);
      // An empty error_code converts to false, so false means success.
      EXPECT_FALSE(write_all(h.get(), bytes));
    }
    // The writer closed at the end of the block above, before the file is read back.
    const std::string back = test_support::read_file(path);
    EXPECT_EQ(std::vector<std::uint8_t>(back.begin(), back.end()), bytes);
  }
}

TEST(WriteAll, GivesTheSystemsError) {
  TempDir dir;
  const fs::path path = dir.file(L"read-only-handle");
  // The handle is opened for reading only, so WriteFile itself refuses the write.
  const Handle reader(open_file(path, GENERIC_READ));
  ASSERT_TRUE(reader);
  const std::uint8_t byte = 1;
  const auto error = write_all(reader.get(), {&byte, 1});
  // The expected error is the system's own code taken from GetLastError, not a generic one.
  EXPECT_EQ(error.value(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(error.category(), std::system_category());
}
