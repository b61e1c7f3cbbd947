// The wizard's calls into the install engine, for the program itself.
#include "main/engine_calls.hpp"

#include "install/launch.hpp"
#include "install/run_step.hpp"
#include "install/uninstall.hpp"

namespace nuvra_setup {

StepResult run_install_step(const InstallRequest& request, const InstallStep& step) {
  return run_step(request, step);
}

StepResult run_uninstall(const std::string& dir, Lang lang) { return uninstall_task(dir, lang); }

void open_program(const std::filesystem::path& program) { open_in_explorer(program); }

}  // namespace nuvra_setup
