// The command line of kxwsdl in-process: exit statuses, --version, --help, how a wrong
// command line is told, "-" for standard input, and the options whose values it checks.
#include "command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <system_error>

#include "command_run.h"
#include "exit_status.h"
#include "terminal_text.h"
#include "test_paths.h"
#include "version_text.h"

namespace kx::cli {
namespace {

using test::CommandRun;

// Runs the whole command line in-process, feeding input as standard input (empty unless given) and
// capturing both output streams.
CommandRun RunKxwsdl(const std::vector<std::string>& arguments, const std::string& input = {}) {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = RunCommandLine(arguments, in, out, err);
  return {status, out.str(), err.str()};
}

// When text has no newline, find returns npos and substr keeps the whole text.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Joins the arguments with single spaces to label each case in SCOPED_TRACE.
std::string Joined(const std::vector<std::string>& arguments) {
  std::string joined;
  for (const std::string& argument : arguments) joined += (joined.empty() ? "" : " ") + argument;
  return joined;
}

// Takes the message text from the standard library for the condition, so the expected error
// matches whatever wording this platform uses.
std::string SystemReason(std::errc error) { return std::make_error_code(error).message(); }

// Makes the folder the current one for the test's time, so that relative locations are
// read from it.
class CurrentFolder {
 public:
  // The previous folder is saved before the change and restored by the destructor. Copying is
  // deleted so that only one object restores it. The current folder is shared by the whole
  // process, so it stays changed until this object leaves scope.
  explicit CurrentFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() { std::filesystem::current_path(previous_); }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

// Every bad command line must exit with kExitUsage and write nothing to standard output. Command
// names are case-sensitive, so "Inspect" is rejected. A control byte in a name appears escaped as
// \x1b in the message. --timeout accepts -1 or a positive value. A value that cannot convert to
// the option's type, such as "soon" or 2147483648, fails conversion with a different message than
// a value outside the allowed range.
TEST(CommandLineTest, WrongCommandLinesExitWithTwoAndSayWhy) {
  const std::string two = test::DataPath("inspect/two_services.wsdl");
  struct Case {
    std::vector<std::string> arguments;
    std::string firstErrorLine;  // a prefix of it when partial
    bool partial = false;
  };
  const Case cases[] = {
      {{"foo"}, "kxwsdl: unknown command 'foo' (commands: script, inspect, generate)"},
      {{"Inspect", two}, "kxwsdl: unknown command 'Inspect' (commands: script, inspect, generate)"},
      {{"foo\x1b[2J"}, "kxwsdl: unknown command 'foo\\x1b[2J' (commands: script, inspect, generate)"},
      {{"--bogus"}, "The following argument was not expected: --bogus"},
      {{"inspect", two, "--bogus"}, "The following argument was not expected: --bogus"},
      {{"generate", two, "--stdout", "--nme", "P"}, "The following arguments were not expected:", true},
      {{"inspect"}, "LOCATION is required"},
      {{"--json"}, "The following argument was not expected: --json"},
      {{"generate", two, "--stdout", "--out", "d"}, "--out excludes --stdout"},
      {{"generate", two, "--encoding", "utf-32"}, "--encoding: utf-32 not in {utf-8,utf-16le}"},
      {{"inspect", two, "--timeout", "0"},
       "--timeout: -1 (no limit) or a positive number of milliseconds expected, not 0"},
      {{"inspect", two, "--timeout", "-2"},
       "--timeout: -1 (no limit) or a positive number of milliseconds expected, not -2"},
      {{"inspect", two, "--timeout=-100"},
       "--timeout: -1 (no limit) or a positive number of milliseconds expected, not -100"},
      {{"inspect", two, "--timeout", "soon"}, "Could not convert: --timeout = soon"},
      {{"inspect", two, "--timeout", "2147483648"}, "Could not convert: --timeout = 2147483648"},
      {{"inspect", two, "--max-time", "0"}, "--max-time:", true},
  };
  // Partial cases check only that standard error begins with the given text, because the rest of
  // that line is not fixed here.
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.arguments));
    const CommandRun run = RunKxwsdl(c.arguments);
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.out, "");
    if (c.partial) {
      EXPECT_EQ(run.err.rfind(c.firstErrorLine, 0), 0u) << run.err;
    } else {
      EXPECT_EQ(FirstLine(run.err), c.firstErrorLine) << run.err;
    }
  }
}

// With no arguments the usage goes to standard error, not standard output, with status 2. It must
// name each command in kCommandNames and carry the exit status footer.
TEST(CommandLineTest, NoArgumentsShowTheUsageOnStandardErrorWithTwo) {
  const CommandRun run = RunKxwsdl({});
  EXPECT_EQ(run.status, kExitUsage);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("\nUsage: kxwsdl [OPTIONS] SUBCOMMAND"), std::string::npos) << run.err;
  for (const char* command : kCommandNames) EXPECT_NE(run.err.find(command), std::string::npos) << command;
  EXPECT_NE(run.err.find(kExitStatusFooter), std::string::npos) << run.err;
}

// Help and version are successful runs: they write to standard output only. Each help text must
// contain the footer as a line of its own.
TEST(CommandLineTest, HelpAndVersionGoToStandardOutputWithZero) {
  struct Case {
    std::vector<std::string> arguments;
    std::string usage;  // the usage line --help shows; empty for --version
  };
  const Case cases[] = {
      {{"--help"}, "Usage: kxwsdl [OPTIONS] SUBCOMMAND"},
      {{"script", "--help"}, "Usage: kxwsdl script [OPTIONS] [FILE]"},
      {{"inspect", "-h"}, "Usage: kxwsdl inspect [OPTIONS] LOCATION"},
      {{"generate", "--help"}, "Usage: kxwsdl generate [OPTIONS] LOCATION"},
      {{"--version"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.arguments));
    const CommandRun run = RunKxwsdl(c.arguments);
    EXPECT_EQ(run.status, kExitDone);
    EXPECT_EQ(run.err, "");
    if (c.usage.empty()) {
      EXPECT_EQ(run.out, VersionText() + "\n");
    } else {
      EXPECT_NE(run.out.find(c.usage), std::string::npos) << run.out;
      EXPECT_NE(run.out.find(std::string("\n") + kExitStatusFooter + "\n"), std::string::npos) << run.out;
    }
  }
}

// Expects "kxwsdl X.Y.Z (rev)", where rev is at least four lowercase hex digits or "unknown".
TEST(CommandLineTest, TheVersionNamesTheProjectVersionAndTheRevision) {
  EXPECT_TRUE(
      std::regex_match(VersionText(), std::regex(R"(kxwsdl [0-9]+\.[0-9]+\.[0-9]+ \(([0-9a-f]{4,}|unknown)\))")))
      << VersionText();
}

// Encoding names are matched in any letter case. UTF-16LE output starts with "==> ", each
// character followed by a zero byte. The std::string(ptr, 8) form is needed because a plain
// literal would stop at the first zero. -1 is accepted as no limit in both spaced and "=" forms,
// and 1 is the smallest accepted timeout.
TEST(CommandLineTest, ValuesInEveryLetterCaseAndTheUnlimitedTimeoutAreAccepted) {
  const std::string orders = test::DataPath("generate/orders.wsdl");
  const std::string two = test::DataPath("inspect/two_services.wsdl");
  struct Case {
    std::vector<std::string> arguments;
    std::string outputStart;  // the first bytes of standard output
  };
  const Case cases[] = {
      {{"generate", orders, "--stdout", "--encoding", "UTF-8"}, "==> "},
      {{"generate", orders, "--stdout", "--encoding", "Utf-16LE"}, std::string("=\0=\0>\0 \0", 8)},
      {{"generate", orders, "--stdout", "--encoding=utf-16le"}, std::string("=\0=\0>\0 \0", 8)},
      {{"inspect", two, "--timeout", "-1"}, "target namespace: urn:inspect\n"},
      {{"inspect", two, "--timeout=-1"}, "target namespace: urn:inspect\n"},
      {{"inspect", two, "--timeout", "1"}, "target namespace: urn:inspect\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.arguments));
    const CommandRun run = RunKxwsdl(c.arguments);
    EXPECT_EQ(run.status, kExitDone) << run.err;
    EXPECT_EQ(run.out.rfind(c.outputStart, 0), 0u) << FirstLine(run.out);
  }
}

// A description that cannot be read, or a script line that fails, exits with kExitFailed, kept
// apart from the usage status 2.
TEST(CommandLineTest, TheCommandsStatusIsTheExitStatus) {
  const CommandRun unreadable = RunKxwsdl({"inspect", test::DataPath("loading/no_such.wsdl")});
  EXPECT_EQ(unreadable.status, kExitFailed);
  EXPECT_EQ(unreadable.err.rfind("kxwsdl: ", 0), 0u) << unreadable.err;
  const CommandRun malformedLine = RunKxwsdl({"script", "-"}, "NoSuchMethod\n");
  EXPECT_EQ(malformedLine.status, kExitFailed);
}

// A script file that cannot be opened counts as a usage error (2), unlike a description that fails
// to read. Passing the folder itself gives is_a_directory, and a name inside it that does not
// exist gives no_such_file_or_directory. FreshFolder only clears leftovers, so the folder is
// created here.
TEST(CommandLineTest, AScriptThatCannotBeReadExitsWithTwoAndTheReason) {
  const std::filesystem::path folder = test::FreshFolder("cli_script_folder");
  std::filesystem::create_directories(folder);
  const std::string missing = (folder / "missing.kxs").string();
  struct Case {
    std::string file;
    std::errc reason;
  };
  const Case cases[] = {
      {folder.string(), std::errc::is_a_directory},
      {missing, std::errc::no_such_file_or_directory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const CommandRun run = RunKxwsdl({"script", c.file}, "GetUserAgent\n");
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.out, "");
    // The name is escaped for the terminal, as every name in a message (a backslash doubled).
    EXPECT_EQ(run.err, "kxwsdl: cannot read script " + TerminalText(c.file) + ": " + SystemReason(c.reason) + "\n");
  }
  // Removes the folder so a later run starts from FreshFolder's empty state.
  std::filesystem::remove_all(folder);
}

// Both "-" and a missing FILE read the script from standard input. Each line is a method and its
// tab-separated arguments, and each produces one JSON line. The value set on the first line is
// read back by the second.
TEST(CommandLineTest, DashReadsTheScriptFromStandardInput) {
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"script", "-"}, {"script"}}) {
    SCOPED_TRACE(Joined(arguments));
    const CommandRun run = RunKxwsdl(arguments, "SetUserAgent\tx\nGetUserAgent\n");
    EXPECT_EQ(run, (CommandRun{kExitDone,
                               "{\"method\":\"SetUserAgent\",\"result\":true}\n"
                               "{\"method\":\"GetUserAgent\",\"result\":true,\"bstrUserAgent\":\"x\"}\n",
                               ""}));
  }
}

// Replaces the location with the file, then with "-" and the same bytes on standard input. The
// whole CommandRun must match, including status and standard error.
TEST(CommandLineTest, DashReadsTheDescriptionFromStandardInput) {
  const std::string two = test::DataPath("inspect/two_services.wsdl");
  const std::string orders = test::DataPath("generate/orders.wsdl");
  const std::vector<std::vector<std::string>> commands = {
      {"inspect", "LOCATION"},
      {"inspect", "LOCATION", "--json", "--port", "B11"},
      {"generate", "LOCATION", "--stdout"},
  };
  for (const std::string& document : {two, orders}) {
    for (std::vector<std::string> arguments : commands) {
      SCOPED_TRACE(document + ": " + Joined(arguments));
      arguments[1] = document;
      const CommandRun fromFile = RunKxwsdl(arguments);
      arguments[1] = "-";
      const CommandRun fromInput = RunKxwsdl(arguments, test::ReadBinary(document));
      EXPECT_EQ(fromInput, fromFile);
    }
  }
}

// A description from standard input resolves its relative references against the current folder.
// Elsewhere, the reference to b.wsdl fails. Inside the references folder the run succeeds and
// equals a run on the relative location "a.wsdl".
TEST(CommandLineTest, ADescriptionFromStandardInputReadsItsReferencesFromTheCurrentFolder) {
  const std::string description = test::ReadBinary(test::DataPath("references/a.wsdl"));
  const CommandRun elsewhere = RunKxwsdl({"inspect", "-", "--json"}, description);
  EXPECT_EQ(elsewhere.status, kExitFailed);
  EXPECT_NE(elsewhere.err.find("b.wsdl"), std::string::npos) << elsewhere.err;

  const CurrentFolder here(std::filesystem::path(test::DataPath("references")));
  const CommandRun beside = RunKxwsdl({"inspect", "-", "--json"}, description);
  EXPECT_EQ(beside.status, kExitDone) << beside.err;
  EXPECT_EQ(beside, RunKxwsdl({"inspect", "a.wsdl", "--json"}));
}

// Failures of a description from standard input are named "standard input", with line and column
// where the XML parser gives them. Empty input has no root element. The 14-byte "<definitions/>"
// exceeds a --max-size of 8.
TEST(CommandLineTest, AFailedDescriptionFromStandardInputIsNamedSo) {
  struct Case {
    std::vector<std::string> arguments;
    std::string input;
    std::string firstErrorLine;
  };
  const Case cases[] = {
      {{"inspect", "-"},
       "<definitions>\n<oops>\n",
       "kxwsdl: standard input: line 3, column 1: not well-formed XML: the document ends inside element 'oops' opened "
       "at line 2: expected its end tag"},
      {{"generate", "-", "--stdout"},
       "",
       "kxwsdl: standard input: line 1, column 1: not well-formed XML: the document has no root element"},
      {{"inspect", "-", "--max-size", "8"},
       "<definitions/>",
       "kxwsdl: standard input: the document is larger than the limit of 8 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.arguments));
    const CommandRun run = RunKxwsdl(c.arguments, c.input);
    EXPECT_EQ(run.status, kExitFailed);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(FirstLine(run.err), c.firstErrorLine) << run.err;
  }
}

}  // namespace
}  // namespace kx::cli
