#include "install/shell_link.hpp"

#include <windows.h>

#include <objbase.h>
#include <shlguid.h>
#include <shobjidl.h>

#include "unicode/utf.hpp"

namespace nuvra_setup {

namespace {

// Releases a COM interface at scope end.
template <typename T>
struct ComRef {
  T* p = nullptr;
  ComRef() = default;
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  ~ComRef() {
    if (p) p->Release();
  }
};

HRESULT save_one(const ShortcutSpec& spec) {
  ComRef<IShellLinkW> link;
  HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link.p));
  if (FAILED(hr)) return hr;
  if (link.p == nullptr) return E_POINTER;

  const std::wstring target = spec.target.native();
  if (hr = link.p->SetPath(target.c_str()); FAILED(hr)) return hr;
  if (!spec.args.empty()) {
    const std::wstring args = unicode::to_wide(spec.args);
    if (hr = link.p->SetArguments(args.c_str()); FAILED(hr)) return hr;
  }
  const std::wstring icon = spec.icon.native();
  if (hr = link.p->SetIconLocation(icon.c_str(), 0); FAILED(hr)) return hr;
  const std::wstring description = unicode::to_wide(spec.description);
  if (hr = link.p->SetDescription(description.c_str()); FAILED(hr)) return hr;
  const std::wstring working_dir = spec.working_dir.native();
  if (hr = link.p->SetWorkingDirectory(working_dir.c_str()); FAILED(hr)) return hr;

  ComRef<IPersistFile> file;
  hr = link.p->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.p));
  if (FAILED(hr)) return hr;
  if (file.p == nullptr) return E_POINTER;
  const std::wstring path = spec.link.native();
  return file.p->Save(path.c_str(), TRUE);
}

}  // namespace

std::int32_t save_links_com(std::span<const ShortcutSpec> links) {
  const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  HRESULT hr = S_OK;
  for (const auto& spec : links) {
    hr = save_one(spec);
    if (FAILED(hr)) break;
  }
  if (SUCCEEDED(init)) CoUninitialize();
  return FAILED(hr) ? hr : S_OK;
}

}  // namespace nuvra_setup
