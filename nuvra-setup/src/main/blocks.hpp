#pragma once
// The small pieces every page of the setup window is built from: the footer buttons, headings,
// icon and label rows, the language card, and the window caption (title bar, close button,
// wordmark). Each copies what it is given; nothing is kept between view rebuilds.
#include <optional>
#include <string>
#include <string_view>

#include "main/message.hpp"
#include "main/state.hpp"
#include "texts/texts.hpp"
#include "widget/widgets.hpp"

namespace nuvra_setup {

using El = gui::Element<Message>;

// Font faces of the window's family; a text that sets none is Regular.
inline const gui::FontSpec kMedium{.weight = 500};
inline const gui::FontSpec kSemiBold{.weight = 600};
inline const gui::FontSpec kBold{.weight = 700};

// The arrow keys move the focus among the cards of one group.
inline constexpr int kLanguageCards = 1;
inline constexpr int kPresetCards = 2;

// A shared text of the suite in the interface language.
std::string shared_text(Lang lang, std::string_view key);

// A text of `size` px drawn in `color`.
gui::Text colored_text(std::string content, float size, gui::Color color);

// Footer buttons; without a message they are disabled.
gui::Button<Message> primary_button(const Palette& p, std::string label, std::optional<Message> message);
gui::Button<Message> secondary_button(const Palette& p, std::string label, std::optional<Message> message);

// Bold title over a muted subtitle.
gui::Column<Message> page_heading(const SetupApp& app, std::string title, std::string subtitle);

// A 16 px registry icon and a wrapping sentence.
gui::Row<Message> feature_row(const Palette& p, std::string_view icon_name, std::string sentence);

// A 120 px muted label and a value; several rows line their values up.
gui::Row<Message> label_value_row(const Palette& p, std::string label, std::string value);

// The selectable card of one interface language: its own name and a sample line.
gui::Button<Message> language_card(const Palette& p, const SetupApp& app, Lang card_lang, std::string sample);

// The caption: a drag area 40 high and the close button.
gui::Row<Message> title_bar(const SetupApp& app);
gui::Button<Message> close_button(const SetupApp& app);

// The suite's wordmark drawing at `width` x `height`, in its own colours.
gui::Svg wordmark(float width, float height);

}  // namespace nuvra_setup
