#include "install/write_replacing.hpp"

#include "install/file_io.hpp"
#include "install/win_path.hpp"

namespace nuvra_setup {

namespace fs = std::filesystem;

StepResult write_replacing(const fs::path& target, std::span<const std::uint8_t> bytes, Lang lang) {
  fs::path temp = target;
  temp.replace_extension(L"new");

  if (auto ec = write_file(temp, bytes)) return StepResult::failure(io_error_string(ec));

  if (path_exists(target)) {
    if (auto ec = delete_file(target)) {
      (void)delete_file(temp);
      const char* message = lang == Lang::Vi
                                ? "Không thay được tệp đang chạy. Hãy đóng các ứng dụng Nuvra Office rồi bấm Thử lại:"
                                : "Could not replace a running file. Close all Nuvra Office apps and click Retry:";
      return StepResult::failure(std::string(message) + " " + win_path::display(target) + " (" +
                                 io_error_string(ec) + ")");
    }
  }

  if (auto ec = move_replacing(temp, target)) return StepResult::failure(io_error_string(ec));
  return StepResult::success();
}

std::string not_writable_error(Lang lang, const fs::path& folder, const std::error_code& error) {
  return std::string(lang == Lang::Vi ? "Không ghi được vào" : "Cannot write to") + " " +
         win_path::display(folder) + ": " + io_error_string(error);
}

}  // namespace nuvra_setup
