#include <gtest/gtest.h>
#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "beside_program.hpp"
#include "install/payload.hpp"
#include "payload_sources.hpp"

using namespace nuvra_setup;

namespace {

std::vector<std::uint8_t> read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::uint8_t> deflate_raw(std::string_view text, int level = 9) {
  z_stream z{};
  deflateInit2(&z, level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  std::vector<std::uint8_t> out(deflateBound(&z, uLong(text.size())));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = uInt(text.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string as_text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

std::string missing_text(std::string_view name) {
  return "Bộ cài không chứa " + std::string(name) +
         ". Hãy tạo bộ cài bằng “Tao bo cai.cmd” trong thư mục Nuvra Office Setup.";
}

}  // namespace

TEST(PayloadFiles, MatchTheSizeTableRowForRow) {
  ASSERT_EQ(PAYLOAD_FILES.size(), PAYLOAD_SIZES.size());
  for (std::size_t i = 0; i < PAYLOAD_FILES.size(); ++i) {
    EXPECT_EQ(PAYLOAD_FILES[i].name, PAYLOAD_SIZES[i].name);
    EXPECT_EQ(PAYLOAD_FILES[i].unpacked_size, PAYLOAD_SIZES[i].unpacked_size);
    EXPECT_FALSE(PAYLOAD_FILES[i].data.empty());
  }
}

// Every embedded file unpacks to exactly the bytes the build compressed.
TEST(PayloadFiles, EveryFileRoundTrips) {
  for (const auto& source : PAYLOAD_SOURCES) {
    SCOPED_TRACE(std::string(source.name));
    const PayloadBytes got = load_payload(source.name);
    ASSERT_FALSE(got.error) << *got.error;
    const auto row = std::find_if(PAYLOAD_FILES.begin(), PAYLOAD_FILES.end(),
                                  [&](const auto& e) { return e.name == source.name; });
    EXPECT_EQ(got.bytes.size(), row->unpacked_size);
    EXPECT_EQ(got.bytes.capacity(), row->unpacked_size) << "the buffer grew while unpacking";
    ASSERT_EQ(got.bytes[0], 'M');  // a PE file
    ASSERT_EQ(got.bytes[1], 'Z');
    const auto original = read_all(std::filesystem::path(std::string(source.path)));
    EXPECT_TRUE(got.bytes == original) << "differs from " << source.path;
  }
}

#if NUVRA_PAYLOAD_ALL_STANDINS
// Stand-ins must cost what the real programs cost to unpack: compressed like machine code, not to
// nearly nothing.
TEST(PayloadFiles, StandInsCompressLikeCode) {
  for (const auto& row : PAYLOAD_FILES) {
    const double ratio = double(row.data.size()) / double(row.unpacked_size);
    EXPECT_GT(ratio, 0.38) << row.name;
    EXPECT_LT(ratio, 0.52) << row.name;
  }
}
#endif

TEST(LoadPayload, EmbeddedNamesAreNeverLookedForOnDisk) {
  BesideProgram beside;
  beside.file(L"nuvra_shell.dll", "not the handler");
  const PayloadBytes got = load_payload("nuvra_shell.dll");
  ASSERT_FALSE(got.error);
  EXPECT_EQ(got.bytes.size(), PAYLOAD_FILES[5].unpacked_size);
}

TEST(LoadPayload, OtherNamesComeFromBesideTheProgram) {
  BesideProgram beside;
  struct {
    const char* name;
    const wchar_t* put;  // where a file of that name is put, or nothing
    const char* want;    // its bytes, or nothing for the missing-payload text
  } cases[] = {
      // Differs from an embedded name only in case: not embedded, and nothing of that name is on disk.
      {"NUVRA-PDF.EXE", nullptr, nullptr},
      {"Nuvra_Shell.dll", nullptr, nullptr},
      {"payload-test-absent.exe", nullptr, nullptr},
      {"payload-test-beside.exe", L"payload-test-beside.exe", "beside"},
      {"payload-test-sub.exe", L"payload/payload-test-sub.exe", "in payload folder"},
      {"payload-test-empty.exe", L"payload-test-empty.exe", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.put) beside.file(c.put, c.want);
    const PayloadBytes got = load_payload(c.name);
    if (c.want) {
      ASSERT_FALSE(got.error) << *got.error;
      EXPECT_EQ(as_text(got.bytes), c.want);
    } else {
      EXPECT_EQ(got.error, missing_text(c.name));
      EXPECT_TRUE(got.bytes.empty());
    }
  }
}

TEST(LoadPayload, AnUnreadableFileGivesTheSystemTextAlone) {
  BesideProgram beside;
  // A folder of that name is found but cannot be read as a file.
  beside.dir(L"payload-test-folder.exe");
  const PayloadBytes from_folder = load_payload("payload-test-folder.exe");
  ASSERT_TRUE(from_folder.error);
  EXPECT_FALSE(from_folder.error->empty());
  EXPECT_EQ(from_folder.error->find("payload-test-folder"), std::string::npos) << *from_folder.error;
  // The empty name joins to the program's own folder, which is found and cannot be read.
  EXPECT_TRUE(load_payload("").error);

  // A file that another handle holds without sharing.
  const auto locked = beside.file(L"payload-test-locked.exe", "locked");
  HANDLE h = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  const PayloadBytes from_locked = load_payload("payload-test-locked.exe");
  CloseHandle(h);
  ASSERT_TRUE(from_locked.error);
  EXPECT_FALSE(from_locked.error->empty());
  EXPECT_EQ(from_locked.error->find("payload-test-locked"), std::string::npos) << *from_locked.error;
  EXPECT_TRUE(from_locked.bytes.empty());
}

TEST(LoadPayload, DamagedStreamsGiveTheDecodersText) {
  const std::string text(200000, 'a');
  const auto good = deflate_raw(text + "tail");
  const std::vector<std::uint8_t> bad_block{0xFF, 0xFF, 0xFF, 0xFF};
  const std::vector<std::uint8_t> truncated(good.begin(), good.begin() + long(good.size() / 2));
  const std::vector<std::uint8_t> empty;
  auto zlib_header = deflate_raw("x");  // a zlib-wrapped stream is not a raw one
  zlib_header.insert(zlib_header.begin(), {0x78, 0xDA});
  struct {
    const char* name;
    std::span<const std::uint8_t> data;
    const char* want;
  } cases[] = {
      {"broken.exe", bad_block, "Giải nén broken.exe lỗi: invalid block type"},
      {"cut.exe", truncated, "Giải nén cut.exe lỗi: unexpected end of compressed data"},
      {"empty.exe", empty, "Giải nén empty.exe lỗi: unexpected end of compressed data"},
      {"wrapped.exe", zlib_header, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PayloadEntry table[] = {{c.name, text.size(), c.data}};
    const PayloadBytes got = load_payload(table, c.name);
    ASSERT_TRUE(got.error);
    if (c.want) {
      EXPECT_EQ(*got.error, c.want);
    }
    EXPECT_EQ(got.error->rfind(std::string("Giải nén ") + c.name + " lỗi: ", 0), 0u) << *got.error;
    EXPECT_TRUE(got.bytes.empty());
  }
}

TEST(LoadPayload, LengthIsWhatTheStreamYieldsNotWhatTheTableSays) {
  const std::string text = std::string(3'000'000, 'q') + "end";
  const auto stream = deflate_raw(text, 1);
  for (std::uint64_t recorded : {std::uint64_t{0}, std::uint64_t{10}, std::uint64_t{text.size()},
                                 std::uint64_t{text.size() + 5'000'000}}) {
    const PayloadEntry table[] = {{"grow.exe", recorded, stream}};
    const PayloadBytes got = load_payload(table, "grow.exe");
    ASSERT_FALSE(got.error) << *got.error;
    EXPECT_EQ(as_text(got.bytes), text) << recorded;
  }
}

TEST(LoadPayload, StopsAtTheStreamsEnd) {
  auto stream = deflate_raw("hello");
  stream.insert(stream.end(), {'j', 'u', 'n', 'k'});
  const PayloadEntry table[] = {{"tail.exe", 5, stream}};
  const PayloadBytes got = load_payload(table, "tail.exe");
  ASSERT_FALSE(got.error);
  EXPECT_EQ(as_text(got.bytes), "hello");
}
