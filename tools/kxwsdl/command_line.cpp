// Builds the CLI11 application of kxwsdl and turns its parse errors into the tool's own
// exit statuses, so that the statuses a script sees do not depend on the parser's codes.
#include "command_line.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>

#include <CLI/CLI.hpp>

#include "component/host_settings.h"
#include "exit_status.h"
#include "generate_command.h"
#include "inspect_command.h"
#include "script_command.h"
#include "terminal_text.h"
#include "version_text.h"

namespace kx::cli {

namespace {

// Where the commands read and write, and how they end their client.
struct Streams {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  ClientEnd end;
};

void AddScriptCommand(CLI::App& app, const Streams& streams, int& status) {
  auto* command = app.add_subcommand(
      "script", "Drive one component instance with one method call per line and print one JSON line per call");
  command->footer(kExitStatusFooter);
  auto fileName = std::make_shared<std::string>();
  command->add_option("FILE", *fileName, "Script file (standard input when absent or -)");
  command->callback(
      [fileName, &streams, &status] { status = RunScriptFile(*fileName, streams.in, streams.out, streams.err); });
}

void AddInspectCommand(CLI::App& app, const Streams& streams, int& status) {
  auto* command = app.add_subcommand("inspect", "Show the services, ports and operations of a description");
  command->footer(kExitStatusFooter);
  auto options = std::make_shared<InspectOptions>();
  command->add_option("LOCATION", options->location, "A URL, a path to a local file, or - for standard input")
      ->required();
  command->add_option("--service", options->service, "The service to inspect (default: the first)");
  command->add_option("--port", options->port, "The port to inspect (default: the first SOAP 1.1 port)");
  command->add_option("--operation", options->operation, "Show only this operation of the port");
  command->add_flag("--types", options->types,
                    "Also list the structures, arrays and enumerations that generation declares");
  command->add_flag("--json", options->json, "Write one JSON object instead of text");
  AddFetchOptions(*command, options->fetch);
  AddCatalogOptions(*command, options->catalogs);
  command->callback([options, &streams, &status] {
    status = RunInspect(*options, streams.in, streams.out, streams.err, streams.end);
  });
}

void AddGenerateCommand(CLI::App& app, const Streams& streams, int& status) {
  auto* command = app.add_subcommand("generate", "Write the proxy class source and the structure sources of a port");
  command->footer(kExitStatusFooter);
  auto options = std::make_shared<GenerateOptions>();
  AddGenerateOptions(*command, *options);
  command->callback([options, &streams, &status] {
    options->generation = HostGenerationSettings();
    status = RunGenerate(*options, streams.in, streams.out, streams.err, streams.end);
  });
}

bool IsCommandName(const std::string& word) {
  return std::any_of(std::begin(kCommandNames), std::end(kCommandNames),
                     [&word](const char* name) { return word == name; });
}

std::string CommandList() {
  std::string list;
  for (const char* name : kCommandNames) list += (list.empty() ? "" : ", ") + std::string(name);
  return list;
}

// A first word that is neither an option nor a command: the parser would only say that
// a command is required, not which word it did not know.
bool IsUnknownCommand(const std::vector<std::string>& arguments) {
  return !arguments.empty() && !arguments.front().empty() && arguments.front().front() != '-' &&
         !IsCommandName(arguments.front());
}

// The parse takes a command as optional, so that an unknown option before the command is
// named rather than taken for a missing command; help, shown after the parse, says that
// one command is needed.
void NeedACommand(CLI::App& app) { app.require_subcommand(1); }

// Parses the arguments, running the command they name. Returns the exit status when the
// parse itself ended the run (help, version or a wrong command line), none otherwise.
std::optional<int> Parse(CLI::App& app, const std::vector<std::string>& arguments, const Streams& streams) {
  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    NeedACommand(app);
    // Help and version go to out with status 0; every real parse error is a usage error.
    const int code = app.exit(error, streams.out, streams.err);
    return code == 0 ? kExitDone : kExitUsage;
  }
  return std::nullopt;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out, std::ostream& err,
                   ClientEnd end) {
  const Streams streams{in, out, err, end};
  CLI::App app{"kxwsdl: reads WSDL 1.1 descriptions through the component and drives it", "kxwsdl"};
  app.footer(kExitStatusFooter);
  app.set_version_flag("--version", VersionText(), "Print the version and exit");
  app.require_subcommand(-1);  // at most one; see NeedACommand
  // Options are written --name on every system; a LOCATION or FILE such as /dir/a.wsdl
  // (a rooted path on Windows too) is an argument, never an option. The commands added
  // below take this from the app.
  app.allow_windows_style_options(false);
  int status = kExitDone;
  AddScriptCommand(app, streams, status);
  AddInspectCommand(app, streams, status);
  AddGenerateCommand(app, streams, status);

  if (IsUnknownCommand(arguments)) {
    err << "kxwsdl: unknown command '" << TerminalText(arguments.front()) << "' (commands: " << CommandList() << ")\n";
    return kExitUsage;
  }
  if (const std::optional<int> ended = Parse(app, arguments, streams)) return *ended;
  if (app.get_subcommands().empty()) {
    NeedACommand(app);
    err << app.help();
    return kExitUsage;
  }
  return status;
}

}  // namespace kx::cli
