// `include` and `import`: which document is asked for, relative to what, and how the
// declarations of the loaded document join the including schema.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "component/fault.h"
#include "retrieval/reference_loader.h"
#include "schema/schema_records.h"
#include "schema_test_support.h"
#include "wsdl/wsdl_model.h"

namespace kx::test {
namespace {

// Serves documents held in memory by location, read into a model of their own the way a
// referenced document is read; an unknown location cannot be loaded.
class MemoryLoader final : public ReferenceLoader {
 public:
  std::unique_ptr<WsdlModel> Load(const std::string& location, const std::string& baseLocation) const override {
    requests.push_back(location + " from " + baseLocation);
    const auto found = documents.find(location);
    if (found == documents.end()) return nullptr;
    auto model = std::make_unique<WsdlModel>();
    model->SetDocumentLocation(location);
    DocumentHandler handler(model.get());
    XmlReader reader;
    reader.Parse(found->second.data(), found->second.size(), &handler);
    return model;
  }

  std::map<std::string, std::string> documents;
  mutable std::vector<std::string> requests;
};

TEST(SchemaIncludeTest, AsksForTheLocationRelativeToTheSchemasDocument) {
  struct Case {
    const char* label;
    const char* reference;
    const char* request;
  };
  const Case cases[] = {
      {"include", "<xsd:include schemaLocation='parts/common.xsd'/>", "parts/common.xsd from dir/main.wsdl"},
      {"import", "<xsd:import namespace='urn:o' schemaLocation='http://h/o.xsd'/>", "http://h/o.xsd from dir/main.wsdl"},
      {"non-ASCII location", "<xsd:include schemaLocation='d\xC3\xA9j\xC3\xA0.xsd'/>",
       "d\xC3\xA9j\xC3\xA0.xsd from dir/main.wsdl"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    MemoryLoader loader;
    loader.documents[c.request + std::string()] = "";
    TypesRoot root;
    root.types.SetLocation("dir/main.wsdl");
    root.types.SetReferenceLoader(&loader);
    try {
      Parse(root, OneSchema(c.reference));
    } catch (const ZRWebServicesDescFault& fault) {
      EXPECT_EQ(U8(fault.Message()), "Unable to process document referenced in 'include' element.");
    }
    EXPECT_EQ(loader.requests, std::vector<std::string>{c.request});
  }
}

TEST(SchemaIncludeTest, LoadedDocumentThatBringsNoSchemaAddsNothing) {
  MemoryLoader loader;
  loader.documents["empty.xml"] = "<nothing/>";
  TypesRoot root;
  root.types.SetReferenceLoader(&loader);
  Parse(root, OneSchema("<xsd:include schemaLocation='empty.xml'/><xsd:element name='After'/>"));
  const SchemaRecord& schema = *root.types.Schemas().FindSchema(u"urn:t");
  EXPECT_EQ(schema.elements.size(), 1u);
  EXPECT_EQ(loader.requests.size(), 1u);
}

TEST(SchemaIncludeTest, WithoutALoaderAReferenceFailsLikeAnUnloadableDocument) {
  TypesRoot root;
  try {
    Parse(root, OneSchema("<xsd:import schemaLocation='x.xsd'/>"));
    FAIL() << "no fault";
  } catch (const ZRWebServicesDescFault& fault) {
    EXPECT_EQ(U8(fault.Code()), "WSDL Schema Error");
    EXPECT_EQ(U8(fault.Message()), "Unable to process document referenced in 'include' element.");
  }
}

}  // namespace
}  // namespace kx::test
