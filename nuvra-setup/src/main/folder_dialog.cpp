// The folder dialog as the wizard's task, for the program itself.
#include "main/engine_calls.hpp"

// The UI kit's folder picker: ends with the chosen folder, or none when cancelled.
namespace nuvra_ui {
gui::Task<std::optional<std::filesystem::path>> pick_folder(std::string title,
                                                            std::optional<std::filesystem::path> start);
}  // namespace nuvra_ui

namespace nuvra_setup {

gui::Task<Message> pick_folder_task(std::string title, std::optional<std::filesystem::path> start) {
  return nuvra_ui::pick_folder(std::move(title), std::move(start)).map(folder_picked_message);
}

}  // namespace nuvra_setup
