#include "dialogs/folder_dialog_win32.hpp"

#include <windows.h>
#include <shobjidl.h>

#include "unicode/utf.hpp"
#include "win32_floor/com_ref.hpp"

namespace nuvra_ui::dialogs {
namespace {

using win32_floor::ComRef;

std::optional<std::filesystem::path> ask(const std::string& title, const std::optional<std::filesystem::path>& folder) {
  ComRef<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(dialog.out()))))
    return std::nullopt;
  FILEOPENDIALOGOPTIONS options = 0;
  if (FAILED(dialog->GetOptions(&options)) || FAILED(dialog->SetOptions(options | FOS_PICKFOLDERS)))
    return std::nullopt;
  dialog->SetTitle(unicode::to_wide(title).c_str());
  if (folder) {
    // A folder the shell cannot parse only loses the start folder, never the dialog.
    ComRef<IShellItem> item;
    if (SUCCEEDED(SHCreateItemFromParsingName(folder->c_str(), nullptr, IID_PPV_ARGS(item.out()))))
      dialog->SetFolder(item.get());
  }
  if (FAILED(dialog->Show(nullptr))) return std::nullopt;  // cancelled, closed or not shown
  ComRef<IShellItem> chosen;
  if (FAILED(dialog->GetResult(chosen.out()))) return std::nullopt;
  PWSTR path = nullptr;
  if (FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path))) return std::nullopt;  // no file-system folder
  std::filesystem::path result(path);
  CoTaskMemFree(path);
  return result;
}

}  // namespace

std::optional<std::filesystem::path> show_folder_dialog(const std::string& title,
                                                        const std::optional<std::filesystem::path>& folder) {
  HRESULT joined = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  auto answer = ask(title, folder);  // every COM reference is gone before the apartment is left
  if (SUCCEEDED(joined)) CoUninitialize();
  return answer;
}

}  // namespace nuvra_ui::dialogs
