// Schemas without a target namespace: their declarations are in no namespace, entered
// under the empty one; an included schema document without one takes the including
// schema's namespace ("chameleon" include); and a proxy whose types are in no namespace
// is generated as valid source.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "base/fault.h"
#include "base/utf8.h"
#include "component/wsdl_client.h"
#include "memory_source.h"
#include "schema/schema_records.h"
#include "schema/schema_set.h"
#include "test_paths.h"
#include "wsdl/wsdl_model.h"

namespace kx {
namespace {

// Every document is registered under this base, so a relative schemaLocation such as 'cfg.xsd'
// resolves against main.wsdl to a document in the same source.
constexpr char kRoot[] = "file:///mem/";

using test::MemorySource;

// Spliced into every schema element, because each document is parsed on its own and needs its own
// xsd: binding.
constexpr char kXsd[] = "xmlns:xsd='http://www.w3.org/2001/XMLSchema'";

// The WSDL's own target namespace urn:w differs from every schema namespace used below, so it
// cannot be confused with one.
std::string Wsdl(const std::string& types) {
  return std::string("<definitions xmlns='http://schemas.xmlsoap.org/wsdl/' ") + kXsd +
         " targetNamespace='urn:w'><types>" + types + "</types></definitions>";
}

// Loads main.wsdl: "TRUE", "FALSE" or the fault's message.
std::string Load(WsdlClient& client, const MemorySource& source) {
  // The source must be set before LoadLocation so that main.wsdl and everything it references are
  // fetched from memory.
  client.SetDocumentSource(&source);
  // A description fault escapes LoadLocation instead of producing false, so its message is
  // returned as text; a case expecting "TRUE" then prints the message when it fails.
  try {
    return client.LoadLocation(std::string(kRoot) + "main.wsdl") ? "TRUE" : "FALSE";
  } catch (const ZRWebServicesDescFault& fault) {
    return EncodeUtf8(fault.Message());
  }
}

const SchemaSet& Schemas(const WsdlClient& client) { return client.Model()->Definitions().Types().Schemas(); }

std::vector<std::u16string> SchemaNamespaces(const WsdlClient& client) {
  std::vector<std::u16string> namespaces;
  // Lists the keys of the schema map in its order, so the empty namespace comes before urn:t, as
  // in {u"", u"urn:t"}.
  for (const auto& [ns, schema] : Schemas(client).schemas) namespaces.push_back(ns);
  return namespaces;
}

// The namespace and local name of a global element's type, as "{ns}name".
std::string ElementType(const WsdlClient& client, const std::u16string& schemaNamespace, const std::u16string& name) {
  // A missing schema or element both give "(none)", so a wrong namespace shows as that text rather
  // than crashing.
  const SchemaRecord* schema = Schemas(client).FindSchema(schemaNamespace);
  const SchemaElementDecl* element = schema != nullptr ? schema->FindElement(name) : nullptr;
  if (element == nullptr) return "(none)";
  // An element whose type is in no namespace prints an empty pair of braces, as in "{}T".
  return "{" + EncodeUtf8(element->typeNamespace) + "}" + EncodeUtf8(element->typeName);
}

TEST(NoNamespaceTest, SchemasWithoutATargetNamespaceRead) {
  struct Case {
    const char* label;
    std::map<std::string, std::string> documents;
    std::vector<std::u16string> namespaces;  // of the schema set
    std::u16string elementSchema;            // where the element E is looked up
    const char* elementType;                 // the type of E
  };
  // In the first case the imported urn:cfg schema is not among the listed namespaces, yet
  // FindSchema still finds E there. In the third and fifth cases an import without a namespace
  // reads plain.xsd into urn:t, while an unprefixed T stays in no namespace; the xhtml default
  // declared on documentation ends with that element.
  const Case cases[] = {
      {"a wrapper that only imports the real schema",
       {{"main.wsdl", Wsdl(std::string("<xsd:schema ") + kXsd +
                           "><xsd:import namespace='urn:cfg' schemaLocation='cfg.xsd'/></xsd:schema>")},
        {"cfg.xsd", std::string("<xsd:schema ") + kXsd + " xmlns:c='urn:cfg' targetNamespace='urn:cfg'>" +
                        "<xsd:complexType name='Cfg'/><xsd:element name='E' type='c:Cfg'/></xsd:schema>"}},
       {u""},
       u"urn:cfg",
       "{urn:cfg}Cfg"},
      {"declarations in no namespace referenced without a prefix",
       {{"main.wsdl", Wsdl(std::string("<xsd:schema xmlns='' ") + kXsd +
                           "><xsd:complexType name='T'/><xsd:element name='E' type='T'/></xsd:schema>")}},
       {u""},
       u"",
       "{}T"},
      {"an unprefixed reference after an element that declared a default namespace",
       {{"main.wsdl", Wsdl(std::string("<xsd:schema ") + kXsd + " targetNamespace='urn:t'>" +
                           "<xsd:import schemaLocation='plain.xsd'/></xsd:schema>")},
        {"plain.xsd", std::string("<xsd:schema ") + kXsd +
                          "><xsd:annotation><xsd:documentation xmlns='http://www.w3.org/1999/xhtml'>"
                          "<p>text</p></xsd:documentation></xsd:annotation>"
                          "<xsd:complexType name='T'/><xsd:element name='E' type='T'/></xsd:schema>"}},
       {u"urn:t"},
       u"urn:t",
       "{}T"},
      {"a no-namespace schema beside a namespaced one",
       {{"main.wsdl", Wsdl(std::string("<xsd:schema ") + kXsd + " targetNamespace='urn:t'/>" + "<xsd:schema " + kXsd +
                           "><xsd:element name='E' type='xsd:int'/></xsd:schema>")}},
       {u"", u"urn:t"},
       u"",
       "{http://www.w3.org/2001/XMLSchema}int"},
      {"a stand-alone schema document without a target namespace",
       {{"main.wsdl", Wsdl(std::string("<xsd:schema ") + kXsd + " targetNamespace='urn:t'>" +
                           "<xsd:import schemaLocation='plain.xsd'/></xsd:schema>")},
        {"plain.xsd", std::string("<xsd:schema ") + kXsd +
                          "><xsd:complexType name='P'/><xsd:element name='E' type='P'/></xsd:schema>"}},
       {u"urn:t"},
       u"urn:t",
       "{}P"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case gets a fresh source and client, so no documents or schemas carry over between
    // cases.
    MemorySource source;
    for (const auto& [name, text] : c.documents) source.Add(kRoot + name, text);
    WsdlClient client;
    // ASSERT returns from the whole test on failure, so any later cases are then not run.
    ASSERT_EQ(Load(client, source), "TRUE");
    EXPECT_EQ(SchemaNamespaces(client), c.namespaces);
    EXPECT_EQ(ElementType(client, c.elementSchema, u"E"), c.elementType);
  }
}

// The included document's declarations, and the names it uses without a prefix, take
// the including namespace; a default namespace it declares itself stays its own.
TEST(NoNamespaceTest, AnIncludedSchemaWithoutATargetNamespaceTakesTheIncludingOne) {
  MemorySource source;
  // Both includes go into the one urn:t schema; common.xsd has no target namespace of its own.
  source.Add(std::string(kRoot) + "main.wsdl",
             Wsdl(std::string("<xsd:schema ") + kXsd +
                  " targetNamespace='urn:t'><xsd:include schemaLocation='common.xsd'/>"
                  "<xsd:include schemaLocation='other.xsd'/></xsd:schema>"));
  source.Add(
      std::string(kRoot) + "common.xsd",
      std::string("<xsd:schema ") + kXsd + "><xsd:complexType name='C'/><xsd:element name='E' type='C'/></xsd:schema>");
  // other.xsd declares urn:own as its default namespace, so its unprefixed 'Own' resolves there
  // and not to the including namespace.
  source.Add(std::string(kRoot) + "other.xsd",
             std::string("<xsd:schema ") + kXsd + " xmlns='urn:own'><xsd:element name='F' type='Own'/></xsd:schema>");
  WsdlClient client;
  ASSERT_EQ(Load(client, source), "TRUE");
  // Included documents are merged into the including schema rather than entered under a namespace
  // of their own.
  EXPECT_EQ(SchemaNamespaces(client), std::vector<std::u16string>{u"urn:t"});
  const SchemaRecord& schema = *Schemas(client).FindSchema(u"urn:t");
  ASSERT_NE(schema.FindComplexType(u"C"), nullptr);
  // C was declared in common.xsd, yet it reports the including namespace.
  EXPECT_EQ(schema.FindComplexType(u"C")->GetNamespace(), u"urn:t");
  EXPECT_EQ(schema.FindElement(u"E")->GetNamespace(), u"urn:t");
  // The unprefixed type C also takes urn:t, matching where C was entered.
  EXPECT_EQ(ElementType(client, u"urn:t", u"E"), "{urn:t}C");
  EXPECT_EQ(ElementType(client, u"urn:t", u"F"), "{urn:own}Own");
}

std::string ReadFixture(const std::string& name) {
  // Opened in binary so bytes compare exactly with the generated text, with no line-ending
  // translation.
  std::ifstream file(test::DataPath("no_namespace/" + name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Structures in no namespace are named with the empty prefix ("__Order"), and no
// namespace variable is written for no namespace beside the default one.
TEST(NoNamespaceTest, AProxyWhoseTypesAreInNoNamespaceMatchesItsGoldenFiles) {
  WsdlClient client;
  // The bytes are loaded under a file URI naming the fixture's directory.
  ASSERT_TRUE(client.LoadBytes("file:///no_namespace/shop.wsdl", ReadFixture("shop.wsdl")));
  // A service and port must be selected before a description can be generated for them.
  ASSERT_TRUE(client.SelectServicePort(u"Shop", u"ShopPort"));
  std::u16string proxy;
  // The proxy text is written into the out parameter; default generation settings are used.
  ASSERT_TRUE(client.Description(u"Shop", codegen::GenerationSettings{}, proxy));
  // The generated proxy is compared byte for byte with the golden file after UTF-8 encoding.
  EXPECT_EQ(EncodeUtf8(proxy), ReadFixture("Shop.srx"));
  const auto structures = client.StructDefinitions();
  ASSERT_TRUE(structures);
  // Exactly two structures are expected, and their order is fixed: __Line before __Order.
  ASSERT_EQ(structures->size(), 2u);
  EXPECT_EQ(EncodeUtf8((*structures)[0]), ReadFixture("__Line.srs"));
  EXPECT_EQ(EncodeUtf8((*structures)[1]), ReadFixture("__Order.srs"));
}

}  // namespace
}  // namespace kx
