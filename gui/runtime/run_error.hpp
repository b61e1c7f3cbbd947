#pragma once
// Why a program could not run: which component could not be made, and the system's reason.
#include <string>

namespace gui {

struct RunError {
  enum class Component { Executor, Window, Renderer };
  Component component;
  std::string reason;

  std::string describe() const {
    const char* what = component == Component::Executor ? "the task executor"
                       : component == Component::Window ? "the window"
                                                        : "the renderer";
    return std::string(what) + " could not be created: " + reason;
  }
};

}  // namespace gui
