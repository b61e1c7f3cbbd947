#pragma once
// Which parts of a frame a new display list changes. Each drawing command gets the device
// rectangle it may write to (its box within its clip; for text the boxes its lines' glyphs are
// kept in) and the context it is drawn in (its clip and the alphas of the layers around it, both
// as the renderers' walk gives them, render/walk.hpp); the lists are matched from
// both ends, and what is left unmatched (pairwise where both sides kept the same length) is
// damaged, in its old place and its new one. The rectangles are merged into a few.
//
// Limits: a command that moved within a reordered middle damages the whole middle; the damage
// is then larger than needed, never smaller.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/display_list.hpp"
#include "render/pixels.hpp"

namespace gui {

class FontBook;

// At most this many rectangles come out; more are merged by least added area.
inline constexpr std::size_t kMaxDamageRects = 8;

// Merges overlapping or nearly adjacent rectangles, then the cheapest pairs until at most
// `max_rects` are left; empty ones are dropped.
std::vector<IRect> merge_damage(std::vector<IRect> rects, std::size_t max_rects = kMaxDamageRects);

class DamageTracker {
 public:
  explicit DamageTracker(const FontBook& fonts);
  ~DamageTracker();
  DamageTracker(const DamageTracker&) = delete;
  DamageTracker& operator=(const DamageTracker&) = delete;

  // Takes `next` as the current list and returns the device rectangles of the `frame` whose
  // pixels may differ from those of the list before: none when both draw the same, the whole
  // frame the first time and whenever the frame or the scale changed.
  std::vector<IRect> update(DisplayList next, float scale, const IRect& frame);
  // The list given last.
  const DisplayList& current() const;
  // The next update damages the whole frame (the pixels were lost or the background changed).
  void forget();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gui
