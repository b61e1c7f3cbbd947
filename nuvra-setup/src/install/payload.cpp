#include "install/payload.hpp"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "install/file_io.hpp"

namespace nuvra_setup {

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

// One block of an indexed stream, unpacked whole into `out` (room for one byte more than a block,
// so that a block longer than the index says is seen). Gives the decoder's text on failure.
std::optional<std::string> unpack_block(z_stream& z, std::span<const std::uint8_t> input, bool last,
                                        std::uint8_t* out, std::size_t block_bytes, std::size_t& produced) {
  inflateReset(&z);
  z.next_in = const_cast<Bytef*>(input.data());
  z.avail_in = static_cast<uInt>(input.size());
  z.next_out = out;
  z.avail_out = static_cast<uInt>(block_bytes + 1);
  const int rc = inflate(&z, Z_SYNC_FLUSH);
  produced = block_bytes + 1 - z.avail_out;
  if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return decoder_error(z, rc);
  if (produced > block_bytes) return "a block unpacks to more than the index says";
  if (last) {
    if (rc != Z_STREAM_END) return decoder_error(z, rc);
    return std::nullopt;
  }
  if (rc == Z_STREAM_END) return "the stream ends before its last block";
  if (produced < block_bytes || z.avail_in != 0) return decoder_error(z, rc);
  return std::nullopt;
}

// The blocks on all cores; each is handed to the sink once all blocks before it have been.
std::optional<std::string> unpack_blocks(const PayloadEntry& entry, const PayloadSink& sink) {
  const std::size_t count = entry.blocks.size();
  std::atomic<std::size_t> next_block{0};
  std::mutex mutex;
  std::condition_variable turn;
  std::size_t next_out = 0;  // the block whose bytes go to the sink next
  bool stop = false;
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
    // Not zero-filled: every byte handed on was written by the decoder.
    const std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[std::size_t{entry.block_bytes} + 1]);
    for (;;) {
      const std::size_t i = next_block.fetch_add(1);
      if (i >= count) return;
      const std::size_t begin = entry.blocks[i];
      const std::size_t end = i + 1 < count ? entry.blocks[i + 1] : entry.data.size();
      if (begin > end || end > entry.data.size()) {
        fail(i, damaged_text(entry.name, "the block index does not fit the stream"));
        return;
      }
      std::size_t produced = 0;
      if (auto text = unpack_block(in.z, entry.data.subspan(begin, end - begin), i + 1 == count, out.get(),
                                   entry.block_bytes, produced)) {
        fail(i, damaged_text(entry.name, *text));
        return;
      }
      {
        std::unique_lock lock(mutex);
        turn.wait(lock, [&] { return stop || next_out == i; });
        if (stop) return;
      }
      for (std::size_t at = 0; at < produced; at += kPiece) {
        if (const auto ec = sink({out.get() + at, std::min(kPiece, produced - at)})) {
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
  return unpack_blocks(entry, sink);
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
