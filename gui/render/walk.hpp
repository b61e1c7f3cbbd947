#pragma once
// The one walk over a display list that the software renderer, the Direct3D renderer and the
// damage tracker all follow, so that they agree on where every command is clipped and which
// layers it is drawn in:
// - a clip is its bounds snapped to device px (render/pixels.hpp) within the clip around it, the
//   outermost being the `base` the walk starts with;
// - a layer's opacity becomes an 8-bit alpha (alpha_of); a layer at 255 draws straight into the
//   one below, so only the others reach the sink, each closed by its PopLayer or, when the list
//   leaves it open, at the end;
// - a pop without its push is ignored.
//
// A sink has:
//   void draw(std::size_t index, const C& command, const IRect& clip)  for FillQuad, DrawTextRun,
//       DrawImage and DrawSvg, with the command's index in the list;
//   void push_layer(std::uint32_t alpha)  a layer below 255 opens;
//   void pop_layer(std::uint32_t alpha)   the innermost layer that push_layer opened closes;
//   void enter(const IRect& clip, std::span<const std::uint32_t> layers)  at the start and after
//       every push or pop: the clip and the alphas of the layers open, outermost first;
//   bool ok() const  false stops the walk after the command that failed.
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

#include "render/display_list.hpp"
#include "render/pixels.hpp"

namespace gui {

// Replays `list` into `sink` at `scale` device px per logical px; false when the sink stopped it.
template <class Sink>
bool walk(const DisplayList& list, float scale, const IRect& base, Sink& sink) {
  std::vector<IRect> clips{base};
  std::vector<std::uint32_t> open;       // every open layer's alpha
  std::vector<std::uint32_t> offscreen;  // those below 255, which the sink opened
  const auto enter = [&] { sink.enter(clips.back(), std::span<const std::uint32_t>(offscreen)); };
  const auto close = [&] {
    const std::uint32_t alpha = open.back();
    open.pop_back();
    if (alpha >= 255) return;
    offscreen.pop_back();
    sink.pop_layer(alpha);
  };
  enter();
  for (std::size_t i = 0; i < list.commands.size(); ++i) {
    std::visit(
        [&](const auto& c) {
          using T = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<T, PushClip>) {
            clips.push_back(snap(c.bounds, scale).intersect(clips.back()));
            enter();
          } else if constexpr (std::is_same_v<T, PopClip>) {
            if (clips.size() < 2) return;
            clips.pop_back();
            enter();
          } else if constexpr (std::is_same_v<T, PushLayer>) {
            const std::uint32_t alpha = alpha_of(c.opacity);
            open.push_back(alpha);
            if (alpha < 255) {
              offscreen.push_back(alpha);
              sink.push_layer(alpha);
            }
            enter();
          } else if constexpr (std::is_same_v<T, PopLayer>) {
            if (open.empty()) return;
            close();
            enter();
          } else {
            sink.draw(i, c, clips.back());
          }
        },
        list.commands[i]);
    if (!sink.ok()) return false;
  }
  while (!open.empty()) close();
  return sink.ok();
}

}  // namespace gui
