#pragma once
// Running the wizard's tasks here, on the calling thread, instead of on the toolkit's executor.
#include <optional>
#include <vector>

#include "main/message.hpp"
#include "main/state.hpp"
#include "runtime/task.hpp"

namespace wizard_test {

using nuvra_setup::Message;

enum class TaskKind { None, Perform, Done, Exit, DragWindow, Several };

TaskKind kind_of(const gui::Task<Message>& task);

// Runs the task's one Perform job (or takes its Done message) and gives the message it delivers.
std::optional<Message> run_task(gui::Task<Message>& task);

// Feeds every task's message back into the update until a task delivers nothing; gives the
// messages seen. While installing, the 100 ms timer must be asked for at every message.
std::vector<Message> drive(nuvra_setup::SetupApp& app, gui::Task<Message> task);

}  // namespace wizard_test
