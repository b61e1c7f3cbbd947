#pragma once
// Asking the user for a folder with the system's own folder picker, without blocking the window.
#include <filesystem>
#include <optional>
#include <string>

#include "runtime/task.hpp"

namespace nuvra_ui::dialogs {

// The folder the user chose, or none when the dialog was closed or cancelled (or could not be shown).
using PickedFolder = std::optional<std::filesystem::path>;

// Where the dialog opens for `start`: `start` itself or its nearest ancestor that is a directory
// (links followed). None when there is none, e.g. on a drive that does not exist; a relative path
// is walked as it is, relative to the current folder, and ends at its first component.
std::optional<std::filesystem::path> start_folder(const std::filesystem::path& start);

// A task that shows the folder picker with `title` as its window title, opened in the start
// folder of `start` when there is one, and ends with the chosen folder's full path or none. The
// dialog has no owner window and runs on a thread of its own with its own COM apartment, started
// when the task runs; that thread delivers the answer, so no executor worker waits for the user.
// Keeping a second dialog from opening meanwhile is the caller's job.
gui::Task<PickedFolder> pick_folder(std::string title, std::optional<std::filesystem::path> start);

}  // namespace nuvra_ui::dialogs
