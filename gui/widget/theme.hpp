#pragma once
// A theme: a name and six colours, and an extended palette derived from them that the default
// looks of the widgets use. Shared and cheap to copy.
#include <memory>
#include <string>

#include "base/color.hpp"

namespace gui {

struct Palette {
  Color background, text, primary, success, warning, danger;
  bool operator==(const Palette&) const = default;
};

// A colour and the text colour that reads well on it.
struct Pair {
  Color color, text;
  bool operator==(const Pair&) const = default;
};

// Three strengths of one role: `weak` leans towards the background, `strong` away from it.
struct Shades {
  Pair base, weak, strong;
  bool operator==(const Shades&) const = default;
};

struct ExtendedPalette {
  Shades background, primary, success, warning, danger;
  bool is_dark = false;
  bool operator==(const ExtendedPalette&) const = default;
};

ExtendedPalette extend(const Palette& p);

class Theme {
 public:
  // The look of a light window: white background, near-black text, blue accents.
  Theme();
  static Theme custom(std::string name, Palette palette);

  const std::string& name() const { return data_->name; }
  const Palette& palette() const { return data_->palette; }
  const ExtendedPalette& extended() const { return data_->extended; }

 private:
  explicit Theme(std::nullptr_t) {}
  struct Data {
    std::string name;
    Palette palette;
    ExtendedPalette extended;
  };
  std::shared_ptr<const Data> data_;
};

// Relative luminance (sRGB) used to pick readable text and to tell dark themes from light ones.
float luminance(Color c);

}  // namespace gui
