// The one walk over a display list: the clip and the layers each drawing command gets, for nested,
// interleaved and unbalanced clips and layers; and the damage tracker and the software renderer,
// which follow it, put a command exactly where the walk clips it.
#include "render/walk.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "render/damage.hpp"
#include "render/font.hpp"
#include "render/software_renderer.hpp"

namespace gui {
namespace {

constexpr float kScale = 1.5f;
constexpr IRect kFrame{0, 0, 300, 200};
constexpr Color kBackground = Color::rgb8(250, 250, 250);

std::string text_of(const IRect& r) {
  std::string s = "[";
  for (int v : {r.x0, r.y0, r.x1, r.y1}) {
    if (s.size() > 1) s += ',';
    s += std::to_string(v);
  }
  return s += ']';
}

// Writes down what the walk hands it: "draw <index> <clip> {<layer alphas>}", "push <alpha>",
// "pop <alpha>".
struct Recorder {
  std::vector<std::string> events;
  std::vector<IRect> clips;  // of each draw
  std::vector<bool> visible;  // each draw's layers all above alpha 0
  std::string layers;        // as the last enter gave them
  bool shown = true;

  template <class C>
  void draw(std::size_t index, const C&, const IRect& clip) {
    std::string e = "draw ";
    e += std::to_string(index);
    e += ' ';
    e += text_of(clip);
    e += " {";
    e += layers;
    e += '}';
    events.push_back(std::move(e));
    clips.push_back(clip);
    visible.push_back(shown);
  }
  void push_layer(std::uint32_t alpha) { events.push_back("push " + std::to_string(alpha)); }
  void pop_layer(std::uint32_t alpha) { events.push_back("pop " + std::to_string(alpha)); }
  void enter(const IRect&, std::span<const std::uint32_t> alphas) {
    layers.clear();
    shown = true;
    for (std::uint32_t a : alphas) {
      if (!layers.empty()) layers += ' ';
      layers += std::to_string(a);
      shown = shown && a > 0;
    }
  }
  bool ok() const { return true; }
};

// Over the whole frame and more, each in a colour of its own and half transparent, so that one
// drawn below others still shows: where it lands is its clip.
FillQuad everywhere(int k) {
  return FillQuad{{-50, -50, 1000, 1000}, {}, Color::rgb8(static_cast<std::uint8_t>(20 + 90 * k), 90, 200).with_alpha(0.6f)};
}

struct Case {
  const char* name;
  DisplayList list;
  std::vector<std::string> events;
};

std::vector<Case> cases() {
  const float nan = std::nanf("");
  return {
      {"nested clips intersect, each snapped at the scale, and a pop restores the one around",
       {{PushClip{{10.2f, 10, 100, 50}}, PushClip{{50, 0, 200, 40}}, everywhere(0), PopClip{}, everywhere(1), PopClip{},
         everywhere(2)}},
       {"draw 2 [75,15,165,60] {}", "draw 4 [15,15,165,90] {}", "draw 6 [0,0,300,200] {}"}},
      {"clips that do not meet leave nothing, however deep",
       {{PushClip{{0, 0, 10, 10}}, PushClip{{20, 20, 10, 10}}, PushClip{{0, 0, 200, 200}}, everywhere(0)}},
       {"draw 3 [30,30,30,30] {}"}},
      {"a clip reaching outside the frame stays inside it",
       {{PushClip{{-20, 100, 400, 100}}, everywhere(0)}},
       {"draw 1 [0,150,300,200] {}"}},
      {"pops without their push change nothing",
       {{PopClip{}, PopLayer{}, everywhere(0), PushClip{{0, 0, 20, 20}}, PopClip{}, PopClip{}, everywhere(1)}},
       {"draw 2 [0,0,300,200] {}", "draw 6 [0,0,300,200] {}"}},
      {"full opacity draws straight; NaN and below 0 are 0; layers left open close at the end, innermost first",
       {{PushLayer{1}, PushLayer{0.5f}, everywhere(0), PushLayer{nan}, everywhere(1), PushLayer{2}, PushLayer{-1},
         everywhere(2)}},
       {"push 128", "draw 2 [0,0,300,200] {128}", "push 0", "draw 4 [0,0,300,200] {128 0}", "push 0",
        "draw 7 [0,0,300,200] {128 0 0}", "pop 0", "pop 0", "pop 128"}},
      {"a layer closed inside a clip leaves the clip, a clip closed inside a layer leaves the layer",
       {{PushLayer{0.25f}, PushClip{{10, 10, 40, 40}}, PopLayer{}, everywhere(0), PushLayer{0.75f}, PopClip{},
         everywhere(1), PopLayer{}, everywhere(2)}},
       {"push 64", "pop 64", "draw 3 [15,15,75,75] {}", "push 191", "draw 6 [0,0,300,200] {191}", "pop 191",
        "draw 8 [0,0,300,200] {}"}},
  };
}

TEST(Walk, GivesEachCommandItsClipAndLayers) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    Recorder r;
    EXPECT_TRUE(walk(c.list, kScale, kFrame, r));
    EXPECT_EQ(r.events, c.events);
  }
}

// The pixels of two frames that differ, as the rectangle holding them all.
IRect changed(const Surface& a, const Surface& b) {
  IRect box;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width) + static_cast<std::size_t>(x);
      if (a.pixels[i] != b.pixels[i]) box = box.unite({x, y, x + 1, y + 1});
    }
  return box;
}

// Each case's quads taken away one at a time: the damage tracker damages the walk's clip of it, and
// the software renderer's pixels change in all of that clip and nowhere else (nowhere in a layer at 0).
TEST(Walk, TheDamageTrackerAndTheRendererPutACommandWhereTheWalkClipsIt) {
  const FontBook fonts;
  SoftwareRenderer renderer(fonts);
  const auto render = [&](const DisplayList& list) {
    Surface s(kFrame.width(), kFrame.height());
    renderer.clear(s, kBackground);
    renderer.render(list, s, kScale);
    return s;
  };
  for (const Case& c : cases()) {
    Recorder r;
    walk(c.list, kScale, kFrame, r);
    const Surface whole = render(c.list);
    std::size_t draw = 0;
    for (std::size_t i = 0; i < c.list.commands.size(); ++i) {
      if (!std::holds_alternative<FillQuad>(c.list.commands[i])) continue;
      SCOPED_TRACE(std::string(c.name) + ", command " + std::to_string(i));
      const IRect clip = r.clips[draw];
      const bool visible = r.visible[draw++];
      DisplayList without = c.list;
      without.commands.erase(without.commands.begin() + static_cast<std::ptrdiff_t>(i));
      DamageTracker tracker(fonts);
      tracker.update(without, kScale, kFrame);
      const std::vector<IRect> damage = tracker.update(c.list, kScale, kFrame);
      EXPECT_EQ(damage, clip.empty() ? std::vector<IRect>{} : std::vector<IRect>{clip});
      const IRect drawn = changed(render(without), whole);
      EXPECT_EQ(drawn, visible && !clip.empty() ? clip : IRect{}) << text_of(drawn);
    }
  }
}

}  // namespace
}  // namespace gui
