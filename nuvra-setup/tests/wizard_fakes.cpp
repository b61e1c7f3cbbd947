/*
 * Replaces the wizard's calls out of the program so that each one records its arguments in the one
 * shared FakeEngine and answers without touching the system. Install steps answer with the test's
 * step_result when one is set, and the folder picker answers with picker_answer.
 */
#include "wizard_fakes.hpp"

#include "main/engine_calls.hpp"

namespace wizard_test {

FakeEngine& fake_engine() {
  static FakeEngine engine;
  return engine;
}

}  // namespace wizard_test

namespace nuvra_setup {

StepResult run_install_step(const InstallRequest& request, const InstallStep& step) {
  auto& fake = wizard_test::fake_engine();
  fake.steps_run.emplace_back(request, step);
  return fake.step_result ? fake.step_result(request, step) : StepResult::success();
}

StepResult run_uninstall(const std::string& dir, Lang lang) {
  wizard_test::fake_engine().uninstalls.emplace_back(dir, lang);
  return StepResult::success();
}

void open_program(const std::filesystem::path& program) { wizard_test::fake_engine().opened.push_back(program); }

gui::Task<Message> pick_folder_task(std::string title, std::optional<std::filesystem::path> start) {
  auto& fake = wizard_test::fake_engine();
  fake.pickers.emplace_back(title, start);
  // The lambda copies picker_answer when the task is made, so changing the answer afterwards
  // leaves a task already handed out unchanged.
  return gui::Task<Message>::perform([answer = fake.picker_answer] { return folder_picked_message(answer); });
}

}  // namespace nuvra_setup
