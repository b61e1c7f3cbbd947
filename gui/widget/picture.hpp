#pragma once
// Raster images and SVG drawings. Both keep their natural proportions inside their box unless
// told to stretch to it.
#include <optional>

#include "render/resources.hpp"
#include "widget/style.hpp"
#include "widget/leaf.hpp"

namespace gui {

// Contain keeps the proportions inside the box; Stretch fills it in both directions independently.
enum class ContentFit { Contain, Stretch };

// The box a picture of natural size `natural` takes under these lengths and limits, and where it is
// drawn inside that box.
Size picture_layout_size(const Limits& limits, Length w, Length h, Size natural, ContentFit fit);
Rect fitted_picture_rect(Rect box, Size natural, ContentFit fit);

class Image : public LeafWidget {
 public:
  explicit Image(ImageHandle handle) : LeafWidget(Shrink, Shrink), handle_(std::move(handle)) {}

  Image& width(Length w) { width_ = w; return *this; }
  Image& height(Length h) { height_ = h; return *this; }
  Image& content_fit(ContentFit f) { fit_ = f; return *this; }
  Image& filter(ImageFilter f) { filter_ = f; return *this; }
  Image& opacity(float o) { opacity_ = o; return *this; }

  using LeafWidget::height;
  using LeafWidget::width;
  LayoutNode layout(Tree& tree, const LayoutContext& ctx, const Limits& limits) override;
  void paint(const Tree& tree, PaintContext& ctx, const LayoutNode& node, Cursor cursor) const override;
  void probe(const Tree& tree, const LayoutNode& node, Cursor cursor, Probe& probe) const override;

 private:
  Size natural() const;
  ImageHandle handle_;
  ContentFit fit_ = ContentFit::Contain;
  ImageFilter filter_ = ImageFilter::Linear;
  float opacity_ = 1;
};

inline Image image(ImageHandle handle) { return Image(std::move(handle)); }

// The natural size of an SVG document: its root's width and height, else its viewBox, else 24 x 24.
Size svg_natural_size(const std::string& document);

class Svg : public LeafWidget {
 public:
  explicit Svg(SvgHandle handle);

  Svg& width(Length w) { width_ = w; return *this; }
  Svg& height(Length h) { height_ = h; return *this; }
  Svg& content_fit(ContentFit f) { fit_ = f; return *this; }
  Svg& opacity(float o) { opacity_ = o; return *this; }
  Svg& style(SvgStyleFn f) { style_ = std::move(f); return *this; }
  // Tints the drawing with the inherited text colour, as a glyph on a button follows the
  // button's text colour from status to status; the style's tint is then not used.
  Svg& tint_with_text_color() { text_tint_ = true; return *this; }

  using LeafWidget::height;
  using LeafWidget::width;
  LayoutNode layout(Tree& tree, const LayoutContext& ctx, const Limits& limits) override;
  void paint(const Tree& tree, PaintContext& ctx, const LayoutNode& node, Cursor cursor) const override;
  void probe(const Tree& tree, const LayoutNode& node, Cursor cursor, Probe& probe) const override;

 private:
  SvgHandle handle_;
  Size natural_;
  ContentFit fit_ = ContentFit::Contain;
  float opacity_ = 1;
  bool text_tint_ = false;
  SvgStyleFn style_;
};

inline Svg svg(SvgHandle handle) { return Svg(std::move(handle)); }

}  // namespace gui
