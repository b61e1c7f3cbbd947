#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "texts/suite_name.hpp"

// Names the install, the update and the uninstall must all agree on.
namespace nuvra_setup {

using nuvra_core::kSuiteFolderName;
using nuvra_core::kSuiteName;

// Inside the install folder: the icon files.
inline constexpr std::wstring_view kIconsFolderName = L"icons";
// The suite's own icon there.
inline constexpr std::string_view kSuiteIconFile = "nuvra-office.ico";

// The start of every program file's name and of the thumbnail handler's.
inline constexpr std::string_view kProgramNameStart = "nuvra";

// The File Explorer thumbnail handler, in the install folder.
inline constexpr std::string_view kShellExtensionFile = "nuvra_shell.dll";
// An earlier handler is moved aside under this name followed by the time in seconds since 1970.
inline std::string shell_extension_aside_prefix() { return std::string(kShellExtensionFile) + ".old-"; }

inline constexpr std::wstring_view kUninstallerName = L"Go cai dat Nuvra Office.exe";
// Its first three words: a ".new" file starting with them is a replacement of it cut short.
inline constexpr std::wstring_view kUninstallerNameStart = kUninstallerName.substr(0, 10);

// A file that replaces another is written first beside it under the other's name with this
// extension, then renamed onto it; a run cut short leaves it.
inline constexpr std::wstring_view kReplacementExtension = L".new";
inline std::filesystem::path replacement_path(std::filesystem::path target) {
  target.replace_extension(kReplacementExtension);
  return target;
}

// Written and deleted again to learn whether the install folder takes files.
inline constexpr std::wstring_view kWriteProbeName = L".nuvra-write-test";

}  // namespace nuvra_setup
