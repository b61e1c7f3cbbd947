#include "install/write_replacing.hpp"

#include "files/win_path.hpp"
#include "install/suite_names.hpp"
#include "texts/texts.hpp"

namespace nuvra_setup {

using namespace nuvra_core::files;

namespace fs = std::filesystem;

StepResult write_replacing(const fs::path& target, const FileContent& content, Lang lang) {
  const fs::path temp = replacement_path(target);

  NewFile file;
  if (auto ec = create_new_file(temp, file)) return StepResult::failure(io_error_string(ec));
  if (auto failed = content(file)) return StepResult::failure(*failed);  // the file goes with `file`

  // The rename, through the new file's own handle, replaces whatever entry holds the target's name
  // (a link is replaced, never followed); a running program cannot be replaced. The new file is
  // deleted when it fails.
  const bool replacing = path_exists(target) || entry_is_link(target);
  if (auto ec = file.finish_as(target)) {
    if (!replacing) return StepResult::failure(io_error_string(ec));
    const std::string message =
        pick(lang, "Không thay được tệp đang chạy. Hãy đóng các ứng dụng Nuvra Office rồi bấm Thử lại:",
             "Could not replace a running file. Close all Nuvra Office apps and click Retry:");
    return StepResult::failure(message + " " + win_path::display(target) + " (" +
                               io_error_string(ec) + ")");
  }
  return StepResult::success();
}

StepResult write_replacing(const fs::path& target, std::span<const std::uint8_t> bytes, Lang lang) {
  return write_replacing(
      target,
      [bytes](NewFile& out) -> std::optional<std::string> {
        if (auto ec = out.write(bytes)) return io_error_string(ec);
        return std::nullopt;
      },
      lang);
}

std::string not_writable_error(Lang lang, const fs::path& folder, const std::error_code& error) {
  return pick(lang, "Không ghi được vào", "Cannot write to") + " " +
         win_path::display(folder) + ": " + io_error_string(error);
}

}  // namespace nuvra_setup
