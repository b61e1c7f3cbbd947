// Boot: the state and first task from the launch flags, the settings and an existing installation.
// Runs in a throw-away Wine prefix: it writes the user's settings file and the uninstall entry.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "files/win_path.hpp"
#include "install/app_data.hpp"
#include "install/install_dir.hpp"
#include "log/log.hpp"
#include "main/artwork.hpp"
#include "main/state.hpp"
#include "settings/settings.hpp"
#include "test_support.hpp"
#include "unicode/utf.hpp"
#include "wizard_tasks.hpp"

using namespace nuvra_setup;
using namespace nuvra_core::files;
using namespace wizard_test;
using nuvra_core::ALL_APPS;
using nuvra_ui::rgb8;
namespace fs = std::filesystem;

namespace {

// The same display form that boot puts into path_text, so the two strings compare equal.
std::string text_of(const fs::path& p) { return win_path::display(p); }

// An installation in `folder` as the uninstall entry and the uninstaller file show it.
class ExistingInstall {
 public:
  // Writes an uninstaller file, whose content is just MZ, into the folder. It then points the
  // uninstall registry entry's InstallLocation at that folder, which is how boot finds an
  // installation.
  explicit ExistingInstall(const fs::path& folder) {
    fs::create_directories(folder);
    test_support::write_text(folder / std::wstring(kUninstallerName), "MZ");
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, std::wstring(kUninstallKey).c_str(), 0, nullptr, 0,
                              KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::wstring value = folder.native();
    // REG_SZ data length counts the terminating null: a 10-character path takes (10 + 1) * 2 = 22
    // bytes.
    RegSetValueExW(key, L"InstallLocation", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }
  // Deletes the whole uninstall key so later tests in the same prefix see no installation; the
  // files are left to the folder's owner.
  ~ExistingInstall() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, std::wstring(kUninstallKey).c_str()); }
  // Not copyable, so the key is deleted once, by a single owner.
  ExistingInstall(const ExistingInstall&) = delete;
  ExistingInstall& operator=(const ExistingInstall&) = delete;
};

// A program counts as present when a file with its executable name exists in the folder; the
// content only needs to be a file.
void add_program(const fs::path& folder, AppId app) {
  test_support::write_text(folder / unicode::to_wide(exe_name(app)), "MZ");
}

// The folder has a non-ASCII name, so tests also check that such paths pass through unchanged. No
// settings language is set, so boot reads the settings file itself.
LaunchFlags flags(bool uninstall, bool update, std::optional<AppId> open = std::nullopt) {
  return LaunchFlags{fs::path(L"D:\\Gỡ"), uninstall, update, open};
}

// The background is 192 by 128 RGBA, 192 * 128 * 4 = 98304 bytes. Its first pixel is lighter than
// the backdrop and its whole last row equals the backdrop.
TEST(Background, LightTopLeftPlainBottom) {
  const gui::Color backdrop = rgb8(0xE9, 0xEB, 0xEF);
  const auto rgba = make_background(backdrop);
  ASSERT_EQ(rgba.size(), 98304u);
  EXPECT_EQ((std::vector<std::uint8_t>(rgba.begin(), rgba.begin() + 4)), (std::vector<std::uint8_t>{0xF7, 0xF7, 0xF9, 255}));
  for (std::size_t x = 0; x < 192; ++x) {
    // Row 127 is the last one; its pixel x begins at byte (127 * 192 + x) * 4, so the row starts
    // at byte 97536.
    const std::size_t at = (127 * 192 + x) * 4;
    ASSERT_EQ(rgba[at], 0xE9) << x;
    ASSERT_EQ(rgba[at + 1], 0xEB) << x;
    ASSERT_EQ(rgba[at + 2], 0xEF) << x;
    ASSERT_EQ(rgba[at + 3], 255) << x;
  }
  // Dimmer toward the right: the top right is lifted less than the top left.
  EXPECT_LT(rgba[191 * 4], rgba[0]);
  EXPECT_GT(rgba[191 * 4], 0xE9);
}

TEST(Boot, Defaults) {
  // The open flag is given, but without update mode open_after stays empty. dir keeps the flag's
  // folder, while path_text shows the default installation folder.
  auto [app, task] = SetupApp::boot(flags(false, false, AppId::Pdf));
  EXPECT_EQ(kind_of(task), TaskKind::None);
  EXPECT_EQ(app.lang, Lang::Vi);
  EXPECT_EQ(app.dir, fs::path(L"D:\\Gỡ"));
  EXPECT_FALSE(app.uninstall_mode);
  EXPECT_EQ(app.existing_install, std::nullopt);
  EXPECT_EQ(app.selected, (std::vector<AppId>(ALL_APPS.begin(), ALL_APPS.end())));
  EXPECT_EQ(app.preset, Preset::Everything);
  EXPECT_TRUE(app.desktop_shortcuts && app.file_associations && app.shell_extension);
  EXPECT_FALSE(app.browsing || app.dragging);
  EXPECT_EQ(app.step, WizardStep::Intro);
  EXPECT_EQ(app.open_after, std::nullopt);
  EXPECT_EQ(app.path_text, text_of(default_install_dir()));
  EXPECT_TRUE(app.steps.empty());
  EXPECT_EQ(app.resolved_dir, std::nullopt);
  EXPECT_TRUE(app.install_status.idle());
  EXPECT_TRUE(app.uninstall_status.not_started());

  // The brand palette and the theme made from it.
  const auto& p = app.palette;
  EXPECT_EQ(p.primary, rgb8(0x76, 0x33, 0x4F));
  EXPECT_EQ(p.primary_text, rgb8(0x76, 0x33, 0x4F));
  EXPECT_EQ(p.accent_3, p.brand_deep);
  EXPECT_EQ(p.accent_4, p.brand_deep);
  EXPECT_EQ(p.accent_1, rgb8(0xD2, 0x6C, 0x92));
  EXPECT_EQ(p.accent_2, p.brand);
  EXPECT_EQ(p.primary_tint, rgb8(0xD2, 0x6C, 0x92).with_alpha(0.14f));
  // Starting from the plain light palette and copying over only the brand-set fields means the
  // equality fails if boot altered any other field.
  auto plain = nuvra_ui::palette(AppId::VanBan, false);
  plain.accent_1 = p.accent_1, plain.accent_2 = p.accent_2, plain.accent_3 = p.accent_3, plain.accent_4 = p.accent_4;
  plain.primary = p.primary, plain.primary_text = p.primary_text, plain.primary_tint = p.primary_tint;
  EXPECT_EQ(p, plain);  // nothing else changed
  EXPECT_EQ(app.theme().palette().primary, rgb8(0x76, 0x33, 0x4F));
  EXPECT_FALSE(app.theme().extended().is_dark);

  // Pictures, made once.
  EXPECT_EQ(app.background.width(), 192);
  EXPECT_EQ(app.background.height(), 128);
  EXPECT_EQ(app.background.rgba(), make_background(p.backdrop));
  EXPECT_EQ(app.background_size, (std::array<std::uint32_t, 2>{192, 128}));
  // Five icons, in ALL_APPS order, each an SVG with a 48 by 48 view box drawn at width 1024; the
  // first two have distinct ids.
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(app.app_icons[i].first, ALL_APPS[i]);
    EXPECT_NE(app.app_icons[i].second.document().find("viewBox=\"0 0 48 48\""), std::string::npos);
    EXPECT_NE(app.app_icons[i].second.document().find("width=\"1024\""), std::string::npos);
  }
  EXPECT_NE(app.app_icons[0].second.id(), app.app_icons[1].second.id());
  EXPECT_NE(app.map_svg.document().find("viewBox=\"35 96 580 852\""), std::string::npos);
  EXPECT_NE(app.map_svg.document().find("Hoàng Sa"), std::string::npos);
}

// The settings file says En and Dark. Boot takes the language but keeps the light palette, and it
// leaves the file byte for byte as written.
TEST(Boot, LanguageFromTheUsersSettingsNothingWritten) {
  const auto dir = nuvra_core::settings_dir();
  ASSERT_TRUE(dir);
  fs::create_directories(*dir);
  const std::string text = "lang = \"En\"\ntheme = \"Dark\"\n";
  test_support::write_text(*dir / L"settings.toml", text);
  auto [app, task] = SetupApp::boot(flags(false, false));
  EXPECT_EQ(app.lang, Lang::En);
  EXPECT_FALSE(app.palette.dark);
  EXPECT_EQ(test_support::read_file(*dir / L"settings.toml"), text);
  // Removed so later tests in the prefix boot without a settings file.
  fs::remove(*dir / L"settings.toml");
}

// The program reads the settings once at start and hands boot their language: boot then reads no
// file, so an invalid one is warned about once, not again by boot.
TEST(Boot, TheLanguageReadAtStartIsNotReadAgain) {
  const auto dir = nuvra_core::settings_dir();
  ASSERT_TRUE(dir);
  fs::create_directories(*dir);
  // A number where a language name belongs makes the file invalid.
  test_support::write_text(*dir / L"settings.toml", "lang = 5\n");
  {
    nuvra_core::log::Capture capture;
    LaunchFlags given = flags(false, false);
    // With the language handed in, boot must not open the file, so nothing is logged under the
    // settings target.
    given.settings_lang = Lang::En;
    auto [app, task] = SetupApp::boot(given);
    EXPECT_EQ(app.lang, Lang::En);
    EXPECT_TRUE(capture.of(nuvra_core::log::kSettingsTarget).empty());
  }
  {
    nuvra_core::log::Capture capture;
    // Without it, boot reads the invalid file, warns exactly once and falls back to Vietnamese.
    auto [app, task] = SetupApp::boot(flags(false, false));
    EXPECT_EQ(app.lang, Lang::Vi);
    EXPECT_EQ(capture.of(nuvra_core::log::kSettingsTarget).size(), 1u);
  }
  fs::remove(*dir / L"settings.toml");
}

// Update mode selects only the programs present, and in VanBan then GhiChu order though they were
// written the other way round. No preset matches that pair, the wizard opens on Install, and the
// first task is already done, yielding the Install message.
TEST(Boot, UpdateModeChoosesThePresentAppsAndInstalls) {
  test_support::TempDir scratch{L"boot"};
  const fs::path folder = scratch.path() / L"Nuvra Office";
  ExistingInstall install(folder);
  add_program(folder, AppId::GhiChu);
  add_program(folder, AppId::VanBan);
  fs::create_directories(folder / L"nuvra-pdf.exe");  // a folder is no program

  auto [app, task] = SetupApp::boot(flags(false, true, AppId::Pdf));
  EXPECT_EQ(app.existing_install, folder);
  EXPECT_EQ(app.path_text, text_of(folder));
  EXPECT_EQ(app.selected, (std::vector{AppId::VanBan, AppId::GhiChu}));
  EXPECT_EQ(app.preset, std::nullopt);
  EXPECT_EQ(app.step, WizardStep::Install);
  EXPECT_EQ(app.open_after, AppId::Pdf);
  ASSERT_EQ(kind_of(task), TaskKind::Done);
  EXPECT_EQ(run_task(task), Message(Message::Install{}));

  // Without update mode the installation only gives the folder.
  auto [plain, none] = SetupApp::boot(flags(false, false, AppId::Pdf));
  EXPECT_EQ(plain.existing_install, folder);
  EXPECT_EQ(plain.selected.size(), 5u);
  EXPECT_EQ(plain.step, WizardStep::Intro);
  EXPECT_EQ(plain.open_after, std::nullopt);
  EXPECT_EQ(kind_of(none), TaskKind::None);
}

// An installation with no program files leaves all five apps selected, so the Everything preset
// stays, but update still goes straight to Install.
TEST(Boot, UpdateModeWithNoProgramsPresentKeepsAllFive) {
  test_support::TempDir scratch{L"boot"};
  ExistingInstall install(scratch.path());
  auto [app, task] = SetupApp::boot(flags(false, true));
  EXPECT_EQ(app.selected, (std::vector<AppId>(ALL_APPS.begin(), ALL_APPS.end())));
  EXPECT_EQ(app.preset, Preset::Everything);
  EXPECT_EQ(app.step, WizardStep::Install);
  EXPECT_EQ(kind_of(task), TaskKind::Done);
}

// Without an installation, update mode falls back to the normal wizard and drops the app to open
// afterwards.
TEST(Boot, UpdateModeWithoutInstallationOpensTheWizard) {
  auto [app, task] = SetupApp::boot(flags(false, true, AppId::GhiChu));
  EXPECT_EQ(app.existing_install, std::nullopt);
  EXPECT_EQ(app.step, WizardStep::Intro);
  EXPECT_EQ(app.open_after, std::nullopt);
  EXPECT_EQ(kind_of(task), TaskKind::None);
}

// Uninstall mode does not look up the installation, and the window title is the Vietnamese
// uninstall title.
TEST(Boot, UninstallModeIgnoresTheInstallation) {
  test_support::TempDir scratch{L"boot"};
  ExistingInstall install(scratch.path());
  auto [app, task] = SetupApp::boot(flags(true, false));
  EXPECT_TRUE(app.uninstall_mode);
  EXPECT_EQ(app.existing_install, std::nullopt);
  EXPECT_EQ(app.path_text, text_of(default_install_dir()));
  EXPECT_EQ(app.dir, fs::path(L"D:\\Gỡ"));
  EXPECT_EQ(app.title(), "Gỡ cài đặt Nuvra Office");
  EXPECT_EQ(kind_of(task), TaskKind::None);
}

// The update points into the Windows folder. Feeding the boot task's message back through update
// ends in a Failed status with the Vietnamese reason and no further task.
TEST(Boot, UpdateIntoAFolderThatFailsValidationShowsTheFailure) {
  wchar_t windows[MAX_PATH];
  ASSERT_GT(GetEnvironmentVariableW(L"SystemRoot", windows, MAX_PATH), 0u);
  const fs::path folder = fs::path(windows) / L"Nuvra Office";
  ExistingInstall install(folder);
  auto [app, task] = SetupApp::boot(flags(false, true));
  ASSERT_EQ(kind_of(task), TaskKind::Done);
  auto next = app.update(*run_task(task));
  EXPECT_EQ(kind_of(next), TaskKind::None);
  EXPECT_EQ(app.step, WizardStep::Install);
  EXPECT_EQ(app.install_status,
            InstallStatus(InstallStatus::Failed{"Không cài vào thư mục Windows. Hãy chọn thư mục khác."}));
  // remove_all with an error_code reports failure there instead of throwing, so cleanup cannot
  // fail the test.
  std::error_code ec;
  fs::remove_all(folder, ec);
}

}  // namespace
