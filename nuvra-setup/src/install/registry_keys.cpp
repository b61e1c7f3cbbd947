/*
 * Builds full key paths from HKEY_LOCAL_MACHINE for the keys the install writes, and the ordered
 * list that the uninstall deletes. joined puts a backslash between parts, and software starts
 * every path with HKEY_LOCAL_MACHINE\SOFTWARE. registry_deletions lists whole keys first: the
 * uninstall entry, thumbnail provider, suite key and own file type, then each app's ProgID,
 * Applications and App Paths keys. Single values in shared keys come last.
 */
#include "install/registry_keys.hpp"

#include <initializer_list>

#include "install/suite_names.hpp"
#include "unicode/utf.hpp"

namespace nuvra_setup {

namespace {

constexpr std::string_view kMachine = "HKEY_LOCAL_MACHINE";
constexpr std::string_view kSoftware = "SOFTWARE";

// No separator goes before the first part, so joined({"A", "B"}) gives A\B.
std::string joined(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (const std::string_view part : parts) {
    if (!out.empty()) out += '\\';
    out += part;
  }
  return out;
}

// Example: software({"Classes", "CLSID"}) gives HKEY_LOCAL_MACHINE\SOFTWARE\Classes\CLSID.
std::string software(std::initializer_list<std::string_view> parts) {
  std::string out = joined({kMachine, kSoftware});
  for (const std::string_view part : parts) {
    out += '\\';
    out += part;
  }
  return out;
}

}  // namespace

namespace reg_key {

// kUninstallKey is a wide string, so it is turned into UTF-8 before joining.
std::string uninstall_entry() { return joined({kMachine, unicode::to_utf8(kUninstallKey)}); }
std::string suite() { return software({kSuiteName}); }
std::string capabilities_relative() { return joined({kSoftware, kSuiteName, "Capabilities"}); }
std::string capabilities() { return joined({kMachine, capabilities_relative()}); }
std::string registered_applications() { return software({"RegisteredApplications"}); }
std::string thumbnail_provider() { return software({"Classes", "CLSID", kThumbnailProviderClsid}); }
std::string prog_id(AppId app) { return software({"Classes", nuvra_setup::prog_id(app)}); }
std::string application(AppId app) { return software({"Classes", "Applications", exe_name(app)}); }
std::string app_path(AppId app) {
  return software({"Microsoft", "Windows", "CurrentVersion", "App Paths", exe_name(app)});
}
std::string file_type(std::string_view ext) { return software({"Classes", std::string(".").append(ext)}); }
std::string open_with_prog_ids(std::string_view ext) { return file_type(ext) + "\\OpenWithProgids"; }
// front() needs extensions(kOwnFileTypeApp) to hold at least one extension.
std::string own_file_type() { return file_type(extensions(kOwnFileTypeApp).front()); }

}  // namespace reg_key

std::vector<RegDeletion> registry_deletions() {
  std::vector<RegDeletion> out{
      {reg_key::uninstall_entry(), {}},
      {reg_key::thumbnail_provider(), {}},
      {reg_key::suite(), {}},
      {reg_key::own_file_type(), {}},
  };
  for (const AppId app : nuvra_core::ALL_APPS) {
    out.push_back({reg_key::prog_id(app), {}});
    out.push_back({reg_key::application(app), {}});
    out.push_back({reg_key::app_path(app), {}});
  }
  // Each extension's OpenWithProgids key is shared, so only this app's ProgID value in it is
  // named, never the key itself.
  for (const AppId app : nuvra_core::ALL_APPS) {
    for (const std::string_view ext : extensions(app)) {
      out.push_back({reg_key::open_with_prog_ids(ext), std::string(prog_id(app))});
    }
  }
  // Only the suite's value under RegisteredApplications goes, after every key of the suite's own.
  out.push_back({reg_key::registered_applications(), std::string(kSuiteName)});
  return out;
}

}  // namespace nuvra_setup
