// Prints the stack canary's guard of this process, or, given "smash", writes past a local array
// and says "returned" if that went unnoticed.
#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C" std::uintptr_t __stack_chk_guard;

namespace {

__attribute__((noinline)) void overrun(const char* text, std::size_t size) {
  char buffer[8];
  std::memcpy(buffer, text, size);
  asm volatile("" : : "r"(buffer) : "memory");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "smash") == 0) {
    static const char text[] = "0123456789abcdef0123456789abcdef0123456789abcdef";
    volatile std::size_t size = 40;
    overrun(text, size);
    std::puts("returned");
    std::fflush(stdout);
    return 0;
  }
  std::printf("%016llx\n", static_cast<unsigned long long>(__stack_chk_guard));
  return 0;
}
