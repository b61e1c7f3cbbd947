#include <chrono>

#include "main/state.hpp"
#include "texts/texts.hpp"

namespace nuvra_setup {

std::string SetupApp::title() const {
  if (uninstall_mode) return pick(lang, "Gỡ cài đặt Nuvra Office", "Uninstall Nuvra Office");
  return std::string(nuvra_core::tr(lang, "setup_title"));
}

gui::Theme SetupApp::theme() const { return current_theme; }

// Half-written programs or half-removed registrations must not be left behind: nothing closes the
// window while the install or the uninstall runs.
std::optional<std::string> SetupApp::close_veto() const {
  if (install_status.installing()) return pick(lang, "Đang cài Nuvra Office", "Installing Nuvra Office");
  if (uninstall_status.running()) return pick(lang, "Đang gỡ Nuvra Office", "Uninstalling Nuvra Office");
  return std::nullopt;
}

// While installing, a steady 100 ms tick only makes the page redraw.
gui::Subscription<Message> SetupApp::subscription() const {
  if (!install_status.installing()) return gui::Subscription<Message>::none();
  return gui::Subscription<Message>::every(std::chrono::milliseconds(100), Message::Tick{});
}

// The user may have freed the drive or changed the folder in another window meanwhile.
std::optional<Message> SetupApp::activated() const {
  if (uninstall_mode || step != WizardStep::Install || install_status.installing()) return std::nullopt;
  return Message::WindowActivated{};
}

}  // namespace nuvra_setup
