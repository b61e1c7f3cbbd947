// The wizard's frame: sidebar with the step list, the card holding the current page and its
// footer, and the faint map over both.
#include <array>
#include <string>

#include "icons/icon.hpp"
#include "install/version.hpp"
#include "main/pages.hpp"
#include "main/styles.hpp"
#include "texts/texts.hpp"

namespace nuvra_setup {

using gui::Fill;
using gui::Fixed;

namespace {

// step_entry compares these with the current step by enum order, so this list follows WizardStep's
// values.
constexpr std::array<WizardStep, 5> kSteps{WizardStep::Intro, WizardStep::Apps, WizardStep::Lang,
                                           WizardStep::Install, WizardStep::Done};

// The key also names each page's focus scope in card; the return after the switch covers values
// outside the enum.
std::string_view step_label_key(WizardStep step) {
  switch (step) {
    case WizardStep::Intro: return "setup_step_intro";
    case WizardStep::Apps: return "setup_step_apps";
    case WizardStep::Lang: return "setup_step_lang";
    case WizardStep::Install: return "setup_step_install";
    case WizardStep::Done: return "setup_step_done";
  }
  return "setup_step_intro";
}

// The three drag messages, as the title bar sends them.
gui::MouseArea<Message> drag_area(El content) {
  // A move after a press starts the window drag in update; release disarms it.
  return gui::mouse_area<Message>(std::move(content))
      .on_press(Message::DragPress{})
      .on_release(Message::DragRelease{})
      .on_move(drag_move_message);
}

// A done step shows a white check on a filled primary dot; any other shows an empty 18 by 18 ring,
// thin in the border colour for later steps and thick in primary for the current one.
El step_marker(const Palette& p, bool done, bool current) {
  if (done) {
    return gui::container<Message>(nuvra_ui::icon("check", 11, kWhite))
        .width(Fixed(18))
        .height(Fixed(18))
        .center()
        .style(step_dot_style(p.primary));
  }
  return gui::container<Message>(gui::space(Fixed(18), Fixed(18)))
      .width(Fixed(18))
      .height(Fixed(18))
      .style(ring_style(p.border, p.primary, !current));
}

// Earlier steps count as done and later ones as pending; e.g. on Lang (2), Intro and Apps show
// checks, Lang is semibold, Install and Done are muted.
El step_entry(const SetupApp& app, WizardStep step) {
  const Palette& p = app.palette;
  const bool current = step == app.step;
  const bool done = step < app.step;
  gui::Text label = gui::text(shared_text(app.lang, step_label_key(step)));
  label.size(13.5f).style(text_color_style(done || current ? p.text : p.text_muted));
  if (current) label.font(kSemiBold);

  // Pages behind the Finish page are closed; the current entry and Finish itself lead nowhere.
  std::optional<Message> press;
  // Later entries stay pressable too; update's GoToStep still refuses Done and any jump while
  // installing.
  if (!current && step != WizardStep::Done && app.step != WizardStep::Done) press = Message::GoToStep{step};

  return gui::button<Message>(
             gui::row<Message>(step_marker(p, done, current), std::move(label)).spacing(12).align_y(gui::Align::Center))
      .width(Fill)
      .padding({8, 10, 8, 10})
      .style(selectable_card_style(p.text, p.glass_strong, p.glass_border, current, p.dark))
      .on_press_maybe(std::move(press));
}

// The wordmark doubles as a drag handle; the vertical space pushes the version note to the bottom
// of the fixed 240 wide, clipped sidebar.
El sidebar(const SetupApp& app) {
  const Palette& p = app.palette;
  auto mark = drag_area(gui::container<Message>(wordmark(160, 29.4186f)).width(Fill).padding({30, 20, 34, 26}));

  gui::Column<Message> steps;
  steps.spacing(4);
  for (WizardStep s : kSteps) steps.push(step_entry(app, s));

  // The translated label, a space, then kProgramVersion.
  std::string version = shared_text(app.lang, "version");
  version += ' ';
  version += kProgramVersion;
  auto note = gui::column<Message>(
                  colored_text(pick(app.lang, "Bộ cài độc lập, đủ thư viện", "Self-contained installer"), 11,
                               p.text_muted),
                  colored_text(std::move(version), 11.5f, p.text_muted))
                  .spacing(2);

  return gui::container<Message>(gui::column<Message>(std::move(mark),
                                                      gui::container<Message>(std::move(steps)).padding({0, 14, 0, 14}),
                                                      gui::vertical_space(),
                                                      gui::container<Message>(std::move(note)).padding({0, 0, 18, 26}))
                                     .height(Fill))
      .width(Fixed(240))
      .height(Fill)
      .clip(true);
}

// The footer's right-hand buttons for the page and the install state. Keyed by their place, so
// that the focus on Next is on Next of the next page, and on Install it is on Retry after a
// failure.
El secondary(El button) { return gui::keyed("secondary", std::move(button)); }
El primary(El button) { return gui::keyed("primary", std::move(button)); }

// check is null outside the Install page and is read only there: Install is offered only when a
// check exists and passed.
gui::Row<Message> right_buttons(const SetupApp& app, const InstallCheck* check) {
  const Palette& p = app.palette;
  const Lang lang = app.lang;
  gui::Row<Message> buttons;
  buttons.spacing(10);
  auto back = [&] { return secondary(secondary_button(p, shared_text(lang, "back"), Message::Back{})); };

  switch (app.step) {
    case WizardStep::Intro:
      buttons.push(primary(primary_button(p, shared_text(lang, "next"), Message::Next{})));
      break;
    case WizardStep::Apps: {
      std::optional<Message> next;
      // Next stays disabled until at least one app is chosen, as Install refuses an empty
      // selection.
      if (!app.selected.empty()) next = Message::Next{};
      buttons.push(back());
      buttons.push(primary(primary_button(p, shared_text(lang, "next"), std::move(next))));
      break;
    }
    case WizardStep::Lang:
      buttons.push(back());
      buttons.push(primary(primary_button(p, shared_text(lang, "next"), Message::Next{})));
      break;
    case WizardStep::Install: {
      // While installing the footer shows only a disabled installing button, with no Back.
      if (app.install_status.installing()) {
        buttons.push(primary(primary_button(p, shared_text(lang, "setup_installing"), std::nullopt)));
        break;
      }
      std::optional<Message> install;
      if (check && check->result.ok()) install = Message::Install{};
      // After a failure the same button reads Retry and sends Install again, which validates the
      // folder anew.
      const std::string label = app.install_status.failed() ? pick(lang, "Thử lại", "Retry") : shared_text(lang, "install");
      buttons.push(back());
      buttons.push(primary(primary_button(p, label, std::move(install))));
      break;
    }
    case WizardStep::Done: {
      // Escape closes the last page as its close button does.
      buttons.push(secondary(secondary_button(p, shared_text(lang, "finish"), Message::Close{}).role(gui::FocusRole::Cancel)));
      // open_after when set, otherwise the first selected app in ALL_APPS order; with neither, no
      // Open button appears.
      const auto open = app.open_after ? app.open_after : first_selected_app(nuvra_core::ALL_APPS, app.selected);
      if (open) {
        std::string label = pick(lang, "Mở", "Open");
        label += ' ';
        label += nuvra_core::app_title(*open, lang);
        buttons.push(primary(primary_button(p, std::move(label), Message::LaunchApp{*open})));
      }
      break;
    }
  }
  return buttons;
}

El footer(const SetupApp& app, const InstallCheck* check) {
  const Palette& p = app.palette;
  // Quit is hidden during an install and on the Done page, where Finish closes instead; an empty
  // space keeps the row's layout.
  const bool quit_shown = !app.install_status.installing() && app.step != WizardStep::Done;
  El left = gui::space(gui::Shrink, gui::Shrink);
  if (quit_shown) {
    left = gui::button<Message>(colored_text(shared_text(app.lang, "quit"), 13, p.text_muted))
               .padding({9, 4, 9, 4})
               .style(flat_button_style(p, false))
               .role(gui::FocusRole::Cancel)  // Escape quits
               .on_press(Message::Close{});
  }
  return gui::container<Message>(gui::row<Message>(std::move(left), gui::horizontal_space(), right_buttons(app, check))
                                     .width(Fill)
                                     .align_y(gui::Align::Center))
      .width(Fill)
      .padding({12, 22, 16, 26});
}

// Install dereferences check, which card computes whenever the step is Install; the return after
// the switch covers values outside the enum.
El page_of(const SetupApp& app, const InstallCheck* check) {
  switch (app.step) {
    case WizardStep::Intro: return intro_page(app);
    case WizardStep::Apps: return apps_page(app);
    case WizardStep::Lang: return lang_page(app);
    case WizardStep::Install: return view_install_page(app, *check);
    case WizardStep::Done: return done_page(app);
  }
  return intro_page(app);
}

El card(const SetupApp& app) {
  const Palette& p = app.palette;
  // The folder check runs once per rebuild and serves both the page and its Install button.
  std::optional<InstallCheck> check;
  if (app.step == WizardStep::Install) check = install_check(app);
  // A pointer rather than the optional lets the other pages receive null.
  const InstallCheck* c = check ? &*check : nullptr;

  // A scope per page: a new page starts at its top, with the focus on its first control.
  El page = gui::focus_scope(std::string(step_label_key(app.step)),
                             El(gui::scrollable<Message>(
                                    gui::container<Message>(page_of(app, c)).width(Fill).padding({26, 32, 12, 32}))
                                    .width(Fill)
                                    .height(Fill)
                                    .style(scrollbar_style(p.text))));
  // A one pixel rule in the text colour at 8 percent alpha separates page and footer.
  auto divider = gui::container<Message>(gui::space(Fill, Fixed(1)))
                     .width(Fill)
                     .height(Fixed(1))
                     .style(divider_style(p.text.with_alpha(0.08f)));
  // The page takes all height left above divider and footer, so only the page scrolls and the
  // footer stays put.
  return gui::container<Message>(gui::column<Message>(gui::container<Message>(std::move(page)).height(Fill),
                                                      std::move(divider), footer(app, c))
                                     .width(Fill)
                                     .height(Fill))
      .width(Fill)
      .height(Fill)
      .style(boxed_text_style(p.text, p.glass_strong, p.glass_border, 16));
}

}  // namespace

// The map layer is stacked after the body, so it draws over sidebar and card as a faint overlay.
El view_wizard(const SetupApp& app) {
  const Palette& p = app.palette;
  auto right = gui::column<Message>(title_bar(app),
                                    gui::container<Message>(card(app)).width(Fill).height(Fill).padding({0, 14, 14, 0}))
                   .width(Fill)
                   .height(Fill);
  auto body = gui::row<Message>(sidebar(app), std::move(right)).width(Fill).height(Fill);

  gui::Svg map = gui::svg(app.map_svg);
  // Opacity 0.10 on dark palettes and 0.08 on light ones.
  map.width(Fixed(424.789f)).height(Fixed(624)).style(tint_style(p.text)).opacity(p.dark ? 0.10f : 0.08f);
  auto map_layer = gui::container<Message>(std::move(map)).width(Fill).height(Fill).padding({8, 0, 0, 0});

  return gui::stack<Message>(std::move(body), std::move(map_layer)).width(Fill).height(Fill);
}

// Centres the icon in a square of side box, styled by the caller.
El icon_in_box(std::string_view name, float icon_size, gui::Color color, float box, gui::ContainerStyleFn style) {
  return gui::container<Message>(nuvra_ui::icon(name, icon_size, color))
      .width(Fixed(box))
      .height(Fixed(box))
      .center()
      .style(std::move(style));
}

gui::Svg app_icon(const SetupApp& app, AppId id, float size) {
  gui::SvgHandle handle;
  // The last matching entry wins; an id with no entry leaves the handle default-constructed.
  for (const auto& [app_id, drawing] : app.app_icons)
    if (app_id == id) handle = drawing;
  gui::Svg s = gui::svg(std::move(handle));
  s.width(Fixed(size)).height(Fixed(size)).opacity(1);
  return s;
}

}  // namespace nuvra_setup
