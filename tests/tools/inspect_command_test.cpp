// `kxwsdl inspect` in-process: what it lists for a known description, and how it tells
// the ways a description can fail to load.
#include "inspect_command.h"

#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "test_paths.h"

namespace kx::cli {
namespace {

struct InspectRun {
  int status;
  std::string out;
  std::string err;
};

InspectRun Inspect(InspectOptions options) {
  std::ostringstream out, err;
  const int status = RunInspect(options, out, err);
  return {status, out.str(), err.str()};
}

InspectOptions Json(const std::string& path) {
  InspectOptions options;
  options.location = path;
  options.json = true;
  return options;
}

TEST(InspectCommandTest, PlainPathsBecomeFileLocations) {
  EXPECT_EQ(LocationOf("dir/a.wsdl"), "file://dir/a.wsdl");
  EXPECT_EQ(LocationOf("/abs/a.wsdl"), "file:///abs/a.wsdl");
  EXPECT_EQ(LocationOf("http://h/a?wsdl"), "http://h/a?wsdl");
  EXPECT_EQ(LocationOf("file:///x.wsdl"), "file:///x.wsdl");
}

TEST(InspectCommandTest, ListsServicesPortsAndTheOperationsOfTheFirstSoap11Port) {
  const InspectRun run = Inspect(Json(test::DataPath("inspect/two_services.wsdl")));
  ASSERT_EQ(run.status, 0) << run.err;
  const auto report = nlohmann::json::parse(run.out);
  EXPECT_EQ(report["targetNamespace"], "urn:inspect");
  ASSERT_EQ(report["services"].size(), 2u);
  EXPECT_EQ(report["services"][0]["name"], "AService");
  const auto& ports = report["services"][0]["ports"];
  ASSERT_EQ(ports.size(), 2u);
  EXPECT_EQ(ports[0]["name"], "A12");
  EXPECT_EQ(ports[0]["soapVersion"], "1.2");
  EXPECT_EQ(ports[1]["name"], "B11");
  EXPECT_EQ(ports[1]["soapVersion"], "1.1");
  EXPECT_EQ(ports[1]["address"], "http://h:81/a");
  EXPECT_EQ(ports[1]["binding"], "AB");
  // The default port is the first SOAP 1.1 port of the first service.
  EXPECT_EQ(report["port"], "B11");
  ASSERT_EQ(report["operations"].size(), 2u);
  const auto& add = report["operations"][0];
  EXPECT_EQ(add["name"], "Add");
  EXPECT_EQ(add["soapAction"], "\"urn:inspect#Add\"");
  EXPECT_EQ(add["style"], "rpc");
  ASSERT_EQ(add["input"].size(), 2u);
  // parameterOrder puts b before a.
  EXPECT_EQ(add["input"][0]["name"], "b");
  EXPECT_EQ(add["input"][0]["type"], "int");
  EXPECT_EQ(add["input"][0]["typeNamespace"], "http://www.w3.org/2001/XMLSchema");
  EXPECT_EQ(add["input"][1]["name"], "a");
  ASSERT_EQ(add["output"].size(), 1u);
  EXPECT_EQ(add["returnType"]["type"], "long");
  EXPECT_EQ(report["operations"][1]["name"], "Ping");
}

TEST(InspectCommandTest, ServiceAndPortCanBeChosen) {
  InspectOptions options = Json(test::DataPath("inspect/two_services.wsdl"));
  options.service = "ZService";
  const InspectRun run = Inspect(options);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(nlohmann::json::parse(run.out)["port"], "Z11");
  options.port = "Nope";
  const InspectRun missing = Inspect(options);
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("no such service or port"), std::string::npos) << missing.err;
}

TEST(InspectCommandTest, TellsWhyADescriptionCannotBeRead) {
  struct Case {
    const char* description;
    std::string location;
    std::string expected;  // a piece of the explanation
  };
  const Case cases[] = {
      {"not well-formed", test::DataPath("loading/syntax_error.wsdl"), "syntax_error.wsdl: line 4: not well-formed XML"},
      {"missing file", test::DataPath("loading/missing.wsdl"), "missing.wsdl: cannot be read"},
      {"unknown scheme", "gopher://h/x", "not an http://, https:// or file:// location"},
      {"fault that passes", test::DataPath("script/unnamed_service.wsdl"),
       "WSDL Schema Error: Required attribute 'name' missing on element: 'service'."},
      {"fault that loading drops", test::DataPath("inspect/dropped_fault.wsdl"),
       "WSDL Schema Error: Required attribute 'message' missing on element: 'input'"},
      {"referenced document", test::DataPath("references/imports_broken.wsdl"),
       "referenced document: file://" + test::DataPath("references/broken.wsdl") + ": line 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    InspectOptions options;
    options.location = c.location;
    const InspectRun run = Inspect(options);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
  }
}

TEST(InspectCommandTest, TextReportNamesEveryOperation) {
  InspectOptions options;
  options.location = test::DataPath("inspect/two_services.wsdl");
  const InspectRun run = Inspect(options);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("target namespace: urn:inspect"), std::string::npos);
  EXPECT_NE(run.out.find("operation Add"), std::string::npos);
  EXPECT_NE(run.out.find("operation Ping"), std::string::npos);
  EXPECT_NE(run.out.find("input: b {http://www.w3.org/2001/XMLSchema}int; a"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace kx::cli
