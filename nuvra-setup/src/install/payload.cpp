#include "install/payload.hpp"

#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>

#include "unicode/utf.hpp"

namespace nuvra_setup {

namespace {

// The decoder takes its input in pieces of at most this size.
constexpr std::size_t kInputChunk = 32768;
// Growth step when a stream yields more than its recorded size.
constexpr std::size_t kGrowStep = 1 << 20;

std::string system_error_text(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = n && text ? std::wstring(text, n) : std::wstring();
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' '))
    message.pop_back();
  std::string out = nuvra_core::to_utf8(message);
  if (out.empty()) out = "error " + std::to_string(code);
  return out;
}

PayloadBytes read_whole_file(const std::filesystem::path& path) {
  PayloadBytes out;
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    out.error = system_error_text(GetLastError());
    return out;
  }
  LARGE_INTEGER size{};
  if (GetFileSizeEx(h, &size)) out.bytes.reserve(static_cast<std::size_t>(size.QuadPart));
  std::vector<std::uint8_t> chunk(1 << 20);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(h, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr)) {
      out.error = system_error_text(GetLastError());
      out.bytes.clear();
      break;
    }
    if (got == 0) break;
    out.bytes.insert(out.bytes.end(), chunk.data(), chunk.data() + got);
  }
  CloseHandle(h);
  return out;
}

std::string missing_text(std::string_view name) {
  std::string text = "Bộ cài không chứa ";
  text += name;
  text += ". Hãy tạo bộ cài bằng “Tao bo cai.cmd” trong thư mục Nuvra Office Setup.";
  return text;
}

// The raw DEFLATE stream unpacked into a buffer sized at `size_hint`, or the decoder's error text.
// A stream that ends before its last block is an error, never a short file.
PayloadBytes inflate_raw(std::span<const std::uint8_t> stream, std::uint64_t size_hint) {
  PayloadBytes out;
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
    out.error = z.msg ? z.msg : "inflateInit2 failed";
    return out;
  }
  // Sized once up front; only a stream longer than recorded makes it grow.
  out.bytes.resize(size_hint > 0 ? static_cast<std::size_t>(size_hint) : kGrowStep);
  std::size_t produced = 0, consumed = 0;
  int rc = Z_OK;
  for (;;) {
    if (z.avail_in == 0 && consumed < stream.size()) {
      const std::size_t take = std::min(kInputChunk, stream.size() - consumed);
      z.next_in = const_cast<Bytef*>(stream.data() + consumed);
      z.avail_in = static_cast<uInt>(take);
      consumed += take;
    }
    // With the buffer full the decoder may still reach the stream's end; it grows only when the
    // decoder cannot go on without room.
    const std::size_t room = std::min<std::size_t>(out.bytes.size() - produced, 1u << 30);
    z.next_out = out.bytes.data() + produced;
    z.avail_out = static_cast<uInt>(room);
    rc = inflate(&z, Z_NO_FLUSH);
    produced += room - z.avail_out;
    if (rc == Z_STREAM_END) break;
    if (rc == Z_BUF_ERROR) {  // no progress was possible
      if (room == 0) {
        out.bytes.resize(out.bytes.size() + kGrowStep);
        continue;
      }
      if (z.avail_in == 0 && consumed == stream.size()) break;  // the stream is cut short
      continue;
    }
    if (rc != Z_OK) break;
  }
  if (rc != Z_STREAM_END) {
    if (z.msg) out.error = z.msg;
    else if (rc == Z_MEM_ERROR) out.error = "out of memory";
    else out.error = "unexpected end of compressed data";
  }
  inflateEnd(&z);
  out.bytes.resize(out.error ? 0 : produced);
  if (out.error) out.bytes.shrink_to_fit();
  return out;
}

}  // namespace

PayloadBytes load_payload(std::span<const PayloadEntry> table, std::string_view name) {
  for (const auto& entry : table) {
    if (entry.name != name) continue;
    PayloadBytes out = inflate_raw(entry.data, entry.unpacked_size);
    if (out.error) {
      std::string text = "Giải nén ";
      text += name;
      text += " lỗi: ";
      text += *out.error;
      out.error = std::move(text);
    }
    return out;
  }
  const auto path = find_payload_file(name);
  if (!path) return {{}, missing_text(name)};
  return read_whole_file(*path);
}

PayloadBytes load_payload(std::string_view name) { return load_payload(PAYLOAD_FILES, name); }

}  // namespace nuvra_setup
