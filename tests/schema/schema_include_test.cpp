// `include` and `import`: which document is asked for, relative to what, and how the
// declarations of the loaded document join the including schema.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/fault.h"
#include "schema/reference_loader.h"
#include "schema/schema_records.h"
#include "schema_test_support.h"
#include "wsdl/wsdl_model.h"

namespace kx::test {
namespace {

// Documents held in memory by location, and what was asked of them.
struct MemoryDocuments {
  // Keyed by the exact reference text: nothing is joined to a base, so "second.xsd" is found only
  // under that literal key, whichever document asks for it.
  std::map<std::string, std::string> documents;
  // One entry per Load call, written before the lookup, so failed loads are recorded too; nested
  // loads appear in the order the parse reaches them.
  std::vector<std::string> requests;
};

// Serves the references of one document from memory, read into a model of their own
// the way a referenced document is read, with the location as the base of their own
// references; an unknown location cannot be loaded.
class MemoryLoader final : public ReferenceLoader {
 public:
  // The store is held by reference and shared with every nested loader that Load creates, so it
  // must outlive them all.
  MemoryLoader(MemoryDocuments& store, std::string baseLocation)
      : store_(store), baseLocation_(std::move(baseLocation)) {}

  // Records the request, then looks the location up; a miss returns a default LoadedReference,
  // which the tests below see turn into a fault. A hit is parsed into a fresh WsdlModel, and
  // ownership of that model goes back to the caller together with the Loaded outcome.
  LoadedReference Load(const Reference& reference) const override {
    store_.requests.push_back(reference.location + " from " + baseLocation_);
    const auto found = store_.documents.find(reference.location);
    if (found == store_.documents.end()) return {};
    auto model = std::make_unique<WsdlModel>();
    model->SetDocumentLocation(reference.location);
    // The nested loader takes the reference's own location as its base, so references inside the
    // loaded document are recorded as "x from <that location>", as the nesting test expects.
    const MemoryLoader nested(store_, reference.location);
    DocumentHandler handler(model.get(), DocumentContext{&nested});
    XmlReader reader;
    reader.Parse(found->second.data(), found->second.size(), &handler);
    return {LoadedReference::Outcome::Loaded, std::move(model)};
  }

 private:
  MemoryDocuments& store_;
  std::string baseLocation_;
};

// The request pairs the literal schemaLocation with the loader's base. For import, the namespace
// attribute plays no part in it. Bytes above 0x7F pass through unchanged.
TEST(SchemaIncludeTest, AsksForTheLocationRelativeToTheSchemasDocument) {
  struct Case {
    const char* label;
    const char* reference;
    const char* request;
  };
  const Case cases[] = {
      {"include", "<xsd:include schemaLocation='parts/common.xsd'/>", "parts/common.xsd from dir/main.wsdl"},
      {"import", "<xsd:import namespace='urn:o' schemaLocation='http://h/o.xsd'/>",
       "http://h/o.xsd from dir/main.wsdl"},
      {"non-ASCII location", "<xsd:include schemaLocation='d\xC3\xA9j\xC3\xA0.xsd'/>",
       "d\xC3\xA9j\xC3\xA0.xsd from dir/main.wsdl"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    MemoryDocuments store;  // holds no document, so the load fails after the request
    const MemoryLoader loader(store, "dir/main.wsdl");
    TypesRoot root;
    // With nothing loaded, Parse throws rather than skipping the reference.
    EXPECT_THROW(Parse(root, OneSchema(c.reference), &loader), ZRWebServicesDescFault);
    // Exactly one request per case: the failing load is not retried.
    EXPECT_EQ(store.requests, std::vector<std::string>{c.request});
  }
}

// A loaded document whose root is not a schema adds no declarations, and reading goes on after the
// include.
TEST(SchemaIncludeTest, LoadedDocumentThatBringsNoSchemaAddsNothing) {
  MemoryDocuments store;
  store.documents["empty.xml"] = "<nothing/>";
  const MemoryLoader loader(store, "");
  TypesRoot root;
  Parse(root, OneSchema("<xsd:include schemaLocation='empty.xml'/><xsd:element name='After'/>"), &loader);
  const SchemaRecord& schema = *root.types.Schemas().FindSchema(u"urn:t");
  // Only 'After' is counted, because the included document declared nothing.
  EXPECT_EQ(schema.elements.size(), 1u);
  EXPECT_EQ(store.requests.size(), 1u);
}

// With no loader at all, the fault carries the same code and message as a failed load, and the
// message names the element.
TEST(SchemaIncludeTest, WithoutALoaderAReferenceFailsLikeAnUnloadableDocumentNamingItsElement) {
  for (const char* element : {"include", "import"}) {
    SCOPED_TRACE(element);
    TypesRoot root;
    try {
      Parse(root, OneSchema(std::string("<xsd:") + element + " schemaLocation='x.xsd'/>"));
      FAIL() << "no fault";
    } catch (const ZRWebServicesDescFault& fault) {
      EXPECT_EQ(U8(fault.Code()), "WSDL Schema Error");
      EXPECT_EQ(U8(fault.Message()),
                std::string("Unable to process document referenced in '") + element + "' element.");
    }
  }
}

// Shares the target namespace urn:t with the including schema. It repeats Early, Late and Shared
// so the tests can see which declaration of each name survives, and adds OnlyThere and the
// enumeration Code, which exist only here.
constexpr char kIncludedSchema[] =
    "<xsd:schema xmlns:xsd='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:t'>"
    "<xsd:complexType name='Early'><xsd:sequence><xsd:element name='fromIncluded'/></xsd:sequence>"
    "</xsd:complexType>"
    "<xsd:complexType name='Late'><xsd:sequence><xsd:element name='fromIncluded'/></xsd:sequence>"
    "</xsd:complexType>"
    "<xsd:complexType name='OnlyThere'/>"
    "<xsd:element name='Shared' type='xsd:int'/>"
    "<xsd:simpleType name='Code'><xsd:restriction base='xsd:string'><xsd:enumeration value='a'/>"
    "</xsd:restriction></xsd:simpleType>"
    "</xsd:schema>";

// Two schemas in text order urn:b then urn:a. Both declare FromB, but only urn:a's version has an
// attribute, which tells them apart after the merge.
constexpr char kImportedDescription[] =
    "<definitions xmlns='http://schemas.xmlsoap.org/wsdl/' targetNamespace='urn:w'><types>"
    "<xsd:schema xmlns:xsd='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:b'>"
    "<xsd:complexType name='FromB'/></xsd:schema>"
    "<xsd:schema xmlns:xsd='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:a'>"
    "<xsd:complexType name='FromA'/><xsd:complexType name='FromB'><xsd:attribute name='a'/></xsd:complexType>"
    "</xsd:schema></types></definitions>";

// Concatenates the flattened element names. "(none)" marks a missing type, so it is not confused
// with a type that has no elements, which gives "".
std::string NamesOfFirstMembers(const ComplexTypeDecl* type) {
  if (type == nullptr) return "(none)";
  std::string names;
  for (const LocalElementDecl* element : type->group.FlattenElements()) names += U8(element->name);
  return names;
}

TEST(SchemaIncludeTest, IncludedDeclarationsJoinTheSchemaAndTheFirstOfANameStays) {
  MemoryDocuments store;
  store.documents["inc.xsd"] = kIncludedSchema;
  const MemoryLoader loader(store, "");
  TypesRoot root;
  Parse(root,
        OneSchema("<xsd:complexType name='Early'><xsd:sequence><xsd:element name='fromMain'/>"
                  "</xsd:sequence></xsd:complexType>"
                  "<xsd:include schemaLocation='inc.xsd'/>"
                  "<xsd:complexType name='Late'><xsd:sequence><xsd:element name='fromMain'/>"
                  "</xsd:sequence></xsd:complexType>"
                  "<xsd:element name='Shared' type='xsd:string'/>"),
        &loader);
  const SchemaRecord& schema = *root.types.Schemas().FindSchema(u"urn:t");
  // Declared before the include: kept. Declared after it: the included one was first.
  EXPECT_EQ(NamesOfFirstMembers(schema.FindComplexType(u"Early")), "fromMain");
  EXPECT_EQ(NamesOfFirstMembers(schema.FindComplexType(u"Late")), "fromIncluded");
  EXPECT_EQ(NamesOfFirstMembers(schema.FindComplexType(u"OnlyThere")), "");
  // The included Shared (xsd:int) came before the main schema's later xsd:string one, so int
  // stays.
  EXPECT_EQ(U8(schema.FindElement(u"Shared")->typeName), "int");
  EXPECT_EQ(U8(schema.FindElement(u"Shared")->GetNamespace()), "urn:t");
  EXPECT_EQ(schema.EnumerationTypeNames(), std::vector<std::u16string>{u"Code"});
  // Three names, Early, Late and OnlyThere: repeated names add no records.
  EXPECT_EQ(schema.complexTypes.size(), 3u);
}

// An imported WSDL description is not kept as a separate schema. Its schemas are merged into the
// including urn:t record.
TEST(SchemaIncludeTest, EverySchemaOfAnImportedDescriptionMergesInNamespaceOrder) {
  MemoryDocuments store;
  store.documents["other.wsdl"] = kImportedDescription;
  const MemoryLoader loader(store, "");
  TypesRoot root;
  Parse(root, OneSchema("<xsd:import namespace='urn:a' schemaLocation='other.wsdl'/>"), &loader);
  const SchemaRecord& schema = *root.types.Schemas().FindSchema(u"urn:t");
  // The merge leaves the set with only urn:t; urn:a and urn:b get no records of their own.
  EXPECT_EQ(root.types.Schemas().schemas.size(), 1u);
  ASSERT_NE(schema.FindComplexType(u"FromA"), nullptr);
  // urn:a comes before urn:b, so its FromB (with an attribute) is the one taken.
  ASSERT_NE(schema.FindComplexType(u"FromB"), nullptr);
  EXPECT_EQ(schema.FindComplexType(u"FromB")->attributes.size(), 1u);
  // FromA keeps the namespace of the schema that declared it, not urn:t.
  EXPECT_EQ(U8(schema.FindComplexType(u"FromA")->GetNamespace()), "urn:a");
}

TEST(SchemaIncludeTest, IncludesNestAndEachLevelResolvesAgainstItsOwnDocument) {
  MemoryDocuments store;
  store.documents["a/first.xsd"] =
      "<xsd:schema xmlns:xsd='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:t'>"
      "<xsd:include schemaLocation='second.xsd'/><xsd:element name='First'/></xsd:schema>";
  store.documents["second.xsd"] =
      "<xsd:schema xmlns:xsd='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:t'>"
      "<xsd:element name='Second'/></xsd:schema>";
  const MemoryLoader loader(store, "main.wsdl");
  TypesRoot root;
  Parse(root, OneSchema("<xsd:include schemaLocation='a/first.xsd'/>"), &loader);
  const SchemaRecord& schema = *root.types.Schemas().FindSchema(u"urn:t");
  EXPECT_NE(schema.FindElement(u"First"), nullptr);
  EXPECT_NE(schema.FindElement(u"Second"), nullptr);
  // The second request's base is a/first.xsd, showing that each level asks relative to the
  // document that holds the reference.
  EXPECT_EQ(store.requests, (std::vector<std::string>{"a/first.xsd from main.wsdl", "second.xsd from a/first.xsd"}));
}

}  // namespace
}  // namespace kx::test
