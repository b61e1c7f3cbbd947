// Build-host tool: makes stand-in payload files, compresses payload files to raw DEFLATE and
// writes the tables that embed them into the setup program.
//
//   payload-pack standin <program> <size> <out>
//       the program followed by machine-code-like filler, exactly <size> bytes
//   payload-pack deflate <in> <out>
//       <in> as one raw DEFLATE stream (no header, no checksum), level 9, with a full flush after
//       every block of 2 MiB; <out>.blocks lists the block size and where each block starts
//   payload-pack sizes <out.cpp> <name>=<file>...
//       the table of payload names and unpacked sizes
//   payload-pack payload <out.cpp> <out.S> <name>=<file>=<deflated>...
//       the payload table with each stream's block index (<deflated>.blocks), and the assembly
//       that includes the compressed streams (.incbin)
//   payload-pack icons <out.cpp> <out.S> <name>=<file>...
//       the icon table, and the assembly that includes the icon files
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

[[noreturn]] void fail(const std::string& what) {
  std::cerr << "payload-pack: " << what << "\n";
  std::exit(1);
}

Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot read " + path);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Writes through a temporary name so that an interrupted run leaves no half file behind.
void write_file(const std::string& path, const void* data, std::size_t size) {
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) fail("cannot write " + tmp);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) fail("cannot write " + tmp);
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) fail("cannot rename " + tmp);
}

void write_text(const std::string& path, const std::string& text) { write_file(path, text.data(), text.size()); }

std::uint64_t file_size(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) fail("cannot read " + path);
  return static_cast<std::uint64_t>(in.tellg());
}

struct Xorshift {
  std::uint64_t s;
  std::uint64_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  std::uint32_t below(std::uint32_t n) {
    return static_cast<std::uint32_t>(((next() >> 32) * n) >> 32);
  }
};

std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Bytes that look and compress like x86-64 code (zlib level 9 leaves about 45 %): weighted opcodes
// with skewed registers and small stack displacements, random call and jump targets, function
// prologues, epilogues and int3 padding, and recurring idioms copied from earlier output.
void append_code_filler(Bytes& out, std::size_t size, std::uint64_t seed) {
  Xorshift r{seed | 1};
  static const std::uint8_t kOps[] = {0x89, 0x8B, 0x8D, 0x85, 0x31, 0x39, 0x3B,
                                      0x01, 0x29, 0x83, 0xC7, 0x63, 0x0F};
  static const std::uint8_t kModrm[] = {0x45, 0x44, 0x4C, 0x54, 0x5C, 0xC0, 0xC1, 0xC2, 0xC8,
                                        0xD0, 0xD8, 0xE5, 0x05, 0x0D, 0x15, 0x4D, 0x55, 0x85,
                                        0x8D, 0x95, 0x84, 0x24, 0x1D, 0x7D, 0x75, 0x6C, 0x74};
  static const std::uint8_t kRex[] = {0x48, 0x48, 0x48, 0x4C, 0x49, 0x41, 0x44, 0x4D};
  static const std::uint8_t kPrologue[] = {0x55, 0x48, 0x89, 0xE5, 0x41, 0x57,
                                           0x41, 0x56, 0x53, 0x48, 0x83, 0xEC};
  static const std::uint8_t kEpilogue[] = {0x48, 0x83, 0xC4};
  constexpr std::uint32_t kRepeatPercent = 17;  // tunes the ratio: more repeats compress better

  const std::size_t start = out.size();
  auto push = [&](std::uint8_t b) { out.push_back(b); };
  // A 32-bit target: full random in `pct` percent of cases, else a near one with zero or 0xFF high bytes.
  auto rel32 = [&](std::uint32_t pct) {
    const auto v = static_cast<std::uint32_t>(r.next());
    const int low = r.below(100) < pct ? 4 : 2;
    for (int i = 0; i < 4; ++i)
      push(i < low ? static_cast<std::uint8_t>(v >> (8 * i)) : (r.below(4) == 0 ? 0xFF : 0x00));
  };
  while (out.size() - start < size) {
    const std::size_t made = out.size() - start;
    if (made > 4096 && r.below(100) < kRepeatPercent) {
      const std::size_t len = 6 + r.below(r.below(2) ? 12 : 40);
      std::size_t back = 16 + r.below(r.below(4) ? 2048 : 30000);
      if (back > made) back = made;
      const std::size_t from = out.size() - back;
      for (std::size_t i = 0; i < len; ++i) push(out[from + i]);
      continue;
    }
    const std::uint32_t k = r.below(100);
    if (k < 4) {
      out.insert(out.end(), std::begin(kPrologue), std::end(kPrologue));
      push(static_cast<std::uint8_t>(0x20 + r.below(8) * 8));
    } else if (k < 7) {
      out.insert(out.end(), std::begin(kEpilogue), std::end(kEpilogue));
      push(static_cast<std::uint8_t>(0x20 + r.below(8) * 8));
      push(0x5B);
      push(0x5D);
      push(0xC3);
      for (std::uint32_t i = r.below(16); i > 0; --i) push(0xCC);
    } else if (k < 19) {
      push(0xE8);
      rel32(60);
    } else if (k < 25) {
      if (r.below(2)) {
        push(static_cast<std::uint8_t>(0x70 + r.below(16)));
        push(static_cast<std::uint8_t>(r.next()));
      } else {
        push(0x0F);
        push(static_cast<std::uint8_t>(0x80 + r.below(16)));
        rel32(30);
      }
    } else if (k < 30) {
      push(kRex[r.below(8)]);
      push(r.below(2) ? 0x8D : 0x8B);
      push(static_cast<std::uint8_t>(0x05 + 8 * r.below(8)));
      rel32(60);
    } else {
      if (r.below(3)) push(kRex[r.below(8)]);
      const std::uint8_t op = kOps[r.below(sizeof kOps)];
      push(op);
      const std::uint8_t m = kModrm[r.below(r.below(2) ? 8 : sizeof kModrm)];
      push(m);
      if ((m & 0xC0) == 0x40) {
        push(static_cast<std::uint8_t>(r.below(24) * 8));
      } else if ((m & 0xC0) == 0x80) {
        push(static_cast<std::uint8_t>(r.below(24) * 8));
        push(static_cast<std::uint8_t>(r.below(4)));
        push(0);
        push(0);
      }
      if (op == 0x83) push(static_cast<std::uint8_t>(r.below(r.below(2) ? 16 : 256)));
    }
  }
  out.resize(start + size);
}

int cmd_standin(const std::string& program, const std::string& size_text, const std::string& out_path) {
  const std::uint64_t size = std::stoull(size_text);
  Bytes data = read_file(program);
  if (data.size() > size) fail(program + " is larger than " + size_text + " bytes");
  data.reserve(size);
  // Seeded by the output's file name: each stand-in gets its own filler, the same on every build.
  const std::string name = out_path.substr(out_path.find_last_of("/\\") + 1);
  append_code_filler(data, size - data.size(), fnv1a(name));
  write_file(out_path, data.data(), data.size());
  return 0;
}

// Each block starts byte-aligned with an empty window, so it can be unpacked on its own; the whole
// is still one valid stream for a decoder reading from the start.
constexpr std::size_t kBlockBytes = 2u << 20;

int cmd_deflate(const std::string& in_path, const std::string& out_path) {
  const Bytes in = read_file(in_path);
  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) fail("deflateInit2");
  const std::size_t blocks = std::max<std::size_t>(1, (in.size() + kBlockBytes - 1) / kBlockBytes);
  Bytes out(deflateBound(&z, static_cast<uLong>(in.size())) + 16 * blocks + 64);
  std::ostringstream index;
  index << kBlockBytes << "\n";
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  for (std::size_t b = 0; b < blocks; ++b) {
    index << z.total_out << "\n";
    const std::size_t at = b * kBlockBytes;
    const std::size_t take = std::min(kBlockBytes, in.size() - std::min(at, in.size()));
    z.next_in = const_cast<Bytef*>(in.data() + at);
    z.avail_in = static_cast<uInt>(take);
    const bool last = b + 1 == blocks;
    const int rc = deflate(&z, last ? Z_FINISH : Z_FULL_FLUSH);
    if (rc != (last ? Z_STREAM_END : Z_OK) || z.avail_in != 0 || z.avail_out == 0) fail("deflate of " + in_path);
  }
  out.resize(z.total_out);
  deflateEnd(&z);
  write_file(out_path, out.data(), out.size());
  write_text(out_path + ".blocks", index.str());
  return 0;
}

// The block size and the block starts written by cmd_deflate.
struct BlockIndex {
  std::uint64_t block_bytes = 0;
  std::vector<std::uint64_t> starts;
};

BlockIndex read_index(const std::string& path) {
  std::ifstream in(path);
  if (!in) fail("cannot read " + path);
  BlockIndex index;
  if (!(in >> index.block_bytes)) fail("no block size in " + path);
  for (std::uint64_t start; in >> start;) index.starts.push_back(start);
  if (index.starts.empty() || index.starts.front() != 0) fail("no block starts in " + path);
  return index;
}

std::vector<std::string> split(const std::string& arg, std::size_t parts) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  for (std::size_t i = 1; i < parts; ++i) {
    const std::size_t eq = arg.find('=', pos);
    if (eq == std::string::npos) fail("expected " + std::to_string(parts) + " parts separated by '=': " + arg);
    out.push_back(arg.substr(pos, eq - pos));
    pos = eq + 1;
  }
  out.push_back(arg.substr(pos));
  return out;
}

std::string cpp_string(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

const char* kBanner = "// Generated by payload-pack at build time; do not edit.\n";

// Assembly that includes each file as it is into read-only data under its own symbol.
std::string incbin_assembly(const std::string& prefix, const std::vector<std::string>& files) {
  std::ostringstream s;
  s << "# Generated by payload-pack at build time; do not edit.\n  .section .rdata,\"dr\"\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    for (char c : files[i])
      if (c == '"' || c == '\\' || c == '\n') fail("a path that cannot be written into .incbin: " + files[i]);
    s << "  .p2align 4\n  .globl " << prefix << i << "\n" << prefix << i << ":\n  .incbin \"" << files[i]
      << "\"\n";
  }
  return s.str();
}

int cmd_sizes(const std::string& out_cpp, const std::vector<std::string>& args) {
  std::ostringstream s;
  s << kBanner << "#include \"install/payload_sizes.hpp\"\n\nnamespace nuvra_setup {\n\n"
    << "constinit const std::array<PayloadSize, " << args.size() << "> PAYLOAD_SIZES{{\n";
  for (const auto& a : args) {
    const auto p = split(a, 2);
    s << "    {" << cpp_string(p[0]) << ", " << file_size(p[1]) << "u},\n";
  }
  s << "}};\n\n}  // namespace nuvra_setup\n";
  write_text(out_cpp, s.str());
  return 0;
}

int cmd_payload(const std::string& out_cpp, const std::string& out_s, const std::vector<std::string>& args) {
  std::ostringstream s;
  std::vector<std::string> streams;
  s << kBanner << "#include \"install/payload.hpp\"\n\n";
  for (std::size_t i = 0; i < args.size(); ++i)
    s << "extern \"C\" const std::uint8_t nuvra_payload_" << i << "[];\n";
  s << "\nnamespace nuvra_setup {\n\nnamespace {\n\n";
  std::vector<BlockIndex> indexes;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const auto p = split(args[i], 3);
    indexes.push_back(read_index(p[2] + ".blocks"));
    s << "constexpr std::uint32_t kBlocks" << i << "[] = {";
    for (std::size_t b = 0; b < indexes.back().starts.size(); ++b) s << (b ? ", " : "") << indexes.back().starts[b] << "u";
    s << "};\n";
  }
  s << "\n}  // namespace\n\nconstinit const std::array<PayloadEntry, " << args.size() << "> PAYLOAD_FILES{{\n";
  for (std::size_t i = 0; i < args.size(); ++i) {
    const auto p = split(args[i], 3);
    s << "    {" << cpp_string(p[0]) << ", " << file_size(p[1]) << "u, {nuvra_payload_" << i << ", "
      << file_size(p[2]) << "u}, kBlocks" << i << ", " << indexes[i].block_bytes << "u},\n";
    streams.push_back(p[2]);
  }
  s << "}};\n\n}  // namespace nuvra_setup\n";
  write_text(out_cpp, s.str());
  write_text(out_s, incbin_assembly("nuvra_payload_", streams));
  return 0;
}

int cmd_icons(const std::string& out_cpp, const std::string& out_s, const std::vector<std::string>& args) {
  std::ostringstream s;
  std::vector<std::string> files;
  s << kBanner << "#include \"install/icon_files.hpp\"\n\n";
  for (std::size_t i = 0; i < args.size(); ++i) s << "extern \"C\" const std::uint8_t nuvra_icon_" << i << "[];\n";
  s << "\nnamespace nuvra_setup {\n\nconstinit const std::array<IconEntry, " << args.size()
    << "> ICON_FILES{{\n";
  for (std::size_t i = 0; i < args.size(); ++i) {
    const auto p = split(args[i], 2);
    s << "    {" << cpp_string(p[0]) << ", {nuvra_icon_" << i << ", " << file_size(p[1]) << "u}},\n";
    files.push_back(p[1]);
  }
  s << "}};\n\n}  // namespace nuvra_setup\n";
  write_text(out_cpp, s.str());
  write_text(out_s, incbin_assembly("nuvra_icon_", files));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  auto rest = [&](std::size_t from) { return std::vector<std::string>(a.begin() + static_cast<long>(from), a.end()); };
  if (a.size() == 4 && a[0] == "standin") return cmd_standin(a[1], a[2], a[3]);
  if (a.size() == 3 && a[0] == "deflate") return cmd_deflate(a[1], a[2]);
  if (a.size() >= 2 && a[0] == "sizes") return cmd_sizes(a[1], rest(2));
  if (a.size() >= 3 && a[0] == "payload") return cmd_payload(a[1], a[2], rest(3));
  if (a.size() >= 3 && a[0] == "icons") return cmd_icons(a[1], a[2], rest(3));
  std::cerr << "usage: payload-pack standin|deflate|sizes|payload|icons ...\n";
  return 2;
}
