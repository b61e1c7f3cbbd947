#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "install/install_request.hpp"
#include "main/message.hpp"
#include "runtime/task.hpp"

// What the wizard's update reaches outside the program through: running a step, the uninstall,
// the folder dialog and starting an installed app. The program defines these with the real engine
// (engine_calls.cpp, built into the program itself); tests define fakes.
namespace nuvra_setup {

// Blocking: called on an executor worker inside a step's task.
StepResult run_install_step(const InstallRequest& request, const InstallStep& step);

// Blocking: called on an executor worker inside the uninstall task.
StepResult run_uninstall(const std::string& dir, Lang lang);

// Starts the program through File Explorer without waiting.
void open_program(const std::filesystem::path& program);

// The folder dialog as a task that ends with Message::FolderPicked.
gui::Task<Message> pick_folder_task(std::string title, std::optional<std::filesystem::path> start);

}  // namespace nuvra_setup
