// The folder dialog as the wizard's task, for the program itself.
#include "dialogs/folder_picker.hpp"
#include "main/engine_calls.hpp"

namespace nuvra_setup {

gui::Task<Message> pick_folder_task(std::string title, std::optional<std::filesystem::path> start) {
  return nuvra_ui::dialogs::pick_folder(std::move(title), std::move(start)).map(folder_picked_message);
}

}  // namespace nuvra_setup
