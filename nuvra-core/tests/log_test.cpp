#include <gtest/gtest.h>

#include "log/log.hpp"

using namespace nuvra_core;

TEST(Log, CaptureSeesRecordsWithTargetAndLevel) {
  log::setup_from_env();
  log::Capture capture;
  log::warn(log::kSettingsTarget, "C:\\x\\settings.toml không hợp lệ (lỗi); dùng mặc định");
  log::error(log::kSetupTarget, "Bước thất bại");
  log::info(log::kInstallTarget, "Đã gỡ cài đặt");
  const std::vector<log::Record> expected{
      {"nuvra_core::settings", log::Level::Warn, "C:\\x\\settings.toml không hợp lệ (lỗi); dùng mặc định"},
      {"nuvra_setup", log::Level::Error, "Bước thất bại"},
      {"nuvra_setup::install", log::Level::Info, "Đã gỡ cài đặt"},
  };
  EXPECT_EQ(capture.records(), expected);
  EXPECT_EQ(capture.of(log::kSetupTarget).size(), 1u);
}

TEST(Log, CaptureEndsWithItsScope) {
  log::setup_from_env();
  { log::Capture first; }
  log::Capture second;
  log::info(log::kIconsTarget, "x");
  EXPECT_EQ(second.records().size(), 1u);
}

TEST(Log, DebugIsFilteredByDefault) {
  log::setup_from_env();
  log::Capture capture;
  log::write(log::kSetupTarget, log::Level::Debug, "hidden");
  EXPECT_TRUE(capture.records().empty());
}
