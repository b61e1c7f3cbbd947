#pragma once
// Real input for window tests: SendInput, as a user's mouse and keyboard would give it.
#include <windows.h>

#include <string>

#include "unicode/utf.hpp"

namespace gui::win32::testing {

// Moves to `screen` (when given) and sends `flags` (button downs and ups) there.
inline void send_mouse(DWORD flags, POINT screen = {-1, -1}) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  if (screen.x >= 0) {
    SetCursorPos(screen.x, screen.y);
    in.mi.dx = static_cast<LONG>(screen.x * 65535.0 / (GetSystemMetrics(SM_CXSCREEN) - 1) + 0.5);
    in.mi.dy = static_cast<LONG>(screen.y * 65535.0 / (GetSystemMetrics(SM_CYSCREEN) - 1) + 0.5);
    flags |= MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  }
  in.mi.dwFlags = flags;
  SendInput(1, &in, sizeof in);
}

inline void send_key(WORD vk, bool up = false) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &in, sizeof in);
}

inline void tap(WORD vk) {
  send_key(vk);
  send_key(vk, true);
}

// `vk` with `modifier` (VK_CONTROL, VK_SHIFT, VK_MENU) held.
inline void chord(WORD modifier, WORD vk) {
  send_key(modifier);
  tap(vk);
  send_key(modifier, true);
}

// Types text as an input method or the on-screen keyboard would: UTF-16 units, not keys.
inline void send_text(const std::string& utf8) {
  for (wchar_t unit : unicode::to_wide(utf8)) {
    INPUT in[2]{};
    for (auto& i : in) {
      i.type = INPUT_KEYBOARD;
      i.ki.wScan = unit;
      i.ki.dwFlags = KEYEVENTF_UNICODE;
    }
    in[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof in[0]);
  }
}

inline std::uint32_t screen_pixel(int x, int y) {
  HDC screen = GetDC(nullptr);
  COLORREF c = GetPixel(screen, x, y);
  ReleaseDC(nullptr, screen);
  return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

}  // namespace gui::win32::testing
