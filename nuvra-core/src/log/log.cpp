/*
 * Routes the facade's records into spdlog, with one named spdlog logger per target. Each logger's
 * sinks are a single shared standard-error sink plus the sink of every live Capture.
 * setup_from_env builds the standard-error sink once, makes loggers for the known targets and then
 * applies the NUVRA_LOG levels. write finds or makes the target's logger, so a target that was
 * never set up still logs. A Capture puts its sink both in the global list, so that loggers made
 * later get it, and on every existing logger, and takes it off both when it dies; g_mutex
 * serialises all of this.
 */
#include "log/log.hpp"

#include "unicode/utf.hpp"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <mutex>

#include <spdlog/cfg/helpers.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

namespace nuvra_core::log {

namespace {

// These targets get their loggers at set-up, before NUVRA_LOG is loaded, so each one exists when
// its level is set.
constexpr std::array<std::string_view, 4> kTargets{kSettingsTarget, kSetupTarget, kInstallTarget,
                                                   kIconsTarget};

// The last return is reached only for a value outside the enumeration, such as one cast from an
// integer, and such a value logs at info.
spdlog::level::level_enum to_spdlog(Level level) {
  switch (level) {
    case Level::Trace: return spdlog::level::trace;
    case Level::Debug: return spdlog::level::debug;
    case Level::Info: return spdlog::level::info;
    case Level::Warn: return spdlog::level::warn;
    case Level::Error: return spdlog::level::err;
  }
  return spdlog::level::info;
}

// The facade has no level above Error, so spdlog's critical, off and any other level all read back
// as Error.
Level from_spdlog(spdlog::level::level_enum level) {
  switch (level) {
    case spdlog::level::trace: return Level::Trace;
    case spdlog::level::debug: return Level::Debug;
    case spdlog::level::info: return Level::Info;
    case spdlog::level::warn: return Level::Warn;
    default: return Level::Error;
  }
}

// base_sink holds mutex_ around sink_it_, so snapshot takes the same mutex and returns a copy that
// later records leave unchanged.
class CaptureSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::vector<Record> snapshot() {
    std::lock_guard lock(mutex_);
    return records_;
  }

 protected:
  // Keeps the bare payload and the logger's name, so tests compare the exact text given to write,
  // with no time stamp or level tag.
  void sink_it_(const spdlog::details::log_msg& msg) override {
    records_.push_back({std::string(msg.logger_name.data(), msg.logger_name.size()),
                        from_spdlog(msg.level), std::string(msg.payload.data(), msg.payload.size())});
  }
  void flush_() override {}

 private:
  std::vector<Record> records_;
};

// Standard error, written so that Vietnamese text survives both ways it is seen: a console gets
// UTF-16 through WriteConsoleW (its code page is rarely UTF-8), a file or pipe gets the UTF-8 bytes.
// Colour: console attributes on a console, ANSI sequences on a stream only when forced.
// Every record goes to the handle as it is written, past the C runtime's buffer: a process that is
// killed or crashes keeps its log up to its last record.
class StderrSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  // GetConsoleMode fails for files and pipes, so console_ is true only for a real console. The
  // console's current attributes are kept so they can be restored after the coloured level; if the
  // query fails, the grey-white default stays.
  explicit StderrSink(spdlog::color_mode mode) : handle_(GetStdHandle(STD_ERROR_HANDLE)) {
    DWORD console_mode = 0;
    console_ = handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE && GetConsoleMode(handle_, &console_mode);
    if (console_) {
      CONSOLE_SCREEN_BUFFER_INFO info{};
      if (GetConsoleScreenBufferInfo(handle_, &info)) plain_attributes_ = info.wAttributes;
    }
    // "always" colours a console or a stream alike; "automatic" colours only a console.
    colour_ = mode == spdlog::color_mode::always || (mode == spdlog::color_mode::automatic && console_);
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    spdlog::memory_buf_t buf;
    formatter_->format(msg, buf);
    const std::string_view text(buf.data(), buf.size());
    // The formatter marks a range to colour, such as the level name; an empty range leaves the
    // whole line plain.
    const bool coloured = colour_ && msg.color_range_end > msg.color_range_start;
    if (!coloured) {
      put(text);
      return;
    }
    // The line goes out in three pieces. For "[info] hi" with the range 1 to 5, the pieces are
    // "[", then "info" in colour, then "] hi".
    put(text.substr(0, msg.color_range_start));
    const std::string_view level = text.substr(msg.color_range_start, msg.color_range_end - msg.color_range_start);
    if (console_) {
      // The plain attributes are set back at once so that everything written after the level, by
      // this program or another, keeps the console's own colour.
      SetConsoleTextAttribute(handle_, console_colour(msg.level));
      put(level);
      SetConsoleTextAttribute(handle_, plain_attributes_);
    } else {
      put(ansi_colour(msg.level));
      put(level);
      put("\x1b[0m");
    }
    put(text.substr(msg.color_range_end));
  }
  void flush_() override {}

 private:
  // A console gets the UTF-8 text converted to UTF-16. A stream gets the raw bytes in a loop,
  // because one WriteFile may take fewer bytes than asked.
  void put(std::string_view bytes) {
    if (bytes.empty()) return;
    if (console_) {
      const std::wstring wide = unicode::to_wide(bytes);
      DWORD written = 0;
      WriteConsoleW(handle_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else {
      while (!bytes.empty()) {
        DWORD written = 0;
        // A call that writes nothing ends the loop, so a stuck handle cannot make it spin forever.
        if (!WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) || written == 0)
          return;  // nowhere to write: the record is dropped, the program goes on
        bytes.remove_prefix(written);
      }
    }
  }
  static WORD console_colour(spdlog::level::level_enum level) {
    switch (level) {
      case spdlog::level::trace: return FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
      case spdlog::level::debug: return FOREGROUND_GREEN | FOREGROUND_BLUE;
      case spdlog::level::info: return FOREGROUND_GREEN;
      case spdlog::level::warn: return FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_INTENSITY;
      default: return FOREGROUND_RED | FOREGROUND_INTENSITY;
    }
  }
  static std::string_view ansi_colour(spdlog::level::level_enum level) {
    switch (level) {
      case spdlog::level::trace: return "\x1b[37m";
      case spdlog::level::debug: return "\x1b[36m";
      case spdlog::level::info: return "\x1b[32m";
      case spdlog::level::warn: return "\x1b[33m\x1b[1m";
      default: return "\x1b[31m\x1b[1m";
    }
  }

  HANDLE handle_;
  bool console_ = false;
  bool colour_ = false;
  WORD plain_attributes_ = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
};

std::mutex g_mutex;  // guards set-up and the capture list
// Made once and shared by every logger made after it.
std::shared_ptr<spdlog::sinks::sink> g_stderr_sink;
// The sinks of live captures, given to each logger that make_logger creates.
std::vector<std::shared_ptr<CaptureSink>> g_captures;

// Compared exactly: unset, "Always" or any other text gives automatic.
spdlog::color_mode colour_mode_from_env() {
  const char* style = std::getenv("NUVRA_LOG_STYLE");
  const std::string_view s = style ? style : "";
  if (s == "always") return spdlog::color_mode::always;
  if (s == "never") return spdlog::color_mode::never;
  return spdlog::color_mode::automatic;
}

// Callers hold g_mutex. The sinks are fixed when the logger is made: the standard-error sink only
// if setup_from_env has run, plus the captures alive at that moment.
std::shared_ptr<spdlog::logger> make_logger(std::string_view target) {
  auto logger = std::make_shared<spdlog::logger>(std::string(target));
  if (g_stderr_sink) logger->sinks().push_back(g_stderr_sink);
  for (auto& c : g_captures) logger->sinks().push_back(c);
  // Registration is what lets spdlog::get find the logger later; spdlog refuses a second logger
  // with the same name, hence the recheck in logger_for.
  spdlog::initialize_logger(logger);  // takes levels loaded from the environment
  return logger;
}

// Returns the target's logger, making it on first use (also for names outside kTargets).
std::shared_ptr<spdlog::logger> logger_for(std::string_view target) {
  // The first lookup takes no lock. The second runs under g_mutex because another thread may have
  // made the logger between the two.
  if (auto existing = spdlog::get(std::string(target))) return existing;
  std::lock_guard lock(g_mutex);
  if (auto existing = spdlog::get(std::string(target))) return existing;
  return make_logger(target);
}

void ensure_stderr_sink(spdlog::color_mode mode) { g_stderr_sink = std::make_shared<StderrSink>(mode); }

}  // namespace

void setup_from_env() {
  try {
    std::lock_guard lock(g_mutex);
    // Only the first call builds the sink, so later calls keep the first colour mode.
    if (!g_stderr_sink) ensure_stderr_sink(colour_mode_from_env());
    // Info is the level for every logger that NUVRA_LOG leaves unset or does not name.
    spdlog::set_level(spdlog::level::info);
    for (auto target : kTargets)
      if (!spdlog::get(std::string(target))) make_logger(target);
    if (const char* filter = std::getenv("NUVRA_LOG"); filter && *filter) spdlog::cfg::helpers::load_levels(filter);
  } catch (...) {
    // Logging is a convenience: the program goes on without it.
  }
}

void write(std::string_view target, Level level, std::string_view text) {
  try {
    // Passing the text as the "{}" argument writes braces in it as they are instead of reading
    // them as a format string.
    logger_for(target)->log(to_spdlog(level), "{}", text);
  } catch (...) {
  }
}

struct Capture::Impl {
  std::shared_ptr<CaptureSink> sink = std::make_shared<CaptureSink>();
};

// Both steps run under g_mutex, as make_logger does. A logger made at the same time is therefore
// either registered before apply_all runs or finds this sink in g_captures.
Capture::Capture() : impl_(new Impl) {
  std::lock_guard lock(g_mutex);
  g_captures.push_back(impl_->sink);
  spdlog::apply_all([&](const std::shared_ptr<spdlog::logger>& l) { l->sinks().push_back(impl_->sink); });
}

// The sink is taken off every logger before impl_ is deleted, so no logger keeps feeding a sink
// that belongs to a dead capture.
Capture::~Capture() {
  {
    std::lock_guard lock(g_mutex);
    std::erase(g_captures, impl_->sink);
    spdlog::apply_all([&](const std::shared_ptr<spdlog::logger>& l) { std::erase(l->sinks(), impl_->sink); });
  }
  delete impl_;
}

std::vector<Record> Capture::records() const { return impl_->sink->snapshot(); }

// Keeps records whose target equals `target` exactly, in arrival order.
std::vector<Record> Capture::of(std::string_view target) const {
  auto all = records();
  std::erase_if(all, [&](const Record& r) { return r.target != target; });
  return all;
}

}  // namespace nuvra_core::log
