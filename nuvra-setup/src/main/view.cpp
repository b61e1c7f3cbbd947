// The window's root: the backdrop, the background picture stretched over it, and the wizard or
// the uninstall page on top.
#include "main/view.hpp"

#include "main/pages.hpp"
#include "main/styles.hpp"
#include "texts/texts.hpp"

namespace nuvra_setup {

using gui::Fill;
using gui::Fixed;

namespace {

// The heading and body shown on the uninstall page.
struct UninstallTexts {
  std::string title, body;
};

// Chosen by status: Incomplete shows its failure text as the body, Done a thank-you, and
// NotStarted or Running the confirmation question.
UninstallTexts uninstall_texts(const SetupApp& app) {
  const Lang lang = app.lang;
  if (const std::string* failure = app.uninstall_status.incomplete())
    return {pick(lang, "Gỡ chưa trọn vẹn", "Uninstall incomplete"), *failure};
  if (app.uninstall_status.done())
    return {pick(lang, "Đã gỡ Nuvra Office", "Nuvra Office was removed"),
            pick(lang, "Cảm ơn bạn đã dùng Nuvra Office.", "Thank you for using Nuvra Office.")};
  return {pick(lang, "Gỡ Nuvra Office?", "Uninstall Nuvra Office?"),
          pick(lang, "Các ứng dụng, lối tắt và đăng ký loại tệp sẽ bị xoá. Tài liệu và sổ tay của bạn được giữ nguyên.",
               "Apps, shortcuts and file-type registrations will be removed. Your documents and notebooks stay.")};
}

// Incomplete and Done get a single close button keyed primary; other statuses get Cancel keyed
// secondary and Uninstall keyed primary.
El uninstall_buttons(const SetupApp& app) {
  const Palette& p = app.palette;
  const Lang lang = app.lang;
  const std::string close_label(nuvra_core::tr(app.lang, "finish"));
  if (app.uninstall_status.incomplete()) {
    // The outlined look with the accent button's roomier padding.
    gui::Text label = gui::text(close_label);
    label.size(13.5f);
    // Keyed primary like the button of every other status, so the main button keeps one slot
    // across statuses.
    return gui::keyed("primary", El(gui::button<Message>(std::move(label))
                                         .padding({9, 22, 9, 22})
                                         .style(outlined_button_style(p, false))
                                         .role(gui::FocusRole::Closing)
                                         .on_press(Message::Close{})));
  }
  // The one button of the last page: Enter and Escape both close.
  if (app.uninstall_status.done())
    return gui::keyed("primary", El(primary_button(p, close_label, Message::Close{}).role(gui::FocusRole::Closing)));
  // While the uninstall runs, both buttons show their disabled look and send nothing.
  const bool running = app.uninstall_status.running();
  return gui::row<Message>(
             gui::keyed("secondary", El(secondary_button(p, pick(lang, "Huỷ", "Cancel"),
                                                         running ? std::nullopt : std::optional<Message>(Message::Close{}))
                                            .role(gui::FocusRole::Cancel))),
             gui::keyed("primary", El(primary_button(p, pick(lang, "Gỡ cài đặt", "Uninstall"),
                                                     running ? std::nullopt : std::optional<Message>(Message::Uninstall{})))))
      .spacing(10);
}

}  // namespace

// A stack whose lower layer is the tinted map pinned to the top right, under the title bar with
// the texts and buttons; the card is inset 10 from the window edge.
El uninstall_page(const SetupApp& app) {
  const Palette& p = app.palette;
  UninstallTexts texts = uninstall_texts(app);

  gui::Svg map = gui::svg(app.map_svg);
  // Tinted with the text colour, at opacity 0.10 on dark palettes and 0.08 on light ones.
  map.width(Fixed(204.23f)).height(Fixed(300)).style(tint_style(p.text)).opacity(p.dark ? 0.10f : 0.08f);
  auto map_layer = gui::container<Message>(std::move(map))
                       .width(Fill)
                       .height(Fill)
                       .padding({10, 130, 0, 0})
                       .align_x(gui::Align::End)
                       .align_y(gui::Align::Start);

  gui::Text title = colored_text(std::move(texts.title), 20, p.text);
  title.font(kBold);
  // The confirmation and the removed page are two pages: the focus goes to the new one's button.
  const std::string page_key = app.uninstall_status.done() ? "done" : app.uninstall_status.incomplete() ? "incomplete" : "confirm";
  // The vertical space pushes the buttons down to the bottom right of the card.
  El content = gui::focus_scope(
      page_key, El(gui::column<Message>(wordmark(150, 27.58f), gui::space(gui::Shrink, Fixed(20)), std::move(title),
                                        colored_text(std::move(texts.body), 13, p.text_muted), gui::vertical_space(),
                                        gui::container<Message>(uninstall_buttons(app)).width(Fill).align_x(gui::Align::End))
                       .spacing(6)
                       .width(Fill)
                       .height(Fill)));
  auto front = gui::column<Message>(title_bar(app), gui::container<Message>(std::move(content))
                                                        .width(Fill)
                                                        .height(Fill)
                                                        .padding({0, 30, 24, 34}))
                   .width(Fill)
                   .height(Fill);

  auto card = gui::container<Message>(gui::stack<Message>(std::move(map_layer), std::move(front)).width(Fill).height(Fill))
                  .width(Fill)
                  .height(Fill)
                  .padding(0)
                  .style(boxed_text_style(p.text, p.glass_strong, p.glass_border, 14));
  return gui::container<Message>(std::move(card)).width(Fill).height(Fill).padding(10);
}

// The background image is stretched over the whole window beneath the page, all on the backdrop
// colour; uninstall_mode chooses the uninstall page over the wizard.
gui::Element<Message> SetupApp::view() const {
  gui::Image picture = gui::image(background);
  picture.width(Fill).height(Fill).content_fit(gui::ContentFit::Stretch).filter(gui::ImageFilter::Linear).opacity(1);
  El body = uninstall_mode ? uninstall_page(*this) : view_wizard(*this);
  return gui::container<Message>(gui::stack<Message>(std::move(picture), std::move(body)).width(Fill).height(Fill))
      .width(Fill)
      .height(Fill)
      .padding(0)
      .style(square_fill_style(palette.text, palette.backdrop));
}

}  // namespace nuvra_setup
