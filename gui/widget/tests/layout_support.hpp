/*
 * Test helpers that lay an element out and check the result against a tree of expected rects.
 * compare walks the LayoutNode and the Expect tree together and collects one message per mismatch,
 * with a path such as root/1/0. layout_eq turns that list into a gtest assertion result.
 */
#pragma once
// Lays an element out and compares the result with a tree of expected rects.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "testing/test_fonts.hpp"
#include "widget/widgets.hpp"

namespace gui::testing_support {

struct Expect {
  Rect r;
  std::vector<Expect> kids;
  bool any_kids = false;  // true: do not look below this node
};

// A leaf sets any_kids, so the node's own children, such as a button's content, go unchecked.
inline Expect leaf(float x, float y, float w, float h) { return {{x, y, w, h}, {}, true}; }
inline Expect node(float x, float y, float w, float h, std::vector<Expect> kids) { return {{x, y, w, h}, std::move(kids)}; }

inline std::string str(const Rect& r) {
  std::ostringstream o;
  o << "[" << r.x << "," << r.y << " " << r.width << "x" << r.height << "]";
  return o.str();
}

// The tolerance is absolute: 95.004 matches 95, but 95.02 does not.
inline bool near(float a, float b) { return std::abs(a - b) < 0.01f; }

inline void compare(const LayoutNode& got, const Expect& want, const std::string& path,
                    std::vector<std::string>& errors) {
  const Rect& g = got.bounds;
  const Rect& w = want.r;
  if (!near(g.x, w.x) || !near(g.y, w.y) || !near(g.width, w.width) || !near(g.height, w.height))
    errors.push_back(path + ": got " + str(g) + " want " + str(w));
  if (want.any_kids) return;
  // On a count mismatch this node's children are skipped, but its siblings are still compared.
  if (got.children.size() != want.kids.size()) {
    errors.push_back(path + ": " + std::to_string(got.children.size()) + " children, want " +
                     std::to_string(want.kids.size()));
    return;
  }
  for (std::size_t i = 0; i < want.kids.size(); ++i)
    compare(got.children[i], want.kids[i], path + "/" + std::to_string(i), errors);
}

inline ::testing::AssertionResult layout_eq(const LayoutNode& got, const Expect& want) {
  std::vector<std::string> errors;
  compare(got, want, "root", errors);
  if (errors.empty()) return ::testing::AssertionSuccess();
  auto r = ::testing::AssertionFailure();
  for (const auto& e : errors) r << "\n  " << e;
  return r;
}

// The six program faces, loaded once for the whole test program.
inline const FontBook& fonts() { return test_fonts(); }

inline LayoutContext context(float scale = 1) {
  LayoutContext ctx;
  ctx.fonts = &fonts();
  ctx.scale = scale;
  return ctx;
}

template <class Msg>
LayoutNode layout_of(Element<Msg> e, Size window, float scale = 1) {
  // Lays the whole tree out at the window size, with the test fonts and the given scale.
  UserInterface ui(std::move(e).release(), window, context(scale));
  return ui.layout();
}

}  // namespace gui::testing_support
