// The command line of kxwsdl: its subcommands and options, and the exit status of every
// way a command line can be wrong, in one place the tool and the tests both run.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "client_lifetime.h"

namespace kx::cli {

// The subcommands, in the order --help and the unknown-command message list them.
inline constexpr const char* kCommandNames[] = {"script", "inspect", "generate"};

// RunCommandLine()
//
// Parses the arguments (those after the program's name) and runs the command they name,
// with `in` as standard input. Returns the exit status (see exit_status.h): --help and
// --version write to out and return 0; a command line that is wrong is told on err the
// way the parser words it (or, for an unknown command, naming it and the commands) and
// returns 2; otherwise the command's own status.
int RunCommandLine(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out, std::ostream& err,
                   ClientEnd end = ClientEnd::Free);

}  // namespace kx::cli
