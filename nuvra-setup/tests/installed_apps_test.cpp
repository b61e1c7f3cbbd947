/*
 * Checks that next_installed_app finds, in catalogue order, the apps whose program file exists in
 * a folder, consuming the span as it goes, and that icon_paths lists every icon under the folder's
 * icons subfolder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <vector>

#include "install/installed_apps.hpp"
#include "test_support.hpp"
#include "texts/app_id.hpp"

using namespace nuvra_setup;
using namespace test_support;
namespace fs = std::filesystem;

namespace {

// Drains the span; it must end empty even when the last apps are absent, so the loop always stops.
std::vector<AppId> all_present(const fs::path& folder) {
  std::vector<AppId> found;
  std::span<const AppId> apps = nuvra_core::ALL_APPS;
  while (const auto app = next_installed_app(apps, folder)) found.push_back(*app);
  EXPECT_TRUE(apps.empty());
  return found;
}

}  // namespace

TEST(InstalledApps, PresentProgramsInCatalogueOrder) {
  TempDir scratch(L"apps");
  EXPECT_TRUE(all_present(scratch.path()).empty());
  // A folder that does not exist gives nothing rather than failing.
  EXPECT_TRUE(all_present(scratch.path() / L"missing").empty());
  write_text(scratch.path() / L"nuvra-ghichu.exe", "x");
  write_text(scratch.path() / L"nuvra-bangtinh.exe", "x");
  fs::create_directories(scratch.path() / L"nuvra-pdf.exe");  // a folder is no program
  // Only the exact program name counts, not a leftover ".new" file beside it.
  write_text(scratch.path() / L"nuvra-vanban.exe.new", "x");
  // Catalogue order, not the order the files were written.
  EXPECT_EQ(all_present(scratch.path()), (std::vector<AppId>{AppId::BangTinh, AppId::GhiChu}));

  // Consumed one by one: the sequence goes on after the app it gave.
  std::span<const AppId> apps = nuvra_core::ALL_APPS;
  EXPECT_EQ(next_installed_app(apps, scratch.path()), AppId::BangTinh);
  // Skipped VanBan and the returned BangTinh are gone from the span, leaving the three apps after
  // it.
  EXPECT_EQ(apps.size(), 3u);
}

TEST(InstalledApps, IconPathsInTableOrder) {
  const auto paths = icon_paths(L"D:\\Apps\\Nuvra Office");
  // Suite icon first, then one per app, then one per file type.
  const std::vector<fs::path> expected{
      L"D:\\Apps\\Nuvra Office\\icons\\nuvra-office.ico",
      L"D:\\Apps\\Nuvra Office\\icons\\nuvra-van-ban.ico",
      L"D:\\Apps\\Nuvra Office\\icons\\nuvra-bang-tinh.ico",
      L"D:\\Apps\\Nuvra Office\\icons\\nuvra-trinh-chieu.ico",
      L"D:\\Apps\\Nuvra Office\\icons\\nuvra-pdf.ico",
      L"D:\\Apps\\Nuvra Office\\icons\\nuvra-ghi-chu.ico",
      L"D:\\Apps\\Nuvra Office\\icons\\nuvra-tep-van-ban.ico",
      L"D:\\Apps\\Nuvra Office\\icons\\nuvra-tep-bang-tinh.ico",
      L"D:\\Apps\\Nuvra Office\\icons\\nuvra-tep-trinh-chieu.ico",
      L"D:\\Apps\\Nuvra Office\\icons\\nuvra-tep-pdf.ico",
      L"D:\\Apps\\Nuvra Office\\icons\\nuvra-tep-ghi-chu.ico",
  };
  EXPECT_EQ(paths, expected);
}
