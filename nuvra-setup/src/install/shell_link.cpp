/*
 * Saves shortcut files through the shell's link object under COM. save_links_com initialises COM
 * for the call and runs save_one for each spec in order. save_one fills an IShellLinkW from the
 * spec and serialises it through IPersistStream into an in-memory HGLOBAL stream. It writes those
 * bytes with write_file and then tells the shell the file was created.
 */
#include "install/shell_link.hpp"

#include <windows.h>

#include <objbase.h>
#include <shlguid.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "files/file_io.hpp"
#include "unicode/utf.hpp"
#include "win32_floor/com_ref.hpp"

namespace nuvra_setup {

using namespace nuvra_core::files;

namespace {

using win32_floor::ComRef;

HRESULT save_one(const ShortcutSpec& spec) {
  ComRef<IShellLinkW> link;
  HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(link.out()));
  if (FAILED(hr)) return hr;
  // A success code that comes with a null pointer is still treated as a failure.
  if (!link) return E_POINTER;

  const std::wstring target = spec.target.native();
  if (hr = link->SetPath(target.c_str()); FAILED(hr)) return hr;
  if (!spec.args.empty()) {
    const std::wstring args = unicode::to_wide(spec.args);
    if (hr = link->SetArguments(args.c_str()); FAILED(hr)) return hr;
  }
  const std::wstring icon = spec.icon.native();
  if (hr = link->SetIconLocation(icon.c_str(), 0); FAILED(hr)) return hr;
  const std::wstring description = unicode::to_wide(spec.description);
  if (hr = link->SetDescription(description.c_str()); FAILED(hr)) return hr;
  const std::wstring working_dir = spec.working_dir.native();
  if (hr = link->SetWorkingDirectory(working_dir.c_str()); FAILED(hr)) return hr;

  // The link's bytes are made in memory and written as a new file renamed onto its name, like every
  // other file: saving to the name would write through a link planted there.
  ComRef<IPersistStream> persist;
  hr = link->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(persist.out()));
  if (FAILED(hr)) return hr;
  if (!persist) return E_POINTER;
  ComRef<IStream> stream;
  // TRUE frees the HGLOBAL when the stream is released, so its bytes are read only while `stream`
  // is alive.
  if (hr = CreateStreamOnHGlobal(nullptr, TRUE, stream.out()); FAILED(hr)) return hr;
  if (hr = persist->Save(stream.get(), TRUE); FAILED(hr)) return hr;
  STATSTG stat{};
  // The stream's size, not the HGLOBAL's, bounds the write, since the memory block can be larger
  // than the data.
  if (hr = stream->Stat(&stat, STATFLAG_NONAME); FAILED(hr)) return hr;
  HGLOBAL memory = nullptr;
  if (hr = GetHGlobalFromStream(stream.get(), &memory); FAILED(hr)) return hr;
  const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(memory));
  if (bytes == nullptr) return HRESULT_FROM_WIN32(GetLastError());
  const auto error = write_file(spec.link, {bytes, static_cast<std::size_t>(stat.cbSize.QuadPart)});
  // Unlocked before the error check, so the memory is unlocked on both the success and the failure
  // path.
  GlobalUnlock(memory);
  if (error) return HRESULT_FROM_WIN32(static_cast<DWORD>(error.value()));
  SHChangeNotify(SHCNE_CREATE, SHCNF_PATHW, spec.link.c_str(), nullptr);
  return S_OK;
}

}  // namespace

std::int32_t save_links_com(std::span<const ShortcutSpec> links) {
  // S_FALSE also counts as success here and is balanced by CoUninitialize; when init fails, the
  // links are still attempted and nothing is uninitialised.
  const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  HRESULT hr = S_OK;
  for (const auto& spec : links) {
    hr = save_one(spec);
    if (FAILED(hr)) break;
  }
  if (SUCCEEDED(init)) CoUninitialize();
  // A success code other than S_OK from the last save is reported as S_OK.
  return FAILED(hr) ? hr : S_OK;
}

}  // namespace nuvra_setup
