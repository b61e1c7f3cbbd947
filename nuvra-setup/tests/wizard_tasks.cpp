/*
 * Inspects and runs gui::Task values on the calling thread, so tests can step through the wizard's
 * update loop. kind_of classifies a task by its action list, run_task runs the one Perform job or
 * takes the one Done message, and drive alternates run_task with SetupApp::update until a task
 * holds anything other than a single Perform or Done, collecting each message it fed back.
 */
#include "wizard_tasks.hpp"

#include <gtest/gtest.h>

namespace wizard_test {

TaskKind kind_of(const gui::Task<Message>& task) {
  using T = gui::Task<Message>;
  const auto& actions = task.actions();
  if (actions.empty()) return TaskKind::None;
  if (actions.size() > 1) return TaskKind::Several;
  const auto& a = actions.front();
  if (std::holds_alternative<T::Perform>(a)) return TaskKind::Perform;
  if (std::holds_alternative<T::Done>(a)) return TaskKind::Done;
  if (std::holds_alternative<T::Exit>(a)) return TaskKind::Exit;
  // Any single action that is not Perform, Done or Exit counts as DragWindow.
  return TaskKind::DragWindow;
}

std::optional<Message> run_task(gui::Task<Message>& task) {
  using T = gui::Task<Message>;
  if (task.actions().size() != 1) return std::nullopt;
  auto& a = task.actions().front();
  if (auto* p = std::get_if<T::Perform>(&a)) return p->job();
  if (auto* d = std::get_if<T::Done>(&a)) return d->message;
  return std::nullopt;
}

std::vector<Message> drive(nuvra_setup::SetupApp& app, gui::Task<Message> task) {
  std::vector<Message> seen;
  while (kind_of(task) == TaskKind::Perform || kind_of(task) == TaskKind::Done) {
    auto message = run_task(task);
    seen.push_back(*message);
    // The timer check runs before each update: while an install runs there must be exactly one
    // timer.
    EXPECT_TRUE(app.subscription().timers().size() == 1 || !app.install_status.installing());
    task = app.update(std::move(*message));
  }
  return seen;
}

}  // namespace wizard_test
