#include "dialogs/folder_picker.hpp"

#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "dialogs/folder_dialog_win32.hpp"

namespace nuvra_ui::dialogs {

namespace fs = std::filesystem;

std::optional<fs::path> start_folder(const fs::path& start) {
  fs::path candidate = start;
  while (!candidate.empty()) {
    std::error_code ec;
    if (fs::is_directory(candidate, ec)) return candidate;
    fs::path parent = candidate.parent_path();
    if (parent == candidate) break;  // the root itself is not there
    candidate = std::move(parent);
  }
  return std::nullopt;
}

namespace {

PickedFolder ask_user(const std::string& title, const std::optional<fs::path>& start) {
  std::optional<fs::path> folder = start ? start_folder(*start) : std::nullopt;
  if (folder) {
    // The dialog needs a full path; a relative one was found relative to the current folder.
    std::error_code ec;
    fs::path full = fs::absolute(*folder, ec);
    folder = ec ? std::nullopt : std::optional<fs::path>(std::move(full));
  }
  return show_folder_dialog(title, folder);
}

}  // namespace

gui::Task<PickedFolder> pick_folder(std::string title, std::optional<fs::path> start) {
  return gui::Task<PickedFolder>::deliver_later(
      [title = std::move(title), start = std::move(start)](gui::Deliver<PickedFolder> deliver) mutable {
        // The dialog gets a thread of its own: its apartment, its modal loop and what the shell
        // leaves set up on its thread must not stay on a pool worker, which later runs other COM
        // work. That thread delivers the answer, so the worker is free again at once.
        auto pending = std::make_shared<gui::Deliver<PickedFolder>>(std::move(deliver));
        try {
          std::thread([title = std::move(title), start = std::move(start), pending] {
            (*pending)(ask_user(title, start));
          }).detach();
        } catch (const std::system_error&) {
          (*pending)(std::nullopt);  // no thread for the dialog: as if it could not be shown
        }
      });
}

}  // namespace nuvra_ui::dialogs
