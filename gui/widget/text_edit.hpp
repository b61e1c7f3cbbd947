#pragma once
// The editing model of a single-line text input, apart from any drawing: a UTF-8 value, a caret
// and an optional selection anchor, both byte offsets that always sit between user-perceived
// characters (a base letter and the combining marks after it move and erase as one).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/event.hpp"

namespace gui {

std::size_t next_grapheme(std::string_view s, std::size_t at);
std::size_t prev_grapheme(std::string_view s, std::size_t at);
// The end of the word after `at` (spaces first, then the word), and the start of the one before;
// words are the runs that word_around finds.
std::size_t next_word_end(std::string_view s, std::size_t at);
std::size_t prev_word_start(std::string_view s, std::size_t at);
// The word around the character that starts at `at` (the last one when `at` is the end), as a
// double click selects it in a path: a run of letters and digits, of spaces, or of punctuation
// (`\`, `:`, `.` and the like), so "C:\Program Files" has the words "C", ":\", "Program", " ",
// "Files".
std::pair<std::size_t, std::size_t> word_around(std::string_view s, std::size_t at);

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

// Undo and redo for one input: each step is the editor as it was before an edit. Typing one
// character after another at the caret is one step, as is every other edit.
class EditHistory {
 public:
  // Call before an edit that changes the value; `typed` for a single typed character.
  void record(const TextEditor& before, bool typed);
  // Leaves the editor as it was before the last edit (or after the last undone one); false when
  // there is nothing to undo (redo).
  bool undo(TextEditor& ed);
  bool redo(TextEditor& ed);
  // The caret moved or the value was replaced from outside: the next character starts a new step.
  void break_typing() { typing_at_.reset(); }
  void clear();
  void typed_to(std::size_t caret) { typing_at_ = caret; }

 private:
  struct Step {
    std::string value;
    std::size_t caret;
    std::optional<std::size_t> anchor;
  };
  static Step step_of(const TextEditor& e) { return {e.value, e.caret, e.anchor}; }
  static void restore(TextEditor& e, Step s);
  // Undo and redo alike: the editor goes to the last step of `from`, and where it was goes onto `to`.
  bool step_back(TextEditor& ed, std::vector<Step>& from, std::vector<Step>& to);
  std::vector<Step> undo_, redo_;
  std::optional<std::size_t> typing_at_;  // the caret after the last typed character
};

}  // namespace gui
