/*
 * Builds the widgets the setup pages share. Each function makes a fresh value from the palette and
 * strings it is given, sets its size, font, padding and style, and returns it for the page to
 * place. A button carries its Message, so pressing it feeds the app's update. An empty optional
 * leaves a footer button unpressable.
 */
#include "main/blocks.hpp"

#include "icons/icon.hpp"
#include "main/styles.hpp"
#include "texts/texts.hpp"

namespace nuvra_setup {

using gui::Fill;
using gui::Fixed;

// Copied into an owned string, so the caller's text does not depend on what the lookup returns.
std::string shared_text(Lang lang, std::string_view key) { return std::string(nuvra_core::tr(lang, key)); }

gui::Text colored_text(std::string content, float size, gui::Color color) {
  gui::Text t = gui::text(std::move(content));
  t.size(size).style(text_color_style(color));
  return t;
}

gui::Button<Message> primary_button(const Palette& p, std::string label, std::optional<Message> message) {
  gui::Text t = gui::text(std::move(label));
  t.size(13.5f).font(kSemiBold);
  return gui::button<Message>(std::move(t))
      .padding({9, 22, 9, 22})
      .style(accent_button_style(p))
      .role(gui::FocusRole::Default)  // Enter presses it
      .on_press_maybe(std::move(message));
}

// Same label size as the primary button but with narrower padding and the unselected outlined
// style. It has no default role, so Enter never presses it.
gui::Button<Message> secondary_button(const Palette& p, std::string label, std::optional<Message> message) {
  gui::Text t = gui::text(std::move(label));
  t.size(13.5f);
  return gui::button<Message>(std::move(t))
      .padding({9, 18, 9, 18})
      .style(outlined_button_style(p, false))
      .on_press_maybe(std::move(message));
}

// The title is 26 px bold in the main text colour and the subtitle is 13.5 px muted, 6 px apart.
gui::Column<Message> page_heading(const SetupApp& app, std::string title, std::string subtitle) {
  gui::Text heading = colored_text(std::move(title), 26, app.palette.text);
  heading.font(kBold);
  return gui::column<Message>(std::move(heading), colored_text(std::move(subtitle), 13.5f, app.palette.text_muted))
      .spacing(6);
}

gui::Row<Message> feature_row(const Palette& p, std::string_view icon_name, std::string sentence) {
  return gui::row<Message>(nuvra_ui::icon(icon_name, 16, p.primary_text),
                           colored_text(std::move(sentence), 12.5f, p.text))
      .spacing(10)
      .align_y(gui::Align::Center);
}

gui::Row<Message> label_value_row(const Palette& p, std::string label, std::string value) {
  gui::Text name = colored_text(std::move(label), 12.5f, p.text_muted);
  name.width(Fixed(120));
  return gui::row<Message>(std::move(name), colored_text(std::move(value), 12.5f, p.text))
      .spacing(10)
      .align_y(gui::Align::Center);
}

// The name is always in the card's own language, whatever the interface language. The card is
// drawn selected when it matches app.lang, and pressing it sends SetLang for that language.
gui::Button<Message> language_card(const Palette& p, const SetupApp& app, Lang card_lang, std::string sample) {
  gui::Text name = gui::text(pick(card_lang, "Tiếng Việt", "English"));
  name.size(17).font(kSemiBold);
  return gui::button<Message>(
             gui::column<Message>(std::move(name), colored_text(std::move(sample), 12.5f, p.text_muted)).spacing(6))
      .width(Fill)
      .padding(18)
      .style(outlined_button_style(p, card_lang == app.lang))
      .arrow_group(kLanguageCards)
      .on_press(Message::SetLang{card_lang});
}

}  // namespace nuvra_setup
