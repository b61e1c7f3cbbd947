#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/geometry.hpp"
#include "install/install_request.hpp"
#include "main/wizard_types.hpp"
#include "texts/lang.hpp"

namespace nuvra_setup {

using nuvra_core::Lang;

// Every user action and every finished background task, as the update receives it.
//   Message m = Message::Next{};           a plain alternative converts implicitly
//   if (auto* g = m.get_if<Message::GoToStep>()) ...
struct Message {
  struct GoToStep {
    WizardStep step = WizardStep::Intro;
    bool operator==(const GoToStep&) const = default;
  };
  struct Next {
    bool operator==(const Next&) const = default;
  };
  struct Back {
    bool operator==(const Back&) const = default;
  };
  struct Close {
    bool operator==(const Close&) const = default;
  };
  struct ChoosePreset {
    Preset preset = Preset::Everything;
    bool operator==(const ChoosePreset&) const = default;
  };
  struct ToggleApp {
    AppId app = AppId::VanBan;
    bool checked = false;
    bool operator==(const ToggleApp&) const = default;
  };
  struct SetDesktopShortcuts {
    bool value = false;
    bool operator==(const SetDesktopShortcuts&) const = default;
  };
  struct SetFileAssociations {
    bool value = false;
    bool operator==(const SetFileAssociations&) const = default;
  };
  struct SetShellExtension {
    bool value = false;
    bool operator==(const SetShellExtension&) const = default;
  };
  struct SetLang {
    Lang lang = Lang::Vi;
    bool operator==(const SetLang&) const = default;
  };
  struct Browse {
    bool operator==(const Browse&) const = default;
  };
  struct PathEdited {
    std::string text;
    bool operator==(const PathEdited&) const = default;
  };
  struct FolderPicked {
    std::optional<std::filesystem::path> folder;  // none when the dialog was cancelled
    bool operator==(const FolderPicked&) const = default;
  };
  struct UseDefault {
    bool operator==(const UseDefault&) const = default;
  };
  struct Install {  // also Retry
    bool operator==(const Install&) const = default;
  };
  struct StepDone {
    std::size_t index = 0;
    StepResult result;
    bool operator==(const StepDone&) const = default;
  };
  struct LaunchApp {
    AppId app = AppId::VanBan;
    bool operator==(const LaunchApp&) const = default;
  };
  struct Uninstall {
    bool operator==(const Uninstall&) const = default;
  };
  struct UninstallDone {
    StepResult result;
    bool operator==(const UninstallDone&) const = default;
  };
  struct DragPress {
    bool operator==(const DragPress&) const = default;
  };
  struct DragMove {
    bool operator==(const DragMove&) const = default;
  };
  struct DragRelease {
    bool operator==(const DragRelease&) const = default;
  };
  struct Tick {
    bool operator==(const Tick&) const = default;
  };
  // The window became the active one again: the drive may have been freed meanwhile, so the
  // Install page's folder check (made on every rebuild) is made again.
  struct WindowActivated {
    bool operator==(const WindowActivated&) const = default;
  };

  using Variant = std::variant<GoToStep, Next, Back, Close, ChoosePreset, ToggleApp, SetDesktopShortcuts,
                               SetFileAssociations, SetShellExtension, SetLang, Browse, PathEdited, FolderPicked,
                               UseDefault, Install, StepDone, LaunchApp, Uninstall, UninstallDone, DragPress,
                               DragMove, DragRelease, Tick, WindowActivated>;

  Variant value;

  Message() = default;
  template <class T>
    requires std::is_constructible_v<Variant, T&&> && (!std::is_same_v<std::remove_cvref_t<T>, Message>)
  Message(T&& v) : value(std::forward<T>(v)) {}  // NOLINT: implicit, so widgets take Message::Next{}

  template <class T>
  bool is() const {
    return std::holds_alternative<T>(value);
  }
  template <class T>
  const T* get_if() const {
    return std::get_if<T>(&value);
  }
  // 0 for GoToStep ... 22 for Tick, 23 for WindowActivated.
  std::size_t index() const { return value.index(); }

  bool operator==(const Message&) const = default;
};

// The closures handed to widgets and tasks: each turns a widget's value or a task's result into
// its message, nothing more.
inline Message drag_move_message(gui::Point) { return Message::DragMove{}; }  // the point is ignored
inline Message desktop_shortcuts_message(bool checked) { return Message::SetDesktopShortcuts{checked}; }
inline Message file_associations_message(bool checked) { return Message::SetFileAssociations{checked}; }
inline Message shell_extension_message(bool checked) { return Message::SetShellExtension{checked}; }
inline Message path_edited_message(std::string text) { return Message::PathEdited{std::move(text)}; }
inline Message step_done_message(std::size_t index, StepResult result) {
  return Message::StepDone{index, std::move(result)};
}
inline Message uninstall_done_message(StepResult result) { return Message::UninstallDone{std::move(result)}; }
inline Message folder_picked_message(std::optional<std::filesystem::path> folder) {
  return Message::FolderPicked{std::move(folder)};
}

}  // namespace nuvra_setup
