/*
 * An explicitly set width or height wins; otherwise enclosing_length derives it from the children
 * along that axis.
 */
#include "widget/group.hpp"

#include "layout/flex.hpp"

namespace gui {

Length GroupWidget::width() const { return width_ ? *width_ : enclosing_length(kids_, Axis::Horizontal); }

Length GroupWidget::height() const { return height_ ? *height_ : enclosing_length(kids_, Axis::Vertical); }

}  // namespace gui
