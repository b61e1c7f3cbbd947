#pragma once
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

// The text as a quoted registry string: backslashes doubled, then double quotes escaped.
std::string reg_string(std::string_view text);

}  // namespace nuvra_setup
