/*
 * Implements caret motion over UTF-8 by character and by word, the byte-level edits of TextEditor,
 * and the undo and redo stacks of EditHistory. The word functions step with next_grapheme and
 * prev_grapheme, so they never split a letter from its marks. TextEditor::apply clamps first,
 * sends one key to move_to and the erase helpers, and reports whether the value changed.
 * EditHistory only snapshots and swaps whole editor states, so callers record before they edit.
 */
#include "widget/text_edit.hpp"

#include <algorithm>
#include <cctype>

#include "unicode/utf.hpp"

namespace gui {
namespace {

// Marks that attach to the character before them.
bool is_extending(char32_t cp) {
  // A code point in any of these ranges is treated as attaching to the one before it, so
  // next_grapheme and prev_grapheme move over it together with its base.
  return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) || (cp >= 0x1DC0 && cp <= 0x1DFF) ||
         (cp >= 0x20D0 && cp <= 0x20FF) || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xFE20 && cp <= 0xFE2F) ||
         cp == 0x200D;
}

bool is_space(std::string_view s, std::size_t at) { return s[at] == ' ' || s[at] == '\t'; }

// 0 space, 1 punctuation, 2 letters, digits and everything beyond ASCII.
int word_class(std::string_view s, std::size_t at) {
  const auto c = static_cast<unsigned char>(s[at]);
  if (c == ' ' || c == '\t') return 0;
  // Underscore counts as a letter, so "foo_bar" is one word. Every byte of 0x80 and above is class
  // 2, so non-ASCII text joins the word around it.
  if (c < 0x80 && c != '_' && !std::isalnum(c)) return 1;
  return 2;
}

}  // namespace

// Decodes the character at `at`, then takes in any extending code points after it. For "e",
// U+0301, "x", starting at 0 this returns 3: one byte for e and two for the mark.
std::size_t next_grapheme(std::string_view s, std::size_t at) {
  if (at >= s.size()) return s.size();
  at += unicode::decode_utf8(s, at).length;
  while (at < s.size()) {
    const unicode::Decoded d = unicode::decode_utf8(s, at);
    if (!is_extending(d.code_point)) break;
    at += d.length;
  }
  return at;
}

// Steps back one code point at a time until it reaches one that is not extending, so it lands on
// the base character. At 0 it stays 0, and an `at` past the end is clamped first.
std::size_t prev_grapheme(std::string_view s, std::size_t at) {
  at = std::min(at, s.size());
  while (at > 0) {
    at = unicode::previous_start(s, at);
    if (at == 0 || !is_extending(unicode::decode_utf8(s, at).code_point)) break;
  }
  return at;
}

std::size_t next_word_end(std::string_view s, std::size_t at) {
  while (at < s.size() && is_space(s, at)) at = next_grapheme(s, at);
  // Only spaces were left, so the result is the end of the string.
  if (at >= s.size()) return s.size();
  // The first non-space character decides the run. In "ab.c" starting from 0, the run is "ab",
  // ending at 2.
  const int cls = word_class(s, at);
  while (at < s.size() && word_class(s, at) == cls) at = next_grapheme(s, at);
  return at;
}

std::size_t prev_word_start(std::string_view s, std::size_t at) {
  at = std::min(at, s.size());
  while (at > 0 && is_space(s, prev_grapheme(s, at))) at = prev_grapheme(s, at);
  // This mirrors next_word_end but looks at the character before `at`. From the end of "C:\foo  "
  // (8 bytes), it skips both spaces, then the letters, and returns 3.
  if (at == 0) return 0;
  const int cls = word_class(s, prev_grapheme(s, at));
  while (at > 0 && word_class(s, prev_grapheme(s, at)) == cls) at = prev_grapheme(s, at);
  return at;
}

std::pair<std::size_t, std::size_t> word_around(std::string_view s, std::size_t at) {
  if (s.empty()) return {0, 0};
  // When `at` is at or past the end, the last character is used, so a click to the right of the
  // text still picks the final word.
  if (at >= s.size()) at = prev_grapheme(s, s.size());
  const int cls = word_class(s, at);
  // end starts one character on, so the range is never empty. Both ends then grow while the
  // neighbouring character has the same class.
  std::size_t begin = at, end = next_grapheme(s, at);
  while (begin > 0 && word_class(s, prev_grapheme(s, begin)) == cls) begin = prev_grapheme(s, begin);
  while (end < s.size() && word_class(s, end) == cls) end = next_grapheme(s, end);
  return {begin, end};
}

void EditHistory::restore(TextEditor& e, Step s) {
  e.value = std::move(s.value);
  e.caret = s.caret;
  e.anchor = s.anchor;
}

void EditHistory::record(const TextEditor& before, bool typed) {
  // A typed character joins the previous step only when the caret is exactly where the last typed
  // character left it, nothing is selected, and a step exists to join. Typing "ab" records a step
  // before "a" and none before "b".
  const bool joins = typed && typing_at_ && *typing_at_ == before.caret && !before.has_selection() && !undo_.empty();
  if (!joins) undo_.push_back(step_of(before));
  // Any new edit ends the redo branch.
  redo_.clear();
  // An edit that is not typing ends the run, so the next typed character opens a new step.
  if (!typed) typing_at_.reset();
}

bool EditHistory::step_back(TextEditor& ed, std::vector<Step>& from, std::vector<Step>& to) {
  typing_at_.reset();
  if (from.empty()) return false;
  // The current editor is saved onto the opposite stack before restoring, so an undo can be redone
  // and a redo undone.
  to.push_back(step_of(ed));
  restore(ed, std::move(from.back()));
  from.pop_back();
  return true;
}

bool EditHistory::undo(TextEditor& ed) { return step_back(ed, undo_, redo_); }

bool EditHistory::redo(TextEditor& ed) { return step_back(ed, redo_, undo_); }

void EditHistory::clear() {
  undo_.clear();
  redo_.clear();
  typing_at_.reset();
}

std::string_view TextEditor::selected() const {
  return std::string_view(value).substr(selection_start(), selection_end() - selection_start());
}

void TextEditor::clamp() {
  // fix walks characters from the start and keeps the last boundary not past `at`. An offset
  // inside a multi-byte character, or between a letter and its mark, falls back to that
  // character's start. The walk is linear in the value's length.
  auto fix = [&](std::size_t at) {
    at = std::min(at, value.size());
    // Step back to the start of the character that holds `at`.
    std::size_t start = 0;
    while (start < value.size()) {
      const std::size_t next = next_grapheme(value, start);
      if (next > at) break;
      start = next;
    }
    return start;
  };
  caret = fix(caret);
  if (anchor) anchor = fix(*anchor);
}

void TextEditor::erase_selection() {
  if (!has_selection()) {
    // With no real selection, the anchor is still dropped, so an anchor equal to the caret does
    // not outlive an edit.
    anchor.reset();
    return;
  }
  const std::size_t a = selection_start(), b = selection_end();
  value.erase(a, b - a);
  caret = a;
  anchor.reset();
}

void TextEditor::insert(std::string_view text) {
  // Any selection is removed first, so the new text lands where the selection started.
  erase_selection();
  value.insert(caret, text);
  caret += text.size();
}

void TextEditor::backspace() {
  if (has_selection()) return erase_selection();
  anchor.reset();
  // At caret 0, prev_grapheme returns 0 and nothing is erased. Likewise, erase_forward at the end
  // erases nothing.
  const std::size_t start = prev_grapheme(value, caret);
  value.erase(start, caret - start);
  caret = start;
}

void TextEditor::erase_forward() {
  if (has_selection()) return erase_selection();
  anchor.reset();
  value.erase(caret, next_grapheme(value, caret) - caret);
}

void TextEditor::move_to(std::size_t at, bool select) {
  if (select) {
    // The anchor is set only when absent, so repeated Shift moves extend from where the selection
    // began.
    if (!anchor) anchor = caret;
  } else {
    anchor.reset();
  }
  caret = std::min(at, value.size());
}

void TextEditor::select_all() {
  anchor = 0;
  caret = value.size();
}

bool TextEditor::apply(Key key, Modifiers mods) {
  // Clamping comes first because the value may have been replaced since the caret was stored.
  clamp();
  const std::string before = value;
  const bool sel = mods.shift;
  switch (key) {
    case Key::Backspace:
      // Ctrl+Backspace selects back to the word start, and backspace then erases that selection in
      // one edit. Ctrl+Delete does the same forward.
      if (mods.control && !has_selection()) move_to(prev_word_start(value, caret), true);
      backspace();
      break;
    case Key::Delete:
      if (mods.control && !has_selection()) move_to(next_word_end(value, caret), true);
      erase_forward();
      break;
    case Key::Left:
      // Without Shift, Left collapses a selection to its start instead of moving the caret. Right
      // collapses it to its end.
      if (has_selection() && !sel) move_to(selection_start(), false);
      else move_to(mods.control ? prev_word_start(value, caret) : prev_grapheme(value, caret), sel);
      break;
    case Key::Right:
      if (has_selection() && !sel) move_to(selection_end(), false);
      else move_to(mods.control ? next_word_end(value, caret) : next_grapheme(value, caret), sel);
      break;
    case Key::Home: move_to(0, sel); break;
    case Key::End: move_to(value.size(), sel); break;
    case Key::A:
      if (mods.control) select_all();
      break;
    default: break;
  }
  // Only a change of value counts, so caret moves and selections return false.
  return value != before;
}

}  // namespace gui
