#include "install/run_step.hpp"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "files/file_io.hpp"
#include "files/win_path.hpp"
#include "install/app_data.hpp"
#include "install/create_dirs.hpp"
#include "install/folder_trust.hpp"
#include "install/icon_files.hpp"
#include "install/payload.hpp"
#include "install/payload_sizes.hpp"
#include "install/private_temp.hpp"
#include "install/process.hpp"
#include "install/reg_file.hpp"
#include "install/running_program.hpp"
#include "install/shortcuts_step.hpp"
#include "install/suite_names.hpp"
#include "install/write_replacing.hpp"
#include "settings/settings.hpp"
#include "texts/clock.hpp"
#include "unicode/utf.hpp"

namespace nuvra_setup {

using namespace nuvra_core::files;

namespace fs = std::filesystem;

namespace {


fs::path join(const fs::path& base, std::string_view utf8) {
  return win_path::join(base, fs::path(unicode::to_wide(utf8)));
}

StepResult fail(const std::error_code& error) { return StepResult::failure(io_error_string(error)); }

// `folder` and those of its parents that are not there yet, deepest first: what making it makes.
std::vector<fs::path> missing_folders(const fs::path& folder) {
  std::vector<fs::path> missing;
  for (std::optional<fs::path> at = folder; at && !at->empty(); at = win_path::parent(*at)) {
    if (entry_by_name(*at).kind != EntryByName::Missing) break;
    missing.push_back(*at);
  }
  return missing;
}

// Removes those of `folders` that are plain empty folders now, in order: a failed Prepare leaves no
// empty folders of its own behind, and never touches one that was there before it.
void remove_made_folders(const std::vector<fs::path>& folders) {
  for (const auto& folder : folders) {
    const EntryByName entry = entry_by_name(folder);
    if (entry.kind == EntryByName::Plain && entry.folder) RemoveDirectoryW(folder.c_str());
  }
}

StepResult make_install_folders(const InstallRequest& request) {
  const fs::path& dir = request.dir;
  if (const auto error = create_install_dir(dir)) {
    if (auto refused = install_dir_refusal_text(error, request.lang)) return StepResult::failure(std::move(*refused));
    return StepResult::failure(win_path::display(dir) + ": " + io_error_string(error));
  }
  if (const auto error = create_dir_all(win_path::join(dir, kIconsFolderName))) return fail(error);
  const fs::path probe = win_path::join(dir, kWriteProbeName);
  const std::uint8_t ok[] = {'o', 'k'};
  if (const auto error = write_file(probe, ok)) {
    return StepResult::failure(not_writable_error(request.lang, dir, error));
  }
  (void)delete_file(probe);
  return StepResult::success();
}

StepResult prepare(const InstallRequest& request) {
  const std::vector<fs::path> missing = missing_folders(win_path::join(request.dir, kIconsFolderName));
  StepResult result = make_install_folders(request);
  if (!result.ok()) remove_made_folders(missing);
  return result;
}

// The payload file's bytes into `out`: an embedded one unpacked on all cores, each block written at
// its place as soon as it is ready; any other read whole from beside the program.
std::optional<std::string> payload_content(std::string_view name, NewFile& out) {
  if (const PayloadEntry* entry = embedded_payload(name)) {
    return unpack_payload_placed(
        *entry, [&out](std::uint64_t offset, std::span<const std::uint8_t> piece) { return out.write_at(offset, piece); });
  }
  const PayloadBytes payload = load_payload(name);
  if (payload.error) return payload.error;
  if (const auto error = out.write(payload.bytes)) return io_error_string(error);
  return std::nullopt;
}

StepResult extract(const InstallRequest& request, AppId app) {
  const std::string_view name = exe_name(app);
  return write_replacing(
      join(request.dir, name), [name](NewFile& out) { return payload_content(name, out); }, request.lang);
}

StepResult shell_extension(const InstallRequest& request) {
  const fs::path target = join(request.dir, kShellExtensionFile);
  NewFile out;
  if (const auto error = create_new_file(target, out)) return fail(error);
  if (auto failed = payload_content(kShellExtensionFile, out)) return StepResult::failure(*failed);
  // The name was taken: an earlier handler, which Explorer may hold loaded, is moved aside, never
  // deleted here. A link there is not moved (that would move what it points to): the new file
  // replaces it.
  if (out.beside_its_name() && path_exists(target) && !entry_is_link(target)) {
    const fs::path aside =
        join(request.dir, shell_extension_aside_prefix() + std::to_string(nuvra_core::unix_now_secs()));
    MoveFileExW(target.c_str(), aside.c_str(), 0);
  }
  if (const auto error = out.finish()) return fail(error);
  return StepResult::success();
}

StepResult icons(const InstallRequest& request) {
  // Opened once, as a real folder: every icon is made from its handle, never through a link.
  nuvra_core::files::OpenFolder folder;
  if (const auto error = nuvra_core::files::open_folder(win_path::join(request.dir, kIconsFolderName), folder)) {
    return fail(error);
  }
  for (const auto& icon : ICON_FILES) {
    NewFile out;
    if (const auto error = create_new_file(folder, unicode::to_wide(icon.name), out)) return fail(error);
    if (const auto error = out.write(icon.data)) return fail(error);
    if (const auto error = out.finish()) return fail(error);
  }
  return StepResult::success();
}

StepResult uninstaller(const InstallRequest& request) {
  std::error_code error;
  const auto program = running_program_path(&error);
  if (!program) return fail(error);
  return install_uninstaller(*program, request.dir, request.lang);
}

StepResult settings(const InstallRequest& request) {
  nuvra_core::Settings defaults = nuvra_core::Settings::defaults();
  defaults.lang = request.lang;
  if (const auto saved = defaults.save_default(request.dir); !saved.ok()) {
    return StepResult::failure(saved.error->text);
  }
  nuvra_core::Settings user = nuvra_core::Settings::load();
  user.lang = request.lang;
  const auto saved = user.save();
  if (!saved.ok()) return StepResult::failure(saved.error->text);
  // Never written through a link, elevated; the install goes on, and the Finish page says so.
  if (saved.behind_link) return StepResult::success(StepNote::LangNotSaved);
  return StepResult::success();
}

}  // namespace

StepResult install_uninstaller(const fs::path& program, const fs::path& dir, Lang lang) {
  const fs::path target = win_path::join(dir, fs::path(std::wstring(kUninstallerName)));
  if (win_path::equal(program, target)) return StepResult::success();
  // Streamed: the program carries the whole payload, which is not read into memory.
  return write_replacing(
      target,
      [&program](NewFile& out) -> std::optional<std::string> {
        if (const auto error = copy_file_into(program, out)) return io_error_string(error);
        return std::nullopt;
      },
      lang);
}

StepResult import_reg_text(std::string_view text, const fs::path& reg) {
  const auto bytes = reg_file_bytes(text);
  auto file = write_private_temp(kRegFileName, bytes);
  if (!file.file) return StepResult::failure(file.error);
  return run_captured(Command{reg, {L"import", file.file->path().native()}}, "reg import");
  // The file and its folder go when `file` does, whatever the import's outcome.
}

StepResult run_step(const InstallRequest& request, const InstallStep& step) {
  switch (step.kind) {
    case InstallStep::Prepare: return prepare(request);
    case InstallStep::Extract: return extract(request, step.app);
    case InstallStep::ShellExtension: return shell_extension(request);
    case InstallStep::Icons: return icons(request);
    case InstallStep::Uninstaller: return uninstaller(request);
    case InstallStep::Settings: return settings(request);
    case InstallStep::Registry: {
      const auto text = build_reg_file(request);
      if (!text) return StepResult::failure(reg_line_break_error(request.lang));
      return import_reg_text(*text, system_tool(L"reg.exe"));
    }
    case InstallStep::Shortcuts: return create_shortcuts(request);
  }
  return StepResult::success();
}

}  // namespace nuvra_setup
