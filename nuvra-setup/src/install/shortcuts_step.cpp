/*
 * Carries out the Shortcuts step: it makes sure the Start-menu folder exists, builds the link list
 * and saves it through the shell's link object. When that returns a failing HRESULT, it falls back
 * to a PowerShell script. The script is written as a private temp file and run with no profile and
 * a bypassed execution policy. The shell is told of an association change whatever the outcome.
 */
#include "install/shortcuts_step.hpp"

#include <windows.h>

#include <shlobj.h>

#include "files/file_io.hpp"
#include "files/win_path.hpp"
#include "install/create_dirs.hpp"
#include "install/known_folders.hpp"
#include "install/private_temp.hpp"
#include "install/process.hpp"
#include "install/shell_link.hpp"
#include "install/shortcut_script.hpp"
#include "log/log.hpp"
#include "texts/clock.hpp"
#include "win32_floor/system_message.hpp"

namespace nuvra_setup {

using namespace nuvra_core::files;

std::filesystem::path powershell_path() { return system_tool(L"WindowsPowerShell\\v1.0\\powershell.exe"); }

StepResult run_shortcut_script(std::span<const ShortcutSpec> links, const std::filesystem::path& powershell) {
  // The seconds since the epoch make the script's name differ between runs made a second or more
  // apart.
  const std::wstring name = L"nuvra-office-" + std::to_wstring(nuvra_core::unix_now_secs()) + L".ps1";
  const auto bytes = shortcut_script_bytes(links);
  auto script = write_private_temp(name, bytes);
  if (!script.file) return StepResult::failure(script.error);
  const Command command{powershell,
                        {L"-NoProfile", L"-NonInteractive", L"-ExecutionPolicy", L"Bypass", L"-File",
                         script.file->path().native()}};
  return run_captured(command, "PowerShell");
  // The script and its folder go when `script` does.
}

StepResult create_shortcuts(const InstallRequest& request) {
  const auto start = start_menu_dir();
  if (!start) return StepResult::failure("Không tìm thấy thư mục menu Start");
  if (const auto error = create_dir_all(*start)) {
    return StepResult::failure(win_path::display(*start) + ": " + io_error_string(error));
  }
  const auto desktop = public_desktop_dir();
  const auto links =
      install_shortcuts(request.dir, request.apps, request.lang, request.desktop_shortcuts, *start, desktop);

  StepResult result = StepResult::success();
  // A negative HRESULT is a failure. The script gets the whole list, so links saved before the
  // failure are saved again.
  if (const std::int32_t hr = save_links_com(links); hr < 0) {
    nuvra_core::log::warn(nuvra_core::log::kInstallTarget,
                          "Tạo lối tắt bằng Shell COM lỗi (" + win32_floor::hresult_text(hr) + "); thử PowerShell");
    result = run_shortcut_script(links, powershell_path());
  }
  // Sent after either path and whatever the result, so that links saved before a failure are also
  // picked up.
  SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
  return result;
}

}  // namespace nuvra_setup
