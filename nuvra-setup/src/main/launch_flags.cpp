/*
 * Turns the process command line into LaunchFlags. process_arguments takes the UTF-16 argument
 * list from Windows and converts it to UTF-8. parse_launch_args looks for whole, case-sensitive
 * option words in that list. own_program_folder gives the fallback folder. The folder is taken
 * from --dir first, then the program's own folder, then default_dir().
 */
#include "main/launch_flags.hpp"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <array>
#include <utility>

#include "files/win_path.hpp"
#include "install/app_data.hpp"
#include "install/running_program.hpp"
#include "unicode/utf.hpp"

namespace nuvra_setup {

using namespace nuvra_core::files;

namespace {

// The word after the first `option`; none when the option is missing or last.
std::optional<std::string> value_after(std::span<const std::string> args, std::string_view option) {
  // Only the first occurrence counts. "--dir" as the last word gives none, so the folder falls
  // back to the program's own.
  const auto it = std::find(args.begin(), args.end(), option);
  if (it == args.end() || std::next(it) == args.end()) return std::nullopt;
  return *std::next(it);
}

// Exact whole-word match: "--Uninstall" or "--dir=X" is not recognised.
bool has(std::span<const std::string> args, std::string_view option) {
  return std::find(args.begin(), args.end(), option) != args.end();
}

// Matches a word against each app's stem. An unknown word gives none.
std::optional<AppId> app_of_stem(std::string_view word) {
  for (AppId app : nuvra_core::ALL_APPS) {
    if (stem(app) == word) return app;
  }
  return std::nullopt;
}

}  // namespace

ParsedLaunch parse_launch_args(std::span<const std::string> args,
                               const std::optional<std::filesystem::path>& own_folder,
                               const std::function<std::filesystem::path()>& default_dir) {
  ParsedLaunch parsed;
  LaunchFlags& flags = parsed.flags;
  // Read first, because --cap-nhat is ignored when --uninstall is present.
  flags.uninstall = has(args, "--uninstall");
  if (auto dir = value_after(args, "--dir")) {
    // UTF-8 back to UTF-16 so non-ASCII folder names survive into the path.
    flags.dir = std::filesystem::path(unicode::to_wide(*dir));
    parsed.dir_from_command_line = true;
  } else if (own_folder) {
    flags.dir = *own_folder;
  } else {
    flags.dir = default_dir();
  }
  flags.update = !flags.uninstall && has(args, "--cap-nhat");
  // The word after --mo is taken whatever it is. "--mo --dir X" tries "--dir" as a stem, gets
  // none, and --dir is still read.
  if (auto word = value_after(args, "--mo")) flags.open_app = app_of_stem(*word);
  return parsed;
}

std::optional<std::filesystem::path> own_program_folder() {
  const auto program = running_program_path();
  if (!program) return std::nullopt;
  return win_path::parent(*program);
}

std::vector<std::string> process_arguments() {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  // On failure the list is empty, so parsing finds no options and the folder comes from own_folder
  // or default_dir.
  if (argv == nullptr) return args;
  for (int i = 0; i < count; ++i) args.push_back(unicode::to_utf8(argv[i]));
  // Frees the array from CommandLineToArgvW after every argument has been copied out.
  LocalFree(argv);
  return args;
}

}  // namespace nuvra_setup
