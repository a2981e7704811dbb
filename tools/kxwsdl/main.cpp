// kxwsdl: the command-line face of the engine. The command line itself is read in
// command_line.cpp; this file only prepares the process and hands over.
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "client_lifetime.h"
#include "command_line.h"
#include "exit_status.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Line ends stay "\n" and script bytes arrive unchanged on every platform.
void UseBinaryStandardStreams() {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
#endif
}

// A run frees blocks of tens of megabytes (the document's decoded text once it is read)
// and then allocates as much again (the generated sources). By default glibc maps such
// blocks apart and hands them back to the system when freed, so every page of the next
// one is faulted in and cleared anew: a good share of a large run's time. The tool's
// process is short-lived, so it keeps what it frees for reuse instead. The component
// leaves the host's allocator alone; this is the tool's choice for its own process.
void KeepFreedMemoryForReuse() {
#ifdef __GLIBC__
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, -1);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  UseBinaryStandardStreams();
  KeepFreedMemoryForReuse();
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  try {
    return kx::cli::RunCommandLine(arguments, std::cin, std::cout, std::cerr, kx::cli::ClientEnd::LeaveToProcessEnd);
  } catch (const std::bad_alloc&) {
    // The engine turns a failed allocation into a failed load or a fault; this catches
    // what the tool itself could not allocate, so that no run ends in an abort.
    std::cerr << "kxwsdl: out of memory\n";
    return kx::cli::kExitFailed;
  }
}
