// A stand-in until the pages are merged into this branch; removed then.
#include "main/state.hpp"
#include "widget/widgets.hpp"

namespace nuvra_setup {
gui::Element<Message> SetupApp::view() const { return gui::text(title()); }
}  // namespace nuvra_setup
