/*
 * Translates Win32 virtual-key codes and the live modifier state into the toolkit's Key and
 * Modifiers; only the keys that widgets act on get a value of their own, and every other key is
 * Other.
 */
#pragma once
// Virtual-key codes and modifier state as the toolkit's keys.
#include <windows.h>

#include "runtime/platform.hpp"

namespace gui::win32 {

inline Key key_of(WPARAM vk) {
  using K = Key;
  switch (vk) {
    case VK_BACK: return K::Backspace;
    case VK_DELETE: return K::Delete;
    case VK_RETURN: return K::Enter;
    case VK_ESCAPE: return K::Escape;
    case VK_TAB: return K::Tab;
    case VK_SPACE: return K::Space;
    case VK_LEFT: return K::Left;
    case VK_RIGHT: return K::Right;
    case VK_UP: return K::Up;
    case VK_DOWN: return K::Down;
    case VK_HOME: return K::Home;
    case VK_END: return K::End;
    case VK_PRIOR: return K::PageUp;
    case VK_NEXT: return K::PageDown;
    // A letter key's virtual-key code equals its uppercase ASCII character, so character literals
    // match it.
    case 'A': return K::A;
    case 'C': return K::C;
    case 'V': return K::V;
    case 'X': return K::X;
    case 'Y': return K::Y;
    case 'Z': return K::Z;
    default: return K::Other;
  }
}

inline Modifiers current_modifiers() {
  // GetKeyState sets the high bit while the key is down; the values are passed as Shift, Control,
  // Alt (VK_MENU).
  auto down = [](int vk) { return (GetKeyState(vk) & 0x8000) != 0; };
  return {down(VK_SHIFT), down(VK_CONTROL), down(VK_MENU)};
}

}  // namespace gui::win32
