#include "install/uninstall.hpp"

#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "files/file_io.hpp"
#include "files/no_follow.hpp"
#include "files/win_path.hpp"
#include "install/app_data.hpp"
#include "install/install_dir.hpp"
#include "install/installed_apps.hpp"
#include "install/known_folders.hpp"
#include "install/payload_sizes.hpp"
#include "install/private_temp.hpp"
#include "install/process.hpp"
#include "install/registry_keys.hpp"
#include "install/running_program.hpp"
#include "install/shortcut_spec.hpp"
#include "install/suite_names.hpp"
#include "log/log.hpp"
#include "settings/settings.hpp"
#include "texts/app_id.hpp"
#include "texts/texts.hpp"
#include "unicode/utf.hpp"

namespace nuvra_setup {

using namespace nuvra_core::files;

namespace fs = std::filesystem;

namespace {

using nuvra_core::ALL_APPS;
using unicode::to_wide;

void delete_registry(const RegRunner& reg) {
  for (const RegDeletion& deletion : registry_deletions()) {
    std::vector<std::wstring> args{L"delete", to_wide(deletion.key)};
    if (!deletion.value.empty()) {
      args.push_back(L"/v");
      args.push_back(to_wide(deletion.value));
    }
    args.push_back(L"/f");
    reg(args);
  }
}

void delete_links() {
  if (const auto start = start_menu_dir()) remove_tree(*start);
  if (const auto desktop = public_desktop_dir()) {
    for (const AppId app : ALL_APPS) {
      for (const Lang lang : {Lang::Vi, Lang::En}) {
        delete_plain_file(win_path::join(*desktop, app_link_name(app, lang)));
      }
    }
  }
  SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

// Earlier thumbnail handlers moved aside, ".new" files of an interrupted replacement, files written
// beside a name and the write probe of a run cut short, and temporary files of a settings save cut
// short. The uninstaller is not one: it goes last.
bool is_leftover(const std::wstring& name) {
  if (nuvra_core::is_save_leftover_name(name)) return true;
  if (is_suite_file_name(name) && !nuvra_core::files::same_text_ignoring_case(name, kUninstallerName)) {
    return true;
  }
  const std::string text = unicode::to_utf8(name);
  if (text.starts_with(shell_extension_aside_prefix())) return true;
  const std::string replacement = unicode::to_utf8(kReplacementExtension);
  return text.size() > replacement.size() && text.ends_with(replacement) &&
         (text.starts_with(kProgramNameStart) || text.starts_with(unicode::to_utf8(kUninstallerNameStart)));
}

// Calls `each` with every entry the folder lists; nothing when it cannot be listed.
template <typename Each>
void for_each_listed(const fs::path& dir, Each each) {
  WIN32_FIND_DATAW entry;
  const HANDLE find = FindFirstFileExW(win_path::join(dir, fs::path(L"*")).c_str(), FindExInfoBasic, &entry,
                                       FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    each(entry);
  } while (FindNextFileW(find, &entry));
  FindClose(find);
}

// Every entry the system lists is looked at by its name alone, so one odd entry cannot end the
// listing; a name that is not valid text is skipped.
template <typename IsLeftover>
std::vector<fs::path> leftovers(const fs::path& dir, IsLeftover is_leftover) {
  std::vector<fs::path> found;
  for_each_listed(dir, [&](const WIN32_FIND_DATAW& entry) {
    const std::wstring name = entry.cFileName;
    if (unicode::is_valid_utf16(name) && is_leftover(name)) found.push_back(win_path::join(dir, fs::path(name)));
  });
  return found;
}

// The temporary copy that relaunch_uninstaller_copy started: itself, then its private folder.
void delete_own_copy() {
  const auto program = running_program_path();
  const auto temp = temp_folder();
  if (program && temp && win_path::starts_with(*program, *temp)) {
    delete_at_reboot(*program);
    const auto folder = win_path::parent(*program);
    const auto name = folder ? win_path::file_name(*folder) : std::nullopt;
    if (folder && name && !win_path::equal(*folder, *temp) && is_private_folder_name(*name)) {
      delete_at_reboot(*folder);
    }
  }
}

// The plain files that the folder lists, in listing order.
std::vector<fs::path> plain_files_in(const fs::path& dir) {
  std::vector<fs::path> found;
  for_each_listed(dir, [&](const WIN32_FIND_DATAW& entry) {
    if (!(entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
      found.push_back(win_path::join(dir, fs::path(entry.cFileName)));
    }
  });
  return found;
}

// A plain file by its name, as the folder lists it (a file held open still shows).
bool is_plain_file_by_name(const fs::path& path) {
  const EntryByName entry = entry_by_name(path);
  return entry.kind == EntryByName::Plain && !entry.folder;
}

// The suite's files in `dir`, the uninstaller last, then its emptied folders. What is in use goes at
// the next restart, and then so do the folders. Gives the suite's files that are still there and
// not scheduled for the restart either.
std::vector<fs::path> remove_install_files(const fs::path& dir) {
  std::vector<fs::path> files = app_exe_paths(ALL_APPS, dir);
  files.push_back(win_path::join(dir, to_wide(kShellExtensionFile)));
  files.push_back(win_path::join(dir, nuvra_core::kDefaultSettingsFileName));
  // Icons behind a link are another folder's files, not the install's.
  if (!is_link(win_path::join(dir, kIconsFolderName))) {
    for (auto& icon : icon_paths(dir)) files.push_back(std::move(icon));
    for (auto& left : leftovers(win_path::join(dir, kIconsFolderName), [](const std::wstring& name) { return is_icon_name(name); })) {
      files.push_back(std::move(left));
    }
  }
  for (auto& left : leftovers(dir, is_leftover)) files.push_back(std::move(left));
  files.push_back(win_path::join(dir, fs::path(std::wstring(kUninstallerName))));

  // Only plain files go: a folder or link that bears a suite file's name is not the suite's.
  bool reboot_pending = false;
  std::vector<fs::path> remaining;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const fs::path& file = files[i];
    // A name both listed and found is tried once, so that it is scheduled once.
    const auto same = [&file](const fs::path& other) {
      return nuvra_core::files::same_text_ignoring_case(file.native(), other.native());
    };
    if (std::any_of(files.begin(), files.begin() + static_cast<std::ptrdiff_t>(i), same)) continue;
    const PlainDelete outcome = delete_plain_file(file);
    if (outcome == PlainDelete::InUse) {
      // Not even scheduled: it stays, and the outcome says so.
      if (delete_at_reboot(file)) {
        reboot_pending = true;
      } else {
        remaining.push_back(file);
      }
    } else if (outcome != PlainDelete::NotPlain && is_plain_file_by_name(file)) {
      remaining.push_back(file);
    }
  }
  for (const auto& folder : {win_path::join(dir, kIconsFolderName), dir}) {
    if (!is_folder(folder) || is_link(folder)) continue;
    if (!RemoveDirectoryW(folder.c_str()) && reboot_pending) delete_at_reboot(folder);
  }
  // A folder kept by nothing but files the suite writes (one the list above does not know, as a
  // write probe left by a crash) is not removed either.
  if (remaining.empty() && !reboot_pending && is_folder(dir) && holds_only_suite_files(dir)) {
    remaining = plain_files_in(dir);
    for (auto& icon : plain_files_in(win_path::join(dir, kIconsFolderName))) remaining.push_back(std::move(icon));
  }
  return remaining;
}

}  // namespace

std::string files_left_text(Lang lang, const fs::path& dir, const std::vector<fs::path>& left) {
  std::string names;
  for (std::size_t i = 0; i < left.size() && i < 3; ++i) {
    if (i > 0) names += ", ";
    names += win_path::display(left[i].filename());
  }
  if (left.size() > 3) names += ", …";
  return pick(lang, "Không xoá được các tệp Nuvra Office này trong ", "Could not remove these Nuvra Office files in ") +
         win_path::display(dir) + ": " + names + ".";
}

bool delete_at_reboot(const fs::path& path) {
  return MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE;
}

RegRunner system_reg_runner() {
  return [](const std::vector<std::wstring>& args) {
    (void)run_captured(Command{system_tool(L"reg.exe"), args}, "reg delete");
  };
}

StepResult uninstall_with(std::string_view dir_text, Lang lang, const RegRunner& reg) {
  const fs::path dir(to_wide(dir_text));
  if (nuvra_core::files::link_on_path(dir)) {
    // The files there belong to whatever the link leads to.
    const std::string shown = win_path::display(dir);
    const std::string reason = pick(lang, "Không gỡ gì: " + shown + " là liên kết hoặc nằm sau một liên kết",
                                    "Nothing removed: " + shown + " is a link or lies behind one");
    nuvra_core::log::warn(nuvra_core::log::kInstallTarget, reason);
    delete_own_copy();
    return StepResult::failure(reason + ".");
  }
  // Another copy of the program, one left in Downloads say, removes its own folder's files only:
  // the registration and links belong to the installation that is registered.
  const auto registered = installed_location();
  if (!registered || win_path::same_folder(*registered, dir)) {
    delete_registry(reg);
    delete_links();
  } else {
    const std::string shown = win_path::display(dir);
    const std::string installed = win_path::display(*registered);
    nuvra_core::log::warn(nuvra_core::log::kInstallTarget,
                          pick(lang,
                               "Nuvra Office đã cài ở " + installed + ": chỉ gỡ các tệp trong " + shown +
                                   ", giữ đăng ký và lối tắt",
                               "Nuvra Office is installed in " + installed + ": only the files in " + shown +
                                   " are removed, its registration and shortcuts stay"));
  }

  const std::vector<fs::path> left = remove_install_files(dir);
  delete_own_copy();
  if (!left.empty()) {
    std::string reason = files_left_text(lang, dir, left);
    nuvra_core::log::warn(nuvra_core::log::kInstallTarget, reason);
    return StepResult::failure(std::move(reason));
  }

  nuvra_core::log::info(nuvra_core::log::kInstallTarget,
                        pick(lang, "Đã gỡ Nuvra Office", "Nuvra Office removed") + " (" +
                            win_path::display(dir) + ")");
  return StepResult::success();
}

StepResult uninstall_task(std::string_view dir, Lang lang) { return uninstall_with(dir, lang, system_reg_runner()); }

}  // namespace nuvra_setup
