#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Windows paths taken apart by their text alone, without asking the file system.
// A path is an optional prefix (D:, \\server\share, \\?\..., \\.\device), an optional root
// separator and a body of components. "/" and "\" both separate, except after a \\?\ prefix
// where only "\" does; repeated separators and "." components in the body are ignored.
namespace nuvra_core::files::win_path {

enum class PrefixKind : std::uint8_t { Verbatim, VerbatimUnc, VerbatimDisk, DeviceNs, Unc, Disk };

struct Prefix {
  PrefixKind kind = PrefixKind::Disk;
  std::size_t length = 0;  // characters of the path text that the prefix takes
  wchar_t drive = 0;       // Disk, VerbatimDisk: the drive letter, upper-cased
  std::wstring first;      // Unc, VerbatimUnc: server; Verbatim, DeviceNs: the name
  std::wstring second;     // Unc, VerbatimUnc: share

  bool is_verbatim() const;
  // Same kind and parts; a drive letter compares without case, everything else exactly.
  bool operator==(const Prefix& other) const;
};

enum class ComponentKind : std::uint8_t { Prefix, RootDir, CurDir, ParentDir, Normal };

struct Component {
  ComponentKind kind = ComponentKind::Normal;
  std::wstring text;  // as written (for RootDir the separator)
  std::size_t end = 0;  // offset just after the component in the path text
  std::optional<Prefix> prefix;  // set for ComponentKind::Prefix
};

std::optional<Prefix> parse_prefix(std::wstring_view path);

// Every component in order: the prefix, the root, then the body.
std::vector<Component> components(const std::filesystem::path& path);

// A root follows the prefix, given by a separator or implied by any prefix but a drive.
bool has_root(const std::filesystem::path& path);

// A prefix and a root: D:\x and \\server\share\x are absolute, D:x and \x are not.
bool is_absolute(const std::filesystem::path& path);

// The path without its last component; none for an empty path or a prefix and root alone.
std::optional<std::filesystem::path> parent(const std::filesystem::path& path);

// The topmost ancestor: the parent taken until there is none (D:\ for D:\A\B).
std::filesystem::path topmost(const std::filesystem::path& path);

// The last component when it is a plain name (not a root, "." or "..").
std::optional<std::wstring> file_name(const std::filesystem::path& path);

// Each component of `base` equals the component of `path` at the same place.
bool starts_with(const std::filesystem::path& path, const std::filesystem::path& base);

// Equal component by component.
bool equal(const std::filesystem::path& a, const std::filesystem::path& b);

bool ends_with_separator(const std::filesystem::path& path);

// Names compared as Windows resolves them: without regard to letter case, and with a drive or
// share written in its \\?\ or \\.\ form (\\?\C:\x, \\.\C:\x, \\?\UNC\srv\share\x) taken
// as its plain form. ".." is not resolved.
bool starts_with_folder(const std::filesystem::path& path, const std::filesystem::path& base);
// Both paths name the same folder (or file) as the system opens them: compared as above after
// each is made absolute ("." and ".." resolved against the current folder, "/" read as "\") and
// its short names made long where it exists; trailing separators do not count.
bool same_folder(const std::filesystem::path& a, const std::filesystem::path& b);

// `name` appended with one separator between, none after a separator or a bare drive ("D:"
// gives "D:name"); an absolute `name` replaces the path, a rooted one keeps only the prefix.
std::filesystem::path join(const std::filesystem::path& base, const std::filesystem::path& name);

// The path's text as UTF-8, an unpaired surrogate becoming U+FFFD.
std::string display(const std::filesystem::path& path);

}  // namespace nuvra_core::files::win_path
