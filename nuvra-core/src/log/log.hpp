#pragma once
#include <string>
#include <string_view>
#include <vector>

// The program's logging facade: one logger per target, records on standard error.
// spdlog stays behind this header so that only log.cpp pays for its templates.
namespace nuvra_core::log {

enum class Level { Trace, Debug, Info, Warn, Error };

inline constexpr std::string_view kSettingsTarget = "nuvra_core::settings";
inline constexpr std::string_view kSetupTarget = "nuvra_setup";
inline constexpr std::string_view kInstallTarget = "nuvra_setup::install";
inline constexpr std::string_view kIconsTarget = "nuvra_ui::icons";

// Filter from NUVRA_LOG (spdlog's "info,target=level" form; "info" when unset), colouring from
// NUVRA_LOG_STYLE ("always", "never", anything else automatic). Never fails: a problem leaves
// logging as it was.
void setup_from_env();

void write(std::string_view target, Level level, std::string_view text);

inline void info(std::string_view target, std::string_view text) { write(target, Level::Info, text); }
inline void warn(std::string_view target, std::string_view text) { write(target, Level::Warn, text); }
inline void error(std::string_view target, std::string_view text) { write(target, Level::Error, text); }

struct Record {
  std::string target;
  Level level;
  std::string text;
  bool operator==(const Record&) const = default;
};

// Collects every record that passes the filter while it lives (all targets), for tests.
// Records still go to standard error as well.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  std::vector<Record> records() const;
  std::vector<Record> of(std::string_view target) const;

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace nuvra_core::log
