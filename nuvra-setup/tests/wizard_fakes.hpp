#pragma once
// The wizard's calls out of the program, faked for the update tests: each records what it was
// asked and answers as the test says.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "install/install_request.hpp"
#include "main/message.hpp"
#include "runtime/task.hpp"

namespace wizard_test {

using nuvra_setup::InstallRequest;
using nuvra_setup::InstallStep;
using nuvra_setup::Lang;
using nuvra_setup::Message;
using nuvra_setup::StepResult;

struct FakeEngine {
  std::vector<std::pair<InstallRequest, InstallStep>> steps_run;
  std::function<StepResult(const InstallRequest&, const InstallStep&)> step_result;  // success when empty
  std::vector<std::pair<std::string, Lang>> uninstalls;
  std::vector<std::filesystem::path> opened;
  std::vector<std::pair<std::string, std::optional<std::filesystem::path>>> pickers;
  std::optional<std::filesystem::path> picker_answer;
};

// Fresh for every test: the fixture resets it.
FakeEngine& fake_engine();

}  // namespace wizard_test
