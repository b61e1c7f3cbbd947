/*
 * Finds the device rectangles that change between two display lists. Each list is walked as the
 * renderers walk it, through OutlineSink, into an Outline of per-command boxes and the clip and
 * layer alphas each command sits in. Impl keeps the last Outline and a text cache aged by its own
 * update count. update outlines the new list and swaps it in, matches old and new items from both
 * ends and through the middle with a short look-ahead, and passes the unmatched boxes of both
 * sides to merge_damage. forget only marks the kept Outline invalid, so the next update returns
 * the whole frame.
 */
#include "render/damage.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "render/draw.hpp"
#include "render/walk.hpp"

namespace gui {

namespace {

// Widened to long long so that width times height cannot overflow int; an empty rect counts as
// zero.
long long area(const IRect& r) { return r.empty() ? 0 : static_cast<long long>(r.width()) * r.height(); }

// Items match only when their contexts compare equal too, so an unchanged command under a new clip
// or layer alpha is damaged.
struct Context {
  IRect clip;
  std::vector<std::uint32_t> layers;  // the alphas of the layers drawn into
  bool operator==(const Context&) const = default;
};

struct Item {
  std::size_t command;
  std::size_t context;
  IRect box;
};

struct Outline {
  DisplayList list;
  std::vector<Context> contexts;
  std::vector<Item> items;
  float scale = 0;
  IRect frame;
  bool valid = false;
};

}  // namespace

std::vector<IRect> merge_damage(std::vector<IRect> rects, std::size_t max_rects) {
  std::erase_if(rects, [](const IRect& r) { return r.empty(); });
  // A limit of zero is treated as one, so the reduction loop below always has a pair to join.
  if (max_rects == 0) max_rects = 1;
  // Drawing a pair once as their union is worth it while it adds little to what both cover.
  const auto worth = [](const IRect& a, const IRect& b) {
    const IRect u = a.unite(b);
    // Example: two 10x10 rects 5 px apart give a union of 250, and 4*250 = 1000 <= 5*200, so they
    // merge; 6 px apart gives 1040 and they stay apart. Overlapping rects always merge.
    return 4 * area(u) <= 5 * (area(a) + area(b)) || !a.intersect(b).empty();
  };
  // Each merge restarts the scan, since the grown rect may now be worth joining with earlier ones;
  // it ends when no pair qualifies, so no two that are left overlap.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < rects.size() && !merged; ++i)
      for (std::size_t j = i + 1; j < rects.size(); ++j)
        if (worth(rects[i], rects[j])) {
          rects[i] = rects[i].unite(rects[j]);
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
          break;
        }
  }
  // Then joins the pair whose union adds the least uncovered area until max_rects remain; best =
  // -1 means no pair has been scored yet.
  while (rects.size() > max_rects) {
    std::size_t bi = 0, bj = 1;
    long long best = -1;
    for (std::size_t i = 0; i < rects.size(); ++i)
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        const long long added = area(rects[i].unite(rects[j])) - area(rects[i]) - area(rects[j]);
        if (best < 0 || added < best) {
          best = added;
          bi = i;
          bj = j;
        }
      }
    rects[bi] = rects[bi].unite(rects[bj]);
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
  }
  return rects;
}

struct DamageTracker::Impl {
  const FontBook& fonts;
  TextCache texts;
  // Starting at kKeepFrames keeps sweep_before's frame - kKeepFrames from wrapping below zero.
  std::uint64_t update = kKeepFrames;  // ages the shaped texts as a renderer's frames do
  Outline last;

  explicit Impl(const FontBook& f) : fonts(f) {}

  IRect text_box(const DrawTextRun& t, float scale, const IRect& clip) {
    if ((to_premul(t.color) >> 24) == 0 || t.text.empty()) return {};
    const ShapedText& shaped = texts.get(fonts.impl(), t, scale, update);
    if (shaped.face < 0) return {};
    IRect box;
    for (std::size_t li = 0; li < shaped.lines.size(); ++li)
      box = box.unite(place_line(t, shaped, li, scale).box.intersect(clip));
    return box;
  }

  // The walk's sink: each drawing command's box and context.
  struct OutlineSink {
    Impl& im;
    Outline& out;
    template <class C>
    void draw(std::size_t index, const C& c, const IRect& clip) {
      IRect box;
      if constexpr (std::is_same_v<C, DrawTextRun>) box = im.text_box(c, out.scale, clip);
      else box = snap(c.bounds, out.scale).intersect(clip);
      // Each item takes the context entered last, so the walk must call enter before any draw.
      out.items.push_back({index, out.contexts.size() - 1, box});
    }
    void push_layer(std::uint32_t) {}
    void pop_layer(std::uint32_t) {}
    void enter(const IRect& clip, std::span<const std::uint32_t> layers) {
      out.contexts.push_back({clip, {layers.begin(), layers.end()}});
    }
    bool ok() const { return true; }
  };

  // The boxes and contexts of `out.list`'s drawing commands, along the renderers' walk.
  void outline(Outline& out) {
    out.contexts.clear();
    out.items.clear();
    OutlineSink sink{*this, out};
    walk(out.list, out.scale, out.frame, sink);
  }
};

DamageTracker::DamageTracker(const FontBook& fonts) : impl_(std::make_unique<Impl>(fonts)) {}
DamageTracker::~DamageTracker() = default;

const DisplayList& DamageTracker::current() const { return impl_->last.list; }

void DamageTracker::forget() { impl_->last.valid = false; }

std::vector<IRect> DamageTracker::update(DisplayList next_list, float scale, const IRect& frame) {
  Impl& im = *impl_;
  // Counted up before outlining, so the texts shaped now are stamped with this update.
  ++im.update;
  Outline next;
  next.list = std::move(next_list);
  next.scale = scale;
  next.frame = frame;
  next.valid = true;
  im.outline(next);
  Outline prev = std::exchange(im.last, std::move(next));
  if (const auto before = sweep_before(im.update)) im.texts.evict(*before);
  const Outline& cur = im.last;
  // With no valid earlier outline, or a new scale or frame, the boxes cannot be compared, so the
  // whole frame is damaged.
  if (!prev.valid || prev.scale != cur.scale || prev.frame != cur.frame) return frame.empty() ? std::vector<IRect>{} : std::vector<IRect>{frame};

  const auto same = [&](const Item& a, const Item& b) {
    return prev.list.commands[a.command] == cur.list.commands[b.command] &&
           prev.contexts[a.context] == cur.contexts[b.context];
  };
  const std::vector<Item>& a = prev.items;
  const std::vector<Item>& b = cur.items;
  std::size_t head = 0;
  while (head < a.size() && head < b.size() && same(a[head], b[head])) ++head;
  std::size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head && same(a[a.size() - 1 - tail], b[b.size() - 1 - tail])) ++tail;
  // The middle, walked on both sides at once: an item found again a few places ahead on the
  // other side marks what lies before it there as inserted (or removed), so a hover added in
  // one place and taken away in another damages those two, not everything in between.
  constexpr std::size_t look_ahead = 8;
  std::vector<IRect> rects;
  std::size_t i = head, j = head;
  const std::size_t ea = a.size() - tail, eb = b.size() - tail;
  while (i < ea && j < eb) {
    if (same(a[i], b[j])) {
      ++i;
      ++j;
      continue;
    }
    std::size_t skip_b = 0, skip_a = 0;
    // Example: a hover H inserted before Y gives a[i] = Y, b[j] = H and b[j+1] = Y, so skip_b = 1
    // and only H's box is damaged.
    for (std::size_t k = 1; k <= look_ahead && !skip_b && !skip_a; ++k) {
      if (j + k < eb && same(a[i], b[j + k])) skip_b = k;
      else if (i + k < ea && same(a[i + k], b[j])) skip_a = k;
    }
    if (skip_b) {
      for (; skip_b > 0; --skip_b) rects.push_back(b[j++].box);
    } else if (skip_a) {
      for (; skip_a > 0; --skip_a) rects.push_back(a[i++].box);
    } else {
      // Neither item was found again within look_ahead: this counts as a replacement, and both
      // boxes are damaged.
      rects.push_back(a[i++].box);
      rects.push_back(b[j++].box);
    }
  }
  // Whatever one side has left after the other ran out was removed or inserted.
  for (; i < ea; ++i) rects.push_back(a[i].box);
  for (; j < eb; ++j) rects.push_back(b[j].box);
  // Past 32 rects a single union is returned, which spares merge_damage's pairwise search on long
  // lists.
  if (rects.size() > 4 * kMaxDamageRects) {
    IRect all;
    for (const IRect& r : rects) all = all.unite(r);
    return all.empty() ? std::vector<IRect>{} : std::vector<IRect>{all};
  }
  return merge_damage(std::move(rects));
}

}  // namespace gui
