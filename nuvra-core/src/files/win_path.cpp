/*
 * Splits Windows path text into an optional prefix (drive, UNC share, device or verbatim form), an
 * optional root and named components, and compares, cuts and joins paths by those components
 * rather than by raw text. parse builds the component list that every public query starts from.
 * resolved then maps verbatim and device spellings onto their plain drive or UNC forms, so that
 * starts_with_folder and same_folder compare, ignoring case, what the system would open.
 * same_folder also makes both paths absolute and long through the system first, while starts_with
 * and equal compare components exactly, letter case included.
 */
#include "files/win_path.hpp"

#include <windows.h>

#include "files/no_follow.hpp"
#include "unicode/utf.hpp"

namespace nuvra_core::files::win_path {

namespace fs = std::filesystem;

namespace {

bool is_sep(wchar_t c) { return c == L'\\' || c == L'/'; }
bool is_ascii_alpha(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
wchar_t ascii_upper(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c; }

// The text up to the next separator; `rest` becomes what follows that separator.
std::wstring_view next_piece(std::wstring_view path, bool verbatim, std::wstring_view& rest) {
  // In verbatim mode only a backslash splits, so "a/b" after "\\?\" stays one name; with no
  // separator the whole text is the piece and `rest` is empty.
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == L'\\' || (!verbatim && path[i] == L'/')) {
      rest = path.substr(i + 1);
      return path.substr(0, i);
    }
  }
  rest = {};
  return path;
}

// Only the first two characters are checked, so "C:foo" also passes; callers that need a bare
// drive also require size 2.
bool is_drive(std::wstring_view s) { return s.size() >= 2 && is_ascii_alpha(s[0]) && s[1] == L':'; }

// physical_root: a separator follows the prefix; has_root: rooted, counting the implicit root of a
// non-drive prefix; root_component: a RootDir entry is listed.
struct Parsed {
  std::optional<Prefix> prefix;
  bool physical_root = false;
  bool root_component = false;
  bool has_root = false;
  std::vector<Component> comps;
};

Parsed parse(std::wstring_view path) {
  Parsed p;
  p.prefix = parse_prefix(path);
  const std::size_t plen = p.prefix ? p.prefix->length : 0;
  const bool verbatim = p.prefix && p.prefix->is_verbatim();
  const auto sep = [&](wchar_t c) { return c == L'\\' || (!verbatim && c == L'/'); };
  // Any prefix but a drive is already rooted: "\\srv\sh" without a trailing separator is absolute,
  // whereas "C:x" is relative to that drive's current folder.
  const bool implicit_root = p.prefix && p.prefix->kind != PrefixKind::Disk;

  p.physical_root = plen < path.size() && sep(path[plen]);
  p.has_root = p.physical_root || implicit_root;
  // A verbatim prefix with no separator after it gets no RootDir entry; a plain UNC or device
  // prefix gets a made-up "\" one.
  p.root_component = p.physical_root || (implicit_root && !verbatim);

  if (p.prefix) {
    // Each component records `end`, the offset just past it in the original text, which parent
    // uses to cut the text.
    p.comps.push_back({ComponentKind::Prefix, std::wstring(path.substr(0, plen)), plen, p.prefix});
  }
  std::size_t pos = plen;
  if (p.root_component) {
    // The root keeps its written separator, so "/" and "\" both appear; same_component treats them
    // alike.
    p.comps.push_back({ComponentKind::RootDir, p.physical_root ? std::wstring(1, path[plen]) : L"\\",
                       plen + (p.physical_root ? 1 : 0), std::nullopt});
  }
  if (p.physical_root) ++pos;

  // A leading "." of a path without a root is kept: "./x" is not "x" to the shell.
  if (!p.has_root && pos < path.size() && path[pos] == L'.' &&
      (pos + 1 == path.size() || sep(path[pos + 1]))) {
    p.comps.push_back({ComponentKind::CurDir, L".", pos + 1, std::nullopt});
    ++pos;
  }

  // Empty pieces from doubled separators are dropped, and "." too unless verbatim. "C:\a\\.\b"
  // gives Prefix, RootDir, a (end 4), b (end 9); ".." is kept and never folded away.
  while (pos < path.size()) {
    std::size_t end = pos;
    while (end < path.size() && !sep(path[end])) ++end;
    const std::wstring_view piece = path.substr(pos, end - pos);
    if (piece == L"..") {
      p.comps.push_back({ComponentKind::ParentDir, L"..", end, std::nullopt});
    } else if (piece == L".") {
      if (verbatim) p.comps.push_back({ComponentKind::CurDir, L".", end, std::nullopt});
    } else if (!piece.empty()) {
      p.comps.push_back({ComponentKind::Normal, std::wstring(piece), end, std::nullopt});
    }
    pos = end + 1;
  }
  return p;
}

// Text is compared exactly, case included; RootDir, CurDir and ParentDir match on kind alone.
bool same_component(const Component& a, const Component& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case ComponentKind::Prefix:
      return a.prefix == b.prefix;
    case ComponentKind::Normal:
      return a.text == b.text;
    default:
      return true;
  }
}

// A path as Windows resolves it: the prefix in its plain form, whether it is rooted, the names.
struct Resolved {
  std::optional<Prefix> prefix;
  bool rooted = false;
  std::vector<Component> names;  // Normal and ParentDir components
};

// Only Normal and ParentDir entries are kept, so a leading "." no longer counts.
Resolved resolved(const fs::path& path) {
  Parsed p = parse(path.native());
  Resolved r{std::move(p.prefix), p.has_root, {}};
  if (r.prefix) {
    Prefix& x = *r.prefix;
    // "//?/C:" and "\\?/C:" parse as a share "C:" on a server "?", but Windows reads them as \\.\C:.
    const bool slashed_device = x.kind == PrefixKind::Unc && (x.first == L"?" || x.first == L".");
    const std::wstring& device = slashed_device ? x.second : x.first;
    const bool device_drive =
        (x.kind == PrefixKind::DeviceNs || slashed_device) && device.size() == 2 && is_drive(device);
    // "\\?\C:\x" and "\\.\c:\x" both become a Disk prefix with drive 'C', matching "C:\x"; the
    // rewritten prefix has length 0, which comparisons ignore.
    if (x.kind == PrefixKind::VerbatimDisk || device_drive) {
      x = Prefix{PrefixKind::Disk, 0, device_drive ? ascii_upper(device[0]) : x.drive, {}, {}};
    } else if (x.kind == PrefixKind::VerbatimUnc) {
      x.kind = PrefixKind::Unc;
    }
  }
  for (auto& c : p.comps) {
    if (c.kind == ComponentKind::Normal || c.kind == ComponentKind::ParentDir) r.names.push_back(std::move(c));
  }
  return r;
}

bool same_resolved_prefix(const std::optional<Prefix>& a, const std::optional<Prefix>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  return a->kind == b->kind && a->drive == b->drive && same_text_ignoring_case(a->first, b->first) &&
         same_text_ignoring_case(a->second, b->second);
}

// ".." is compared as text, not resolved: "C:\a\..\b" does not start with "C:\b".
bool resolved_starts_with(const Resolved& a, const Resolved& b) {
  if (!same_resolved_prefix(a.prefix, b.prefix) || a.rooted != b.rooted || b.names.size() > a.names.size()) {
    return false;
  }
  for (std::size_t i = 0; i < b.names.size(); ++i) {
    if (a.names[i].kind != b.names[i].kind || !same_text_ignoring_case(a.names[i].text, b.names[i].text)) return false;
  }
  return true;
}

}  // namespace

bool Prefix::is_verbatim() const {
  return kind == PrefixKind::Verbatim || kind == PrefixKind::VerbatimUnc || kind == PrefixKind::VerbatimDisk;
}

bool Prefix::operator==(const Prefix& other) const {
  return kind == other.kind && drive == other.drive && first == other.first && second == other.second;
}

// Eight characters are enough to recognise "\\?\UNC\"; a verbatim form also needs its first four
// characters to be real backslashes, otherwise it falls through to the UNC branch.
std::optional<Prefix> parse_prefix(std::wstring_view path) {
  // Forward slashes count as backslashes while the prefix's introducer is recognised.
  std::wstring head(path.substr(0, 8));
  for (auto& c : head) {
    if (c == L'/') c = L'\\';
  }
  const auto head_starts = [&](std::wstring_view s) { return std::wstring_view(head).starts_with(s); };

  if (head_starts(L"\\\\")) {
    std::wstring_view rest;
    if (head_starts(L"\\\\?\\") && path.substr(0, 4).find(L'/') == std::wstring_view::npos) {
      std::wstring_view after = path.substr(4);
      // Length covers "\\?\UNC\", the server and, when present, a separator and the share:
      // "\\?\UNC\srv\sh\x" gives 8+3+1+2 = 14.
      if (std::wstring_view(head).substr(4).starts_with(L"UNC\\")) {
        const auto server = next_piece(after.substr(4), true, rest);
        const auto share = next_piece(rest, true, rest);
        Prefix p{PrefixKind::VerbatimUnc, 8 + server.size() + (share.empty() ? 0 : 1 + share.size()), 0,
                 std::wstring(server), std::wstring(share)};
        return p;
      }
      const auto name = next_piece(after, true, rest);
      if (name.size() == 2 && is_drive(name)) {
        return Prefix{PrefixKind::VerbatimDisk, 6, ascii_upper(name[0]), {}, {}};
      }
      return Prefix{PrefixKind::Verbatim, 4 + name.size(), 0, std::wstring(name), {}};
    }
    if (head_starts(L"\\\\.\\")) {
      const auto name = next_piece(path.substr(4), false, rest);
      return Prefix{PrefixKind::DeviceNs, 4 + name.size(), 0, std::wstring(name), {}};
    }
    // Both server and share must be present; "\\srv" alone has no prefix and parses as a root with
    // one name.
    const auto server = next_piece(path.substr(2), false, rest);
    const auto share = next_piece(rest, false, rest);
    if (server.empty() || share.empty()) return std::nullopt;
    return Prefix{PrefixKind::Unc, 3 + server.size() + share.size(), 0, std::wstring(server),
                  std::wstring(share)};
  }
  // A drive-relative "C:x" still gets a Disk prefix of length 2.
  if (is_drive(path)) return Prefix{PrefixKind::Disk, 2, ascii_upper(path[0]), {}, {}};
  return std::nullopt;
}

std::vector<Component> components(const fs::path& path) { return parse(path.native()).comps; }

bool has_root(const fs::path& path) { return parse(path.native()).has_root; }

// "\x" is rooted but not absolute, and "C:x" has a prefix but no root.
bool is_absolute(const fs::path& path) {
  const Parsed p = parse(path.native());
  return p.prefix.has_value() && p.has_root;
}

// The parent keeps the original spelling: "C:\a\b" is cut at a's end, 4, giving "C:\a". A single
// relative name yields an empty path, and a bare prefix or root yields none, which is where
// topmost stops.
std::optional<fs::path> parent(const fs::path& path) {
  const Parsed p = parse(path.native());
  if (p.comps.empty()) return std::nullopt;
  const ComponentKind last = p.comps.back().kind;
  if (last == ComponentKind::Prefix || last == ComponentKind::RootDir) return std::nullopt;
  if (p.comps.size() == 1) return fs::path();
  return fs::path(path.native().substr(0, p.comps[p.comps.size() - 2].end));
}

fs::path topmost(const fs::path& path) {
  fs::path current = path;
  while (auto up = parent(current)) current = std::move(*up);
  return current;
}

// A trailing separator is ignored ("C:\a\" gives "a"), but a path ending in "..", a root or a
// prefix has no name.
std::optional<std::wstring> file_name(const fs::path& path) {
  Parsed p = parse(path.native());
  if (p.comps.empty() || p.comps.back().kind != ComponentKind::Normal) return std::nullopt;
  return std::move(p.comps.back().text);
}

// Whole components are compared, so "C:\ab" does not start with "C:\a".
bool starts_with(const fs::path& path, const fs::path& base) {
  const auto a = components(path);
  const auto b = components(base);
  if (b.size() > a.size()) return false;
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (!same_component(a[i], b[i])) return false;
  }
  return true;
}

bool equal(const fs::path& a, const fs::path& b) {
  const auto ca = components(a);
  const auto cb = components(b);
  if (ca.size() != cb.size()) return false;
  for (std::size_t i = 0; i < ca.size(); ++i) {
    if (!same_component(ca[i], cb[i])) return false;
  }
  return true;
}

bool starts_with_folder(const fs::path& path, const fs::path& base) {
  return resolved_starts_with(resolved(path), resolved(base));
}

namespace {

// The first call returns the size including the terminator; when the call fails, for instance on a
// missing path, the input comes back unchanged, short names included.
std::wstring long_path(const std::wstring& path) {
  const DWORD n = GetLongPathNameW(path.c_str(), nullptr, 0);
  if (n == 0) return path;
  std::wstring buffer(n, L'\0');
  const DWORD got = GetLongPathNameW(path.c_str(), buffer.data(), n);
  if (got == 0 || got >= n) return path;
  buffer.resize(got);
  return buffer;
}

// The path as the system opens it: made absolute and long. A \\?\ form is read as its plain
// form first, so that it is resolved like one written plainly.
fs::path opened_path(const fs::path& path) {
  std::wstring text = path.native();
  // "\\?\UNC\srv\sh" becomes "\\srv\sh" and "\\?\C:\x" becomes "C:\x", so full_path treats "." and
  // ".." as it would in a plain path.
  if (text.starts_with(L"\\\\?\\UNC\\")) {
    text = L"\\\\" + text.substr(8);
  } else if (text.starts_with(L"\\\\?\\")) {
    text = text.substr(4);
  }
  return fs::path(long_path(files::full_path(text)));
}

}  // namespace

// Equal counts together with the prefix check mean the same names, ignoring case: "C:\A\." and
// "c:\a" are the same folder.
bool same_folder(const fs::path& a, const fs::path& b) {
  const Resolved ra = resolved(opened_path(a));
  const Resolved rb = resolved(opened_path(b));
  return ra.names.size() == rb.names.size() && resolved_starts_with(ra, rb);
}

bool ends_with_separator(const fs::path& path) {
  const auto& s = path.native();
  return !s.empty() && is_sep(s.back());
}

// A bare drive "C:" gets no separator, so "C:" + "x" is "C:x". A name with any prefix replaces the
// base; a rooted name keeps only the base's prefix ("C:\a" + "\x" gives "C:\x"); otherwise one
// backslash is added when the base lacks a separator.
fs::path join(const fs::path& base, const fs::path& name) {
  const std::wstring& b = base.native();
  bool need_sep = !b.empty() && !is_sep(b.back());
  const auto base_prefix = parse_prefix(b);
  if (base_prefix && base_prefix->length == b.size() && base_prefix->kind == PrefixKind::Disk) need_sep = false;

  if (is_absolute(name) || parse_prefix(name.native())) return name;
  if (has_root(name)) return fs::path(b.substr(0, base_prefix ? base_prefix->length : 0) + name.native());
  return fs::path(need_sep ? b + L"\\" + name.native() : b + name.native());
}

std::string display(const fs::path& path) { return unicode::to_utf8(path.native()); }

}  // namespace nuvra_core::files::win_path
