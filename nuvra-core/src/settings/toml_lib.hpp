#pragma once
// The TOML library, configured the same way wherever it is included: no exceptions (its errors
// are values), no formatters, and its implementation compiled once, in toml_lib.cpp.
#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_FORMATTERS 0
#define TOML_HEADER_ONLY 0
#include <toml++/toml.h>
