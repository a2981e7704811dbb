// The proxy class source of a selected port, compared byte for byte with texts written
// by hand: the variables block, the prototype lines with their alias texts, the failures
// that give an empty text, document text inside literals and in identifiers, and the
// OmitSoapParameterType setting.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "base/fault.h"
#include "base/utf8.h"
#include "component/wsdl_client.h"
#include "component/zrwsdl_client_obj.h"
#include "test_paths.h"

namespace kx {
namespace {

std::string Fixture(const std::string& name) { return test::FileLocation(test::DataPath("codegen/" + name)); }

std::u16string Golden(const std::string& name) {
  std::ifstream file(test::DataPath("codegen/golden/" + name), std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return DecodeUtf8(content.str());
}

// Generated texts are compared as UTF-8 so that a difference shows readably.
std::string Utf8(const std::u16string& text) { return EncodeUtf8(text); }

class ProxyWriterTest : public ::testing::Test {
 protected:
  void Load(const std::string& fixture, const std::u16string& service, const std::u16string& port) {
    ASSERT_TRUE(client_.LoadLocation(Fixture(fixture)));
    ASSERT_TRUE(client_.SelectServicePort(service, port));
  }

  // The settings of a host without kx.ini.
  const codegen::GenerationSettings defaults_{};
  WsdlClient client_;
};

TEST_F(ProxyWriterTest, RpcEncodedServiceGivesTheWholeProxy) {
  // Plain parameters, the part named "return", a part in both messages, a parameter
  // order, a SOAP-encoded array, an empty structure part left out, a reserved operation
  // name, enumerations quoted and unquoted and a qualified structure.
  Load("basic.wsdl", u"BasicService", u"BasicPort");
  std::u16string text = u"left over";
  EXPECT_TRUE(client_.Description(u"BasicProxy", defaults_, text));
  EXPECT_EQ(Utf8(text), Utf8(Golden("basic_proxy.srx")));
}

TEST_F(ProxyWriterTest, DocumentLiteralWrappedServiceGivesTheWholeProxy) {
  // The wrapper element's members as parameters, repeated members as arrays, the wrapper
  // after the SOAP action, an extension, a simple content and nested structures.
  Load("document.wsdl", u"OrderService", u"OrderSoap");
  std::u16string text;
  EXPECT_TRUE(client_.Description(u"OrderProxy", defaults_, text));
  EXPECT_EQ(Utf8(text), Utf8(Golden("document_proxy.srx")));
}

TEST_F(ProxyWriterTest, ArrayParametersAndArrayMembersCarryTheirItemNames) {
  // A SOAP-encoded array of one dimension and of two with named items, and an array
  // defined by one repeated element, as parameters and as members of a structure.
  Load("arrays.wsdl", u"ArrayService", u"ArrayPort");
  std::u16string text;
  EXPECT_TRUE(client_.Description(u"ArrayProxy", defaults_, text));
  EXPECT_EQ(Utf8(text), Utf8(Golden("arrays_proxy.srx")));
}

TEST_F(ProxyWriterTest, SecondCallGivesTheSameText) {
  Load("document.wsdl", u"OrderService", u"OrderSoap");
  std::u16string first;
  std::u16string second;
  ASSERT_TRUE(client_.Description(u"OrderProxy", defaults_, first));
  ASSERT_TRUE(client_.Description(u"OrderProxy", defaults_, second));
  EXPECT_EQ(Utf8(first), Utf8(second));
}

TEST_F(ProxyWriterTest, MessagesSharedBetweenOperationsGiveEachItsOwnDirections) {
  // One message serves as input of one operation and output of the next, and as both
  // sides of a third; a part name repeats in a message; the last operation lists its
  // parameters by order.
  const std::string body = "<soap:body use='encoded' namespace='urn:s'/>";
  std::string operations;
  std::string bound;
  const char* const kOperations[][4] = {
      {"first", "A", "B", ""}, {"second", "B", "A", ""}, {"third", "A", "A", ""}, {"fourth", "A", "B", "z y x"}};
  for (const auto& [name, input, output, order] : kOperations) {
    operations += std::string("<operation name='") + name + "'" +
                  (*order != 0 ? std::string(" parameterOrder='") + order + "'" : std::string()) +
                  "><input message='tns:" + input + "'/><output message='tns:" + output + "'/></operation>";
    bound += std::string("<operation name='") + name + "'><soap:operation soapAction='" + name[0] + "'/><input>" +
             body + "</input><output>" + body + "</output></operation>";
  }
  const std::string document =
      "<definitions xmlns='http://schemas.xmlsoap.org/wsdl/' xmlns:soap='http://schemas.xmlsoap.org/wsdl/soap/'"
      " xmlns:xsd='http://www.w3.org/2001/XMLSchema' xmlns:tns='urn:s' targetNamespace='urn:s'>"
      "<message name='A'><part name='x' type='xsd:int'/><part name='y' type='xsd:string'/></message>"
      "<message name='B'><part name='y' type='xsd:string'/><part name='z' type='xsd:double'/>"
      "<part name='z' type='xsd:int'/></message><portType name='P'>" +
      operations +
      "</portType><binding name='Bd' type='tns:P'>"
      "<soap:binding style='rpc' transport='http://schemas.xmlsoap.org/soap/http'/>" +
      bound +
      "</binding><service name='S'><port name='Pt' binding='tns:Bd'>"
      "<soap:address location='http://localhost/s'/></port></service></definitions>";
  ASSERT_TRUE(client_.LoadBytes(Fixture("shared.wsdl"), document));
  ASSERT_TRUE(client_.SelectServicePort(u"S", u"Pt"));
  std::u16string text;
  ASSERT_TRUE(client_.Description(u"SharedProxy", defaults_, text));
  const std::string lines[] = {
      "function long ws_first (long x, REF string y, REF double z) alias for \"first([in] xsd:int x, "
      "[in, out] xsd:string y, [out] xsd:double z) return xsd:int z@urn:s@f\"",
      "subroutine  fourth (REF double z, REF string y, long x) alias for \"fourth([out] xsd:double z, "
      "[in, out] xsd:string y, [in] xsd:int x)@urn:s@f\"",
      "function long second (double z, long z, REF string y) alias for \"second([in] xsd:double z, "
      "[in] xsd:int z, [in, out] xsd:string y) return xsd:int x@urn:s@s\"",
      "subroutine  third (REF long x, REF string y) alias for \"third([in, out] xsd:int x, "
      "[in, out] xsd:string y)@urn:s@t\""};
  const std::string generated = Utf8(text);
  for (const std::string& line : lines) EXPECT_NE(generated.find(line), std::string::npos) << line;
}

TEST_F(ProxyWriterTest, ParameterOrderNamingNoPartGivesFalseAndAnEmptyText) {
  Load("basic.wsdl", u"BasicService", u"BadPort");
  std::u16string text = u"left over";
  EXPECT_FALSE(client_.Description(u"BasicProxy", defaults_, text));
  EXPECT_EQ(text, u"");
}

TEST_F(ProxyWriterTest, WithoutModelOrSelectionTheTextIsEmpty) {
  std::u16string text = u"left over";
  EXPECT_FALSE(client_.Description(u"P", defaults_, text));
  EXPECT_EQ(text, u"");

  ASSERT_TRUE(client_.LoadLocation(Fixture("basic.wsdl")));
  text = u"left over";
  EXPECT_FALSE(client_.Description(u"P", defaults_, text));
  EXPECT_EQ(text, u"");
}

TEST_F(ProxyWriterTest, DocumentTextInsideLiteralsIsEscaped) {
  // Quotes, tildes, CR, LF and TAB in namespaces, binding style, endpoint, SOAP action,
  // enumeration values and member names; a dot outside the literal becomes '_', a slash
  // inside it stays.
  Load("quoting.wsdl", u"S", u"Good");
  std::u16string text;
  EXPECT_TRUE(client_.Description(u"QProxy", defaults_, text));
  EXPECT_EQ(Utf8(text), Utf8(Golden("quoting_proxy.srx")));
}

TEST_F(ProxyWriterTest, NamesThatWouldBreakAnIdentifierRaiseAFault) {
  struct Case {
    std::u16string port;
    std::u16string message;
  };
  const Case cases[] = {
      {u"Quote", u"The data type, 'Say\"Hi', is not supported."},
      {u"Broken", u"The data type, 'p\nq', is not supported."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.port));
    Load("quoting.wsdl", u"S", c.port);
    std::u16string text;
    try {
      client_.Description(u"QProxy", defaults_, text);
      ADD_FAILURE() << "no fault";
    } catch (const ZRWebServicesDescFault& fault) {
      EXPECT_EQ(Utf8(fault.Code()), "Unsupported data type");
      EXPECT_EQ(Utf8(fault.Message()), Utf8(c.message));
    }
  }
}

TEST_F(ProxyWriterTest, ComponentHandsOutTheTextAndTheFlag) {
  ZRWSDLclientobj component;
  BSTR location = ToBstr(DecodeUtf8(Fixture("basic.wsdl")));
  VARIANT_BOOL result = VARIANT_FALSE;
  ASSERT_EQ(component.ParseFile(location, &result), S_OK);
  SysFreeString(location);
  ASSERT_EQ(result, VARIANT_TRUE);

  struct Case {
    const char16_t* port;
    VARIANT_BOOL result;
    std::u16string text;
  };
  const Case cases[] = {
      {u"BasicPort", VARIANT_TRUE, Golden("basic_proxy.srx")},
      {u"BadPort", VARIANT_FALSE, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.port));
    BSTR service = ToBstr(u"BasicService");
    BSTR port = ToBstr(c.port);
    ASSERT_EQ(component.ReadServiceDesc(service, port, &result), S_OK);
    SysFreeString(service);
    SysFreeString(port);
    ASSERT_EQ(result, VARIANT_TRUE);

    BSTR proxy = ToBstr(u"BasicProxy");
    BSTR text = nullptr;
    result = c.result == VARIANT_TRUE ? VARIANT_FALSE : VARIANT_TRUE;
    EXPECT_EQ(component.GetDescription(proxy, &text, &result), S_OK);
    EXPECT_EQ(result, c.result);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Utf8(FromBstr(text)), Utf8(c.text));
    SysFreeString(proxy);
    SysFreeString(text);
  }
}

// The smallest proxy: no target namespace, a binding without style, one operation without
// parameters; with and without the OmitSoapParameterType setting.
std::u16string PlainProxy(bool omitParameterTypes) {
  std::u16string text =
      u"$KXExportHeader$PlainProxy.srx$KXExportComments$Proxy imported from WSDL file via Soap Proxy generator.\n"
      u"global type PlainProxy from NonVisualObject\n"
      u"end type\n"
      u"\n"
      u"type variables\n"
      u"Protected:\n"
      u"   string xmlns = \"http://schemas.xmlsoap.org/wsdl/\"\n"
      u"   string soap = \"http://schemas.xmlsoap.org/wsdl/soap/\"\n"
      u"   string m = \"urn:m\"\n"
      u"   string BindingStyle = \"\"\n";
  if (omitParameterTypes) text += u"   string OmitSoapParameterType = \"YES\"\n";
  text +=
      u"\n"
      u"   string endpoint = \"http://example.com/run\"\n"
      u"end variables\n"
      u"\n"
      u"global PlainProxy PlainProxy\n"
      u"\n"
      u"forward prototypes\n"
      u"public:\n"
      u"subroutine  Run () alias for \"Run()@urn:m\"\n"
      u"end prototypes";
  return text;
}

TEST_F(ProxyWriterTest, OmitSoapParameterTypeSettingAddsItsVariable) {
  Load("plain.wsdl", u"S", u"P");
  for (const bool omit : {false, true}) {
    SCOPED_TRACE(omit);
    codegen::GenerationSettings settings;
    settings.omitSoapParameterType = omit;
    std::u16string text;
    EXPECT_TRUE(client_.Description(u"PlainProxy", settings, text));
    EXPECT_EQ(Utf8(text), Utf8(PlainProxy(omit)));
  }
}

}  // namespace
}  // namespace kx
