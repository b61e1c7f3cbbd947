// A real install and uninstall driven only through the wizard's update, each task run on a thread
// of its own as an executor worker would. Throw-away Wine prefix: it writes HKLM and links.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <thread>

#include "install/app_data.hpp"
#include "install/install_dir.hpp"
#include "install/win_path.hpp"
#include "main/engine_calls.hpp"
#include "main/state.hpp"
#include "folder_link.hpp"
#include "test_support.hpp"
#include "unicode/utf.hpp"
#include "wizard_tasks.hpp"

using namespace nuvra_setup;
using namespace wizard_test;
namespace fs = std::filesystem;

// This program has no folder dialog.
gui::Task<Message> nuvra_setup::pick_folder_task(std::string, std::optional<fs::path>) { return {}; }

namespace {

// Runs each task's job on its own thread and feeds the message back, until none is left.
std::vector<Message> drive_on_threads(SetupApp& app, gui::Task<Message> task) {
  std::vector<Message> seen;
  while (kind_of(task) == TaskKind::Perform || kind_of(task) == TaskKind::Done) {
    std::optional<Message> message;
    std::thread worker([&] { message = run_task(task); });
    worker.join();
    seen.push_back(*message);
    task = app.update(std::move(*message));
  }
  return seen;
}

std::optional<std::wstring> install_location() {
  wchar_t value[1024];
  DWORD size = sizeof(value);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, std::wstring(kUninstallKey).c_str(), L"InstallLocation", RRF_RT_REG_SZ,
                   nullptr, value, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(value);
}

TEST(WizardWine, InstallThenUninstallThroughUpdate) {
  test_support::TempDir scratch{L"wizwine"};
  const fs::path folder = scratch.path() / L"Ứng dụng";
  fs::create_directories(folder);
  test_support::write_text(folder / L"keep.txt", "not empty");  // so the suite goes into a subfolder
  const fs::path target = folder / L"Nuvra Office";

  SetupApp app;
  app.selected = {AppId::GhiChu, AppId::Pdf};
  app.preset = std::nullopt;
  app.step = WizardStep::Install;
  app.path_text = "  \"" + win_path::display(folder) + "\" ";

  const auto seen = drive_on_threads(app, app.update(Message::Install{}));
  ASSERT_TRUE(app.install_status.idle()) << (app.install_status.failure() ? *app.install_status.failure() : "");
  EXPECT_EQ(app.step, WizardStep::Done);
  EXPECT_EQ(app.resolved_dir, target);
  EXPECT_EQ(seen.size(), app.steps.size());
  EXPECT_EQ(app.steps.front().kind, InstallStep::Prepare);

  EXPECT_TRUE(fs::is_regular_file(target / L"nuvra-pdf.exe"));
  EXPECT_TRUE(fs::is_regular_file(target / L"nuvra-ghichu.exe"));
  EXPECT_FALSE(fs::exists(target / L"nuvra-vanban.exe"));
  EXPECT_TRUE(fs::is_regular_file(target / L"nuvra_shell.dll"));
  EXPECT_TRUE(fs::is_regular_file(target / std::wstring(kUninstallerName)));
  EXPECT_TRUE(fs::is_regular_file(target / L"settings-default.toml"));
  EXPECT_EQ(install_location(), target.native());
  EXPECT_EQ(installed_location(), target);

  // Opened for a link to the installation, the uninstall window removes nothing, and ends on the
  // incomplete page with the reason in its language.
  const fs::path link = scratch.path() / L"linkdir";
  ASSERT_TRUE(make_folder_link(link, target));
  SetupApp through;
  through.uninstall_mode = true;
  through.lang = Lang::En;
  through.dir = link;
  drive_on_threads(through, through.update(Message::Uninstall{}));
  EXPECT_EQ(through.uninstall_status,
            UninstallStatus(UninstallStatus::Incomplete{"Nothing removed: " + win_path::display(link) +
                                                        " is a link or lies behind one."}));
  EXPECT_TRUE(fs::is_regular_file(target / L"nuvra-pdf.exe"));
  EXPECT_EQ(install_location(), target.native());
  remove_link(link);

  // The uninstall window of the same program removes it again.
  SetupApp remover;
  remover.uninstall_mode = true;
  remover.dir = target;
  drive_on_threads(remover, remover.update(Message::Uninstall{}));
  EXPECT_TRUE(remover.uninstall_status.done());
  EXPECT_FALSE(fs::exists(target / L"nuvra-pdf.exe"));
  EXPECT_EQ(install_location(), std::nullopt);
  EXPECT_TRUE(fs::exists(folder / L"keep.txt"));
}

}  // namespace
