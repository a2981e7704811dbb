// Loading documents into a client: which locations load, what the base location
// becomes, and what is left of the model after a failure.
#include "component/wsdl_client.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/fault.h"
#include "base/utf8.h"

#include "test_paths.h"
#include "wsdl/wsdl_model.h"

namespace kx {
namespace {

// Turns a name under the loading data folder into the location form that LoadLocation accepts. An
// empty name gives the folder's own location, which the referenced-document test uses as a base.
std::string Fixture(const std::string& name) { return test::FileLocation(test::DataPath("loading/" + name)); }

// The base location is the text up to and including the last separator, so loading
// .../loading/minimal.wsdl leaves .../loading/ as the base.
TEST(WsdlClientLoadingTest, ReadsAWellFormedLocalDocument) {
  WsdlClient client;
  ASSERT_TRUE(client.LoadLocation(Fixture("minimal.wsdl")));
  ASSERT_NE(client.Model(), nullptr);
  EXPECT_EQ(client.BaseLocation(), test::FileLocation(test::DataPath("loading/")));
  // The model records the same base text as its document location, not the full file location.
  EXPECT_EQ(client.Model()->DocumentLocation(), client.BaseLocation());
}

TEST(WsdlClientLoadingTest, SchemeIsRecognisedInAnyCaseAndAfterOtherText) {
  WsdlClient client;
  const std::string path = test::DataPath("loading/minimal.wsdl");
  EXPECT_TRUE(client.LoadLocation("FILE://" + path));
  EXPECT_TRUE(client.LoadLocation("junk file://" + path));
}

// These failures happen before any document text is parsed. The old model survives, but the base
// location is still replaced by the new location's folder.
TEST(WsdlClientLoadingTest, FailuresBeforeReadingKeepThePreviousModel) {
  struct Case {
    const char* description;
    std::string location;
    std::string base;
  };
  const std::string path = test::DataPath("loading/minimal.wsdl");
  // The base keeps everything through the last '/' or '\', for example "C:\dir\a.wsdl" gives
  // "C:\dir\". With no separator at all, the whole location becomes the base.
  const Case cases[] = {
      {"plain path without file://", path, test::DataPath("loading/")},
      {"drive letter path", "C:\\dir\\a.wsdl", "C:\\dir\\"},
      {"unknown scheme", "ftp://host/dir/a.wsdl", "ftp://host/dir/"},
      {"missing file", Fixture("missing.wsdl"), test::FileLocation(test::DataPath("loading/"))},
      {"no separator at all", "a.wsdl", "a.wsdl"},
      {"http fetch that is refused", "http://127.0.0.1:9/a.wsdl", "http://127.0.0.1:9/"},
  };
  // Each case gets a new client so that no model is carried over from the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    WsdlClient client;
    // A first successful load is needed so that there is a model to keep or lose.
    ASSERT_TRUE(client.LoadLocation(Fixture("minimal.wsdl")));
    const WsdlModel* before = client.Model();
    EXPECT_FALSE(client.LoadLocation(c.location));
    // This compares pointers, so the very same model object must survive, not just an equal one.
    EXPECT_EQ(client.Model(), before);
    // The base changes even though the load failed.
    EXPECT_EQ(client.BaseLocation(), c.base);
  }
}

// Unlike the cases above, these files exist and are read, so the parse failure discards the
// earlier model, an empty file included.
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
  // A relative reference is joined to the given base, and that base becomes the client's base
  // location.
  EXPECT_TRUE(client.LoadReferencedDocument("minimal.wsdl", Fixture("")));
  EXPECT_EQ(client.BaseLocation(), Fixture(""));
  WsdlClient absolute;
  // A reference that is already a full file location loads whatever base is passed.
  EXPECT_TRUE(absolute.LoadReferencedDocument(Fixture("minimal.wsdl"), "http://elsewhere/"));
  // A colon makes the reference absolute; without file:// it has no recognised form.
  WsdlClient drive;
  EXPECT_FALSE(drive.LoadReferencedDocument("C:\\x\\b.xsd", Fixture("")));
  // The base is taken from the reference itself even though loading it failed.
  EXPECT_EQ(drive.BaseLocation(), "C:\\x\\");
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

// Same as the loading fixture helper, but under the references data folder.
std::string Reference(const std::string& name) { return test::FileLocation(test::DataPath("references/" + name)); }

// Loads through the component's road and gives the fault text, or "TRUE"/"FALSE".
std::string Outcome(WsdlClient& client, const std::string& location) {
  // A failure in the top-level document comes back as false. A failure inside a referenced
  // document is thrown as a fault, so this maps both to one comparable string.
  try {
    return client.LoadLocation(location) ? "TRUE" : "FALSE";
  } catch (const ZRWebServicesDescFault& fault) {
    // The message is converted to UTF-8 so it compares against narrow literals.
    return EncodeUtf8(fault.Message());
  }
}

// Each case closes a cycle: a document that imports its importer, that includes itself, or that
// lives in another data folder and imports itself. All load with no recorded failure.
TEST(ReferenceLoadingTest, AReferenceThatClosesACycleIsSatisfiedByTheReadingInProgress) {
  for (const char* document : {"a.wsdl", "includes_itself.wsdl", "../wsdl/import/self.wsdl"}) {
    SCOPED_TRACE(document);
    WsdlClient client;
    EXPECT_EQ(Outcome(client, Reference(document)), "TRUE");
    EXPECT_EQ(client.LastFailure().reason, LoadReport::Reason::None);
  }
  WsdlClient client;
  ASSERT_EQ(Outcome(client, Reference("includes_itself.wsdl")), "TRUE");
  // The type declared in the self-including schema is still found, so the cycle is cut without
  // losing that document's content.
  EXPECT_NE(client.Model()->Definitions().Types().Schemas().FindSchema(u"urn:s")->FindComplexType(u"T"), nullptr);
}

TEST(ReferenceLoadingTest, NestingDeeperThanTheLimitFails) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kx_reference_depth";
  // Files are written into a fixed temp folder, which is removed at the end of the test.
  std::filesystem::create_directories(folder);
  // d0 imports d1 ... up to the last, which imports nothing.
  auto writeChain = [&](std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
      std::ofstream file(folder / ("d" + std::to_string(i) + ".wsdl"), std::ios::binary);
      file << "<definitions xmlns='http://schemas.xmlsoap.org/wsdl/'>";
      if (i + 1 < length) file << "<import namespace='urn:d' location='d" << i + 1 << ".wsdl'/>";
      file << "</definitions>";
    }
  };
  const std::string first = test::FileLocation((folder / "d0.wsdl").generic_string());
  // With length kMaxReferenceDepth + 1, the deepest document sits exactly kMaxReferenceDepth
  // levels below d0, which is still accepted.
  writeChain(kMaxReferenceDepth + 1);  // sixteen documents below the first
  WsdlClient allowed;
  EXPECT_EQ(Outcome(allowed, first), "TRUE");
  // One more file puts the deepest document one level past the limit.
  writeChain(kMaxReferenceDepth + 2);
  WsdlClient tooDeep;
  EXPECT_EQ(Outcome(tooDeep, first), "Unable to process document referenced in 'import' element.");
  // Exceeding the depth is reported as NotAllowed and surfaces through the import fault, like any
  // other failed reference.
  EXPECT_EQ(tooDeep.LastFailure().reason, LoadReport::Reason::NotAllowed);
  std::filesystem::remove_all(folder);
}

TEST(ReferenceLoadingTest, TheReportNamesTheDocumentThatFailed) {
  WsdlClient client;
  EXPECT_EQ(Outcome(client, Reference("imports_broken.wsdl")),
            "Unable to process document referenced in 'import' element.");
  EXPECT_EQ(client.LastFailure().reason, LoadReport::Reason::SyntaxError);
  // The report names the referenced document that broke, with its own line number, not the
  // importing document.
  EXPECT_EQ(client.LastFailure().location, Reference("broken.wsdl"));
  EXPECT_EQ(client.LastFailure().line, 4u);

  // The same client is reused. A missing top-level file returns false rather than throwing, and
  // each load replaces the previous report.
  EXPECT_EQ(Outcome(client, Reference("missing.wsdl")), "FALSE");
  EXPECT_EQ(client.LastFailure().reason, LoadReport::Reason::Unreadable);
  // A location with an unrecognised scheme is reported as UnknownForm.
  EXPECT_EQ(Outcome(client, "gopher://h/x"), "FALSE");
  EXPECT_EQ(client.LastFailure().reason, LoadReport::Reason::UnknownForm);
  EXPECT_EQ(Outcome(client, test::FileLocation(test::DataPath("loading/minimal.wsdl"))), "TRUE");
  // A successful load resets the report to None.
  EXPECT_EQ(client.LastFailure().reason, LoadReport::Reason::None);
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

// The size limit the host sets holds for the documents its description references too.
TEST(ReferenceLoadingLimitsTest, TheHostsSizeLimitHoldsForReferencedDocuments) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kx_reference_limits";
  std::filesystem::create_directories(folder);
  // The stream is a temporary, so it is flushed and closed at the end of the statement, before any
  // load reads the file.
  std::ofstream(folder / "main.wsdl", std::ios::binary)
      << "<definitions xmlns='http://schemas.xmlsoap.org/wsdl/'><import namespace='urn:b' location='big.wsdl'/>"
         "</definitions>";
  // The 4096 spaces push only the referenced document past the 1024-byte limit set below;
  // main.wsdl stays under it.
  std::ofstream(folder / "big.wsdl", std::ios::binary)
      << "<definitions xmlns='http://schemas.xmlsoap.org/wsdl/'>" << std::string(4096, ' ') << "</definitions>";
  const std::string main = test::FileLocation((folder / "main.wsdl").generic_string());
  WsdlClient unlimited;
  // With no limit set, the same pair of documents loads.
  EXPECT_TRUE(unlimited.LoadLocation(main));
  WsdlClient limited;
  limited.SetMaxDocumentSize(1024);
  try {
    limited.LoadLocation(main);
    // Reached only if the oversized referenced document did not raise a fault.
    ADD_FAILURE() << "no fault";
  } catch (const ZRWebServicesDescFault& fault) {
    EXPECT_EQ(EncodeUtf8(fault.Message()), "Unable to process document referenced in 'import' element.");
  }
  // The detail text carries the limit's value.
  EXPECT_EQ(limited.LastFailure().detail, "the document is larger than the limit of 1024 bytes");
}

}  // namespace
}  // namespace kx
