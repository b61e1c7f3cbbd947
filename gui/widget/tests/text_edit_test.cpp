// The editing model of text inputs: characters, words, selection.
#include <gtest/gtest.h>

#include "widget/text_edit.hpp"

namespace gui {
namespace {

TextEditor at_end(std::string v) {
  TextEditor e{std::move(v)};
  e.caret = e.value.size();
  return e;
}

TEST(TextEdit, CharactersWithCombiningMarksMoveAndEraseAsOne) {
  // "e" + combining circumflex + combining dot below, then "t": two characters.
  const std::string decomposed = "e\xCC\x82\xCC\xA3t";
  EXPECT_EQ(next_grapheme(decomposed, 0), 5u);
  EXPECT_EQ(prev_grapheme(decomposed, 5), 0u);
  TextEditor e = at_end(decomposed);
  e.backspace();
  EXPECT_EQ(e.value, "e\xCC\x82\xCC\xA3");
  e.backspace();
  EXPECT_EQ(e.value, "");
  // Precomposed Vietnamese: one code point, one character, several bytes.
  TextEditor v = at_end("Việt");
  v.apply(Key::Left, {});
  v.backspace();
  EXPECT_EQ(v.value, "Vit");
  EXPECT_EQ(v.caret, 2u);
}

TEST(TextEdit, KeysMoveTheCaretAndEdit) {
  struct Case {
    const char* name;
    std::vector<std::pair<Key, Modifiers>> keys;
    std::string value;
    std::size_t caret;
    std::string selected;
  };
  const Modifiers none{}, shift{true}, ctrl{false, true}, ctrl_shift{true, true};
  const std::vector<Case> cases = {
      {"home", {{Key::Home, none}}, "Nuvra Office ổ", 0, ""},
      {"ctrl left stops at word start", {{Key::Left, ctrl}}, "Nuvra Office ổ", 13, ""},
      {"two ctrl lefts", {{Key::Left, ctrl}, {Key::Left, ctrl}}, "Nuvra Office ổ", 6, ""},
      {"shift left selects one character", {{Key::Left, shift}}, "Nuvra Office ổ", 13, "ổ"},
      {"ctrl shift left selects the word", {{Key::Left, ctrl_shift}, {Key::Left, ctrl_shift}}, "Nuvra Office ổ", 6,
       "Office ổ"},
      {"selection then backspace", {{Key::Left, ctrl_shift}, {Key::Backspace, none}}, "Nuvra Office ", 13, ""},
      {"ctrl backspace erases a word", {{Key::Backspace, ctrl}}, "Nuvra Office ", 13, ""},
      {"delete at the end does nothing", {{Key::Delete, none}}, "Nuvra Office ổ", 16, ""},
      {"home then delete", {{Key::Home, none}, {Key::Delete, none}}, "uvra Office ổ", 0, ""},
      {"home then ctrl delete", {{Key::Home, none}, {Key::Delete, ctrl}}, " Office ổ", 0, ""},
      {"select all", {{Key::A, ctrl}}, "Nuvra Office ổ", 16, "Nuvra Office ổ"},
      {"left collapses a selection to its start", {{Key::A, ctrl}, {Key::Left, none}}, "Nuvra Office ổ", 0, ""},
      {"right collapses a selection to its end", {{Key::Home, none}, {Key::End, shift}, {Key::Right, none}},
       "Nuvra Office ổ", 16, ""},
  };
  for (const auto& c : cases) {
    TextEditor e = at_end("Nuvra Office ổ");
    for (const auto& [k, m] : c.keys) e.apply(k, m);
    EXPECT_EQ(e.value, c.value) << c.name;
    EXPECT_EQ(e.caret, c.caret) << c.name;
    EXPECT_EQ(std::string(e.selected()), c.selected) << c.name;
  }
}

TEST(TextEdit, CtrlArrowsStopWhereADoubleClickSplitsAPath) {
  const std::string path = "C:\\Program Files\\Nuvra Office";
  const Modifiers ctrl{false, true};
  std::vector<std::size_t> back, forward;
  TextEditor e = at_end(path);
  while (e.caret > 0) {
    e.apply(Key::Left, ctrl);
    back.push_back(e.caret);
  }
  while (e.caret < path.size()) {
    e.apply(Key::Right, ctrl);
    forward.push_back(e.caret);
  }
  // "C", ":\\", "Program", "Files", "\\", "Nuvra", "Office": spaces go with the word after them.
  EXPECT_EQ(back, (std::vector<std::size_t>{23, 17, 16, 11, 3, 1, 0}));
  EXPECT_EQ(forward, (std::vector<std::size_t>{1, 3, 10, 16, 17, 22, 29}));
  // Ctrl+Backspace takes one of those words.
  e.apply(Key::Backspace, ctrl);
  EXPECT_EQ(e.value, "C:\\Program Files\\Nuvra ");
  e.apply(Key::Backspace, ctrl);
  EXPECT_EQ(e.value, "C:\\Program Files\\");
}

TEST(TextEdit, TypingReplacesTheSelectionAndClampFixesACaretInsideACharacter) {
  TextEditor e = at_end("Thư mục Apps");
  e.apply(Key::Left, {true, true});
  e.insert("Ứng dụng");
  EXPECT_EQ(e.value, "Thư mục Ứng dụng");
  EXPECT_EQ(e.caret, e.value.size());
  // The program shortened the value behind the editor's back: the caret moves inside it.
  TextEditor f{"Việt", 4, std::nullopt};  // byte 4 is inside "ệ" (bytes 2..4)
  f.clamp();
  EXPECT_EQ(f.caret, 2u);
  f.caret = 99;
  f.clamp();
  EXPECT_EQ(f.caret, 6u);
}

// A value pasted or set from outside may hold bytes that are no UTF-8: each ill-formed part is one
// character (one U+FFFD when drawn), the same whether the caret walks right or left over it.
TEST(TextEdit, IllFormedBytesMoveAndEraseAsOneCharacterEach) {
  struct Case {
    const char* name;
    std::string value;
    std::vector<std::size_t> stops;  // every caret position, left to right
  };
  const Case cases[] = {
      {"cut three-byte form, stray continuation", "a\xE1\x80" "b\x80" "c", {0, 1, 3, 4, 5, 6}},
      {"full form then a stray continuation", "\xF0\x9F\x98\x80\x80", {0, 4, 5}},
      {"encoded surrogate", "\xED\xA0\x80", {0, 1, 2, 3}},
      {"bad lead before a mark", "\xFF\xCC\x82", {0, 3}},  // the mark joins the U+FFFD
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextEditor e{c.value};
    std::vector<std::size_t> right{0};
    while (e.caret < e.value.size()) {
      e.apply(Key::Right, {});
      right.push_back(e.caret);
    }
    std::vector<std::size_t> left{e.caret};
    while (e.caret > 0) {
      e.apply(Key::Left, {});
      left.insert(left.begin(), e.caret);
    }
    EXPECT_EQ(right, c.stops);
    EXPECT_EQ(left, c.stops);
    TextEditor b = at_end(c.value);
    b.backspace();
    EXPECT_EQ(b.value.size(), c.stops[c.stops.size() - 2]);
  }
}

}  // namespace
}  // namespace gui
