#define TOML_IMPLEMENTATION
#include "settings/toml_lib.hpp"
