#pragma once
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"), or -1 where there is none.
inline long StatusKb(const char* field) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long value = -1;
  size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, field, n) == 0) value = std::atol(line + n + 1);
  std::fclose(f);
  return value;
}

// Bytes the process holds on its heap now (glibc's count: small blocks and mapped ones).
inline double HeapInUseBytes() {
#if defined(__EMSCRIPTEN__)
  // The page's allocator has the older call only (its blocks never exceed its int fields).
  struct mallinfo info = mallinfo();
#else
  struct mallinfo2 info = mallinfo2();
#endif
  return static_cast<double>(info.uordblks + info.hblkhd);
}
