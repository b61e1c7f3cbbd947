#pragma once
// The toolkit's debug records (which renderer was taken and why) go through one hook, which the
// program points at its own logger at start: the toolkit links no logger. Until then they are
// dropped. Set from any thread; records come from the window's and the device's threads.
#include <atomic>
#include <string_view>

namespace gui {

using DebugLogHook = void (*)(std::string_view target, std::string_view text);

inline std::atomic<DebugLogHook>& debug_log_hook() {
  static std::atomic<DebugLogHook> hook{nullptr};
  return hook;
}

inline void set_debug_log(DebugLogHook hook) { debug_log_hook().store(hook); }

inline void debug_log(std::string_view target, std::string_view text) {
  if (const DebugLogHook hook = debug_log_hook().load()) hook(target, text);
}

}  // namespace gui
