// Language: one card per interface language; pressing the other redraws everything in it.
#include "main/pages.hpp"
#include "texts/texts.hpp"

namespace nuvra_setup {

using gui::Fill;
using gui::Fixed;

El lang_page(const SetupApp& app) {
  const Palette& p = app.palette;
  const Lang lang = app.lang;
  // Each card speaks its own language, whatever the interface shows now.
  auto cards = gui::row<Message>(language_card(p, app, Lang::Vi, "Tệp · Trang đầu · Chèn · Bố cục · Xem lại"),
                                 language_card(p, app, Lang::En, "File · Home · Insert · Layout · Review"))
                   .spacing(14)
                   .width(Fill);
  return gui::column<Message>(page_heading(app, shared_text(lang, "setup_choose_lang"),
                                           shared_text(lang, "setup_lang_note")),
                              gui::space(gui::Shrink, Fixed(22)), std::move(cards), gui::space(gui::Shrink, Fixed(18)),
                              feature_row(p, "settings",
                                          pick(lang, "Đổi lại bất cứ lúc nào trong Tệp → Cài đặt của mọi ứng dụng.",
                                               "Change it any time in File → Settings of any app.")))
      .width(Fill);
}

}  // namespace nuvra_setup
