// Finish: the installed apps, where they went and how to remove them.
#include <algorithm>

#include "files/win_path.hpp"
#include "main/pages.hpp"
#include "main/styles.hpp"
#include "texts/texts.hpp"

namespace nuvra_setup {

using namespace nuvra_core::files;

using gui::Fill;
using gui::Fixed;

namespace {

// A fixed width of 84, with the name centred under its 48-pixel icon, so tiles line up whatever
// the name's length.
El installed_tile(const SetupApp& app, AppId id) {
  return gui::column<Message>(app_icon(app, id, 48),
                              colored_text(std::string(nuvra_core::app_name(id, app.lang)), 12, app.palette.text))
      .width(Fixed(84))
      .spacing(6)
      .align_x(gui::Align::Center);
}

}  // namespace

// The Finish page: a success badge, the heading, a tile for each installed app, and rows naming
// the folder and how to uninstall.
El done_page(const SetupApp& app) {
  const Palette& p = app.palette;
  const Lang lang = app.lang;

  gui::Row<Message> tiles;
  tiles.spacing(14);
  // One tile per app in selected_apps(app), the same selection the install used.
  for (AppId id : selected_apps(app)) tiles.push(installed_tile(app, id));

  // Built as a variable, not returned at once, because a row may be appended below.
  auto page = gui::column<Message>(
             gui::space(gui::Shrink, Fixed(20)), icon_in_box("check", 30, kWhite, 60, circle_badge_style(p.success)),
             gui::space(gui::Shrink, Fixed(16)),
             page_heading(app, shared_text(lang, "setup_done_title"),
                          shared_text(lang, "setup_done_body")),
             gui::space(gui::Shrink, Fixed(24)), std::move(tiles), gui::space(gui::Shrink, Fixed(24)),
             label_value_row(p, pick(lang, "Đã cài vào", "Installed in"), win_path::display(current_install_dir(app))),
             label_value_row(p, pick(lang, "Gỡ cài đặt", "Uninstall"),
                             pick(lang, "Cài đặt Windows › Ứng dụng, hoặc “Gỡ cài đặt Nuvra Office” trong menu Start",
                                  "Windows Settings › Apps, or “Uninstall Nuvra Office” in the Start menu")));
  // The chosen language could not reach the user's own settings safely: said in one line.
  if (app.lang_not_saved) {
    // Appended only when app.lang_not_saved is set, so the page is otherwise unchanged.
    page.push(label_value_row(p, pick(lang, "Ngôn ngữ đã chọn", "Chosen language"),
                              pick(lang, "Chưa lưu vào cài đặt của bạn: thư mục chứa chúng là một liên kết",
                                   "Not saved to your settings: their folder is a link")));
  }
  // Set after the optional push so the spacing covers every row, the added one too.
  page.spacing(4).width(Fill);
  return page;
}

}  // namespace nuvra_setup
