#include <gtest/gtest.h>
#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "beside_program.hpp"
#include "install/payload.hpp"
#include "install/write_replacing.hpp"
#include "payload_sources.hpp"

using namespace nuvra_setup;
using namespace nuvra_core::files;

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

// A raw DEFLATE stream with a full flush after every `block` bytes, and where each block starts.
struct Blocked {
  std::vector<std::uint8_t> data;
  std::vector<std::uint32_t> starts;
};
Blocked deflate_blocks(std::span<const std::uint8_t> in, std::size_t block) {
  Blocked out;
  z_stream z{};
  deflateInit2(&z, 6, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  out.data.resize(deflateBound(&z, uLong(in.size())) + 64 * (in.size() / block + 1));
  z.next_out = out.data.data();
  z.avail_out = uInt(out.data.size());
  for (std::size_t at = 0; at < in.size(); at += block) {
    out.starts.push_back(std::uint32_t(z.total_out));
    const std::size_t take = std::min(block, in.size() - at);
    z.next_in = const_cast<Bytef*>(in.data() + at);
    z.avail_in = uInt(take);
    deflate(&z, at + take == in.size() ? Z_FINISH : Z_FULL_FLUSH);
  }
  out.data.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Bytes that compress somewhat, different in every block.
std::vector<std::uint8_t> sample_bytes(std::size_t size) {
  std::vector<std::uint8_t> out(size);
  std::uint32_t x = 12345;
  for (std::size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    out[i] = std::uint8_t((x >> 24) % 16 + (i / 4096) % 7);
  }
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

// Each stream is one valid raw DEFLATE stream: a plain decoder from the start gets the whole file.
// Its index fits it: blocks in order, one per block of unpacked bytes.
TEST(PayloadFiles, EveryStreamIsOnePlainStreamWithAFittingIndex) {
  for (const auto& source : PAYLOAD_SOURCES) {
    SCOPED_TRACE(std::string(source.name));
    const auto row = std::find_if(PAYLOAD_FILES.begin(), PAYLOAD_FILES.end(),
                                  [&](const auto& e) { return e.name == source.name; });
    std::vector<std::uint8_t> plain(row->unpacked_size + 1);
    z_stream z{};
    ASSERT_EQ(inflateInit2(&z, -15), Z_OK);
    z.next_in = const_cast<Bytef*>(row->data.data());
    z.avail_in = uInt(row->data.size());
    z.next_out = plain.data();
    z.avail_out = uInt(plain.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(z.avail_in, 0u);
    plain.resize(z.total_out);
    inflateEnd(&z);
    EXPECT_TRUE(plain == read_all(std::filesystem::path(std::string(source.path))));

    ASSERT_GT(row->block_bytes, 0u);
    EXPECT_EQ(row->blocks.size(), (row->unpacked_size + row->block_bytes - 1) / row->block_bytes);
    EXPECT_EQ(row->blocks[0], 0u);
    EXPECT_TRUE(std::is_sorted(row->blocks.begin(), row->blocks.end()));
    EXPECT_LT(row->blocks.back(), row->data.size());
  }
}

// Unpacked on all cores, the blocks reach the file in order; a damaged block fails the write with
// the decoder's text and leaves no ".new" file; a failing write stops the unpacking with its text.
// The two ways an install can take the bytes: appended in order, or each piece at its place as soon
// as its block is unpacked.
struct Delivery {
  const char* what;
  std::optional<std::string> (*write)(const PayloadEntry&, NewFile&);
};
const Delivery kDeliveries[] = {
    {"in order",
     [](const PayloadEntry& e, NewFile& out) { return unpack_payload(e, [&](auto piece) { return out.write(piece); }); }},
    {"placed",
     [](const PayloadEntry& e, NewFile& out) {
       return unpack_payload_placed(e, [&](std::uint64_t at, auto piece) { return out.write_at(at, piece); });
     }},
};

TEST(UnpackPayload, BlocksInOrderAndFailuresLeaveNothing) {
  // Not a multiple of the pieces a block is handed on in, so that blocks end part-way through one.
  const std::size_t block = 300 * 1024;
  const auto original = sample_bytes(9 * block + 1234);
  const Blocked good = deflate_blocks(original, block);
  ASSERT_EQ(good.starts.size(), 10u);
  const PayloadEntry entry{"blocks.exe", original.size(), good.data, good.starts, std::uint32_t(block)};
  const PayloadEntry table[] = {entry};

  const PayloadBytes whole = load_payload(table, "blocks.exe");
  ASSERT_FALSE(whole.error) << *whole.error;
  EXPECT_TRUE(whole.bytes == original);
  EXPECT_EQ(whole.bytes.capacity(), original.size());

  BesideProgram beside;
  const auto target = beside.folder() / L"payload-test-blocks.exe";
  // A damaged middle block, a block cut short, and an index that points past the stream.
  auto damaged = good.data;
  for (std::size_t i = good.starts[4] + 10; i < good.starts[4] + 400; ++i) damaged[i] ^= 0x5A;
  auto cut = good.starts;
  cut[6] = cut[5] + 100;
  auto past = good.starts;
  past[8] = std::uint32_t(good.data.size() + 10);
  struct {
    const char* what;
    std::span<const std::uint8_t> data;
    std::span<const std::uint32_t> starts;
  } cases[] = {{"damaged", damaged, good.starts}, {"cut", good.data, cut}, {"past", good.data, past}};

  for (const auto& way : kDeliveries) {
    SCOPED_TRACE(way.what);
    const auto written =
        write_replacing(target, [&](NewFile& out) { return way.write(entry, out); }, Lang::Vi);
    ASSERT_TRUE(written.ok()) << *written.error;
    EXPECT_TRUE(read_all(target) == original);

    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      const PayloadEntry bad{"hong.exe", original.size(), c.data, c.starts, std::uint32_t(block)};
      const auto failed = write_replacing(target, [&](NewFile& out) { return way.write(bad, out); }, Lang::En);
      ASSERT_TRUE(failed.error);
      EXPECT_TRUE(failed.error->starts_with("Giải nén hong.exe lỗi: ")) << *failed.error;
      EXPECT_GT(failed.error->size(), std::string("Giải nén hong.exe lỗi: ").size());
      EXPECT_FALSE(std::filesystem::exists(beside.folder() / L"payload-test-blocks.new"));
      EXPECT_TRUE(read_all(target) == original);  // the installed file is untouched
      const PayloadEntry bad_table[] = {bad};
      EXPECT_TRUE(load_payload(bad_table, "hong.exe").bytes.empty());
    }
  }

  const std::error_code full(ERROR_DISK_FULL, std::system_category());
  std::size_t handed = 0;
  const auto stopped = unpack_payload(entry, [&](std::span<const std::uint8_t> piece) {
    handed += piece.size();
    return handed > 3 * block ? full : std::error_code{};
  });
  EXPECT_EQ(stopped, io_error_string(full));
  std::atomic<std::size_t> placed{0};
  const auto stopped_placed = unpack_payload_placed(entry, [&](std::uint64_t, std::span<const std::uint8_t> piece) {
    return placed.fetch_add(piece.size()) > 3 * block ? full : std::error_code{};
  });
  EXPECT_EQ(stopped_placed, io_error_string(full));
  std::filesystem::remove(target);
}

// Placed pieces, from any number of threads, cover the file exactly once and hold its bytes, for an
// indexed stream and for a plain one without an index.
TEST(UnpackPayload, PlacedPiecesCoverTheFileOnce) {
  const std::size_t block = 700 * 1024;
  const auto original = sample_bytes(6 * block + 77);
  const Blocked blocked = deflate_blocks(original, block);
  const auto plain = deflate_raw(as_text(original));
  const PayloadEntry entries[] = {
      {"indexed.exe", original.size(), blocked.data, blocked.starts, std::uint32_t(block)},
      {"plain.exe", original.size(), plain, {}, 0},
  };
  for (const auto& entry : entries) {
    SCOPED_TRACE(std::string(entry.name));
    std::mutex mutex;
    std::vector<std::pair<std::uint64_t, std::size_t>> pieces;
    std::vector<std::uint8_t> out(original.size() + 1, 0xEE);
    const auto error = unpack_payload_placed(entry, [&](std::uint64_t at, std::span<const std::uint8_t> piece) {
      EXPECT_LE(piece.size(), std::size_t{1} << 20);
      if (at + piece.size() > original.size()) return std::error_code(ERROR_HANDLE_EOF, std::system_category());
      std::copy(piece.begin(), piece.end(), out.begin() + std::ptrdiff_t(at));
      std::lock_guard lock(mutex);
      pieces.emplace_back(at, piece.size());
      return std::error_code{};
    });
    ASSERT_FALSE(error) << *error;
    std::sort(pieces.begin(), pieces.end());
    std::uint64_t next = 0;
    for (const auto& [at, size] : pieces) {
      EXPECT_EQ(at, next);
      next = at + size;
    }
    EXPECT_EQ(next, original.size());
    out.pop_back();
    EXPECT_TRUE(out == original);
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
