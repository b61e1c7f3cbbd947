#include "install/create_dirs.hpp"

#include <windows.h>

#include <vector>

#include "install/file_io.hpp"
#include "install/win_path.hpp"

namespace nuvra_setup {

std::error_code create_dir_all(const std::filesystem::path& folder) {
  if (is_folder(folder)) return {};
  // The missing ancestors, nearest last, then made from the top down.
  std::vector<std::filesystem::path> missing{folder};
  for (auto up = win_path::parent(folder); up && !up->empty() && !is_folder(*up); up = win_path::parent(*up)) {
    missing.push_back(*up);
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (CreateDirectoryW(it->c_str(), nullptr)) continue;
    const std::error_code error = last_error();
    // Made meanwhile, or a drive root: only a folder that now exists is fine.
    if (!is_folder(*it)) return error;
  }
  return {};
}

}  // namespace nuvra_setup
