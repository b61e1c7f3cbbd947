// A real install and uninstall driven only through the wizard's update, each task run on a thread
// of its own as an executor worker would. Throw-away Wine prefix: it writes HKLM and links.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <thread>

#include "files/win_path.hpp"
#include "folder_link.hpp"
#include "install/app_data.hpp"
#include "install/install_dir.hpp"
#include "main/engine_calls.hpp"
#include "main/pages.hpp"
#include "main/state.hpp"
#include "test_support.hpp"
#include "unicode/utf.hpp"
#include "wizard_tasks.hpp"

using namespace nuvra_setup;
using namespace nuvra_core::files;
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

// A drive of `mib` MiB of the host's memory, a drive letter of this Wine prefix for the test's
// time; not ready where the host cannot mount one. The letter leads to a folder inside the mount,
// not to the mount point, which Wine shows as a link.
class SmallDrive {
 public:
  explicit SmallDrive(int mib) {
    using folder_link_detail::run_host;
    const DWORD size = GetEnvironmentVariableW(L"WINEPREFIX", nullptr, 0);
    mount_point_ = folder_link_detail::unix_name(mount_.path());
    if (size == 0 || mount_point_.empty()) return;
    std::wstring prefix(size, L'\0');
    prefix.resize(GetEnvironmentVariableW(L"WINEPREFIX", prefix.data(), size));
    const DWORD used = GetLogicalDrives();
    for (wchar_t letter = L'q'; letter <= L'y' && !letter_; ++letter) {
      if (!(used & (1u << (letter - L'a')))) letter_ = letter;
    }
    if (!letter_) return;
    run_host(L"Z:\\bin\\mount", L"/bin/mount -t tmpfs -o size=" + std::to_wstring(mib) + L"m tmpfs \"" + mount_point_ + L"\"",
             mount_.path().parent_path());
    // Wine does not wait for a host program: the drive is there once its size shows.
    const auto mounted = [&] {
      ULARGE_INTEGER total{};
      return GetDiskFreeSpaceExW(mount_.path().c_str(), nullptr, &total, nullptr) &&
             total.QuadPart == std::uint64_t(mib) << 20;
    };
    for (int i = 0; i < 100 && !mounted(); ++i) Sleep(50);
    if (!mounted() || !CreateDirectoryW((mount_.path() / L"drive").c_str(), nullptr)) return;
    link_ = prefix + L"/dosdevices/" + letter_ + L":";
    run_host(L"Z:\\bin\\ln", L"/bin/ln -s \"" + mount_point_ + L"/drive\" \"" + link_ + L"\"",
             mount_.path().parent_path());
    const std::wstring root = root_path();
    for (int i = 0; i < 100 && GetFileAttributesW(root.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(50);
    ready_ = GetFileAttributesW(root.c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  ~SmallDrive() {
    using folder_link_detail::run_host;
    if (!link_.empty()) run_host(L"Z:\\bin\\rm", L"/bin/rm -f \"" + link_ + L"\"", mount_.path().parent_path());
    if (!mount_point_.empty()) {
      run_host(L"Z:\\bin\\umount", L"/bin/umount -l \"" + mount_point_ + L"\"", mount_.path().parent_path());
    }
    Sleep(300);
  }
  SmallDrive(const SmallDrive&) = delete;
  SmallDrive& operator=(const SmallDrive&) = delete;

  bool ready() const { return ready_; }
  fs::path root_path() const { return std::wstring(1, letter_) + L":\\"; }

 private:
  test_support::TempDir mount_{L"drive"};
  std::wstring mount_point_, link_;
  wchar_t letter_ = 0;
  bool ready_ = false;
};

// Disk full part-way through, then the drive freed from outside: the Install page's check (made
// again when the window is activated) passes as soon as the retry's peak fits, and the retry
// finishes. The drive holds the whole install, but not the old count of the first program twice.
TEST(WizardWine, AFreedDriveLetsTheRetryFinish) {
  SmallDrive drive(170);
  if (!drive.ready()) GTEST_SKIP() << "no tmpfs can be mounted and given a drive letter here";
  const fs::path target = drive.root_path() / L"Nuvra Office";

  SetupApp app;
  app.selected = {AppId::VanBan, AppId::GhiChu};
  app.preset = std::nullopt;
  app.step = WizardStep::Install;
  app.shell_extension = false;
  app.path_text = win_path::display(target);
  ASSERT_TRUE(install_check(app).result.ok()) << *install_check(app).result.error;

  // Once the first program is written, something else fills the drive.
  const fs::path filler = drive.root_path() / L"filler.bin";
  gui::Task<Message> task = app.update(Message::Install{});
  while (kind_of(task) == TaskKind::Perform) {
    std::optional<Message> message;
    std::thread worker([&] { message = run_task(task); });
    worker.join();
    const auto* done = message->get_if<Message::StepDone>();
    if (done && done->result.ok() && app.steps[done->index].kind == InstallStep::Extract) {
      const std::uint64_t left = *free_space(target) - (std::uint64_t{1} << 20);
      test_support::write_text(filler, std::string(static_cast<std::size_t>(left), 'f'));
    }
    task = app.update(std::move(*message));
  }
  ASSERT_TRUE(app.install_status.failed());
  EXPECT_TRUE(fs::is_regular_file(target / L"nuvra-vanban.exe"));
  EXPECT_FALSE(fs::exists(target / L"nuvra-ghichu.exe"));
  EXPECT_FALSE(install_check(app).result.ok());

  // Freed: the retry rewrites the first program beside itself, then adds the rest.
  fs::remove(filler);
  const InstallCheck freed = install_check(app);
  ASSERT_TRUE(freed.result.ok()) << *freed.result.error;
  EXPECT_LT(freed.needed, *freed.free);
  drive_on_threads(app, app.update(Message::Install{}));
  ASSERT_TRUE(app.install_status.idle()) << (app.install_status.failure() ? *app.install_status.failure() : "");
  EXPECT_EQ(app.step, WizardStep::Done);
  EXPECT_TRUE(fs::is_regular_file(target / L"nuvra-ghichu.exe"));
  EXPECT_TRUE(fs::is_regular_file(target / std::wstring(kUninstallerName)));

  // Its registration and links go again before the drive does.
  SetupApp remover;
  remover.uninstall_mode = true;
  remover.dir = target;
  drive_on_threads(remover, remover.update(Message::Uninstall{}));
  EXPECT_TRUE(remover.uninstall_status.done());
  EXPECT_EQ(install_location(), std::nullopt);
}

}  // namespace
