#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "install/install_request.hpp"
#include "main/message.hpp"
#include "main/state.hpp"
#include "runtime/task.hpp"

// Running an install one step at a time: each step is one task that reports Message::StepDone.
namespace nuvra_setup {

// The longest a step waits before it runs.
inline constexpr std::chrono::milliseconds kMaxStepDelay{5000};

// A delay in milliseconds from the text of NUVRA_SETUP_DELAY_MS: an optional "+" and decimal
// digits only, fitting in 64 bits; anything else is no delay.
std::optional<std::uint64_t> parse_delay_ms(std::string_view text);

// NUVRA_SETUP_DELAY_MS read now; none when unset, not valid Unicode or not a plain number.
std::optional<std::uint64_t> step_delay_from_env();

// The body of one step's task: waits the delay (at most kMaxStepDelay), runs the step and makes
// its message. Blocks the calling worker throughout.
Message install_step_task(const InstallRequest& request, const InstallStep& step, std::size_t index,
                          std::optional<std::uint64_t> delay_ms);

// The task of step `index` of app.steps, over the request of this moment.
gui::Task<Message> start_install_step(const SetupApp& app, std::size_t index);

}  // namespace nuvra_setup
