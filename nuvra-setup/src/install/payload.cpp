#include "install/payload.hpp"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "files/file_io.hpp"

namespace nuvra_setup {

using namespace nuvra_core::files;

namespace {

// The decoder takes its input in pieces of at most this size.
constexpr std::size_t kInputChunk = 32768;
// Unpacked bytes are handed on in pieces of this size.
constexpr std::size_t kPiece = 1u << 20;

std::string missing_text(std::string_view name) {
  std::string text = "Bộ cài không chứa ";
  text += name;
  text += ". Hãy tạo bộ cài bằng “Tao bo cai.cmd” trong thư mục Nuvra Office Setup.";
  return text;
}

std::string damaged_text(std::string_view name, std::string_view decoder_text) {
  std::string text = "Giải nén ";
  text += name;
  text += " lỗi: ";
  text += decoder_text;
  return text;
}

std::string decoder_error(const z_stream& z, int rc) {
  if (z.msg) return z.msg;
  if (rc == Z_MEM_ERROR) return "out of memory";
  return "unexpected end of compressed data";
}

// A raw DEFLATE decoder, ended with its owner.
struct Inflater {
  z_stream z{};
  bool ready = inflateInit2(&z, -MAX_WBITS) == Z_OK;
  Inflater() = default;
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  ~Inflater() {
    if (ready) inflateEnd(&z);
  }
};

// The whole stream from its start, one piece at a time through one reused buffer. A stream that ends
// before its last block is an error, never a short file.
std::optional<std::string> unpack_stream(const PayloadEntry& entry, const PayloadSink& sink) {
  Inflater in;
  if (!in.ready) return damaged_text(entry.name, in.z.msg ? in.z.msg : "inflateInit2 failed");
  z_stream& z = in.z;
  const std::unique_ptr<std::uint8_t[]> piece(new std::uint8_t[kPiece]);
  const auto stream = entry.data;
  std::size_t consumed = 0, filled = 0;
  for (;;) {
    if (z.avail_in == 0 && consumed < stream.size()) {
      const std::size_t take = std::min(kInputChunk, stream.size() - consumed);
      z.next_in = const_cast<Bytef*>(stream.data() + consumed);
      z.avail_in = static_cast<uInt>(take);
      consumed += take;
    }
    z.next_out = piece.get() + filled;
    z.avail_out = static_cast<uInt>(kPiece - filled);
    const int rc = inflate(&z, Z_NO_FLUSH);
    filled = kPiece - z.avail_out;
    if (filled == kPiece || (rc == Z_STREAM_END && filled > 0)) {
      if (const auto error = sink({piece.get(), filled})) return io_error_string(error);
      filled = 0;
    }
    if (rc == Z_STREAM_END) return std::nullopt;
    if (rc == Z_BUF_ERROR) {  // no progress was possible
      if (z.avail_in == 0 && consumed == stream.size()) return damaged_text(entry.name, decoder_error(z, rc));
      continue;
    }
    if (rc != Z_OK) return damaged_text(entry.name, decoder_error(z, rc));
  }
}

// Where the bytes of one block go while it is unpacked: either a buffer that holds the whole block
// (one byte more, so that a block longer than the index says is seen), or a window of `size` bytes
// that is reused, each filling handed to `emit` with its offset in the block before the next.
struct BlockOutput {
  std::uint8_t* buffer = nullptr;
  std::size_t size = 0;
  bool whole = false;
  std::function<std::optional<std::string>(std::size_t at, std::span<const std::uint8_t>)> emit;
};

struct BlockFailure {
  std::string text;
  bool from_sink = false;  // the text is the sink's own, not the decoder's
};

// One block of an indexed stream. `produced` is how many bytes it unpacked to.
std::optional<BlockFailure> unpack_block(z_stream& z, std::span<const std::uint8_t> input, bool last,
                                         std::size_t block_bytes, const BlockOutput& out, std::size_t& produced) {
  inflateReset(&z);
  z.next_in = const_cast<Bytef*>(input.data());
  z.avail_in = static_cast<uInt>(input.size());
  produced = 0;
  int rc = Z_OK;
  for (;;) {
    const std::size_t room = out.whole ? block_bytes + 1 : std::min(out.size, block_bytes + 1 - produced);
    std::uint8_t* const at = out.whole ? out.buffer + produced : out.buffer;
    z.next_out = at;
    z.avail_out = static_cast<uInt>(out.whole ? room - produced : room);
    const uInt offered = z.avail_out;
    rc = inflate(&z, Z_SYNC_FLUSH);
    const std::size_t got = offered - z.avail_out;
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return BlockFailure{decoder_error(z, rc)};
    if (produced + got > block_bytes) return BlockFailure{"a block unpacks to more than the index says"};
    if (got > 0 && out.emit) {
      if (auto text = out.emit(produced, {at, got})) return BlockFailure{std::move(*text), true};
    }
    produced += got;
    // Room left over means the decoder stopped for want of input, or at the stream's end.
    if (rc == Z_STREAM_END || z.avail_out != 0) break;
  }
  if (last) {
    if (rc != Z_STREAM_END) return BlockFailure{decoder_error(z, rc)};
    return std::nullopt;
  }
  if (rc == Z_STREAM_END) return BlockFailure{"the stream ends before its last block"};
  if (produced < block_bytes || z.avail_in != 0) return BlockFailure{decoder_error(z, rc)};
  return std::nullopt;
}

// Each core's window when blocks go straight to their place: small, so that it comes from memory
// the process already has rather than fresh pages, which cost more than the unpacking on some
// machines.
constexpr std::size_t kPlacedWindow = 256u << 10;

// The blocks on all cores. In order, each block is unpacked whole and waits until all blocks before
// it were handed on; otherwise its bytes go to their place as they are unpacked, through a small
// window, so no core waits for another.
std::optional<std::string> unpack_blocks(const PayloadEntry& entry, const PlacedSink& sink, bool in_order) {
  const std::size_t count = entry.blocks.size();
  std::atomic<std::size_t> next_block{0};
  std::mutex mutex;
  std::condition_variable turn;
  std::size_t next_out = 0;  // in order: the block whose bytes go to the sink next
  std::atomic<bool> stop{false};
  std::optional<std::string> error;
  std::size_t error_block = std::numeric_limits<std::size_t>::max();

  const auto fail = [&](std::size_t block, std::string text) {
    {
      std::lock_guard lock(mutex);
      if (block < error_block) {
        error_block = block;
        error = std::move(text);
      }
      stop = true;
    }
    turn.notify_all();
  };

  const auto work = [&] {
    Inflater in;
    if (!in.ready) {
      fail(0, damaged_text(entry.name, "inflateInit2 failed"));
      return;
    }
    const std::size_t block_bytes = entry.block_bytes;
    // Not zero-filled: every byte handed on was written by the decoder.
    const std::size_t size = in_order ? block_bytes + 1 : std::min(kPlacedWindow, block_bytes + 1);
    const std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[size]);
    std::uint64_t block_offset = 0;
    BlockOutput out{buffer.get(), size, in_order, nullptr};
    if (!in_order) {
      out.emit = [&](std::size_t at, std::span<const std::uint8_t> piece) -> std::optional<std::string> {
        if (const auto ec = sink(block_offset + at, piece)) return io_error_string(ec);
        return std::nullopt;
      };
    }
    while (!stop) {
      const std::size_t i = next_block.fetch_add(1);
      if (i >= count) return;
      const std::size_t begin = entry.blocks[i];
      const std::size_t end = i + 1 < count ? entry.blocks[i + 1] : entry.data.size();
      if (begin > end || end > entry.data.size()) {
        fail(i, damaged_text(entry.name, "the block index does not fit the stream"));
        return;
      }
      block_offset = std::uint64_t{i} * block_bytes;
      std::size_t produced = 0;
      if (auto failed = unpack_block(in.z, entry.data.subspan(begin, end - begin), i + 1 == count, block_bytes,
                                     out, produced)) {
        fail(i, failed->from_sink ? std::move(failed->text) : damaged_text(entry.name, failed->text));
        return;
      }
      if (!in_order) continue;
      {
        std::unique_lock lock(mutex);
        turn.wait(lock, [&] { return stop || next_out == i; });
        if (stop) return;
      }
      for (std::size_t at = 0; at < produced; at += kPiece) {
        if (const auto ec = sink(block_offset + at, {buffer.get() + at, std::min(kPiece, produced - at)})) {
          fail(i, io_error_string(ec));
          return;
        }
      }
      {
        std::lock_guard lock(mutex);
        next_out = i + 1;
      }
      turn.notify_all();
    }
  };

  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> helpers;
  for (std::size_t t = 1; t < std::min(cores, count); ++t) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // fewer threads do the same work
    }
  }
  work();
  for (auto& helper : helpers) helper.join();
  return error;
}

}  // namespace

const PayloadEntry* embedded_payload(std::string_view name) {
  for (const auto& entry : PAYLOAD_FILES) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

std::optional<std::string> unpack_payload(const PayloadEntry& entry, const PayloadSink& sink) {
  if (entry.blocks.empty() || entry.block_bytes == 0) return unpack_stream(entry, sink);
  return unpack_blocks(
      entry, [&sink](std::uint64_t, std::span<const std::uint8_t> piece) { return sink(piece); }, true);
}

std::optional<std::string> unpack_payload_placed(const PayloadEntry& entry, const PlacedSink& sink) {
  if (entry.blocks.empty() || entry.block_bytes == 0) {
    std::uint64_t offset = 0;
    return unpack_stream(entry, [&](std::span<const std::uint8_t> piece) {
      const auto error = sink(offset, piece);
      offset += piece.size();
      return error;
    });
  }
  return unpack_blocks(entry, sink, false);
}

PayloadBytes load_payload(std::span<const PayloadEntry> table, std::string_view name) {
  for (const auto& entry : table) {
    if (entry.name != name) continue;
    PayloadBytes out;
    // Reserved once at the recorded size; the pieces are appended, nothing is zero-filled first.
    out.bytes.reserve(static_cast<std::size_t>(entry.unpacked_size));
    out.error = unpack_payload(entry, [&](std::span<const std::uint8_t> piece) {
      out.bytes.insert(out.bytes.end(), piece.begin(), piece.end());
      return std::error_code{};
    });
    if (out.error) std::vector<std::uint8_t>().swap(out.bytes);
    return out;
  }
  const auto path = find_payload_file(name);
  if (!path) return {{}, missing_text(name)};
  PayloadBytes out;
  if (const auto error = read_file(*path, out.bytes)) {
    out.bytes.clear();
    out.error = io_error_string(error);
  }
  return out;
}

PayloadBytes load_payload(std::string_view name) { return load_payload(PAYLOAD_FILES, name); }

}  // namespace nuvra_setup
