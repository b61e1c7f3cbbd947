#pragma once
#include <string_view>

namespace nuvra_core {

// The suite's name, never translated: as Windows lists it (registry values) and as its folders are
// named (the install folder, the Start-menu folder, the settings folder).
inline constexpr std::string_view kSuiteName = "Nuvra Office";
inline constexpr std::wstring_view kSuiteFolderName = L"Nuvra Office";

static_assert([] {
  if (kSuiteName.size() != kSuiteFolderName.size()) return false;
  for (std::size_t i = 0; i < kSuiteName.size(); ++i) {
    if (static_cast<wchar_t>(kSuiteName[i]) != kSuiteFolderName[i]) return false;
  }
  return true;
}());

}  // namespace nuvra_core
