// Writes one record per level so that a script can check filtering, layout and encoding.
#include "log/log.hpp"

int wmain() {
  using namespace nuvra_core;
  log::setup_from_env();
  log::write(log::kInstallTarget, log::Level::Debug, "gỡ lỗi");
  log::info(log::kInstallTarget, "thông tin");
  log::warn(log::kSetupTarget, "Cảnh báo ễ ự 😀");
  log::error(log::kSettingsTarget, "lỗi");
  return 0;
}
