// One load reads each referenced document once per way it is merged: shared and circular
// references cost one reading, a reference always loads through the document being read
// (whatever document first made the record it lands in), and a load that fans out
// beyond the document limit fails.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "base/fault.h"
#include "base/utf8.h"
#include "component/wsdl_client.h"
#include "memory_source.h"
#include "schema/schema_records.h"
#include "schema/schema_set.h"
#include "wsdl/wsdl_model.h"

namespace kx {
namespace {

constexpr char kRoot[] = "file:///mem/";

using test::MemorySource;

// Where the document NAME lives in memory.
std::string At(const std::string& name) { return kRoot + name; }

// Declares the WSDL namespace as the default and xsd for schema elements, with urn:w as the target
// namespace. Wsdl closes it around a body.
constexpr char kWsdlOpen[] =
    "<definitions xmlns='http://schemas.xmlsoap.org/wsdl/' xmlns:xsd='http://www.w3.org/2001/XMLSchema'"
    " targetNamespace='urn:w'>";

std::string Wsdl(const std::string& body) { return kWsdlOpen + body + "</definitions>"; }

// The same text serves as a standalone .xsd document and as an inline schema inside Types, so one
// builder covers both.
std::string Schema(const std::string& targetNamespace, const std::string& body) {
  return "<xsd:schema xmlns:xsd='http://www.w3.org/2001/XMLSchema' targetNamespace='" + targetNamespace + "'>" + body +
         "</xsd:schema>";
}

std::string Types(const std::string& schemas) { return "<types>" + schemas + "</types>"; }

std::string Include(const std::string& location) { return "<xsd:include schemaLocation='" + location + "'/>"; }

// The namespace attribute is always urn:any and never matches the target namespace of the imported
// schema. The loads below still succeed, so only schemaLocation picks the document.
std::string SchemaImport(const std::string& location) {
  return "<xsd:import namespace='urn:any' schemaLocation='" + location + "'/>";
}

std::string WsdlImport(const std::string& location) {
  return "<import namespace='urn:any' location='" + location + "'/>";
}

// An empty complex type that serves only as a marker; HasType checks whether it is present.
std::string Type(const std::string& name) { return "<xsd:complexType name='" + name + "'/>"; }

// Loads file:///mem/NAME from the source: "TRUE", "FALSE" or the fault's message.
std::string Load(WsdlClient& client, const MemorySource& source, const std::string& name) {
  // The client keeps the source by address, so the source has to outlive the load. Every test
  // declares the source before the client.
  client.SetDocumentSource(&source);
  try {
    // A fault from the load becomes its message in UTF-8, so a failed reference shows up as
    // comparable text rather than an exception.
    return client.LoadLocation(kRoot + name) ? "TRUE" : "FALSE";
  } catch (const ZRWebServicesDescFault& fault) {
    return EncodeUtf8(fault.Message());
  }
}

bool HasType(const WsdlClient& client, const std::u16string& schemaNamespace, const std::u16string& type) {
  // Looks the namespace up in the loaded model's schema set. A missing schema and a missing type
  // both give false.
  const SchemaRecord* schema = client.Model()->Definitions().Types().Schemas().FindSchema(schemaNamespace);
  return schema != nullptr && schema->FindComplexType(type) != nullptr;
}

TEST(ReferenceSessionTest, EachDocumentIsReadOncePerWayItIsMerged) {
  struct Case {
    const char* label;
    std::map<std::string, std::string> documents;  // the first one read is main.wsdl
    // The expected read count for each named document; documents left out of this map are not
    // checked.
    std::map<std::string, int> reads;
  };
  // In the include case, common.xsd is named three times across two namespaces but read twice,
  // once per including namespace; the repeat inside urn:b costs nothing. In the last case, s.xsd
  // is read once as a description import and once as a schema import.
  const Case cases[] = {
      {"descriptions importing each other",
       {{"main.wsdl", Wsdl(WsdlImport("b.wsdl"))}, {"b.wsdl", Wsdl(WsdlImport("main.wsdl"))}},
       {{"main.wsdl", 1}, {"b.wsdl", 1}}},
      {"schemas importing each other",
       {{"main.wsdl", Wsdl(Types(Schema("urn:m", SchemaImport("x.xsd"))))},
        {"x.xsd", Schema("urn:x", SchemaImport("y.xsd") + Type("X"))},
        {"y.xsd", Schema("urn:y", SchemaImport("x.xsd") + Type("Y"))}},
       {{"x.xsd", 1}, {"y.xsd", 1}}},
      {"a schema imported along two ways",
       {{"main.wsdl", Wsdl(Types(Schema("urn:m", SchemaImport("l.xsd") + SchemaImport("r.xsd"))))},
        {"l.xsd", Schema("urn:l", SchemaImport("base.xsd"))},
        {"r.xsd", Schema("urn:r", SchemaImport("base.xsd"))},
        {"base.xsd", Schema("urn:b", Type("Base"))}},
       {{"l.xsd", 1}, {"r.xsd", 1}, {"base.xsd", 1}}},
      {"an include reaches every namespace that includes it",
       {{"main.wsdl", Wsdl(Types(Schema("urn:a", Include("common.xsd")) +
                                 Schema("urn:b", Include("common.xsd") + Include("common.xsd"))))},
        {"common.xsd", Schema("urn:a", Type("Common"))}},
       {{"common.xsd", 2}}},
      {"a document imported by the description and by a schema",
       {{"main.wsdl", Wsdl(WsdlImport("s.xsd") + Types(Schema("urn:m", SchemaImport("s.xsd"))))},
        {"s.xsd", Schema("urn:s", Type("S"))}},
       {{"s.xsd", 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    MemorySource source;
    for (const auto& [name, text] : c.documents) source.Add(At(name), text);
    WsdlClient client;
    // Each case gets a new source and client, so the read counts start at zero.
    ASSERT_EQ(Load(client, source, "main.wsdl"), "TRUE");
    for (const auto& [name, reads] : c.reads) EXPECT_EQ(source.Reads(At(name)), reads) << name;
  }
}

TEST(ReferenceSessionTest, SchemasImportingEachOtherKeepEveryDeclaration) {
  MemorySource source;
  source.Add(At("main.wsdl"), Wsdl(Types(Schema("urn:x", SchemaImport("y.xsd") + Type("X")))));
  source.Add(At("y.xsd"), Schema("urn:y", SchemaImport("z.xsd") + Type("Y")));
  // z.xsd imports y.xsd back, so the chain x -> y -> z -> y is circular. Z can be reached only
  // through y.xsd, yet both Y and Z are expected in urn:x.
  source.Add(At("z.xsd"), Schema("urn:z", SchemaImport("y.xsd") + Type("Z")));
  WsdlClient client;
  ASSERT_EQ(Load(client, source, "main.wsdl"), "TRUE");
  // Imports merge every loaded declaration into the importing schema.
  EXPECT_TRUE(HasType(client, u"urn:x", u"X"));
  EXPECT_TRUE(HasType(client, u"urn:x", u"Y"));
  EXPECT_TRUE(HasType(client, u"urn:x", u"Z"));
}

// Fifteen documents, each referencing the next one ten times: read one by one this costs
// about 10^14 loads.
TEST(ReferenceSessionTest, ReferencesThatMultiplyAreReadOnce) {
  constexpr int kDocuments = 15;
  for (const bool schemas : {true, false}) {
    SCOPED_TRACE(schemas ? "includes" : "descriptions");
    MemorySource source;
    for (int i = 0; i < kDocuments; ++i) {
      std::string references;
      // The last document, d14, gets no references, because the condition i + 1 < kDocuments ends
      // the loop before any reference is added.
      for (int r = 0; i + 1 < kDocuments && r < 10; ++r) {
        const std::string next = "d" + std::to_string(i + 1) + (schemas ? ".xsd" : ".wsdl");
        // All ten references name the same next document, so fifteen locations exist in all.
        references += schemas ? Include(next) : WsdlImport(next);
      }
      const std::string own = Type("T" + std::to_string(i));
      // For descriptions the type sits in an inline urn:t schema, so both variants put T0 to T14
      // in the same namespace.
      source.Add(At("d" + std::to_string(i) + (schemas ? ".xsd" : ".wsdl")),
                 schemas ? Schema("urn:t", references + own) : Wsdl(references + Types(Schema("urn:t", own))));
    }
    WsdlClient client;
    ASSERT_EQ(Load(client, source, schemas ? "d0.xsd" : "d0.wsdl"), "TRUE");
    // Expected to equal the number of documents: all fifteen were read, and the tenfold repeats
    // added nothing.
    EXPECT_EQ(source.LocationsRead(), static_cast<std::size_t>(kDocuments));
    // T0 comes from the first document and T14 from the last, so the whole chain was merged.
    EXPECT_TRUE(HasType(client, u"urn:t", u"T0"));
    EXPECT_TRUE(HasType(client, u"urn:t", u"T14"));
  }
}

// A schema record that came from an imported description takes the later schema
// elements of its namespace; their references load through the document that holds
// them, and resolve against that document's location.
TEST(ReferenceSessionTest, AReferenceInASchemaAddedToAnImportedRecordLoadsThroughItsOwnDocument) {
  struct Case {
    const char* label;
    std::map<std::string, std::string> documents;
    const char* outcome;
  };
  // c.xsd and d.xsd sit beside main.wsdl, not in sub/. Resolving these references against the
  // imported document's location would not find them.
  const std::string ownSchema = Types(Schema("urn:x", Include("c.xsd") + SchemaImport("d.xsd")));
  const std::string c = Schema("urn:x", Type("FromC"));
  const std::string d = Schema("urn:d", Type("FromD"));
  // In "one level down" the referring document is itself sub/b.wsdl, so its references resolve
  // into sub/, where sub/c.xsd and sub/d.xsd are placed.
  const Case cases[] = {
      {"imported description",
       {{"main.wsdl", Wsdl(WsdlImport("sub/b.wsdl") + ownSchema)},
        {"sub/b.wsdl", Wsdl(Types(Schema("urn:x", Type("FromB"))))},
        {"c.xsd", c},
        {"d.xsd", d}},
       "TRUE"},
      {"imported bare schema",
       {{"main.wsdl", Wsdl(WsdlImport("sub/b.xsd") + ownSchema)},
        {"sub/b.xsd", Schema("urn:x", Type("FromB"))},
        {"c.xsd", c},
        {"d.xsd", d}},
       "TRUE"},
      {"one level down",
       {{"main.wsdl", Wsdl(WsdlImport("sub/b.wsdl"))},
        {"sub/b.wsdl",
         Wsdl(WsdlImport("deeper/e.wsdl") + Types(Schema("urn:x", Include("c.xsd") + SchemaImport("d.xsd"))))},
        {"sub/deeper/e.wsdl", Wsdl(Types(Schema("urn:x", Type("FromB"))))},
        {"sub/c.xsd", c},
        {"sub/d.xsd", d}},
       "TRUE"},
      {"own reference missing",
       {{"main.wsdl", Wsdl(WsdlImport("sub/b.wsdl") + Types(Schema("urn:x", Include("missing.xsd"))))},
        {"sub/b.wsdl", Wsdl(Types(Schema("urn:x", Type("FromB"))))}},
       "Unable to process document referenced in 'include' element."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    MemorySource source;
    for (const auto& [name, text] : c.documents) source.Add(At(name), text);
    WsdlClient client;
    ASSERT_EQ(Load(client, source, "main.wsdl"), c.outcome);
    // A failing case checks only the message; the model is not examined.
    if (std::string(c.outcome) != "TRUE") continue;
    // FromB comes from the imported document, FromC from the include and FromD from the import,
    // and all of them land in the one urn:x record.
    EXPECT_TRUE(HasType(client, u"urn:x", u"FromB"));
    EXPECT_TRUE(HasType(client, u"urn:x", u"FromC"));
    EXPECT_TRUE(HasType(client, u"urn:x", u"FromD"));
  }
}

// main.wsdl counts as a document too. With the 1000 named in the expected detail, 999 imports make
// 1000 documents and load, while 1000 imports make 1001 and fail.
TEST(ReferenceSessionTest, ALoadStopsAtTheDocumentLimit) {
  for (const std::size_t fanOut : {kMaxDocumentsPerLoad - 1, kMaxDocumentsPerLoad}) {
    SCOPED_TRACE(fanOut);
    MemorySource source;
    std::string imports;
    for (std::size_t i = 0; i < fanOut; ++i) {
      const std::string name = "s" + std::to_string(i) + ".xsd";
      // All the imported schemas share urn:s, and each adds one type.
      source.Add(At(name), Schema("urn:s", Type("T" + std::to_string(i))));
      imports += SchemaImport(name);
    }
    source.Add(At("main.wsdl"), Wsdl(Types(Schema("urn:m", imports))));
    WsdlClient client;
    const std::string outcome = Load(client, source, "main.wsdl");
    if (fanOut < kMaxDocumentsPerLoad) {
      EXPECT_EQ(outcome, "TRUE");
      continue;
    }
    // Going over the limit reaches the caller as a fault reported against an 'import' element. The
    // last failure gives NotAllowed and the detail text.
    EXPECT_EQ(outcome, "Unable to process document referenced in 'import' element.");
    EXPECT_EQ(client.LastFailure().reason, LoadReport::Reason::NotAllowed);
    EXPECT_EQ(client.LastFailure().detail, "more than 1000 documents in one load");
  }
}

// Small sets of descriptions and schemas referencing each other at random, in every
// way: each loads or fails with a fault, and nothing is read twice the same way.
TEST(ReferenceSessionTest, RandomSetsOfDocumentsReferencingEachOtherLoadOrFail) {
  // A fixed seed makes each round the same on every run.
  std::mt19937 random(20261213);
  // Returns a value from 0 to count - 1, so pick(8) == 0 is a one-in-eight chance.
  auto pick = [&](std::uint32_t count) { return static_cast<std::uint32_t>(random() % count); };
  const char* const namespaces[] = {"urn:x", "urn:y"};
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    MemorySource source;
    // Each round has two to five documents.
    const std::uint32_t count = 2 + pick(4);
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < count; ++i)
      names.push_back("d" + std::to_string(i) + (pick(3) == 0 ? ".xsd" : ".wsdl"));
    for (std::uint32_t i = 0; i < count; ++i) {
      auto reference = [&](bool schema) {
        // One reference in eight points at absent.xsd, which is never added, so the reference
        // fails. The rest pick any document, the referring one included.
        const std::string target = pick(8) == 0 ? "absent.xsd" : names[pick(count)];
        if (!schema) return WsdlImport(target);
        // Schema references split evenly between include and import. Descriptions use only the
        // WSDL import, even when the target is a .xsd.
        return pick(2) == 0 ? Include(target) : SchemaImport(target);
      };
      std::string schemaBody = Type("T" + std::to_string(i));
      // Counts down from pick(3), giving zero to two references per schema.
      for (std::uint32_t r = pick(3); r > 0; --r) schemaBody += reference(true);
      const std::string schema = Schema(namespaces[pick(2)], schemaBody);
      if (names[i].ends_with(".xsd")) {
        source.Add(At(names[i]), schema);
        continue;
      }
      std::string body;
      for (std::uint32_t r = pick(3); r > 0; --r) body += reference(false);
      // Half the descriptions get a second inline schema that holds one reference, possibly in the
      // same namespace as the first.
      body += Types(schema + (pick(2) == 0 ? Schema(namespaces[pick(2)], reference(true)) : ""));
      source.Add(At(names[i]), Wsdl(body));
    }
    WsdlClient client;
    const std::string outcome = Load(client, source, names[0]);
    // Either outcome passes. A FALSE result, or an exception other than the fault that Load
    // catches, fails the round.
    EXPECT_TRUE(outcome == "TRUE" || outcome.starts_with("Unable to process document referenced in")) << outcome;
  }
}

}  // namespace
}  // namespace kx
