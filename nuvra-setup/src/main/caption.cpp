// The window caption: the program draws its own, since the window has no system frame.
#include <span>
#include <string>

#include "base/embedded.hpp"
#include "icons/icon.hpp"
#include "main/blocks.hpp"
#include "main/styles.hpp"

namespace gui {
// Embedded in nuvra_wizard: key "wordmark".
std::span<const EmbeddedFile> wizard_wordmark();
}  // namespace gui

namespace nuvra_setup {

using gui::Fill;
using gui::Fixed;

gui::Row<Message> title_bar(const SetupApp& app) {
  // Press, move and release only: the update starts one window drag on the first move.
  auto drag_area = gui::mouse_area<Message>(gui::space(Fill, Fixed(40)))
                       .on_press(Message::DragPress{})
                       .on_release(Message::DragRelease{})
                       .on_move(drag_move_message);
  return gui::row<Message>(std::move(drag_area), close_button(app)).width(Fill);
}

gui::Button<Message> close_button(const SetupApp& app) {
  // No way out of the window from here while files are half written or half removed.
  const bool locked = app.close_veto().has_value();
  std::optional<Message> press;
  if (!locked) press = Message::Close{};
  // The glyph takes the style's text colour: white over the red of a hovered or pressed close.
  gui::Svg cross = nuvra_ui::icon("cap-close", 12, app.palette.text);
  cross.tint_with_text_color();
  auto glyph = gui::container<Message>(std::move(cross))
                   .width(Fill)
                   .height(Fill)
                   .center();
  return gui::button<Message>(std::move(glyph))
      .width(Fixed(46))
      .height(Fixed(40))
      .padding(0)
      .style(caption_button_style(app.palette.text, app.palette.hover_overlay, app.palette.pressed_overlay, true))
      .tab_stop(false)  // a caption button, as the system's own are: Escape and Quit do its work
      .on_press_maybe(std::move(press));
}

gui::Svg wordmark(float width, float height) {
  const auto bytes = gui::wizard_wordmark().front().bytes;
  gui::Svg mark = gui::svg(gui::SvgHandle::from_memory(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
  mark.width(Fixed(width)).height(Fixed(height)).opacity(1);
  return mark;
}

}  // namespace nuvra_setup
