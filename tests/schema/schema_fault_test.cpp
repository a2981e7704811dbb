// The faults of schema reading: their texts, and whether they reach the caller (raised
// as values) or end the load with a failed result (raised as load failures).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/fault.h"
#include "schema/schema_records.h"
#include "schema_test_support.h"

namespace kx::test {
namespace {

// One outcome of a parse, held as narrow strings so mismatches print readably.
struct Raised {
  std::string form;  // "none", "load failure" or "value"
  std::string code;
  std::string message;
};

// The two catch clauses tell the forms apart: a LoadFailure carries its fault inside it, while a
// fault thrown directly is a value. A parse that raises neither returns "none" with an empty code
// and message, which is what the "none" cases compare against.
Raised ParseForFault(TypesRoot& root, const std::string& document) {
  try {
    Parse(root, document);
  } catch (const LoadFailure& failure) {
    return {"load failure", U8(failure.Fault().Code()), U8(failure.Fault().Message())};
  } catch (const ZRWebServicesDescFault& fault) {
    return {"value", U8(fault.Code()), U8(fault.Message())};
  }
  return {"none", "", ""};
}

struct FaultCase {
  const char* label;
  const char* document;  // inside one urn:t schema unless it starts with '<types' or '<xsd:schema'
  const char* form;
  const char* message;
};

TEST(SchemaFaultTest, EachConditionRaisesItsTextInItsForm) {
  // The prefix "no:" is never declared, so every attribute holding a no:-prefixed name is
  // unresolvable. Each message names the attribute and the element's local name. Includes and
  // imports whose document the source cannot supply are raised as values, not load failures. An
  // include or import without a location is skipped.
  const FaultCase cases[] = {
      {"schema without targetNamespace is in no namespace",
       "<types xmlns:xsd='http://www.w3.org/2001/XMLSchema'><xsd:schema/></types>", "none", ""},
      {"stand-alone schema without targetNamespace is in no namespace",
       "<xsd:schema xmlns:xsd='http://www.w3.org/2001/XMLSchema'/>", "none", ""},
      {"global element without name", "<xsd:element type='xsd:int'/>", "load failure",
       "Required attribute 'name' missing on element: 'element'."},
      {"global complexType without name", "<xsd:complexType/>", "load failure",
       "Required attribute 'name' missing on element: 'complexType'."},
      {"global simpleType without name", "<xsd:simpleType/>", "load failure",
       "Required attribute 'name' missing on element: 'simpleType'."},
      {"local element without name or ref",
       "<xsd:complexType name='T'><xsd:sequence><xsd:element type='xsd:int'/></xsd:sequence></xsd:complexType>",
       "load failure", "Required attribute 'name' or 'ref' missing on element: 'element'."},
      {"enumeration without value",
       "<xsd:simpleType name='S'><xsd:restriction base='xsd:string'><xsd:enumeration/></xsd:restriction>"
       "</xsd:simpleType>",
       "load failure", "Required attribute 'value' missing on element: 'enumeration'."},
      {"element ref",
       "<xsd:complexType name='T'><xsd:sequence><xsd:element ref='no:E'/></xsd:sequence>"
       "</xsd:complexType>",
       "load failure", "Unresolvable namespace for attribute 'ref' on element: 'element'"},
      {"global element type", "<xsd:element name='E' type='no:T'/>", "load failure",
       "Unresolvable namespace for attribute 'type' on element: 'element'"},
      {"attribute ref", "<xsd:complexType name='T'><xsd:attribute ref='no:a'/></xsd:complexType>", "load failure",
       "Unresolvable namespace for attribute 'ref' on element: 'attribute'"},
      {"attribute type", "<xsd:complexType name='T'><xsd:attribute name='a' type='no:t'/></xsd:complexType>",
       "load failure", "Unresolvable namespace for attribute 'type' on element: 'Attribute'"},
      {"derivation attribute ref",
       "<xsd:complexType name='T'><xsd:complexContent><xsd:restriction base='xsd:anyType'>"
       "<xsd:attribute ref='no:arrayType'/></xsd:restriction></xsd:complexContent></xsd:complexType>",
       "load failure", "Unresolvable namespace for attribute 'ref' on element: 'attribute'"},
      {"arrayType",
       "<xsd:complexType name='T' xmlns:enc='http://schemas.xmlsoap.org/soap/encoding/' "
       "xmlns:wsdl='http://schemas.xmlsoap.org/wsdl/'><xsd:complexContent><xsd:restriction base='enc:Array'>"
       "<xsd:attribute ref='enc:arrayType' wsdl:arrayType='no:string[]'/></xsd:restriction>"
       "</xsd:complexContent></xsd:complexType>",
       "load failure", "Unresolvable namespace for attribute 'arrayType' on element: 'attribute'"},
      {"complexType base", "<xsd:complexType name='T' base='no:B'/>", "load failure",
       "Unresolvable namespace for attribute 'base' on element: 'complexType'"},
      {"simpleType base", "<xsd:simpleType name='S' base='no:B'/>", "load failure",
       "Unresolvable namespace for attribute 'base' on element: 'simpleType'"},
      {"simple restriction base", "<xsd:simpleType name='S'><xsd:restriction base='no:B'/></xsd:simpleType>",
       "load failure", "Unresolvable namespace for attribute 'base' on element: 'restriction'"},
      {"content restriction base",
       "<xsd:complexType name='T'><xsd:complexContent><xsd:restriction base='no:B'/></xsd:complexContent>"
       "</xsd:complexType>",
       "load failure", "Unresolvable namespace for attribute 'base' on element: 'restriction'"},
      {"extension base",
       "<xsd:complexType name='T'><xsd:simpleContent><xsd:extension base='no:B'/></xsd:simpleContent>"
       "</xsd:complexType>",
       "load failure", "Unresolvable namespace for attribute 'base' on element: 'extension'"},
      {"anonymous complexType base", "<xsd:element name='E'><xsd:complexType base='no:B'/></xsd:element>",
       "load failure", "Unresolvable namespace for attribute 'base' on element: 'complexType'"},
      {"later duplicate is still read",
       "<xsd:complexType name='T'/><xsd:complexType name='T'><xsd:sequence><xsd:element ref='no:E'/>"
       "</xsd:sequence></xsd:complexType>",
       "load failure", "Unresolvable namespace for attribute 'ref' on element: 'element'"},
      {"include that cannot be loaded", "<xsd:include schemaLocation='other.xsd'/>", "value",
       "Unable to process document referenced in 'include' element."},
      {"import that cannot be loaded", "<xsd:import namespace='urn:o' schemaLocation='other.xsd'/>", "value",
       "Unable to process document referenced in 'import' element."},
      {"include that cannot be loaded", "<xsd:include schemaLocation='other.xsd'/>", "value",
       "Unable to process document referenced in 'include' element."},
      {"include without location", "<xsd:include/><xsd:import namespace='urn:o'/>", "none", ""},
      {"local complexType and simpleType need no name",
       "<xsd:element name='E'><xsd:complexType><xsd:attribute/></xsd:complexType>"
       "<xsd:simpleType/></xsd:element>",
       "none", ""},
  };
  // Each case parses into its own TypesRoot, so schemas from one case never affect the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string text = c.document;
    // rfind with position 0 tests only whether the text starts with the prefix; other fragments
    // are wrapped into one urn:t schema.
    const bool whole = text.rfind("<types", 0) == 0 || text.rfind("<xsd:schema", 0) == 0;
    TypesRoot root;
    const Raised raised = ParseForFault(root, whole ? text : OneSchema(text));
    EXPECT_EQ(raised.form, c.form);
    EXPECT_EQ(raised.message, c.message);
    // The code is checked only when something was raised; the "none" cases have an empty code.
    if (raised.form != "none") EXPECT_EQ(raised.code, "WSDL Schema Error");
  }
}

// Wraps a handler so that it and every handler below it see no prefixes in scope at all,
// not even the empty default namespace that the reader binds at the root.
class WithoutPrefixes final : public ElementHandler {
 public:
  // The target is not owned. Every wrapper made below is owned by the shared vector, which must
  // outlive the parse that uses the returned pointers.
  explicit WithoutPrefixes(ElementHandler* target, std::vector<std::unique_ptr<WithoutPrefixes>>& wrappers)
      : target_(target), wrappers_(wrappers) {}

  // The scope the reader passes is ignored and replaced with an empty one, so the target resolves
  // prefixes against no bindings at all.
  ElementHandler* CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                              std::u16string_view qualifiedName, const AttributeMap& attributes,
                              const PrefixScope&) override {
    ElementHandler* child = target_->CreateChild(namespaceUri, localName, qualifiedName, attributes, PrefixScope());
    // A skipped child is passed back as null without a wrapper, so the reader skips it just as it
    // would without the wrapper.
    if (child == nullptr) return nullptr;
    // Each child is wrapped in turn, so every grandchild also sees an empty scope. The returned
    // pointer stays valid when the vector grows, because moving a unique_ptr does not move the
    // object it owns.
    wrappers_.push_back(std::make_unique<WithoutPrefixes>(child, wrappers_));
    return wrappers_.back().get();
  }

 private:
  ElementHandler* target_;
  std::vector<std::unique_ptr<WithoutPrefixes>>& wrappers_;
};

// Without even the empty default binding, an unprefixed 'T' or 'B' has no namespace to resolve to,
// so each declaration ends the load with a failure.
TEST(SchemaFaultTest, UnprefixedValueWithoutAnyDefaultNamespaceIsUnresolvable) {
  struct Case {
    const char* label;
    const char* declaration;
    const char* message;
  };
  const Case cases[] = {
      {"element type", "<xsd:element name='E' type='T'/>",
       "Unresolvable namespace for attribute 'type' on element: 'element'"},
      {"complexType base", "<xsd:complexType name='C' base='B'/>",
       "Unresolvable namespace for attribute 'base' on element: 'complexType'"},
      {"simpleType base", "<xsd:simpleType name='S' base='B'/>",
       "Unresolvable namespace for attribute 'base' on element: 'simpleType'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TypesRoot root;
    std::vector<std::unique_ptr<WithoutPrefixes>> wrappers;
    // The wrapper stands in as the root handler, so even the root's own CreateChild receives an
    // empty scope.
    WithoutPrefixes top(&root, wrappers);
    const std::string document = OneSchema(c.declaration);
    DocumentHandler handler(&top);
    XmlReader reader;
    try {
      // A normal return means no fault was raised, which ADD_FAILURE records; only a LoadFailure
      // is caught and compared.
      reader.Parse(document.data(), document.size(), &handler);
      ADD_FAILURE() << "no fault";
    } catch (const LoadFailure& failure) {
      EXPECT_EQ(U8(failure.Fault().Message()), c.message);
    }
  }
}

TEST(SchemaFaultTest, UnprefixedValueResolvesToTheEmptyDefaultNamespaceOfTheDocument) {
  // The reader binds the empty prefix at the root even without a declaration.
  TypesRoot root;
  // The same element declaration as in the first case above, read through the usual reader with
  // its root bindings in place.
  Parse(root, OneSchema("<xsd:element name='E' type='T'/>"));
  const SchemaElementDecl* element = root.types.Schemas().FindSchema(u"urn:t")->FindElement(u"E");
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(U8(element->typeName), "T");
  // The unprefixed type lands in the empty namespace, not in the schema's urn:t.
  EXPECT_EQ(U8(element->typeNamespace), "");
}

}  // namespace
}  // namespace kx::test
