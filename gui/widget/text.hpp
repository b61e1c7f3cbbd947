#pragma once
// Text: one string in one face and size, wrapping at word boundaries when its width is bounded.
// Its colour comes from its style function, else from the nearest styled container or button,
// else from the theme.
#include <optional>
#include <string>

#include "widget/style.hpp"
#include "widget/leaf.hpp"

namespace gui {

class Text : public LeafWidget {
 public:
  explicit Text(std::string content) : LeafWidget(Shrink, Shrink), content_(std::move(content)) {}

  Text& size(float px) { size_ = px; return *this; }
  Text& font(FontSpec f) { font_ = std::move(f); return *this; }
  Text& line_height(float relative) { line_height_ = relative; return *this; }
  Text& color(Color c);
  Text& style(TextStyleFn f) { style_ = std::move(f); return *this; }
  Text& width(Length w) { width_ = w; return *this; }
  Text& height(Length h) { height_ = h; return *this; }

  const std::string& content() const { return content_; }
  using LeafWidget::height;
  using LeafWidget::width;
  LayoutNode layout(Tree& tree, const LayoutContext& ctx, const Limits& limits) override;
  void paint(const Tree& tree, PaintContext& ctx, const LayoutNode& node, Cursor cursor) const override;
  void probe(const Tree& tree, const LayoutNode& node, Cursor cursor, Probe& probe) const override;

 private:
  std::string content_;
  std::optional<float> size_;
  std::optional<FontSpec> font_;
  float line_height_ = 1.3f;
  TextStyleFn style_;
  // Set by layout, read by paint: what the text was measured with.
  TextStyle resolved_;
  float max_width_ = Unbounded;
};

inline Text text(std::string content) { return Text(std::move(content)); }

}  // namespace gui
