/*
 * Checks that install_steps turns an InstallRequest into an ordered list of steps, compared
 * through their debug_text, and that every step kind has a label in both Vietnamese and English.
 */
#include <gtest/gtest.h>

#include "install/install_request.hpp"

using namespace nuvra_setup;

namespace {
// Turns steps into their debug_text strings so that a mismatch prints as readable names rather
// than opaque step values.
std::vector<std::string> debug_texts(const std::vector<InstallStep>& steps) {
  std::vector<std::string> out;
  for (const auto& s : steps) out.push_back(s.debug_text());
  return out;
}
}  // namespace

TEST(InstallSteps, FollowTheRequest) {
  // One Extract step per requested app, in the request's order, between Prepare and the shell
  // extension step.
  InstallRequest request{{AppId::VanBan, AppId::Pdf}, L"C:\\x", Lang::En, true, true, true};
  EXPECT_EQ(debug_texts(install_steps(request)),
            (std::vector<std::string>{"Prepare", "Extract(VanBan)", "Extract(Pdf)", "ShellExtension", "Icons",
                                      "Uninstaller", "Settings", "Registry", "Shortcuts"}));
  // Clearing the flag drops only ShellExtension; every other step keeps its place.
  request.shell_extension = false;
  EXPECT_EQ(debug_texts(install_steps(request)),
            (std::vector<std::string>{"Prepare", "Extract(VanBan)", "Extract(Pdf)", "Icons", "Uninstaller",
                                      "Settings", "Registry", "Shortcuts"}));
  // The thumbnail handler step follows its own flag alone.
  const InstallRequest none{{}, L"C:\\x", Lang::Vi, false, false, true};
  // Nine steps minus the two Extract steps gives 7: the two false flags remove no step of their
  // own.
  EXPECT_EQ(install_steps(none).size(), 7u);
  // With no apps, ShellExtension comes straight after Prepare.
  EXPECT_EQ(install_steps(none)[1], InstallStep{InstallStep::ShellExtension});
}

TEST(InstallSteps, LabelsInBothLanguages) {
  struct Case {
    InstallStep step;
    const char* vi;
    const char* en;
  } cases[] = {
      {{InstallStep::Prepare}, "Chuẩn bị thư mục cài đặt", "Preparing the install folder"},
      {InstallStep::extract(AppId::VanBan), "Chép Nuvra Văn bản", "Copying Nuvra Writer"},
      {InstallStep::extract(AppId::GhiChu), "Chép Nuvra Ghi chú", "Copying Nuvra Notebook"},
      {{InstallStep::ShellExtension}, "Chép trình xem trước cho File Explorer",
       "Copying the File Explorer preview handler"},
      {{InstallStep::Icons}, "Chép biểu tượng", "Copying icons"},
      {{InstallStep::Uninstaller}, "Tạo trình gỡ cài đặt", "Creating the uninstaller"},
      {{InstallStep::Settings}, "Lưu ngôn ngữ đã chọn", "Saving your language"},
      {{InstallStep::Registry}, "Đăng ký ứng dụng và loại tệp với Windows",
       "Registering apps and file types with Windows"},
      {{InstallStep::Shortcuts}, "Tạo lối tắt trong menu Start", "Creating Start menu shortcuts"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.step.label(Lang::Vi), c.vi);
    EXPECT_EQ(c.step.label(Lang::En), c.en);
  }
  // debug_text names the app by its enum identifier, not by its display name.
  EXPECT_EQ(InstallStep::extract(AppId::BangTinh).debug_text(), "Extract(BangTinh)");
}
