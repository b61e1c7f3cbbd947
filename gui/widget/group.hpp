#pragma once
// GroupWidget: a widget over a list of children, each with a level of its own in the tree (rows,
// columns, stacks). Its size follows the children unless set: a filling child makes it fill.
#include <optional>

#include "widget/widget.hpp"

namespace gui {

class GroupWidget : public Widget {
 public:
  GroupWidget() = default;
  GroupWidget(const GroupWidget&) = delete;
  GroupWidget(GroupWidget&&) = default;

  std::optional<Length> width_, height_;
  std::vector<WidgetPtr> kids_;

  Length width() const override;
  Length height() const override;
  std::span<const WidgetPtr> children() const override { return kids_; }
};

}  // namespace gui
