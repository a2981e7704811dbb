// A command's client left to the end of the process: the run writes and answers exactly
// what it does when the client is freed, on success and on failure, and the client is
// kept (not freed, not lost) only when asked.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "client_lifetime.h"
#include "command_run.h"
#include "generate_command.h"
#include "inspect_command.h"
#include "test_paths.h"

namespace kx::cli {
namespace {

using test::Capture;
using test::CommandRun;

CommandRun Generate(const std::string& location, ClientEnd end) {
  GenerateOptions options;
  options.location = location;
  options.toStandardOutput = true;
  options.catalogs.noBuiltin = true;
  return Capture([&](std::ostream& out, std::ostream& err) { return RunGenerate(options, out, err, end); });
}

CommandRun Inspect(const std::string& location, bool json, ClientEnd end) {
  InspectOptions options;
  options.location = location;
  options.json = json;
  options.catalogs.noBuiltin = true;
  return Capture([&](std::ostream& out, std::ostream& err) { return RunInspect(options, out, err, end); });
}

TEST(ClientLifetime, CommandsWriteTheSameWhetherTheClientIsFreedOrLeft) {
  const std::string good = test::FileLocation(test::DataPath("generate/orders.wsdl"));
  const std::string missing = test::FileLocation(test::DataPath("generate/no-such-file.wsdl"));
  for (const std::string& location : {good, missing}) {
    SCOPED_TRACE(location);
    const std::size_t before = ClientsLeftToProcessEnd();
    const CommandRun generated = Generate(location, ClientEnd::Free);
    const CommandRun text = Inspect(location, false, ClientEnd::Free);
    const CommandRun json = Inspect(location, true, ClientEnd::Free);
    EXPECT_EQ(ClientsLeftToProcessEnd(), before);
    EXPECT_EQ(Generate(location, ClientEnd::LeaveToProcessEnd), generated);
    EXPECT_EQ(Inspect(location, false, ClientEnd::LeaveToProcessEnd), text);
    EXPECT_EQ(Inspect(location, true, ClientEnd::LeaveToProcessEnd), json);
    EXPECT_EQ(ClientsLeftToProcessEnd(), before + 3);
    EXPECT_EQ(generated.status, location == good ? 0 : 1);
    EXPECT_EQ(text.status, generated.status);
  }
}

}  // namespace
}  // namespace kx::cli
