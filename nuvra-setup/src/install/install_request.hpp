#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "texts/app_id.hpp"
#include "texts/lang.hpp"

namespace nuvra_setup {

using nuvra_core::AppId;
using nuvra_core::Lang;

// What every install step receives; the wizard builds it anew before each step.
struct InstallRequest {
  std::vector<AppId> apps;      // catalogue order
  std::filesystem::path dir;    // already normalised
  Lang lang = Lang::Vi;
  bool desktop_shortcuts = false;
  bool file_associations = false;
  bool shell_extension = false;
};

// One unit of install work, run as one background task.
struct InstallStep {
  enum Kind : std::uint8_t { Prepare, Extract, ShellExtension, Icons, Uninstaller, Settings, Registry, Shortcuts };

  Kind kind = Prepare;
  AppId app = AppId::VanBan;  // the app of an Extract step

  static InstallStep extract(AppId app) { return {Extract, app}; }

  // The progress text shown while the step runs.
  std::string label(Lang lang) const;
  // The text naming the step in log records, e.g. "Extract(VanBan)".
  std::string debug_text() const;

  bool operator==(const InstallStep& other) const {
    return kind == other.kind && (kind != Extract || app == other.app);
  }
};

// What a step that succeeded could not do, for the Finish page to say.
enum class StepNote : std::uint8_t {
  None,
  LangNotSaved,  // the user's own settings folder is a link or lies behind one: the chosen language is not in it
};

// Success, or one text for the user; there are no error codes.
struct StepResult {
  std::optional<std::string> error;
  StepNote note = StepNote::None;

  static StepResult success() { return {}; }
  static StepResult success(StepNote note) { return {std::nullopt, note}; }
  static StepResult failure(std::string text) { return {std::move(text)}; }
  bool ok() const { return !error.has_value(); }
  bool operator==(const StepResult&) const = default;
};

std::vector<InstallStep> install_steps(const InstallRequest& request);

}  // namespace nuvra_setup
