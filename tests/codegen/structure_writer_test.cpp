// The structure sources of a description, compared byte for byte with texts written by
// hand: plain, repeated, extended, simple content and nested anonymous members, the
// SOAP-encoded array type that gives no structure, the empty list, and a member name
// that cannot be an identifier.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fault.h"
#include "base/utf8.h"
#include "component/wsdl_client.h"
#include "component/zrwsdl_client_obj.h"
#include "test_paths.h"

namespace kx {
namespace {

std::string Fixture(const std::string& name) { return test::FileLocation(test::DataPath("codegen/" + name)); }

std::vector<std::string> Utf8(const std::vector<std::u16string>& texts) {
  std::vector<std::string> converted;
  for (const std::u16string& text : texts) converted.push_back(EncodeUtf8(text));
  return converted;
}

TEST(StructureWriterTest, StructureWithARepeatedMemberAndAnEmptyStructure) {
  // ArrayOfString is a SOAP-encoded array: no structure.
  WsdlClient client;
  ASSERT_TRUE(client.LoadLocation(Fixture("basic.wsdl")));
  const std::optional<std::vector<std::u16string>> sources = client.StructDefinitions();
  ASSERT_TRUE(sources.has_value());
  const std::vector<std::string> expected = {
      "$KXExportHeader$tns__Address.srs\n"
      "global type tns__Address from structure\n"
      "   string street\n"
      "   string lines[]\n"
      "end type\n",
      "$KXExportHeader$tns__Empty.srs\n"
      "global type tns__Empty from structure\n"
      "end type\n",
  };
  EXPECT_EQ(Utf8(*sources), expected);
}

TEST(StructureWriterTest, ExtensionsSimpleContentAndNestedStructures) {
  WsdlClient client;
  ASSERT_TRUE(client.LoadLocation(Fixture("document.wsdl")));
  const std::optional<std::vector<std::u16string>> sources = client.StructDefinitions();
  ASSERT_TRUE(sources.has_value());
  const std::vector<std::string> expected = {
      "$KXExportHeader$tns__Base.srs\n"
      "global type tns__Base from structure\n"
      "   long id\n"
      "   string version\n"
      "end type\n",
      // The base's members first, then the extension's own.
      "$KXExportHeader$tns__Derived.srs\n"
      "global type tns__Derived from structure\n"
      "   long id\n"
      "   string version\n"
      "   string label\n"
      "end type\n",
      // A simple content extension of a built-in type holds it as "value".
      "$KXExportHeader$tns__Money.srs\n"
      "global type tns__Money from structure\n"
      "   decimal value\n"
      "   string currency\n"
      "end type\n",
      // A global element of anonymous structure type; its anonymous member structure is
      // named after the element, and the wildcard's name "any" is reserved.
      "$KXExportHeader$tns__PlaceOrder.srs\n"
      "global type tns__PlaceOrder from structure\n"
      "   tns__PlaceOrder__customer customer\n"
      "   string items[]\n"
      "   string ws_any[]\n"
      "end type\n",
      "$KXExportHeader$tns__PlaceOrder__customer.srs\n"
      "global type tns__PlaceOrder__customer from structure\n"
      "   string name\n"
      "   tns__PlaceOrder__customer__contact contact\n"
      "end type\n",
      "$KXExportHeader$tns__PlaceOrder__customer__contact.srs\n"
      "global type tns__PlaceOrder__customer__contact from structure\n"
      "   string phone\n"
      "   string mail\n"
      "end type\n",
  };
  EXPECT_EQ(Utf8(*sources), expected);
}

TEST(StructureWriterTest, ArrayMembersAreDeclaredAsArraysOfTheirItemType) {
  // The three array types themselves give no structure.
  WsdlClient client;
  ASSERT_TRUE(client.LoadLocation(Fixture("arrays.wsdl")));
  const std::optional<std::vector<std::u16string>> sources = client.StructDefinitions();
  ASSERT_TRUE(sources.has_value());
  const std::vector<std::string> expected = {
      "$KXExportHeader$tns__Holder.srs\n"
      "global type tns__Holder from structure\n"
      "   string  names[ ]\n"
      "   string  list[ ]\n"
      "   long  grid[ ]\n"
      "end type\n",
  };
  EXPECT_EQ(Utf8(*sources), expected);
}

TEST(StructureWriterTest, DescriptionWithoutTypesGivesAnEmptyList) {
  WsdlClient client;
  EXPECT_FALSE(client.StructDefinitions().has_value());
  ASSERT_TRUE(client.LoadLocation(Fixture("plain.wsdl")));
  const std::optional<std::vector<std::u16string>> sources = client.StructDefinitions();
  ASSERT_TRUE(sources.has_value());
  EXPECT_TRUE(sources->empty());
}

TEST(StructureWriterTest, MemberNameThatCannotBeAnIdentifierRaisesAFault) {
  WsdlClient client;
  ASSERT_TRUE(client.LoadLocation(Fixture("quoting.wsdl")));
  try {
    client.StructDefinitions();
    ADD_FAILURE() << "no fault";
  } catch (const ZRWebServicesDescFault& fault) {
    EXPECT_EQ(EncodeUtf8(fault.Code()), "Unsupported data type");
    EXPECT_EQ(EncodeUtf8(fault.Message()), "The data type, 'te\"xt', is not supported.");
  }
}

// What GetStructDefinition put in the variant: the strings of a one-dimensional array.
std::vector<std::string> VariantStrings(VARIANT& variant) {
  EXPECT_EQ(variant.vt, VT_ARRAY | VT_BSTR);
  std::vector<std::string> texts;
  if (variant.vt != (VT_ARRAY | VT_BSTR)) return texts;
  LONG lower = 0;
  LONG upper = 0;
  EXPECT_EQ(SafeArrayGetLBound(variant.parray, 1, &lower), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(variant.parray, 1, &upper), S_OK);
  EXPECT_EQ(lower, 0);
  for (LONG i = lower; i <= upper; ++i) {
    BSTR text = nullptr;
    EXPECT_EQ(SafeArrayGetElement(variant.parray, &i, &text), S_OK);
    texts.push_back(EncodeUtf8(FromBstr(text)));
    SysFreeString(text);
  }
  return texts;
}

TEST(StructureWriterTest, ComponentFillsTheVariantWithOneStringPerStructure) {
  struct Case {
    const char* fixture;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"basic.wsdl",
       {"$KXExportHeader$tns__Address.srs\n"
        "global type tns__Address from structure\n"
        "   string street\n"
        "   string lines[]\n"
        "end type\n",
        "$KXExportHeader$tns__Empty.srs\n"
        "global type tns__Empty from structure\n"
        "end type\n"}},
      {"plain.wsdl", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    ZRWSDLclientobj component;
    BSTR location = ToBstr(DecodeUtf8(Fixture(c.fixture)));
    VARIANT_BOOL result = VARIANT_FALSE;
    ASSERT_EQ(component.ParseFile(location, &result), S_OK);
    SysFreeString(location);
    ASSERT_EQ(result, VARIANT_TRUE);

    VARIANT variant;
    VariantInit(&variant);
    EXPECT_EQ(component.GetStructDefinition(&variant), S_OK);
    EXPECT_EQ(VariantStrings(variant), c.expected);
    VariantClear(&variant);
  }
}

}  // namespace
}  // namespace kx
