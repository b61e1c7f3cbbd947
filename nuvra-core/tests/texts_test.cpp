/*
 * Checks tr for both languages, app titles and catalogue order, and the conversion of FILETIME
 * ticks to Unix seconds. tr falls back to the key itself when it has no entry, and that fallback
 * points into the caller's own string.
 */
#include <gtest/gtest.h>

#include <string>

#include "texts/app_id.hpp"
#include "texts/clock.hpp"
#include "texts/texts.hpp"

using namespace nuvra_core;

struct TrCase {
  std::string key, vi, en;
};

class TrTable : public testing::TestWithParam<TrCase> {};

TEST_P(TrTable, LooksUpBothLanguages) {
  const auto& c = GetParam();
  EXPECT_EQ(tr(Lang::Vi, c.key), c.vi);
  EXPECT_EQ(tr(Lang::En, c.key), c.en);
}

// Lookup is by exact key. A different case, a trailing space, or a prefix or extension of a real
// key all fall back to the key itself. Different keys may share one translation, as "settings" and
// "install" share "Cài đặt".
INSTANTIATE_TEST_SUITE_P(
    Texts, TrTable,
    testing::Values(TrCase{"finish", "Đóng", "Close"}, TrCase{"setup_step_done", "Hoàn tất", "Finish"},
                    TrCase{"settings", "Cài đặt", "Settings"}, TrCase{"install", "Cài đặt", "Install"},
                    TrCase{"setup_step_install", "Cài đặt", "Install"},
                    TrCase{"setup_space", "Cần khoảng {} dung lượng trống", "Needs about {} of free space"},
                    TrCase{"on", "Bật", "On"},
                    TrCase{"search_placeholder", "Tìm lệnh, tài liệu… (Alt+Q)",
                           "Search commands, documents… (Alt+Q)"},
                    TrCase{"setup_welcome_body",
                           "Bộ cài sẽ giúp bạn chọn ứng dụng cần dùng và ngôn ngữ giao diện. Mất khoảng 2 phút.",
                           "Setup helps you choose the apps you need and the interface language. It takes "
                           "about 2 minutes."},
                    TrCase{"open_app", "Mở Nuvra Văn bản", "Open Nuvra Writer"},
                    // Not in the table: the key itself, in both languages.
                    TrCase{"File", "File", "File"}, TrCase{"setup_step", "setup_step", "setup_step"},
                    TrCase{"", "", ""}, TrCase{"f", "f", "f"}, TrCase{"Finish", "Finish", "Finish"},
                    TrCase{"setup_step_install_x", "setup_step_install_x", "setup_step_install_x"},
                    TrCase{"setup_choose_purposes", "setup_choose_purposes", "setup_choose_purposes"},
                    TrCase{"finish ", "finish ", "finish "}));

TEST(Tr, UnknownKeyViewsTheCallersText) {
  const std::string key = "no_such_key";
  // Equal data() pointers show that an unknown key returns a view of the argument, not a copy. The
  // result is only usable while the key lives.
  EXPECT_EQ(tr(Lang::En, key).data(), key.data());
}

TEST(AppTitle, BothLanguages) {
  struct {
    AppId app;
    const char *vi, *en;
  } cases[] = {{AppId::VanBan, "Nuvra Văn bản", "Nuvra Writer"},
               {AppId::BangTinh, "Nuvra Bảng tính", "Nuvra Sheets"},
               {AppId::TrinhChieu, "Nuvra Trình chiếu", "Nuvra Slides"},
               {AppId::Pdf, "Nuvra PDF", "Nuvra PDF"},
               {AppId::GhiChu, "Nuvra Ghi chú", "Nuvra Notebook"}};
  for (const auto& c : cases) {
    EXPECT_EQ(app_title(c.app, Lang::Vi), c.vi);
    EXPECT_EQ(app_title(c.app, Lang::En), c.en);
  }
}

TEST(AppList, CatalogueOrder) {
  ASSERT_EQ(ALL_APPS.size(), 5u);
  // ALL_APPS lists each of the five AppId values in enum order, so entry i has value i.
  for (std::size_t i = 0; i < ALL_APPS.size(); ++i) EXPECT_EQ(static_cast<std::size_t>(ALL_APPS[i]), i);
  EXPECT_EQ(app_variant_name(AppId::TrinhChieu), "TrinhChieu");
}

TEST(Clock, FileTimeToUnixSeconds) {
  // FILETIME tick count at the Unix epoch. Ticks are 100 ns, so 10000000 ticks make one second.
  // Times before the epoch, including INT64_MIN, clamp to 0, and partial seconds are truncated, so
  // epoch + 9999999 still gives 0.
  constexpr std::int64_t epoch = 116444736000000000;
  struct {
    std::int64_t filetime;
    std::uint64_t secs;
  } cases[] = {
      {0, 0},
      {epoch - 1, 0},
      {epoch, 0},
      {epoch + 9999999, 0},
      {epoch + 10000000, 1},
      {epoch + 17'000'000'000LL * 10000000, 17'000'000'000ULL},
      {INT64_MIN, 0},
      {INT64_MAX, static_cast<std::uint64_t>((INT64_MAX - epoch) / 10000000)},
  };
  for (const auto& c : cases) EXPECT_EQ(unix_secs_from_filetime(c.filetime), c.secs) << c.filetime;
}

// Only a lower bound is checked, because the real time differs on every run.
TEST(Clock, NowIsAfter2020) { EXPECT_GT(unix_now_secs(), 1577836800u); }
