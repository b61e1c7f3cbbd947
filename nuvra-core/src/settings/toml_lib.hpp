#pragma once
// The TOML library, configured the same way wherever it is included: no exceptions (its errors
// are values), no formatters, and its implementation compiled once, in toml_lib.cpp.
#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_FORMATTERS 0
#define TOML_HEADER_ONLY 0
// Some of the library's internal assertions fire on malformed input (e.g. "[[" followed by a
// letter outside ASCII) where its own error handling is right behind them; in every build the
// parser must answer such text with an error, not stop the program.
#define TOML_ASSERT(expr) static_assert(true)
#include <toml++/toml.h>
