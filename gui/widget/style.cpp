/*
 * Default looks built from the theme's extended palette. Each function fills a record for the
 * resting state, then changes only the fields that differ for the given status. They keep no
 * state, because widgets call them on every paint.
 */
#include "widget/style.hpp"

namespace gui::defaults {

ButtonStyle button(const Theme& theme, ButtonStatus status) {
  const auto& p = theme.extended().primary;
  ButtonStyle s;
  s.background = p.base.color;
  s.text_color = p.base.text;
  s.border.radius = 2;
  switch (status) {
    case ButtonStatus::Active: break;
    case ButtonStatus::Hovered: s.background = p.strong.color; break;
    // The pressed look is a mix, with weight 0.5, of the hovered strong colour and the base
    // colour.
    case ButtonStatus::Pressed: s.background = p.strong.color.mix(p.base.color, 0.5f); break;
    case ButtonStatus::Disabled:
      // A disabled button keeps its colours but halves their alpha; for example, an opaque base
      // goes to alpha 0.5.
      s.background = p.base.color.with_alpha(p.base.color.a * 0.5f);
      s.text_color = p.base.text.with_alpha(p.base.text.a * 0.5f);
      break;
  }
  return s;
}

ContainerStyle container(const Theme&) { return {}; }

TextInputStyle text_input(const Theme& theme, TextInputStatus status) {
  const auto& e = theme.extended();
  TextInputStyle s;
  s.background = e.background.base.color;
  // The border fields are in the order colour, width, radius: a 1 px border with 2 px corners.
  s.border = {e.background.strong.color, 1, 2};
  s.icon = e.background.weak.text;
  s.placeholder = e.background.strong.color;
  s.value = e.background.base.text;
  s.selection = e.primary.weak.color;
  switch (status) {
    case TextInputStatus::Active: break;
    case TextInputStatus::Hovered: s.border.color = e.background.base.text; break;
    case TextInputStatus::Focused: s.border.color = e.primary.strong.color; break;
    case TextInputStatus::Disabled:
      s.background = e.background.weak.color;
      // A disabled value is drawn in the placeholder colour.
      s.value = s.placeholder;
      break;
  }
  return s;
}

ProgressBarStyle progress_bar(const Theme& theme) {
  const auto& e = theme.extended();
  return {e.background.strong.color, e.primary.base.color, {Color::transparent(), 0, 2}};
}

ScrollableStyle scrollable(const Theme& theme, ScrollableStatus status) {
  const auto& e = theme.extended();
  Rail rail;
  rail.background = std::nullopt;
  rail.border = {Color::transparent(), 0, 2};
  // Only the scroller is coloured. The rail has no background and a transparent border, and the
  // same rail is returned for both directions.
  rail.scroller = {e.background.strong.color, {Color::transparent(), 0, 2}};
  if (status == ScrollableStatus::Hovered) rail.scroller.color = e.primary.strong.color;
  if (status == ScrollableStatus::Dragged) rail.scroller.color = e.primary.base.color;
  return {ContainerStyle{}, rail, rail};
}

CheckboxStyle checkbox(const Theme& theme, CheckboxStatus status, bool checked) {
  const auto& e = theme.extended();
  CheckboxStyle s;
  if (checked) {
    s.background = status == CheckboxStatus::Hovered ? e.primary.strong.color : e.primary.base.color;
    s.icon_color = e.primary.base.text;
    // A checked box uses its fill as its border colour, so the box and its border read as one.
    s.border = {s.background, 1, 2};
  } else {
    s.background = status == CheckboxStatus::Hovered ? e.background.weak.color : e.background.base.color;
    s.icon_color = e.primary.base.text;
    s.border = {e.background.strong.color, 1, 2};
  }
  // This check comes last so that it overrides the checked and hovered choices. The 1 px width and
  // 2 px radius set above stay.
  if (status == CheckboxStatus::Disabled) {
    s.background = checked ? e.background.strong.color : e.background.weak.color;
    s.border.color = e.background.strong.color;
    s.icon_color = e.background.strong.text;
  }
  return s;
}

TextAppearance text(const Theme&) { return {}; }

SvgStyle svg(const Theme&, SvgStatus) { return {}; }

}  // namespace gui::defaults
