/*
 * Reads a file's identity and attributes in one GetFileInformationByHandle call. file_id keeps
 * only the identity, and file_id_at opens the path with attribute-read access and full sharing
 * just long enough to ask.
 */
#include "win32_floor/file_identity.hpp"

#include <windows.h>

#include "win32_floor/handle.hpp"

namespace win32_floor {

std::optional<FileFacts> file_facts(void* handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return std::nullopt;
  // The 64-bit index joins the two 32-bit halves with the high half on top, so high 1 and low 2
  // give 0x100000002.
  return FileFacts{FileId{info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow},
                   info.dwFileAttributes};
}

std::optional<FileId> file_id(void* handle) {
  const auto facts = file_facts(handle);
  if (!facts) return std::nullopt;
  return facts->id;
}

std::optional<FileId> file_id_at(const std::filesystem::path& path) {
  const Handle h(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h) return std::nullopt;
  return file_id(h.get());
}

}  // namespace win32_floor
