// Introduction: a welcome, the five apps, and what the installer does and does not do.
#include "main/pages.hpp"
#include "texts/texts.hpp"

namespace nuvra_setup {

using gui::Fixed;

namespace {

// Each feature line is kept in both languages. pick chooses one on every draw, so a change of
// app.lang takes effect without rebuilding this table.
struct Feature {
  std::string_view icon, vi, en;
};

// Rows show in this array's order below the app tiles. Adding an entry adds a row to the page with
// no other change.
constexpr Feature kFeatures[] = {
    {"lock",
     "Cài cho mọi tài khoản trên máy, mặc định vào C:\\Program Files — đổi được vị trí ở bước Cài đặt. Không cài "
     "dịch vụ chạy ngầm.",
     "Installs for everyone on this PC, into C:\\Program Files by default — you can change the folder at the Install "
     "step. No background services."},
    {"monitor", "Giao diện vẽ trực tiếp bằng GPU, không dùng WebView, chạy được không cần Internet.",
     "Native GPU-drawn interface, no WebView, works offline."},
    {"apps", "Mọi thư viện đã tích hợp sẵn trong một tệp cài: không cần Visual C++, .NET hay WebView2.",
     "Every library is built into this one installer: no Visual C++, .NET or WebView2 needed."},
    {"info", "Không ghi đè ứng dụng mặc định của Microsoft Office; bạn tự chọn trong Cài đặt Windows nếu muốn.",
     "Never takes over Microsoft Office defaults; choose in Windows Settings if you like."},
};

// Every tile is a 96-px column, so tiles keep one width whatever their names' length. The name
// comes from app.lang on each call.
El app_tile(const SetupApp& app, AppId id) {
  gui::Text name = colored_text(std::string(nuvra_core::app_name(id, app.lang)), 12.5f, app.palette.text);
  name.font(kMedium);
  return gui::column<Message>(app_icon(app, id, 64), std::move(name))
      .width(Fixed(96))
      .spacing(8)
      .align_x(gui::Align::Center);
}

}  // namespace

// Rebuilt on every call from app.lang. From top to bottom: 10 px, the heading, 30 px, the tiles in
// ALL_APPS order, 30 px, then one feature row per kFeatures entry.
El intro_page(const SetupApp& app) {
  const Lang lang = app.lang;
  gui::Row<Message> apps;
  apps.spacing(14);
  for (AppId id : nuvra_core::ALL_APPS) apps.push(app_tile(app, id));

  gui::Column<Message> page;
  page.spacing(10)
      .push(gui::space(gui::Shrink, Fixed(10)))
      .push(page_heading(app, shared_text(lang, "setup_welcome"),
                         shared_text(lang, "setup_welcome_body")))
      .push(gui::space(gui::Shrink, Fixed(30)))
      .push(std::move(apps))
      .push(gui::space(gui::Shrink, Fixed(30)));
  // The rows are pushed after the gaps and tiles, so they close the page.
  for (const Feature& f : kFeatures)
    page.push(feature_row(app.palette, f.icon, pick(lang, f.vi, f.en)));
  return page;
}

}  // namespace nuvra_setup
