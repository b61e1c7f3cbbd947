#pragma once
#include <filesystem>
#include <optional>

// The parent of the private temporary folders. The elevated program hands their files to system
// tools and starts one of them, so it never takes a parent the user could have put on a volume
// that keeps no access lists, or on a share.
namespace nuvra_setup {

struct TempParentFacts {
  bool elevated = false;
  std::optional<std::filesystem::path> user_temp;  // GetTempPathW's folder
  bool user_temp_is_safe = false;                  // on a local fixed volume that keeps access lists
  std::optional<std::filesystem::path> windows_temp;  // Temp in the Windows folder
};

// Not elevated: the user's temporary folder. Elevated: the same when it is safe, else the Windows
// folder's Temp.
std::optional<std::filesystem::path> choose_temp_parent(const TempParentFacts& facts);

// What the system says now; the volume is looked at only when elevated.
TempParentFacts read_temp_parent_facts();

// The volume of the folder (or of its nearest existing parent), links followed, is a local fixed
// disk that keeps access lists.
bool on_local_volume_with_access_lists(const std::filesystem::path& folder);

}  // namespace nuvra_setup
