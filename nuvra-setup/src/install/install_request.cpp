/*
 * Turns an install request into the ordered list of steps the wizard runs, and gives each step its
 * progress text in the chosen language and its name for log records. The order is fixed: Prepare
 * first, then one Extract per requested app in the request's order, then the preview handler only
 * when it was asked for, then icons, uninstaller, settings, registry and shortcuts.
 */
#include "install/install_request.hpp"

#include "install/app_data.hpp"
#include "texts/texts.hpp"

namespace nuvra_setup {

// Extract's text joins the verb with the app's own title in the same language, while every other
// kind has a fixed pair of texts.
std::string InstallStep::label(Lang lang) const {
  switch (kind) {
    case Prepare:
      return pick(lang, "Chuẩn bị thư mục cài đặt", "Preparing the install folder");
    case Extract:
      return pick(lang, "Chép ", "Copying ") + nuvra_core::app_title(app, lang);
    case ShellExtension:
      return pick(lang, "Chép trình xem trước cho File Explorer", "Copying the File Explorer preview handler");
    case Icons:
      return pick(lang, "Chép biểu tượng", "Copying icons");
    case Uninstaller:
      return pick(lang, "Tạo trình gỡ cài đặt", "Creating the uninstaller");
    case Settings:
      return pick(lang, "Lưu ngôn ngữ đã chọn", "Saving your language");
    case Registry:
      return pick(lang, "Đăng ký ứng dụng và loại tệp với Windows", "Registering apps and file types with Windows");
    case Shortcuts:
      return pick(lang, "Tạo lối tắt trong menu Start", "Creating Start menu shortcuts");
  }
  // Reached only when kind holds a byte outside the enum's values; the step then shows an empty
  // text.
  return {};
}

std::string InstallStep::debug_text() const {
  switch (kind) {
    case Prepare: return "Prepare";
    // Only Extract carries an app, which is why this text and operator== look at app for that kind
    // alone.
    case Extract: return "Extract(" + std::string(nuvra_setup::debug_text(app)) + ")";
    case ShellExtension: return "ShellExtension";
    case Icons: return "Icons";
    case Uninstaller: return "Uninstaller";
    case Settings: return "Settings";
    case Registry: return "Registry";
    case Shortcuts: return "Shortcuts";
  }
  return {};
}

std::vector<InstallStep> install_steps(const InstallRequest& request) {
  // Example: apps {A, B} with the preview handler give nine steps: Prepare, Extract(A),
  // Extract(B), ShellExtension, Icons, Uninstaller, Settings, Registry, Shortcuts. With no apps
  // and no handler there are six.
  std::vector<InstallStep> steps{{InstallStep::Prepare}};
  for (const AppId app : request.apps) steps.push_back(InstallStep::extract(app));
  // Only shell_extension changes the list; desktop_shortcuts and file_associations add no step
  // here.
  if (request.shell_extension) steps.push_back({InstallStep::ShellExtension});
  for (const auto kind : {InstallStep::Icons, InstallStep::Uninstaller, InstallStep::Settings,
                          InstallStep::Registry, InstallStep::Shortcuts}) {
    steps.push_back({kind});
  }
  return steps;
}

}  // namespace nuvra_setup
