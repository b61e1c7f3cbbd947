#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "install/app_data.hpp"

// The registry keys and values that the install writes (in the registry file) and the uninstall
// deletes (with `reg delete`), named here once so that the two cannot drift apart. Paths are whole,
// from HKEY_LOCAL_MACHINE, spelled as both the registry file and `reg` take them.
namespace nuvra_setup {

// The uninstall entry under HKEY_LOCAL_MACHINE, which the wizard also reads.
inline constexpr std::wstring_view kUninstallKey =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NuvraOffice";

// The File Explorer thumbnail provider: its class and the handler interface it implements.
inline constexpr std::string_view kThumbnailProviderClsid = "{6F1C2B9E-4A7D-4C1B-9E2A-1C0F5A7B3D21}";
inline constexpr std::string_view kThumbnailHandlerIid = "{E357FCCD-A995-4576-B01F-234630154E96}";

// The app whose file type is the suite's own: its key is written and deleted whole, while the
// other types' keys are shared with other programs and get only a value.
inline constexpr AppId kOwnFileTypeApp = AppId::GhiChu;

namespace reg_key {

std::string uninstall_entry();
// The suite's own key, which holds its capabilities.
std::string suite();
// The capabilities, as RegisteredApplications names them (without HKEY_LOCAL_MACHINE) and whole.
std::string capabilities_relative();
std::string capabilities();
std::string registered_applications();
std::string thumbnail_provider();
std::string prog_id(AppId app);
std::string application(AppId app);
std::string app_path(AppId app);
// ".ext" under Classes; `ext` without its dot.
std::string file_type(std::string_view ext);
std::string open_with_prog_ids(std::string_view ext);
std::string own_file_type();

}  // namespace reg_key

// What the uninstall deletes, in order: a whole key, or one value of a key the suite shares.
struct RegDeletion {
  std::string key;
  std::string value;  // empty: the whole key
  bool operator==(const RegDeletion&) const = default;
};
std::vector<RegDeletion> registry_deletions();

}  // namespace nuvra_setup
