// Stand-ins until the pages and the folder picker are merged into this branch; removed then.
#include "main/engine_calls.hpp"
#include "main/state.hpp"
#include "widget/widgets.hpp"

namespace nuvra_ui {
gui::Task<std::optional<std::filesystem::path>> pick_folder(std::string, std::optional<std::filesystem::path>) {
  return gui::Task<std::optional<std::filesystem::path>>::done(std::nullopt);
}
}  // namespace nuvra_ui

namespace nuvra_setup {
gui::Element<Message> SetupApp::view() const { return gui::text(title()); }
}  // namespace nuvra_setup
