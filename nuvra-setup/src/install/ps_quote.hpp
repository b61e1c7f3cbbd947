#pragma once
#include <filesystem>
#include <string>
#include <string_view>

// PowerShell single-quoted string literals.
namespace nuvra_setup {

// The text inside single quotes. PowerShell ends such a literal at the ASCII quote and at the
// typographic quotes U+2018 to U+201B alike, so every one of them is doubled (a doubled quote reads
// as one literal quote); nothing else is special inside single quotes.
std::string ps_quote_text(std::string_view utf8);

// The path's display text (ill-formed parts as U+FFFD) as a single-quoted literal.
std::string ps_quote(const std::filesystem::path& path);

}  // namespace nuvra_setup
