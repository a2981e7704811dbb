// Names from a description that the proxy and structure sources write outside a literal:
// operation, parameter, member, structure and enumeration names, and the proxy name.
// Each may hold only characters of an XML name without colons; any other character
// fails generation with the "Unsupported data type" fault naming it, wherever the name
// would be written, and a name of such characters is written as it is.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/fault.h"
#include "base/utf8.h"
#include "component/wsdl_client.h"
#include "test_paths.h"

namespace kx {
namespace {

// Where the name under test stands in the description.
enum class Place { Operation, Parameter, Member, Structure, Enumeration, Proxy };

struct Names {
  std::u16string operation = u"Send";
  std::u16string parameter = u"rec";
  std::u16string member = u"count";
  std::u16string structure = u"Rec";
  std::u16string enumeration = u"Color";
  std::u16string proxy = u"NamesProxy";
};

Names WithName(Place place, const std::u16string& name) {
  Names names;
  switch (place) {
    case Place::Operation: names.operation = name; break;
    case Place::Parameter: names.parameter = name; break;
    case Place::Member: names.member = name; break;
    case Place::Structure: names.structure = name; break;
    case Place::Enumeration: names.enumeration = name; break;
    case Place::Proxy: names.proxy = name; break;
  }
  return names;
}

// The name as the text of a single-quoted attribute, in UTF-8: control characters and
// the characters markup gives a meaning to as character references.
std::string Attribute(const std::u16string& name) {
  std::u16string text;
  for (const char16_t unit : name) {
    if (unit < 0x20 || unit == u'&' || unit == u'<' || unit == u'\'') {
      char reference[16];
      std::snprintf(reference, sizeof reference, "&#x%X;", static_cast<unsigned>(unit));
      text.append(reference, reference + std::char_traits<char>::length(reference));
    } else {
      text.push_back(unit);
    }
  }
  return EncodeUtf8(text);
}

// An RPC service whose operation takes one structure and returns an int, with an
// enumeration beside the structure.
std::string Description(const Names& names) {
  const std::string operation = Attribute(names.operation);
  return "<definitions name='Names' targetNamespace='urn:t' xmlns='http://schemas.xmlsoap.org/wsdl/'"
         " xmlns:soap='http://schemas.xmlsoap.org/wsdl/soap/' xmlns:xsd='http://www.w3.org/2001/XMLSchema'"
         " xmlns:tns='urn:t'>"
         "<types><xsd:schema targetNamespace='urn:t'>"
         "<xsd:complexType name='" +
         Attribute(names.structure) +
         "'><xsd:sequence>"
         "<xsd:element name='" +
         Attribute(names.member) +
         "' type='xsd:int'/>"
         "<xsd:element name='label' type='xsd:string'/></xsd:sequence></xsd:complexType>"
         "<xsd:simpleType name='" +
         Attribute(names.enumeration) +
         "'><xsd:restriction base='xsd:string'>"
         "<xsd:enumeration value='red'/></xsd:restriction></xsd:simpleType>"
         "</xsd:schema></types>"
         "<message name='In'><part name='" +
         Attribute(names.parameter) +
         "' type='tns:Rec'/></message>"
         "<message name='Out'><part name='return' type='xsd:int'/></message>"
         "<portType name='T'><operation name='" +
         operation +
         "'><input message='tns:In'/>"
         "<output message='tns:Out'/></operation></portType>"
         "<binding name='B' type='tns:T'><soap:binding style='rpc' transport='http://schemas.xmlsoap.org/soap/http'/>"
         "<operation name='" +
         operation +
         "'><soap:operation soapAction='urn:t#Send'/>"
         "<input><soap:body use='encoded' namespace='urn:t'/></input>"
         "<output><soap:body use='encoded' namespace='urn:t'/></output></operation></binding>"
         "<service name='S'><port name='P' binding='tns:B'><soap:address location='http://127.0.0.1/s'/></port>"
         "</service></definitions>";
}

std::string Fault(const std::u16string& name) {
  return "fault: Unsupported data type | The data type, '" + EncodeUtf8(name) + "', is not supported.";
}

// The outcome of both kinds of generation: each is its text, or its fault.
struct Generated {
  std::string proxy;
  std::string structures;
};

Generated Generate(const Names& names) {
  WsdlClient client;
  EXPECT_TRUE(client.LoadBytes(test::FileLocation(test::DataPath("codegen/names.wsdl")), Description(names)));
  EXPECT_TRUE(client.SelectServicePort(u"S", u"P"));
  Generated generated;
  try {
    std::u16string text;
    generated.proxy = client.Description(names.proxy, codegen::GenerationSettings{}, text) ? EncodeUtf8(text) : "FALSE";
  } catch (const ZRWebServicesDescFault& fault) {
    generated.proxy = "fault: " + EncodeUtf8(fault.Code()) + " | " + EncodeUtf8(fault.Message());
  }
  try {
    const std::optional<std::vector<std::u16string>> sources = client.StructDefinitions();
    for (const std::u16string& source : sources.value()) generated.structures += EncodeUtf8(source);
  } catch (const ZRWebServicesDescFault& fault) {
    generated.structures = "fault: " + EncodeUtf8(fault.Code()) + " | " + EncodeUtf8(fault.Message());
  }
  return generated;
}

// '.' outside literals is written as '_'.
std::string Flattened(const std::u16string& name) {
  std::string text = EncodeUtf8(name);
  for (char& c : text) {
    if (c == '.') c = '_';
  }
  return text;
}

// What the sources hold for a name that may be written: the proxy text and the
// structure sources, where the place writes the name.
void ExpectWritten(Place place, const std::u16string& name, const Generated& generated) {
  const std::string text = EncodeUtf8(name);
  std::string proxyPiece;
  std::string structurePiece;
  switch (place) {
    case Place::Operation: proxyPiece = "function long " + text + " (tns__Rec rec) alias for"; break;
    case Place::Parameter: proxyPiece = "(tns__Rec " + Flattened(name) + ") alias for"; break;
    case Place::Member: structurePiece = "\n   long " + text + "\n"; break;
    case Place::Structure: structurePiece = "global type tns__" + Flattened(name) + " from structure\n"; break;
    case Place::Enumeration: proxyPiece = "   string __tns__" + text + " = \""; break;
    case Place::Proxy: proxyPiece = "global type " + text + " from NonVisualObject\n"; break;
  }
  EXPECT_NE(generated.proxy.find(proxyPiece), std::string::npos) << generated.proxy;
  EXPECT_NE(generated.structures.find(structurePiece), std::string::npos) << generated.structures;
}

// The fault of a name that may not be written, in the generation that writes it; the
// other generation does not write the name and succeeds.
void ExpectRefused(Place place, const std::u16string& name, const Generated& generated) {
  const bool inProxy = place != Place::Member;
  const bool inStructures = place == Place::Member || place == Place::Structure;
  if (inProxy) {
    EXPECT_EQ(generated.proxy, Fault(name));
  } else {
    EXPECT_EQ(generated.proxy.rfind("$KXExportHeader$", 0), 0u) << generated.proxy;
  }
  if (inStructures) {
    EXPECT_EQ(generated.structures, Fault(name));
  } else {
    EXPECT_EQ(generated.structures.rfind("$KXExportHeader$tns__Rec.srs", 0), 0u) << generated.structures;
  }
}

struct NameCase {
  const char* label;
  std::u16string name;
  bool written;
};

const NameCase kNameCases[] = {
    {"letters and digits", u"Item2", true},
    {"leading digit", u"2nd", true},
    {"dot, hyphen and underscore", u"a.b-c_d", true},
    {"letters of other scripts", u"\u00E9t\u00E9\u0436\u4E2D", true},
    {"combining acute accent", u"e\u0301te", true},
    {"middle dot extender", u"a\u00B7b", true},
    {"ideographic iteration mark", u"\u4EBA\u3005", true},
    {"blank at the end, as descriptions have them", u"a ", true},
    {"blank", u"a b", false},
    {"blank in front", u" a", false},
    {"semicolon", u"a;b", false},
    {"equals sign", u"a=b", false},
    {"opening parenthesis", u"a(b", false},
    {"closing parenthesis", u"a)b", false},
    {"tilde", u"a~b", false},
    {"dollar", u"a$b", false},
    {"colon", u"a:b", false},
    {"comma", u"a,b", false},
    {"slash", u"a/b", false},
    {"backslash", u"a\\b", false},
    {"apostrophe", u"a'b", false},
    {"ampersand", u"a&b", false},
    {"double quote", u"a\"b", false},
    {"tab", u"a\tb", false},
    {"line feed", u"a\nb", false},
    {"no-break space", u"a\u00A0b", false},
    {"character beyond the 16-bit range", u"a\U00010400", false},
};

TEST(BareNameGenerationTest, NamesOutsideLiteralsHoldOnlyXmlNameCharacters) {
  const std::pair<const char*, Place> places[] = {
      {"operation", Place::Operation}, {"parameter", Place::Parameter},     {"member", Place::Member},
      {"structure", Place::Structure}, {"enumeration", Place::Enumeration}, {"proxy", Place::Proxy},
  };
  for (const auto& [placeLabel, place] : places) {
    for (const NameCase& c : kNameCases) {
      SCOPED_TRACE(std::string(placeLabel) + ": " + c.label);
      const Generated generated = Generate(WithName(place, c.name));
      if (c.written) {
        ExpectWritten(place, c.name, generated);
      } else {
        ExpectRefused(place, c.name, generated);
      }
    }
  }
}

}  // namespace
}  // namespace kx
