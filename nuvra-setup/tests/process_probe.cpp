// A child program for the process tests: behaves as its first argument says.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "unicode/utf.hpp"

namespace {
void put(HANDLE h, const std::string& bytes) {
  DWORD written = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  if (mode == L"args") {  // each later argument as UTF-8, each followed by a NUL
    std::string all;
    for (int i = 2; i < argc; ++i) all += unicode::to_utf8(argv[i]) + '\0';
    put(out, all);
    return 0;
  }
  if (mode == L"fail") {
    put(out, "\r\n  out text, ");
    put(err, "err text\r\n\r\n");
    return 1;
  }
  if (mode == L"flood") {  // fills standard error before writing any standard output
    const std::string block(1 << 20, 'e');
    put(err, block);
    put(out, std::string(1 << 20, 'o'));
    return 3;
  }
  if (mode == L"stdin") {  // exit code 0 when standard input is at its end at once
    char c;
    DWORD got = 0;
    const BOOL ok = ReadFile(GetStdHandle(STD_INPUT_HANDLE), &c, 1, &got, nullptr);
    return (!ok || got == 0) ? 0 : 5;
  }
  if (mode == L"badutf8") {
    put(err, "bad \xFF\xFE end\n");
    return 2;
  }
  return 9;
}
