#pragma once
// The editing model of a single-line text input, apart from any drawing: a UTF-8 value, a caret
// and an optional selection anchor, both byte offsets that always sit between user-perceived
// characters (a base letter and the combining marks after it move and erase as one).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/event.hpp"

namespace gui {

std::size_t next_grapheme(std::string_view s, std::size_t at);
std::size_t prev_grapheme(std::string_view s, std::size_t at);
// The end of the word after `at` (spaces first, then the word), and the start of the one before.
std::size_t next_word_end(std::string_view s, std::size_t at);
std::size_t prev_word_start(std::string_view s, std::size_t at);

struct TextEditor {
  std::string value;
  std::size_t caret = 0;
  std::optional<std::size_t> anchor;  // the other end of the selection, when there is one

  bool has_selection() const { return anchor && *anchor != caret; }
  std::size_t selection_start() const { return anchor ? std::min(*anchor, caret) : caret; }
  std::size_t selection_end() const { return anchor ? std::max(*anchor, caret) : caret; }
  std::string_view selected() const;

  // Keeps caret and anchor inside the value and on character boundaries (the value may have been
  // replaced from outside).
  void clamp();
  void insert(std::string_view text);  // replaces the selection
  void backspace();
  void erase_forward();
  void erase_selection();
  void move_to(std::size_t at, bool select);
  void select_all();
  // Applies an editing or caret key; true when the value changed.
  bool apply(Key key, Modifiers mods);
};

}  // namespace gui
