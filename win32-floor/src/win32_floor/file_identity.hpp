#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>

// Which file a handle or a path leads to: two handles are on the same file when its volume and
// its index on that volume agree, whatever names led to it.
namespace win32_floor {

struct FileId {
  std::uint32_t volume = 0;  // the volume's serial number
  std::uint64_t index = 0;   // the file's index on that volume
  bool operator==(const FileId&) const = default;
};

// The identity with the file's attributes (FILE_ATTRIBUTE_*), read in the same call.
struct FileFacts {
  FileId id;
  std::uint32_t attributes = 0;
};

// Of the open handle; none when the system cannot say.
std::optional<FileFacts> file_facts(void* handle);
std::optional<FileId> file_id(void* handle);
// Of what `path` leads to (links followed; a folder too), opened just for this.
std::optional<FileId> file_id_at(const std::filesystem::path& path);

}  // namespace win32_floor
