// The Install page: where the suite goes and whether it fits, what comes with it, the chosen
// options, and the progress or failure of the install. The folder questions are asked afresh on
// every rebuild; each is one short system call. Only the space needed stays as it was when Install
// was pressed while that install runs, as its own files would shrink it.
#include <algorithm>

#include "files/win_path.hpp"
#include "icons/icon.hpp"
#include "install/app_data.hpp"
#include "install/install_dir.hpp"
#include "install/payload_sizes.hpp"
#include "main/pages.hpp"
#include "main/styles.hpp"
#include "texts/text_trim.hpp"
#include "texts/texts.hpp"
#include "unicode/utf.hpp"

namespace nuvra_setup {

using namespace nuvra_core::files;

namespace fs = std::filesystem;
using gui::Fill;
using gui::Fixed;

namespace {

// Joins with " · ". An empty list gives an empty string and one part gives that part alone.
std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& part : parts) {
    if (!out.empty()) out += " · ";
    out += part;
  }
  return out;
}

// The shared frame of the Install page's cards.
gui::Container<Message> card_box(const Palette& p, El content) {
  return gui::container<Message>(std::move(content))
      .width(Fill)
      .padding(14)
      .style(card_box_style(p.text, p.pane, p.pane_border));
}

// A title on the left and a muted remark on the right.
El card_heading(const Palette& p, std::string title, std::string remark) {
  gui::Text t = colored_text(std::move(title), 13, p.text);
  t.font(kSemiBold);
  return gui::row<Message>(std::move(t), gui::space(Fill, gui::Shrink), colored_text(std::move(remark), 11.5f, p.text_muted))
      .width(Fill)
      .align_y(gui::Align::Center);
}

// Shows the running step's label, a "k/n" count and a bar. With 4 steps and index 1 it reads "2/4"
// and the bar stands at 1.5 of 4.
El progress_card(const SetupApp& app, std::size_t index) {
  const Palette& p = app.palette;
  const std::size_t n = app.steps.size();
  // At least 1, so the bar's range is never 0 to 0 and the count never reads "/0".
  const std::size_t total = std::max<std::size_t>(n, 1);
  // An index past the list gives an empty label rather than an out-of-range read.
  std::string label = index < n ? app.steps[index].label(app.lang) : std::string();
  auto top = gui::row<Message>(colored_text(std::move(label), 12.5f, p.text), gui::space(Fill, gui::Shrink),
                               colored_text(std::to_string(index + 1) + "/" + std::to_string(total), 12, p.text_muted))
                 .width(Fill);
  // The bar stands half-way into the running step.
  const auto max = static_cast<float>(total);
  // min keeps the bar's value inside its range even for index == n.
  gui::ProgressBar bar = gui::progress_bar(0, max, std::min(static_cast<float>(index) + 0.5f, max));
  bar.width(Fill).height(Fixed(6)).style(progress_bar_style(p.text, p.primary));
  return card_box(p, gui::column<Message>(std::move(top), std::move(bar)).spacing(8));
}

// The text takes the rest of the row, so that a long one (a system text with a path) wraps.
El failure_box(const Palette& p, const std::string& text) {
  gui::Text message = colored_text(text, 13, p.text);
  message.width(Fill);
  return gui::container<Message>(gui::row<Message>(nuvra_ui::icon("warning", 18, p.danger), std::move(message)).spacing(10))
      .width(Fill)
      .padding(14)
      .style(accent_tint_style(p.danger));
}

// Fills the first "{}" of the translated "setup_space" text with the needed size. A text without
// "{}" is used as it is.
std::string space_line(const InstallCheck& check, Lang lang) {
  std::string line(nuvra_core::tr(lang, "setup_space"));
  if (const auto at = line.find("{}"); at != std::string::npos) line.replace(at, 2, format_size(check.needed, lang));
  // The free-space part is added only when the free space was read.
  if (const auto free = check.free) {
    line += " · ";
    line += pick(lang, "ổ ", "drive ");
    // topmost of the target folder gives its root, shown as the drive's name.
    line += win_path::display(win_path::topmost(check.request.dir));
    line += pick(lang, " còn trống ", " has ");
    line += format_size(*free, lang);
    // Nothing is added in Vietnamese, whose phrase is already complete after the size.
    line += pick_view(lang, "", " free");
  }
  return line;
}

// The folder card: the path input, Browse, the check result, and notices for a subfolder, the
// default folder and an existing install.
El location_card(const SetupApp& app, const InstallCheck& check) {
  const Palette& p = app.palette;
  const Lang lang = app.lang;
  const bool installing = app.install_status.installing();
  // While installing or while the folder dialog is open, the input, Browse and Use default get no
  // messages and so take no input.
  const bool editable = !installing && !app.browsing;
  const fs::path& folder = check.request.dir;

  gui::Column<Message> col;
  col.spacing(8).width(Fill);
  col.push(card_heading(p, pick(lang, "Vị trí cài đặt", "Install location"),
                        pick(lang, "Cài cho mọi tài khoản trên máy", "For everyone on this PC")));

  auto input = gui::text_input<Message>(pick(lang, "Ví dụ D:\\Ung dung\\Nuvra Office", "e.g. D:\\Apps\\Nuvra Office"),
                                        app.path_text)
                   .size(13)
                   .padding({8, 10, 8, 10})
                   .width(Fill)
                   .style(path_input_style(p));
  // Enter in the path box starts the install, the same as pressing Install.
  if (editable) input.on_input(path_edited_message).on_submit(Message::Install{});
  std::optional<Message> browse;
  if (editable) browse = Message::Browse{};
  gui::Text browse_label = gui::text(pick(lang, "Duyệt…", "Browse…"));
  browse_label.size(12.5f);
  auto browse_button =
      gui::button<Message>(gui::row<Message>(nuvra_ui::icon("folder", 15, p.text), std::move(browse_label))
                               .spacing(6)
                               .align_y(gui::Align::Center))
          .padding({7, 12, 7, 12})
          .style(outlined_button_style(p, false))
          .on_press_maybe(std::move(browse));
  col.push(gui::row<Message>(std::move(input), std::move(browse_button))
               .spacing(8)
               .width(Fill)
               .align_y(gui::Align::Center));

  // The check line or the problem line: a valid path with enough room shows the space line,
  // anything else shows the check's error text.
  if (check.result.ok()) {
    col.push(gui::row<Message>(nuvra_ui::icon("check", 14, p.success), colored_text(space_line(check, lang), 12, p.text_muted))
                 .spacing(6)
                 .align_y(gui::Align::Center));
  } else {
    gui::Text problem = colored_text(*check.result.error, 12, p.danger);
    problem.width(Fill);
    col.push(gui::row<Message>(nuvra_ui::icon("warning", 14, p.danger), std::move(problem))
                 .spacing(6)
                 .align_y(gui::Align::Center));
  }

  // The typed folder already holds other files, so the suite goes one level down.
  const std::string_view typed = nuvra_core::trim_quotes(nuvra_core::trim_white_space(app.path_text));
  // Shown only when the typed text, stripped of white space and quotes, names a different folder
  // from the request's target. This is the case where the install goes into a subfolder.
  if (!typed.empty() && check.result.ok() && !win_path::equal(folder, fs::path(unicode::to_wide(typed)))) {
    col.push(colored_text(pick(lang, "Thư mục này đã có tệp khác nên sẽ cài vào thư mục con:",
                               "That folder already has other files, so Nuvra Office goes into:") +
                              " " + win_path::display(folder),
                          12, p.text_muted));
  }

  // Hidden during an install, since the folder can no longer change.
  if (!installing) {
    const fs::path default_folder = offered_install_dir(app);
    // The Use default link appears only when the target differs from the offered default.
    if (!win_path::equal(folder, default_folder)) {
      std::optional<Message> use_default;
      if (editable) use_default = Message::UseDefault{};
      col.push(gui::button<Message>(colored_text(pick(lang, "Về mặc định", "Use default") + " (" +
                                                     win_path::display(default_folder) + ")",
                                                 12, p.primary_text))
                   .padding({2, 0, 2, 0})
                   .style(flat_button_style(p, false))
                   .on_press_maybe(std::move(use_default)));
    }
  }

  // Shown when the target is the folder of the install found at start, where the install becomes
  // an update.
  if (app.existing_install && win_path::equal(folder, *app.existing_install)) {
    col.push(feature_row(p, "sync",
                         pick(lang, "Đã có Nuvra Office ở đây — bộ cài sẽ cập nhật, giữ nguyên tài liệu và cài đặt của bạn.",
                              "Nuvra Office is already here — it will be updated; your documents and settings stay.")));
  }
  return card_box(p, std::move(col));
}

// One line of the Included card: an icon name, a title and a detail line.
struct FeatureTile {
  std::string_view icon;
  std::string title, detail;
};

// Three tiles always, two more when VanBan is selected, and one more when the shell extension is
// chosen: at most six.
std::vector<FeatureTile> feature_tiles(const SetupApp& app) {
  const Lang lang = app.lang;
  const std::size_t count = app.selected.size();
  std::vector<FeatureTile> tiles;
  tiles.push_back({"apps",
                   std::to_string(count) + pick(lang, " ứng dụng chạy trực tiếp", count == 1 ? " native app" : " native apps"),
                   pick(lang, "Viết bằng C++, liên kết tĩnh: không cần cài Visual C++, .NET, Java hay WebView2",
                        "Written in C++, statically linked: no Visual C++, .NET, Java or WebView2 runtime to install")});
  tiles.push_back({"font-size", pick(lang, "Phông Be Vietnam Pro", "Be Vietnam Pro font"),
                   pick(lang, "Nhúng sẵn, hiển thị tiếng Việt chuẩn", "Embedded, full Vietnamese support")});
  tiles.push_back({"open", pick(lang, "Đọc và ghi định dạng Office", "Office formats"),
                   pick(lang, ".docx .xlsx .pptx .pdf .odt — không cần Microsoft Office",
                        ".docx .xlsx .pptx .pdf .odt — no Microsoft Office needed")});
  // The template and spell-check tiles belong to VanBan and appear only when it is selected.
  if (is_selected(app, AppId::VanBan)) {
    tiles.push_back({"template", pick(lang, "Mẫu văn bản NĐ 30/2020", "Decree 30/2020 templates"),
                     pick(lang, "Thể thức văn bản hành chính, lề và khổ giấy chuẩn",
                          "Vietnamese administrative layouts and margins")});
    tiles.push_back({"validate", pick(lang, "Kiểm tra chính tả tiếng Việt", "Vietnamese spell check"),
                     pick(lang, "Chạy ngoại tuyến, gợi ý sửa lỗi gõ Telex", "Works offline, fixes missed Telex typing")});
  }
  // Names kShellExtensionFile in the tile's detail.
  if (app.shell_extension) {
    tiles.push_back({"image", pick(lang, "Hình thu nhỏ trong File Explorer", "File Explorer thumbnails"),
                     std::string(kShellExtensionFile) + pick(lang, " — xem trước nội dung tệp", " — previews file contents")});
  }
  return tiles;
}

El feature_tile(const Palette& p, FeatureTile tile) {
  gui::Text title = colored_text(std::move(tile.title), 12.5f, p.text);
  title.font(kMedium);
  return gui::row<Message>(icon_in_box(tile.icon, 16, p.primary_text, 30, icon_tile_style(p.primary_tint)),
                           gui::column<Message>(std::move(title), colored_text(std::move(tile.detail), 11, p.text_muted))
                               .spacing(1))
      .width(Fill)
      .spacing(10)
      .align_y(gui::Align::Center);
}

// Lays the tiles out two per row. Five tiles make rows (0,1), (2,3) and (4, filler).
El included_card(const SetupApp& app) {
  const Palette& p = app.palette;
  auto tiles = feature_tiles(app);
  gui::Column<Message> grid;
  grid.spacing(10).width(Fill);
  // The loop steps by two, so an odd count leaves one tile for the last row.
  for (std::size_t i = 0; i < tiles.size(); i += 2) {
    gui::Row<Message> pair;
    pair.spacing(14).width(Fill);
    pair.push(feature_tile(p, std::move(tiles[i])));
    // A lone last tile keeps half the row.
    if (i + 1 < tiles.size()) pair.push(feature_tile(p, std::move(tiles[i + 1])));
    else pair.push(gui::space(Fill, gui::Shrink));
    grid.push(std::move(pair));
  }
  return card_box(p, gui::column<Message>(card_heading(p, pick(app.lang, "Đã tích hợp sẵn", "Included"),
                                                       pick(app.lang, "Không tải thêm gì từ Internet", "Nothing is downloaded")),
                                          std::move(grid))
                         .spacing(12)
                         .width(Fill));
}

// The chosen language is always the first part, so the row is never empty. The thumbnails option
// is not listed here.
El options_summary(const SetupApp& app) {
  const Lang lang = app.lang;
  std::vector<std::string> parts{pick(lang, "Tiếng Việt", "English")};
  if (app.desktop_shortcuts) parts.push_back(pick(lang, "lối tắt trên màn hình nền", "desktop shortcuts"));
  if (app.file_associations) parts.push_back(pick(lang, "“Mở bằng” cho tệp Office", "“Open with” for Office files"));
  return label_value_row(app.palette, pick(lang, "Tuỳ chọn", "Options"), joined(parts));
}

}  // namespace

// Builds the request from the state, then finds the space it needs and whether the folder can take
// it.
InstallCheck install_check(const SetupApp& app) {
  InstallCheck c;
  c.request = install_request(app);
  // Precedence: fixed_space_needed, then install_need (held while an install runs), then a fresh
  // space_needed of the request.
  c.needed = app.fixed_space_needed ? *app.fixed_space_needed
             : app.install_need          ? *app.install_need
                                         : space_needed(c.request);
  // validate_install_dir in two halves, so that the drive is asked for its free space only once.
  c.result = validate_install_path(win_path::display(c.request.dir), app.lang);
  if (c.result.ok()) {
    // fixed_free_space, when set, replaces the drive query.
    c.free = app.fixed_free_space ? app.fixed_free_space : free_space(c.request.dir);
    // Turns the free space and the need into the final result. check_free_space is also handed a
    // free space that could not be read.
    c.result = check_free_space(c.free, c.needed, app.lang);
  }
  return c;
}

// The page on its own, with a fresh check.
El view_install_page(const SetupApp& app) { return view_install_page(app, install_check(app)); }

El view_install_page(const SetupApp& app, const InstallCheck& check) {
  gui::Column<Message> page;
  page.spacing(14).width(Fill);
  // The heading's subtitle lists the display names of the apps in the request, joined by " · ".
  page.push(page_heading(app, shared_text(app.lang, "setup_step_install"),
                         joined(app_display_names(check.request.apps, app.lang))));
  // The progress or failure box comes and goes above the folder input; a slot that is always there
  // keeps the input at the same place in the tree, so it keeps its focus when the box goes.
  gui::Column<Message> status;
  // A progress card while a step runs.
  if (const auto index = app.install_status.installing_step()) status.push(progress_card(app, *index));
  // A failure box when the last install failed.
  if (const std::string* failure = app.install_status.failure()) status.push(failure_box(app.palette, *failure));
  // A gap under the status only when something is shown, so an idle page has no empty space above
  // the folder card.
  if (!app.install_status.idle()) status.push(gui::space(gui::Shrink, Fixed(14)));
  // The status column is pushed even when empty, so the folder card's position in the tree does
  // not change.
  page.push(gui::column<Message>(std::move(status).width(Fill), location_card(app, check)).width(Fill));
  page.push(included_card(app));
  page.push(options_summary(app));
  return page;
}

}  // namespace nuvra_setup
