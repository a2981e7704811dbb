// Importing descriptions: where the document is looked for, what is merged in which
// order, which record stays when both sides have a name, and how a failed import ends.
#include <gtest/gtest.h>

#include <string>

#include "base/fault.h"
#include "component/wsdl_client.h"
#include "test_paths.h"
#include "wsdl/wsdl_model.h"
#include "wsdl_reading_support.h"

namespace kx {
namespace {

using test::MemoryLoader;
using test::ReadModel;

// The importing document binds 'shared' to urn:main-prefix, which the imported one binds as
// 'other'. It holds a schema, a message and a binding whose names also occur in the import, all
// read before the import element, while its service comes after it. The import location is
// relative.
const std::string kImporting = R"(<definitions xmlns='http://schemas.xmlsoap.org/wsdl/'
    xmlns:soap='http://schemas.xmlsoap.org/wsdl/soap/' xmlns:xsd='http://www.w3.org/2001/XMLSchema'
    xmlns:tns='urn:main' xmlns:shared='urn:main-prefix' targetNamespace='urn:main'>
  <types><xsd:schema targetNamespace='urn:shared'><xsd:element name='mine' type='xsd:int'/></xsd:schema></types>
  <message name='Shared'><part name='local' type='xsd:int'/></message>
  <binding name='Shared' type='tns:Local'><soap:binding style='rpc'/></binding>
  <import namespace='urn:imp' location='sub/imported.wsdl'/>
  <service name='Local'><port name='P' binding='tns:Shared'><soap:address location='http://local/'/></port></service>
</definitions>)";

// The imported document collides with the importer on the urn:shared schema, the message Shared
// and the binding Shared. It adds the port type, Extra, Wrapped and an urn:imp schema, binds a
// prefix containing a hyphen, and imports deeper.wsdl by a relative location of its own.
const std::string kImported = R"(<definitions xmlns='http://schemas.xmlsoap.org/wsdl/'
    xmlns:soap='http://schemas.xmlsoap.org/wsdl/soap/' xmlns:xsd='http://www.w3.org/2001/XMLSchema'
    xmlns:imp='urn:imp' xmlns:other='urn:main-prefix' xmlns:new-one='urn:new' targetNamespace='urn:imp'>
  <types>
    <xsd:schema targetNamespace='urn:shared'><xsd:element name='theirs' type='xsd:int'/></xsd:schema>
    <xsd:schema targetNamespace='urn:imp'>
      <xsd:element name='W'><xsd:complexType><xsd:sequence>
        <xsd:element name='x' type='xsd:int'/></xsd:sequence></xsd:complexType></xsd:element>
    </xsd:schema>
  </types>
  <message name='Shared'><part name='imported' type='xsd:int'/></message>
  <message name='Wrapped'><part name='parameters' element='imp:W'/></message>
  <portType name='PT'><operation name='op'/></portType>
  <binding name='Shared' type='imp:PT'><soap:binding style='document'/></binding>
  <binding name='Extra' type='imp:PT'/>
  <import namespace='urn:deeper' location='deeper.wsdl'/>
  <service name='Imported'><port name='Q' binding='imp:Extra'><soap:address location='http://imp/'/></port></service>
</definitions>)";

// Holds only a service, so its presence in the merged model shows that the nested import was
// followed.
const std::string kDeeper = R"(<definitions xmlns='http://schemas.xmlsoap.org/wsdl/' targetNamespace='urn:deeper'>
  <service name='Deeper'/>
</definitions>)";

TEST(WsdlImportTest, MergesTheImportedDescriptionFirstOneStays) {
  MemoryLoader loader;
  loader.Add("http://h/dir/sub/imported.wsdl", kImported);
  // Registered under sub/: the nested relative location is expected to resolve against the
  // imported document's URL, not the importer's base.
  loader.Add("http://h/dir/sub/deeper.wsdl", kDeeper);
  const auto model = ReadModel(kImporting, &loader, "http://h/dir/");
  // Exactly these two requests, in this order: the nested import is fetched after its parent, and
  // nothing else is requested.
  EXPECT_EQ(loader.Requests(),
            (std::vector<std::string>{"http://h/dir/sub/imported.wsdl", "http://h/dir/sub/deeper.wsdl"}));
  const WsdlDefinitions& definitions = model->Definitions();

  // Local records keep their names; the imported ones fill in the rest.
  EXPECT_EQ(definitions.FindBinding(u"Shared")->Soap().Style(), u"rpc");
  // Extra exists only in the import; its type imp:PT is resolved with the import's own prefixes to
  // urn:imp.
  ASSERT_NE(definitions.FindBinding(u"Extra"), nullptr);
  EXPECT_EQ(definitions.FindBinding(u"Extra")->Type(), (QualifiedName{u"urn:imp", u"PT"}));
  EXPECT_NE(definitions.FindPortType(u"PT"), nullptr);
  // Both documents define message Shared; the part 'local' shows that the importer's record, read
  // before the import element, stayed.
  EXPECT_EQ(definitions.FindMessage(u"Shared")->PartNames(), u"local");
  std::u16string services;
  for (const auto& [name, service] : definitions.Services()) services += name + u" ";
  // The expected listing is in name order and includes Deeper, which came from the import inside
  // the import.
  EXPECT_EQ(services, u"Deeper Imported Local ");  // the import's own import came along

  // A merged message keeps its namespace and parts, and now looks in these types.
  const WsdlMessage& wrapped = *definitions.FindMessage(u"Wrapped");
  // The merged message keeps the import's target namespace, not urn:main.
  EXPECT_EQ(wrapped.GetNamespace(), u"urn:imp");
  // Its part parameters names imp:W, which is declared only in the imported urn:imp schema, so
  // unwrapping it into 'x' shows the message resolved against the merged types.
  EXPECT_EQ(wrapped.PartNames(), u"x");
  EXPECT_TRUE(wrapped.Wrapped());

  // Schemas: a namespace already here keeps its schema.
  const SchemaSet& schemas = definitions.Types().Schemas();
  ASSERT_NE(schemas.FindSchema(u"urn:shared"), nullptr);
  EXPECT_NE(schemas.FindSchema(u"urn:shared")->FindElement(u"mine"), nullptr);
  // The local urn:shared schema is kept whole: 'theirs', from the import's schema of the same
  // namespace, is not added to it.
  EXPECT_EQ(schemas.FindSchema(u"urn:shared")->FindElement(u"theirs"), nullptr);
  ASSERT_NE(schemas.FindSchema(u"urn:imp"), nullptr);
  // urn:imp exists only in the import, so its schema is taken over with its target namespace.
  EXPECT_EQ(schemas.FindSchema(u"urn:imp")->targetNamespace, u"urn:imp");

  // Prefixes by URI: the first stays.
  EXPECT_EQ(definitions.PrefixesByUri().at(u"urn:main-prefix"), u"shared");
  EXPECT_EQ(definitions.PrefixesByUri().at(u"urn:imp"), u"imp");
  // The prefix new-one is stored as new_one, with the hyphen replaced by an underscore.
  EXPECT_EQ(definitions.PrefixesByUri().at(u"urn:new"), u"new_one");
}

// Merging happens at the import element: what was read before it stays, what comes
// after it is discarded when the import brought that name.
TEST(WsdlImportTest, DocumentOrderDecidesBetweenLocalAndImportedRecords) {
  MemoryLoader loader;
  loader.Add("file:///base/imp.wsdl",
             "<definitions xmlns='http://schemas.xmlsoap.org/wsdl/' xmlns:soap='http://schemas.xmlsoap.org/wsdl/soap/'"
             " xmlns:tns='urn:imp'><binding name='B' type='tns:PT'><soap:binding style='imported'/></binding>"
             "</definitions>");
  const std::string import = "<import namespace='urn:imp' location='imp.wsdl'/>";
  const std::string local = "<binding name='B' type='tns:PT'><soap:binding style='local'/></binding>";
  struct Case {
    std::string body;
    std::u16string style;
  };
  // Same binding name in opposite orders: whichever record is read first stays, so a local binding
  // written after the import is discarded.
  const Case cases[] = {
      {local + import, u"local"},
      {import + local, u"imported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const auto model = ReadModel(test::Wsdl(c.body), &loader, "file:///base/");
    EXPECT_EQ(model->Definitions().FindBinding(u"B")->Soap().Style(), c.style);
  }
}

TEST(WsdlImportTest, TheLocationIsSentAsUtf8AndAnAbsoluteOneUnchanged) {
  MemoryLoader loader;
  loader.Add("http://elsewhere/d\xc3\xa9.wsdl", kDeeper);
  const auto model = ReadModel(
      "<definitions xmlns='http://schemas.xmlsoap.org/wsdl/'>"
      "<import namespace='urn:x' location='http://elsewhere/d\xc3\xa9.wsdl'/></definitions>",
      &loader, "file:///base/");
  // Finding Deeper shows that the document was fetched and merged.
  EXPECT_NE(model->Definitions().FindService(u"Deeper"), nullptr);
}

// missing.wsdl is not registered, and broken.wsdl holds a binding without a type, which on its own
// is a Dropped fault with its own text; both are expected to surface as the one Passed import
// fault.
TEST(WsdlImportTest, AnImportThatCannotBeReadPassesItsFault) {
  MemoryLoader loader;
  loader.Add("file:///base/broken.wsdl",
             "<definitions xmlns='http://schemas.xmlsoap.org/wsdl/'><binding name='B'/>"
             "</definitions>");
  for (const char* location : {"missing.wsdl", "broken.wsdl"}) {
    SCOPED_TRACE(location);
    try {
      ReadModel("<definitions xmlns='http://schemas.xmlsoap.org/wsdl/'><import namespace='urn:x' location='" +
                    std::string(location) + "'/></definitions>",
                &loader, "file:///base/");
      // Reached only if the load returns normally.
      ADD_FAILURE() << "no fault";
    } catch (const ZRWebServicesDescFault& fault) {
      EXPECT_EQ(fault.Code(), u"WSDL Schema Error");
      // The inner fault's own text is not what arrives; the import text replaces it.
      EXPECT_EQ(fault.Message(), u"Unable to process document referenced in 'import' element.");
    }
  }
}

// The same through real files and the client's own loader.
std::string ImportFixture(const std::string& name) { return test::FileLocation(test::DataPath("wsdl/import/" + name)); }

TEST(WsdlImportTest, LoadsAndMergesAnImportedFile) {
  WsdlClient client;
  // LoadLocation reports success as a bool; a false result stops the test before the model is
  // used.
  ASSERT_TRUE(client.LoadLocation(ImportFixture("main.wsdl")));
  const WsdlDefinitions& definitions = client.Model()->Definitions();
  // The import comes first, so its binding was entered before the local one.
  EXPECT_EQ(definitions.FindBinding(u"Shared")->Soap().Style(), u"document");
  ASSERT_NE(definitions.FindBinding(u"Imported"), nullptr);
  EXPECT_EQ(definitions.FindBinding(u"Imported")->Soap().Style(), u"document");
  EXPECT_EQ(definitions.FindMessage(u"Request")->PartNames(), u"first second");
  // ServiceList is expected as the names each followed by a space, with the imported service
  // first.
  EXPECT_EQ(client.ServiceList(), u"ImportedService MainService ");
  EXPECT_TRUE(client.SelectServicePort(u"ImportedService", u"ImportedPort"));
  // The host comes from the imported port's soap:address, so selecting a service and port reaches
  // the merged records.
  EXPECT_EQ(client.Address().host, u"imported.example");
}

TEST(WsdlImportTest, AFailedImportOfAFileLeavesParseFileAsAFault) {
  // A loop over a single fixture; LoadLocation is expected to throw the import fault rather than
  // return false.
  for (const char* name : {"broken_import.wsdl"}) {
    SCOPED_TRACE(name);
    WsdlClient client;
    try {
      client.LoadLocation(ImportFixture(name));
      ADD_FAILURE() << "no fault";
    } catch (const ZRWebServicesDescFault& fault) {
      EXPECT_EQ(fault.Message(), u"Unable to process document referenced in 'import' element.");
    }
  }
}

}  // namespace
}  // namespace kx
