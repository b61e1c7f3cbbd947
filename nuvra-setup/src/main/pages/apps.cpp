// Choose apps: purpose presets, the five app cards and the three install options.
#include "icons/icon.hpp"
#include "install/app_data.hpp"
#include "main/pages.hpp"
#include "main/styles.hpp"
#include "texts/texts.hpp"

namespace nuvra_setup {

using gui::Fill;
using gui::Fixed;

namespace {

// The preset's name in the given language.
std::string preset_label(Preset preset, Lang lang) {
  switch (preset) {
    case Preset::EverydayOffice: return pick(lang, "Văn phòng cơ bản", "Everyday office");
    case Preset::AccountingData: return pick(lang, "Kế toán, số liệu", "Accounting and data");
    case Preset::Presenting: return pick(lang, "Trình bày, họp hành", "Presenting and meetings");
    case Preset::Everything: return pick(lang, "Cài tất cả", "Install everything");
  }
  // Reached only for a value not listed above. It yields an empty label.
  return {};
}

// U+00A0 in UTF-8.
constexpr const char* kNoBreakSpace = "\u00A0";

std::string no_break(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == ' ') out += kNoBreakSpace;
    else out += c;
  }
  return out;
}

El preset_card(const SetupApp& app, Preset preset) {
  const Palette& p = app.palette;
  // No line breaks inside a name ("Ghi" / "chú"), nor before a separator: lines break only after
  // one, so "·" ends the line it follows.
  std::string names;
  // Names follow the order preset_apps returns.
  for (AppId id : preset_apps(preset)) {
    if (!names.empty()) names += kNoBreakSpace + std::string("· ");
    names += no_break(nuvra_core::app_name(id, app.lang));
  }
  gui::Text label = gui::text(preset_label(preset, app.lang));
  label.size(13.5f).font(kSemiBold);
  // The outlined style shows the card as chosen only when it is the current preset. After
  // single-app edits app.preset may match no card.
  return gui::button<Message>(
             gui::column<Message>(std::move(label), colored_text(std::move(names), 11.5f, p.text_muted)).spacing(4))
      .width(Fill)
      .padding({12, 14, 12, 14})
      .style(outlined_button_style(p, app.preset == preset))
      .arrow_group(kPresetCards)
      .on_press(Message::ChoosePreset{preset});
}

// Both states are 20 x 20, so toggling never shifts the card's layout.
El choice_mark(const Palette& p, bool on) {
  // A white check on a primary-coloured tile.
  if (on) return icon_in_box("check", 12, kWhite, 20, tile_fill_style(p.primary));
  return gui::container<Message>(gui::space(Fixed(20), Fixed(20)))
      .width(Fixed(20))
      .height(Fixed(20))
      .style(outlined_fill_style(p.surface, p.border));
}

El app_card(const SetupApp& app, AppId id) {
  const Palette& p = app.palette;
  // Whether this app is in the current selection.
  const bool on = is_selected(app, id);
  gui::Text name = colored_text(nuvra_core::app_title(id, app.lang), 14, p.text);
  name.font(kSemiBold);
  auto top = gui::row<Message>(app_icon(app, id, 40), gui::horizontal_space(), choice_mark(p, on)).width(Fill);
  auto content = gui::column<Message>(std::move(top), gui::space(gui::Shrink, Fixed(8)), std::move(name),
                                      colored_text(std::string(description(id, app.lang)), 11.5f, p.text_muted))
                     .spacing(3);
  // The whole card is the button. The message carries the state wanted after the press, !on, not a
  // plain flip.
  return gui::button<Message>(std::move(content))
      .width(Fill)
      .height(Fixed(140))
      .padding(14)
      .style(outlined_button_style(p, on))
      .on_press(Message::ToggleApp{id, !on});
}

// Takes apps[0] to apps[4] by index, so ALL_APPS must hold at least five apps.
El app_grid(const SetupApp& app) {
  const auto& apps = nuvra_core::ALL_APPS;
  auto first = gui::row<Message>(app_card(app, apps[0]), app_card(app, apps[1]), app_card(app, apps[2]))
                   .spacing(10)
                   .width(Fill);
  // The filler keeps the last two cards as wide as those above.
  auto second = gui::row<Message>(app_card(app, apps[3]), app_card(app, apps[4]), gui::horizontal_space())
                    .spacing(10)
                    .width(Fill);
  return gui::column<Message>(std::move(first), std::move(second)).spacing(10).width(Fill);
}

// The three install options, each a checkbox bound to one SetupApp flag.
El options(const SetupApp& app) {
  const Lang lang = app.lang;
  auto shortcuts = gui::checkbox<Message>(pick(lang, "Tạo lối tắt trên màn hình nền", "Create desktop shortcuts"),
                                          app.desktop_shortcuts)
                       .text_size(13)
                       .on_toggle(desktop_shortcuts_message);
  auto associations =
      gui::checkbox<Message>(pick(lang, "Thêm Nuvra vào “Mở bằng” cho .docx, .xlsx, .pptx, .pdf và dùng icon Nuvra cho tệp .nbk",
                                  "Add Nuvra to “Open with” for .docx, .xlsx, .pptx, .pdf and use Nuvra icons for .nbk"),
                             app.file_associations)
          .text_size(13)
          .on_toggle(file_associations_message);
  // Thumbnails come with the file associations: the box is locked while those are off.
  auto thumbnails = gui::checkbox<Message>(pick(lang, "Hiện hình thu nhỏ nội dung tệp trong File Explorer",
                                                "Show file thumbnails in File Explorer"),
                                           app.shell_extension)
                        .text_size(13);
  // With no on_toggle the checkbox takes no presses, so it keeps showing app.shell_extension but
  // is locked while file associations are off.
  if (app.file_associations) thumbnails.on_toggle(shell_extension_message);
  return gui::column<Message>(std::move(shortcuts), std::move(associations), std::move(thumbnails)).spacing(10);
}

}  // namespace

El apps_page(const SetupApp& app) {
  const Palette& p = app.palette;
  const Lang lang = app.lang;

  gui::Row<Message> presets;
  presets.spacing(10).width(Fill);
  // One card per preset, in ALL_PRESETS order.
  for (Preset preset : ALL_PRESETS) presets.push(preset_card(app, preset));

  // The count shown against a fixed "/5".
  const std::size_t count = selected_apps(app).size();
  gui::Text list_title = colored_text(shared_text(lang, "setup_choose_apps"), 13, p.text);
  list_title.font(kSemiBold);
  auto list_heading = gui::row<Message>(std::move(list_title), gui::horizontal_space(),
                                        colored_text(pick(lang, "Đã chọn ", "Selected ") +
                                                         std::to_string(count) + "/5",
                                                     12, p.text_muted))
                          .width(Fill)
                          .align_y(gui::Align::Center);

  // The page heading, the presets, the selection count, the app grid and the options, in one
  // column.
  return gui::column<Message>(
             page_heading(app, shared_text(lang, "setup_choose_purpose"),
                          pick(lang, "Chọn một nhóm, sau đó bỏ hoặc thêm từng ứng dụng nếu cần.",
                               "Pick a set, then add or remove single apps.")),
             gui::space(gui::Shrink, Fixed(14)), std::move(presets), gui::space(gui::Shrink, Fixed(18)),
             std::move(list_heading), gui::space(gui::Shrink, Fixed(2)), app_grid(app),
             gui::space(gui::Shrink, Fixed(12)), options(app))
      .spacing(6)
      .width(Fill);
}

}  // namespace nuvra_setup
