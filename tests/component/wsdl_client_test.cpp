// Loading documents into a client: which locations load, what the base location
// becomes, and what is left of the model after a failure.
#include "component/wsdl_client.h"

#include <gtest/gtest.h>

#include "test_paths.h"
#include "wsdl/wsdl_model.h"

namespace kx {
namespace {

std::string Fixture(const std::string& name) { return test::FileLocation(test::DataPath("loading/" + name)); }

TEST(WsdlClientLoadingTest, ReadsAWellFormedLocalDocument) {
  WsdlClient client;
  ASSERT_TRUE(client.LoadLocation(Fixture("minimal.wsdl")));
  ASSERT_NE(client.Model(), nullptr);
  EXPECT_EQ(client.BaseLocation(), test::FileLocation(test::DataPath("loading/")));
  EXPECT_EQ(client.Model()->DocumentLocation(), client.BaseLocation());
}

TEST(WsdlClientLoadingTest, SchemeIsRecognisedInAnyCaseAndAfterOtherText) {
  WsdlClient client;
  const std::string path = test::DataPath("loading/minimal.wsdl");
  EXPECT_TRUE(client.LoadLocation("FILE://" + path));
  EXPECT_TRUE(client.LoadLocation("junk file://" + path));
}

TEST(WsdlClientLoadingTest, FailuresBeforeReadingKeepThePreviousModel) {
  struct Case {
    const char* description;
    std::string location;
    std::string base;
  };
  const std::string path = test::DataPath("loading/minimal.wsdl");
  const Case cases[] = {
      {"plain path without file://", path, test::DataPath("loading/")},
      {"drive letter path", "C:\\dir\\a.wsdl", "C:\\dir\\"},
      {"unknown scheme", "ftp://host/dir/a.wsdl", "ftp://host/dir/"},
      {"missing file", Fixture("missing.wsdl"), test::FileLocation(test::DataPath("loading/"))},
      {"no separator at all", "a.wsdl", "a.wsdl"},
      {"http is not fetched in this build", "http://127.0.0.1:9/a.wsdl", "http://127.0.0.1:9/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    WsdlClient client;
    ASSERT_TRUE(client.LoadLocation(Fixture("minimal.wsdl")));
    const WsdlModel* before = client.Model();
    EXPECT_FALSE(client.LoadLocation(c.location));
    EXPECT_EQ(client.Model(), before);
    EXPECT_EQ(client.BaseLocation(), c.base);
  }
}

TEST(WsdlClientLoadingTest, AFailedReadOfALocalFileLeavesNoModel) {
  for (const char* name : {"syntax_error.wsdl", "undeclared_prefix.wsdl", "empty.wsdl"}) {
    SCOPED_TRACE(name);
    WsdlClient client;
    ASSERT_TRUE(client.LoadLocation(Fixture("minimal.wsdl")));
    EXPECT_FALSE(client.LoadLocation(Fixture(name)));
    EXPECT_EQ(client.Model(), nullptr);
  }
}

TEST(WsdlClientLoadingTest, ReferencedDocumentsResolveAgainstTheBase) {
  WsdlClient client;
  EXPECT_TRUE(client.LoadReferencedDocument("minimal.wsdl", Fixture("")));
  EXPECT_EQ(client.BaseLocation(), Fixture(""));
  WsdlClient absolute;
  EXPECT_TRUE(absolute.LoadReferencedDocument(Fixture("minimal.wsdl"), "http://elsewhere/"));
  // A colon makes the reference absolute; without file:// it has no recognised form.
  WsdlClient drive;
  EXPECT_FALSE(drive.LoadReferencedDocument("C:\\x\\b.xsd", Fixture("")));
  EXPECT_EQ(drive.BaseLocation(), "C:\\x\\");
}

}  // namespace
}  // namespace kx
