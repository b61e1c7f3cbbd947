#pragma once
#include <string_view>

// Names the install, the update and the uninstall must all agree on.
namespace nuvra_setup {

inline constexpr std::wstring_view kSuiteFolderName = L"Nuvra Office";
// Inside the install folder: the icon files.
inline constexpr std::wstring_view kIconsFolderName = L"icons";
inline constexpr std::wstring_view kUninstallerName = L"Go cai dat Nuvra Office.exe";
// Under HKEY_LOCAL_MACHINE.
inline constexpr std::wstring_view kUninstallKey =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NuvraOffice";

}  // namespace nuvra_setup
