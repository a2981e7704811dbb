// The catalog options of `kxwsdl inspect` and `kxwsdl generate`: a user catalog lets a
// description importing from the web read with the network refused, --no-catalog sends
// the standard addresses to the network again, the report lists what the catalogs
// resolved, and an unusable catalog file ends the command.
#include "catalog_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "command_run.h"
#include "generate_command.h"
#include "inspect_command.h"
#include "retrieval/loopback_server.h"
#include "retrieval/proxy_settings_scope.h"
#include "test_paths.h"

namespace kx::cli {
namespace {

using test::Capture;
using test::CommandRun;

// Builds the inspect options for a fixture under tests/data and runs RunInspect in-process. The
// lambda takes the options by reference, which holds because Capture calls it before returning;
// the status, standard output and standard error come back together as a CommandRun.
CommandRun Inspect(const std::string& fixture, CatalogOptions catalogs, bool json) {
  InspectOptions options;
  options.location = test::DataPath(fixture);
  options.catalogs = std::move(catalogs);
  options.json = json;
  return Capture([&](std::ostream& out, std::ostream& err) { return RunInspect(options, out, err); });
}

// Each test runs with the proxy set to a free loopback port, so any address not answered by a
// catalog fails at once rather than depending on whether this machine reaches the network.
class CatalogCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { proxy_.UseLoopbackProxy(test::FreeLoopbackPort()); }
  test::ProxySettingsScope proxy_;
};

// With no catalog, the remote import fails and the error names its address. With a catalog file
// ({files}, noBuiltin false), the same description reads. The text report then lists each
// resolution as "address -> file location", and the JSON report has one catalogResolved entry
// holding address and resolvedTo.
TEST_F(CatalogCommandTest, AUserCatalogReadsARemoteImportFromLocalFiles) {
  const CommandRun without = Inspect("catalog/remote_import.wsdl", {}, false);
  EXPECT_EQ(without.status, 1);
  EXPECT_NE(without.err.find("http://example.org/schemas/orders.xsd"), std::string::npos) << without.err;

  const CommandRun text =
      Inspect("catalog/remote_import.wsdl", {{test::DataPath("catalog/catalog.xml")}, false}, false);
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("read through a catalog:\n  http://example.org/schemas/orders.xsd -> " +
                          test::FileLocation(test::DataPath("catalog/schemas/orders.xsd")) + "\n"),
            std::string::npos)
      << text.out;

  const CommandRun json = Inspect("catalog/remote_import.wsdl", {{test::DataPath("catalog/catalog.xml")}, false}, true);
  ASSERT_EQ(json.status, 0) << json.err;
  const auto report = nlohmann::json::parse(json.out);
  ASSERT_EQ(report["catalogResolved"].size(), 1u);
  EXPECT_EQ(report["catalogResolved"][0]["address"], "http://example.org/schemas/orders.xsd");
  EXPECT_EQ(report["catalogResolved"][0]["resolvedTo"],
            test::FileLocation(test::DataPath("catalog/schemas/orders.xsd")));
  EXPECT_EQ(report["operations"][0]["name"], "Place");
}

// With default options the built-in catalog answers the xml.xsd import and reports "built-in" as
// its target. Options {{}, true} (no files, built-in off) send that address to the refusing proxy,
// so the read fails and the command exits with 1.
TEST_F(CatalogCommandTest, TheBuiltInCatalogServesStandardSchemasUnlessTurnedOff) {
  const CommandRun json = Inspect("catalog/xml_import.wsdl", {}, true);
  ASSERT_EQ(json.status, 0) << json.err;
  const auto report = nlohmann::json::parse(json.out);
  ASSERT_EQ(report["catalogResolved"].size(), 1u);
  EXPECT_EQ(report["catalogResolved"][0]["address"], "http://www.w3.org/2001/xml.xsd");
  EXPECT_EQ(report["catalogResolved"][0]["resolvedTo"], "built-in");

  const CommandRun off = Inspect("catalog/xml_import.wsdl", {{}, true}, true);
  EXPECT_EQ(off.status, 1);
  EXPECT_NE(off.err.find("http://www.w3.org/2001/xml.xsd: cannot be read"), std::string::npos) << off.err;
}

// A report that resolved nothing through a catalog has no catalog line anywhere in its text. In
// JSON, catalogResolved is empty or absent, since operator[] on a missing key gives null and
// null.empty() is true.
TEST_F(CatalogCommandTest, AReportWithoutCatalogResolutionsHasNoCatalogSection) {
  const CommandRun text = Inspect("inspect/two_services.wsdl", {}, false);
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out.find("catalog"), std::string::npos);
  const CommandRun json = Inspect("inspect/two_services.wsdl", {}, true);
  EXPECT_TRUE(nlohmann::json::parse(json.out)["catalogResolved"].empty());
}

// Both a malformed catalog and a missing one must stop inspect with status 1, no output, and an
// error that starts with the catalog's file location. Generate must stop the same way before it
// creates the output directory.
TEST_F(CatalogCommandTest, AnUnusableCatalogFileEndsTheCommand) {
  for (const char* fixture : {"catalog/broken_catalog.xml", "catalog/no_such_catalog.xml"}) {
    const CommandRun inspect = Inspect("catalog/xml_import.wsdl", {{test::DataPath(fixture)}, false}, false);
    EXPECT_EQ(inspect.status, 1) << fixture;
    EXPECT_EQ(inspect.err.rfind("kxwsdl: catalog " + test::FileLocation(test::DataPath(fixture)), 0), 0u)
        << inspect.err;
    EXPECT_TRUE(inspect.out.empty());

    GenerateOptions options;
    options.location = test::DataPath("catalog/xml_import.wsdl");
    options.outputDirectory = (std::filesystem::temp_directory_path() / "kx-catalog-unused").string();
    options.catalogs.files = {test::DataPath(fixture)};
    std::ostringstream out, err;
    EXPECT_EQ(RunGenerate(options, out, err), 1) << fixture;
    EXPECT_NE(err.str().find("kxwsdl: catalog "), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(options.outputDirectory));
  }
}

// One row of the list test: environment is the variable's value, with nullptr standing for an
// unset variable, and expected is the list in the order it must come out.
struct ListCase {
  const char* name;
  std::vector<std::string> files;
  bool noBuiltin;
  const char* environment;
  std::vector<std::string> expected;
};

// CatalogFileList puts the option files first, then the variable's entries split at spaces and
// tabs, with blanks at either end dropped. For example, {"a.xml"} with "e.xml" gives {"a.xml",
// "e.xml"}. An empty variable adds nothing, and noBuiltin ignores the variable altogether.
TEST(CatalogOptionsTest, TheFilesOfTheOptionsComeBeforeThoseOfTheEnvironment) {
  const ListCase cases[] = {
      {"nothing", {}, false, nullptr, {}},
      {"options only", {"a.xml", "b.xml"}, false, nullptr, {"a.xml", "b.xml"}},
      {"environment split at blanks",
       {},
       false,
       "  /etc/xml/catalog\tfile:///opt/c.xml  ",
       {"/etc/xml/catalog", "file:///opt/c.xml"}},
      {"options first", {"a.xml"}, false, "e.xml", {"a.xml", "e.xml"}},
      {"an empty variable", {"a.xml"}, false, "", {"a.xml"}},
      {"--no-catalog turns the variable off", {"a.xml"}, true, "e.xml", {"a.xml"}},
  };
  for (const ListCase& c : cases) {
    EXPECT_EQ(CatalogFileList({c.files, c.noBuiltin}, c.environment), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace kx::cli
