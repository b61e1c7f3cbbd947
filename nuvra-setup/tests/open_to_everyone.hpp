#pragma once
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <filesystem>

// Lets everyone change the entry, as a user who made it could. Wine keeps this as the host's
// permission bits for others, and shows them again as an entry for Everyone. False when the list
// cannot be set.
inline bool open_to_everyone(const std::filesystem::path& path) {
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;OICI;FA;;;WD)", SDDL_REVISION_1, &sd, nullptr)) {
    return false;
  }
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  bool ok = GetSecurityDescriptorDacl(sd, &present, &dacl, &defaulted) &&
            SetNamedSecurityInfoW(const_cast<wchar_t*>(path.c_str()), SE_FILE_OBJECT,
                                  DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                  dacl, nullptr) == ERROR_SUCCESS;
  LocalFree(sd);
  return ok;
}
