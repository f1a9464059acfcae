// Counts a program's opens of chosen files, for tests that hold the program
// to a number of opens without tracing it. Preloaded into the program
// (LD_PRELOAD), it counts every open whose path ends in one of the file names
// listed in FR_OPEN_NAMES (separated by ':') and at exit appends a line
// "NAME COUNT" for each to the file FR_OPEN_COUNTS.
#include <dlfcn.h>
#include <fcntl.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kMaxNames = 8;
char names[kMaxNames][64];
int nameCount = 0;
std::atomic<long> counts[kMaxNames];

__attribute__((constructor)) void LoadNames() {
  const char* list = std::getenv("FR_OPEN_NAMES");
  while (list && *list && nameCount < kMaxNames) {
    const char* end = std::strchr(list, ':');
    const std::size_t n = end ? static_cast<std::size_t>(end - list) : std::strlen(list);
    if (n > 0 && n < sizeof names[0]) {
      std::memcpy(names[nameCount], list, n);
      names[nameCount++][n] = '\0';
    }
    list = end ? end + 1 : nullptr;
  }
}

__attribute__((destructor)) void Report() {
  const char* out = std::getenv("FR_OPEN_COUNTS");
  if (!out || nameCount == 0) return;
  if (std::FILE* file = std::fopen(out, "a")) {
    for (int i = 0; i < nameCount; ++i) std::fprintf(file, "%s %ld\n", names[i], counts[i].load());
    std::fclose(file);
  }
}

// A path names a file when it ends in its name after a folder separator.
void Count(const char* path) {
  if (!path) return;
  const std::size_t length = std::strlen(path);
  for (int i = 0; i < nameCount; ++i) {
    const std::size_t n = std::strlen(names[i]);
    if (length >= n && std::strcmp(path + length - n, names[i]) == 0 && (length == n || path[length - n - 1] == '/'))
      ++counts[i];
  }
}

using OpenFn = int (*)(const char*, int, ...);
using OpenAtFn = int (*)(int, const char*, int, ...);

template <class Fn>
Fn Next(const char* name) {
  return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

// The mode argument is there only with O_CREAT or O_TMPFILE.
#define FR_MODE(flags, mode)                  \
  int mode = 0;                               \
  if ((flags) & (O_CREAT | O_TMPFILE)) {      \
    va_list args;                             \
    va_start(args, flags);                    \
    mode = va_arg(args, int);                 \
    va_end(args);                             \
  }

extern "C" {

int open(const char* path, int flags, ...) {
  FR_MODE(flags, mode);
  Count(path);
  static const OpenFn next = Next<OpenFn>("open");
  return next(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  FR_MODE(flags, mode);
  Count(path);
  static const OpenFn next = Next<OpenFn>("open64");
  return next(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
  FR_MODE(flags, mode);
  Count(path);
  static const OpenAtFn next = Next<OpenAtFn>("openat");
  return next(folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...) {
  FR_MODE(flags, mode);
  Count(path);
  static const OpenAtFn next = Next<OpenAtFn>("openat64");
  return next(folder, path, flags, mode);
}

}  // extern "C"
