#pragma once
#include <windows.h>

#include <objbase.h>
#include <shlguid.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <filesystem>
#include <optional>
#include <string>

#include "unicode/utf.hpp"

// What a saved .lnk file holds, read back through the shell's link object.
struct LinkFields {
  std::wstring target, args, icon, description, working_dir;
  int icon_index = -1;
};

// COM must be initialised on the calling thread.
inline std::optional<LinkFields> read_link(const std::filesystem::path& lnk) {
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link)))) {
    return std::nullopt;
  }
  std::optional<LinkFields> out;
  IPersistFile* file = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    if (SUCCEEDED(file->Load(lnk.c_str(), STGM_READ))) {
      LinkFields f;
      wchar_t buf[2048];
      // The target from the link's item list: Wine keeps the plain path field only in the ANSI code
      // page, while the item list holds the full Unicode path.
      PIDLIST_ABSOLUTE ids = nullptr;
      if (SUCCEEDED(link->GetIDList(&ids)) && ids != nullptr && SHGetPathFromIDListW(ids, buf)) f.target = buf;
      CoTaskMemFree(ids);
      if (f.target.empty() && SUCCEEDED(link->GetPath(buf, 2048, nullptr, SLGP_RAWPATH))) f.target = buf;
      if (SUCCEEDED(link->GetArguments(buf, 2048))) f.args = buf;
      if (SUCCEEDED(link->GetIconLocation(buf, 2048, &f.icon_index))) f.icon = buf;
      if (SUCCEEDED(link->GetDescription(buf, 2048))) f.description = buf;
      if (SUCCEEDED(link->GetWorkingDirectory(buf, 2048))) f.working_dir = buf;
      out = f;
    }
    file->Release();
  }
  link->Release();
  return out;
}
