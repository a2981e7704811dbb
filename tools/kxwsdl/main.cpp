// kxwsdl: the command-line face of the engine. Each subcommand lives in its own file;
// this one only reads the command line and hands over.
#include <iostream>
#include <new>
#include <string>

#include <CLI/CLI.hpp>

#include "catalog_options.h"
#include "component/host_settings.h"
#include "fetch_options.h"
#include "generate_command.h"
#include "inspect_command.h"
#include "script_command.h"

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

void AddScriptCommand(CLI::App& app, int& status) {
  auto* command = app.add_subcommand(
      "script", "Drive one component instance with one method call per line and print one JSON line per call");
  auto fileName = std::make_shared<std::string>();
  command->add_option("FILE", *fileName, "Script file (standard input when absent)");
  command->callback([fileName, &status] { status = kx::cli::RunScriptFile(*fileName, std::cout, std::cerr); });
}

void AddInspectCommand(CLI::App& app, int& status) {
  auto* command = app.add_subcommand("inspect", "Show the services, ports and operations of a description");
  auto options = std::make_shared<kx::cli::InspectOptions>();
  command->add_option("LOCATION", options->location, "A URL, or a path to a local file")->required();
  command->add_option("--service", options->service, "The service to inspect (default: the first)");
  command->add_option("--port", options->port, "The port to inspect (default: the first SOAP 1.1 port)");
  command->add_flag("--json", options->json, "Write one JSON object instead of text");
  kx::cli::AddFetchOptions(*command, options->fetch);
  kx::cli::AddCatalogOptions(*command, options->catalogs);
  command->callback([options, &status] {
    status = kx::cli::RunInspect(*options, std::cout, std::cerr, kx::cli::ClientEnd::LeaveToProcessEnd);
  });
}

void AddGenerateCommand(CLI::App& app, int& status) {
  auto* command = app.add_subcommand("generate", "Write the proxy class source and the structure sources of a port");
  auto options = std::make_shared<kx::cli::GenerateOptions>();
  kx::cli::AddGenerateOptions(*command, *options);
  command->callback([options, &status] {
    options->generation = kx::HostGenerationSettings();
    status = kx::cli::RunGenerate(*options, std::cout, std::cerr, kx::cli::ClientEnd::LeaveToProcessEnd);
  });
}

}  // namespace

int main(int argc, char** argv) {
  UseBinaryStandardStreams();
  KeepFreedMemoryForReuse();
  CLI::App app{"kxwsdl: reads WSDL 1.1 descriptions through the component and drives it"};
  app.require_subcommand(1);
  int status = 0;
  AddScriptCommand(app, status);
  AddInspectCommand(app, status);
  AddGenerateCommand(app, status);
  try {
    CLI11_PARSE(app, argc, argv);
  } catch (const std::bad_alloc&) {
    // The engine turns a failed allocation into a failed load or a fault; this catches
    // what the tool itself could not allocate, so that no run ends in an abort.
    std::cerr << "kxwsdl: out of memory\n";
    return 1;
  }
  return status;
}
