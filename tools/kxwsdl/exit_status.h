// The exit statuses of kxwsdl, the same for every command, so that scripts can tell a
// document that failed from a command line that was wrong.
#pragma once

namespace kx::cli {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;  // the document could not be read, inspected or generated
inline constexpr int kExitUsage = 2;   // the command line was wrong, or the script file could not be read

// The end of every command's --help.
inline constexpr char kExitStatusFooter[] =
    "Exit status: 0 done, 1 the document could not be read, inspected or generated "
    "(script: a malformed line or an error other than a fault), 2 usage error.";

}  // namespace kx::cli
