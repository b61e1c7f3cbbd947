/*
 * Runs one install step as a background task. start_install_step copies the current request and
 * the step into the task. The task's body waits an optional delay read from NUVRA_SETUP_DELAY_MS,
 * capped at kMaxStepDelay, then runs the step through run_install_step and wraps the result, with
 * its index, in Message::StepDone. The delay is read again for every step.
 */
#include "main/install_driving.hpp"

#include <algorithm>
#include <thread>

#include "install/env.hpp"
#include "main/engine_calls.hpp"
#include "unicode/utf.hpp"

namespace nuvra_setup {

std::optional<std::uint64_t> parse_delay_ms(std::string_view text) {
  // One leading "+" is allowed, so "+250" gives 250. A lone "+" becomes empty and is rejected.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Rejects a digit that would push value*10+digit past UINT64_MAX before it happens. So a
    // 20-digit number above the maximum gives none instead of wrapping.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::optional<std::uint64_t> step_delay_from_env() {
  const auto value = env_var(L"NUVRA_SETUP_DELAY_MS");
  // Unset or malformed UTF-16 means no delay, never an error.
  if (!value || !unicode::is_valid_utf16(*value)) return std::nullopt;
  return parse_delay_ms(unicode::to_utf8(*value));
}

Message install_step_task(const InstallRequest& request, const InstallStep& step, std::size_t index,
                          std::optional<std::uint64_t> delay_ms) {
  if (delay_ms) {
    // "90000" waits only 5000 ms. A value larger than the cap can never overflow the milliseconds
    // conversion.
    const auto capped = std::min<std::uint64_t>(*delay_ms, static_cast<std::uint64_t>(kMaxStepDelay.count()));
    std::this_thread::sleep_for(std::chrono::milliseconds(capped));
  }
  return step_done_message(index, run_install_step(request, step));
}

gui::Task<Message> start_install_step(const SetupApp& app, std::size_t index) {
  InstallRequest request = install_request(app);
  // at() throws for an index outside app.steps. The step is copied so the task does not refer to
  // the app's state.
  const InstallStep step = app.steps.at(index);
  const auto delay = step_delay_from_env();
  // Request, step, index and delay are captured by value, so later changes to the state cannot
  // reach a running task.
  return gui::Task<Message>::perform([request = std::move(request), step, index, delay]() -> Message {
    return install_step_task(request, step, index, delay);
  });
}

}  // namespace nuvra_setup
