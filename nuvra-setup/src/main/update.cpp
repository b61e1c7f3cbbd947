/*
 * Turns each Message into a change of SetupApp and, where work must happen outside the view, a
 * Task. update visits the message variant and hands it to the matching apply overload. Page moves,
 * option toggles and folder edits only change fields. Install validates the folder, stores the
 * step list and starts step 0, and each StepDone either starts the next step or records the
 * failure, so the install runs as a chain of tasks, one step at a time. The uninstall runs as one
 * background task whose result returns as UninstallDone.
 */
#include <algorithm>

#include "files/file_io.hpp"
#include "files/win_path.hpp"
#include "install/app_data.hpp"
#include "install/install_dir.hpp"
#include "install/payload_sizes.hpp"
#include "log/log.hpp"
#include "main/engine_calls.hpp"
#include "main/install_driving.hpp"
#include "main/state.hpp"
#include "texts/texts.hpp"
#include "unicode/utf.hpp"

namespace nuvra_setup {

using namespace nuvra_core::files;

namespace {

using Task = gui::Task<Message>;

// Only a failed status goes back to Idle, so a folder edit lets the user retry while an install in
// progress is left alone.
void clear_failure(SetupApp& app) {
  if (app.install_status.failed()) app.install_status = InstallStatus::Idle{};
}

// The folder the dialog opens in: the nearest existing folder at or above the install folder.
std::optional<std::filesystem::path> browse_start(const SetupApp& app) {
  // Starts from the current install folder and returns no start folder when it is empty; otherwise
  // the loop climbs parent by parent to the first existing folder, and ends with nullopt if
  // win_path::parent runs out.
  std::optional<std::filesystem::path> at = current_install_dir(app);
  if (at->empty()) return std::nullopt;
  while (at && !is_folder(*at)) at = win_path::parent(*at);
  return at;
}

// Sidebar jumps reach only Install or earlier pages, never while installing and never once Done is
// shown, so the Finish page cannot be left.
Task apply(SetupApp& app, const Message::GoToStep& m) {
  if (m.step <= WizardStep::Install && !app.install_status.installing() && app.step != WizardStep::Done)
    app.step = m.step;
  return {};
}

// Advances one page but stops at Install, so Done is reached only through StepDone; e.g. Lang (2)
// becomes Install (3), while Install stays Install.
Task apply(SetupApp& app, const Message::Next&) {
  if (app.step < WizardStep::Install) app.step = static_cast<WizardStep>(static_cast<int>(app.step) + 1);
  return {};
}

// Only Apps through Install move back, so Intro and Done stay put; e.g. Install (3) goes to Lang
// (2).
Task apply(SetupApp& app, const Message::Back&) {
  if (app.step > WizardStep::Intro && app.step <= WizardStep::Install)
    app.step = static_cast<WizardStep>(static_cast<int>(app.step) - 1);
  return {};
}

Task apply(SetupApp&, const Message::Close&) { return Task::exit(); }

// A preset replaces the whole selection with its apps in preset order; e.g. EverydayOffice gives
// VanBan, Pdf, GhiChu.
Task apply(SetupApp& app, const Message::ChoosePreset& m) {
  app.preset = m.preset;
  const auto apps = preset_apps(m.preset);
  app.selected.assign(apps.begin(), apps.end());
  return {};
}

// Any manual toggle makes the selection custom (preset nullopt). Checking appends the app once,
// with no duplicate; unchecking erases every copy.
Task apply(SetupApp& app, const Message::ToggleApp& m) {
  app.preset = std::nullopt;
  if (m.checked) {
    if (!is_selected(app, m.app)) app.selected.push_back(m.app);
  } else {
    std::erase(app.selected, m.app);
  }
  return {};
}

Task apply(SetupApp& app, const Message::SetDesktopShortcuts& m) {
  app.desktop_shortcuts = m.value;
  return {};
}

Task apply(SetupApp& app, const Message::SetFileAssociations& m) {
  app.file_associations = m.value;
  // The shell extension depends on file associations: switching associations off also clears it,
  // and SetShellExtension below can set it only while associations are on.
  if (!m.value) app.shell_extension = false;
  return {};
}

Task apply(SetupApp& app, const Message::SetShellExtension& m) {
  app.shell_extension = m.value && app.file_associations;
  return {};
}

Task apply(SetupApp& app, const Message::SetLang& m) {
  app.lang = m.lang;
  return {};
}

// The browsing flag keeps a second folder dialog from opening while one is up; FolderPicked clears
// it.
Task apply(SetupApp& app, const Message::Browse&) {
  if (app.browsing || app.install_status.installing()) return {};
  app.browsing = true;
  std::string title = pick(app.lang, "Chọn nơi cài Nuvra Office", "Choose where to install Nuvra Office");
  return pick_folder_task(std::move(title), browse_start(app));
}

Task apply(SetupApp& app, Message::PathEdited& m) {
  if (app.install_status.installing()) return {};
  // Typing replaces the text and drops the resolved folder, so later checks work from the text
  // again.
  app.path_text = std::move(m.text);
  app.resolved_dir.reset();
  clear_failure(app);
  return {};
}

Task apply(SetupApp& app, const Message::FolderPicked& m) {
  // Cleared before any early return, so a cancelled dialog, or one that ends during an install,
  // still frees Browse.
  app.browsing = false;
  // A dialog opened before the install began must not move the install's folder.
  if (!m.folder || app.install_status.installing()) return {};
  app.resolved_dir.reset();
  // The picked folder goes through normalize_install_dir and is stored in display form.
  app.path_text = win_path::display(normalize_install_dir(win_path::display(*m.folder)));
  clear_failure(app);
  return {};
}

Task apply(SetupApp& app, const Message::UseDefault&) {
  // Its button is not offered while installing; the running install keeps its folder regardless.
  if (app.install_status.installing()) return {};
  app.resolved_dir.reset();
  app.path_text = win_path::display(offered_install_dir(app));
  clear_failure(app);
  return {};
}

Task apply(SetupApp& app, const Message::Install&) {
  // Ignored while installing or with nothing selected.
  if (app.install_status.installing() || app.selected.empty()) return {};
  const InstallRequest request = install_request(app);
  // The request's folder is written into path_text and resolved_dir before validation, so the
  // folder shown is the one checked and installed.
  app.path_text = win_path::display(request.dir);
  app.resolved_dir = request.dir;
  const std::uint64_t need = space_needed(request);
  // The folder is checked against the space the request needs; on failure the status carries the
  // error and no step starts.
  StepResult valid = validate_install_dir(app.path_text, need, app.lang);
  if (!valid.ok()) {
    app.install_status = InstallStatus::Failed{std::move(*valid.error)};
    return {};
  }
  // steps, install_need and the cleared lang_not_saved note belong to this run; status
  // Installing{0} matches the step started below.
  app.steps = install_steps(request);
  app.install_need = need;
  app.lang_not_saved = false;
  app.install_status = InstallStatus::Installing{0};
  return start_install_step(app, 0);
}

// Each finished step starts the next: with three steps, StepDone for index 0 sets Installing{1}
// and starts step 1, and StepDone for index 2 finds next == 3 == size, goes Idle and shows Done.
Task apply(SetupApp& app, Message::StepDone& m) {
  if (m.result.ok()) {
    // A step may succeed with a note; LangNotSaved stays set for the rest of the run.
    if (m.result.note == StepNote::LangNotSaved) app.lang_not_saved = true;
    const std::size_t next = m.index + 1;
    if (next < app.steps.size()) {
      app.install_status = InstallStatus::Installing{next};
      return start_install_step(app, next);
    }
    app.install_status = InstallStatus::Idle{};
    app.install_need.reset();
    app.step = WizardStep::Done;
    return {};
  }
  // On failure the need is dropped and the step is logged by its debug text, or as None when the
  // index lies outside steps.
  app.install_need.reset();
  const std::string step_part =
      m.index < app.steps.size() ? "Some(" + app.steps[m.index].debug_text() + ")" : std::string("None");
  nuvra_core::log::error(nuvra_core::log::kSetupTarget, "bước " + step_part + " lỗi: " + *m.result.error);
  app.install_status = InstallStatus::Failed{std::move(*m.result.error)};
  return {};
}

Task apply(SetupApp& app, const Message::LaunchApp& m) {
  // The app's exe name, converted to a wide path, is joined to the install folder; setup exits
  // after opening it.
  const std::filesystem::path program =
      win_path::join(current_install_dir(app), std::filesystem::path(unicode::to_wide(exe_name(m.app))));
  open_program(program);
  return Task::exit();
}

Task apply(SetupApp& app, const Message::Uninstall&) {
  // One uninstall at a time, and none after it ended.
  if (!app.uninstall_status.not_started()) return {};
  app.uninstall_status = UninstallStatus::Running{};
  // Folder and language are captured by value, so the task does not read the state; its result
  // returns through uninstall_done_message.
  return Task::perform([dir = win_path::display(app.dir), lang = app.lang] { return run_uninstall(dir, lang); },
                       uninstall_done_message);
}

Task apply(SetupApp& app, Message::UninstallDone& m) {
  // A failed result keeps its error text for the incomplete page.
  if (m.result.ok())
    app.uninstall_status = UninstallStatus::Done{};
  else
    app.uninstall_status = UninstallStatus::Incomplete{std::move(*m.result.error)};
  return {};
}

Task apply(SetupApp& app, const Message::DragPress&) {
  app.dragging = true;
  return {};
}

Task apply(SetupApp& app, const Message::DragMove&) {
  // A press arms dragging; the first move after it hands the drag to the window once and disarms,
  // so further moves in the same press do nothing.
  if (!app.dragging) return {};
  app.dragging = false;
  return Task::drag_window();
}

Task apply(SetupApp& app, const Message::DragRelease&) {
  app.dragging = false;
  return {};
}

Task apply(SetupApp&, const Message::Tick&) { return {}; }

// Nothing changes here; the rebuild after it asks the drive again.
Task apply(SetupApp&, const Message::WindowActivated&) { return {}; }

}  // namespace

gui::Task<Message> SetupApp::update(Message message) {
  // apply takes the active alternative by reference, so handlers with non-const parameters can
  // move text out of the message.
  return std::visit([this](auto& m) { return apply(*this, m); }, message.value);
}

}  // namespace nuvra_setup
