#pragma once
// Why a program could not run: which part could not be made, and the system's reason.
#include <string>

namespace gui {

struct RunError {
  enum class Part { Executor, Window, Renderer };
  Part part;
  std::string reason;

  std::string describe() const {
    const char* what = part == Part::Executor ? "the task executor"
                       : part == Part::Window ? "the window"
                                              : "the renderer";
    return std::string(what) + " could not be created: " + reason;
  }
};

}  // namespace gui
