#pragma once
// Style records and widget statuses. A style function maps the theme (and, for widgets that have
// one, the status) to a record; the widget calls it every time it paints.
#include <functional>
#include <optional>

#include "base/color.hpp"
#include "base/geometry.hpp"
#include "widget/theme.hpp"

namespace gui {

struct Border {
  Color color = Color::transparent();
  float width = 0;
  float radius = 0;  // all four corners
  bool operator==(const Border&) const = default;
};

// Kept in the records for completeness of the looks; the display list has no shadows, so only a
// transparent shadow (what every look here uses) is honoured.
struct Shadow {
  Color color = Color::transparent();
  Point offset;
  float blur = 0;
  bool operator==(const Shadow&) const = default;
};

enum class ButtonStatus { Active, Hovered, Pressed, Disabled };
enum class TextInputStatus { Active, Hovered, Focused, Disabled };
enum class ScrollableStatus { Active, Hovered, Dragged };
enum class CheckboxStatus { Active, Hovered, Disabled };
enum class SvgStatus { Idle, Hovered };

struct ButtonStyle {
  std::optional<Color> background;
  Color text_color{0, 0, 0, 1};
  Border border;
  Shadow shadow;
  bool snap = true;  // round the box to the device grid
  bool operator==(const ButtonStyle&) const = default;
};

struct ContainerStyle {
  std::optional<Color> text_color;  // none keeps the inherited colour
  std::optional<Color> background;
  Border border;
  Shadow shadow;
  bool snap = true;
  bool operator==(const ContainerStyle&) const = default;
};

struct TextInputStyle {
  Color background;
  Border border;
  Color icon, placeholder, value, selection;
  bool operator==(const TextInputStyle&) const = default;
};

struct ProgressBarStyle {
  Color background;  // the track
  Color bar;
  Border border;
  bool operator==(const ProgressBarStyle&) const = default;
};

struct Scroller {
  Color color;
  Border border;
  bool operator==(const Scroller&) const = default;
};

struct Rail {
  std::optional<Color> background;
  Border border;
  Scroller scroller;
  bool operator==(const Rail&) const = default;
};

struct ScrollableStyle {
  ContainerStyle container;
  Rail vertical_rail;
  Rail horizontal_rail;
  bool operator==(const ScrollableStyle&) const = default;
};

struct CheckboxStyle {
  Color background;
  Color icon_color;
  Border border;
  std::optional<Color> text_color;
  bool operator==(const CheckboxStyle&) const = default;
};

struct TextAppearance {
  std::optional<Color> color;  // none keeps the inherited colour
  bool operator==(const TextAppearance&) const = default;
};

struct SvgStyle {
  std::optional<Color> color;  // tint: replaces every colour of the drawing, keeping its alpha
  bool operator==(const SvgStyle&) const = default;
};

using ButtonStyleFn = std::function<ButtonStyle(const Theme&, ButtonStatus)>;
using ContainerStyleFn = std::function<ContainerStyle(const Theme&)>;
using TextInputStyleFn = std::function<TextInputStyle(const Theme&, TextInputStatus)>;
using ProgressBarStyleFn = std::function<ProgressBarStyle(const Theme&)>;
using ScrollableStyleFn = std::function<ScrollableStyle(const Theme&, ScrollableStatus)>;
using CheckboxStyleFn = std::function<CheckboxStyle(const Theme&, CheckboxStatus, bool checked)>;
using TextStyleFn = std::function<TextAppearance(const Theme&)>;
using SvgStyleFn = std::function<SvgStyle(const Theme&, SvgStatus)>;

// The toolkit's default looks, drawn from the theme's extended palette.
namespace defaults {
ButtonStyle button(const Theme& theme, ButtonStatus status);
ContainerStyle container(const Theme& theme);
TextInputStyle text_input(const Theme& theme, TextInputStatus status);
ProgressBarStyle progress_bar(const Theme& theme);
ScrollableStyle scrollable(const Theme& theme, ScrollableStatus status);
CheckboxStyle checkbox(const Theme& theme, CheckboxStatus status, bool checked);
TextAppearance text(const Theme& theme);
SvgStyle svg(const Theme& theme, SvgStatus status);
}  // namespace defaults

}  // namespace gui
