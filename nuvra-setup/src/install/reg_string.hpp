#pragma once
#include <optional>
#include <string>
#include <string_view>

// Pieces of the text form that `reg import` reads.
namespace nuvra_setup {

// One value of a registry section: its name (empty for the key's default value) and its data,
// already written in the file's syntax.
struct RegValue {
  std::string name;
  std::string data;
  bool operator==(const RegValue&) const = default;
};

// The text as a quoted registry string: backslashes doubled, then double quotes escaped. None when
// the text holds a CR or LF: the file has no escape for them, and a raw one would end the line there
// and let the rest be read as lines of its own.
std::optional<std::string> reg_string(std::string_view text);

}  // namespace nuvra_setup
