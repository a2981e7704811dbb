// The 42 interface methods of the component object. Each one takes its BSTR arguments
// as wide text, asks its WsdlClient, and writes its outputs only when the answer is
// found. The shared rules (no engine means FALSE and nothing written; outputs allocated
// for the caller) live in the few helpers at the top. Faults are not caught here.
#include "component/zrwsdl_client_obj.h"

#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/utf8.h"
#include "component/host_settings.h"
#include "component/wsdl_client.h"
#include "platform/ansi.h"

namespace kx {

namespace {

// The primary template answers false for every type, so a plain bool answer takes the flag-only
// branch in Answer.
template <class T>
struct IsOptional : std::false_type {};
// Only a std::optional of some type matches this specialisation and takes the branch that writes
// outputs.
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Runs one query on the engine and reports it through the flag. A query answers either
// a bool (the flag itself) or an optional value, which write() stores in the outputs
// only when it is present. Without an engine the flag is FALSE and nothing is written.
template <class Query, class Write>
HRESULT Answer(WsdlClient* client, VARIANT_BOOL* pResult, Query&& query, Write&& write) {
  // Without an engine only the flag is written; every output pointer keeps what the caller passed
  // in.
  if (client == nullptr) {
    *pResult = VARIANT_FALSE;
    return S_OK;
  }
  // The query runs before any output is touched, so a query may still read an in/out argument, as
  // GetNextInParamName does with lPosition.
  auto answer = query(*client);
  // The branch is chosen at compile time. For a bool answer the write branch is never
  // instantiated, so the empty no-argument writer that Check passes still compiles. Example: an
  // empty optional skips write and the flag becomes VARIANT_FALSE (0); a present one is written
  // first, then the flag becomes VARIANT_TRUE (-1).
  if constexpr (IsOptional<decltype(answer)>::value) {
    // Outputs are written before the flag, so a writer that throws leaves the flag unset.
    if (answer) write(*answer);
    *pResult = ToVariantBool(answer.has_value());
  } else {
    *pResult = ToVariantBool(answer);
  }
  // Every outcome Answer returns is S_OK; a miss shows only in the flag.
  return S_OK;
}

// A query whose answer is the flag alone.
template <class Query>
HRESULT Check(WsdlClient* client, VARIANT_BOOL* pResult, Query&& query) {
  // The writer takes no argument, which is accepted only because a bool query never calls it.
  return Answer(client, pResult, std::forward<Query>(query), [] {});
}

// Writers for the usual shapes of an answer.
auto Text(BSTR* out) {
  // The new BSTR goes straight to the caller, who owns and frees it.
  return [out](const std::u16string& text) { *out = ToBstr(text); };
}

// The local name goes to the first output and the namespace URI to the second, the same split for
// every type, method or part answer.
auto TypeAndNamespace(BSTR* type, BSTR* ns) {
  return [type, ns](const QualifiedName& answer) {
    *type = ToBstr(answer.localName);
    *ns = ToBstr(answer.namespaceUri);
  };
}

// The position is narrowed from the answer's integer to LONG.
auto NameAndPosition(BSTR* name, LONG* position) {
  return [name, position](const ParamAnswer& answer) {
    *name = ToBstr(answer.name);
    *position = static_cast<LONG>(answer.position);
  };
}

// The namespace comes first in the braces, the reverse of this function's parameter order, so
// callers pass name then namespace.
QualifiedName NameIn(BSTR name, BSTR ns) { return QualifiedName{FromBstr(ns), FromBstr(name)}; }

// Fills the variant with a one-dimensional array of strings, lower bound 0.
void PutStringArray(const std::vector<std::u16string>& texts, VARIANT* variant) {
  // Zero texts give an array with no elements rather than a null array.
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(texts.size()));
  if (array == nullptr) throw std::bad_alloc();
  // The index is a LONG because SafeArrayPutElement takes a pointer to the index.
  for (LONG i = 0; i < static_cast<LONG>(texts.size()); ++i) {
    // Each element is first made as our own BSTR and then handed to the array.
    BSTR text = ToBstr(texts[static_cast<std::size_t>(i)]);
    // The array stores its own copy.
    const HRESULT put = SafeArrayPutElement(array, &i, text);
    // Our copy is freed whether or not the put succeeded, so it never leaks.
    SysFreeString(text);
    // On a failed put the half-filled array is destroyed before throwing, and the variant has not
    // been touched yet.
    if (put != S_OK) {
      SafeArrayDestroy(array);
      throw std::bad_alloc();
    }
  }
  // The variant changes only once every element is stored, so a throw above leaves it as it came.
  variant->vt = VT_ARRAY | VT_BSTR;
  variant->parray = array;
}

// Only bad_alloc is turned into a missing engine; any other exception from the WsdlClient
// constructor leaves the constructor of the object.
std::unique_ptr<WsdlClient> CreateClient() {
  try {
    return std::make_unique<WsdlClient>();
  } catch (const std::bad_alloc&) {
    // A null engine makes each flagged method answer FALSE instead of the object failing to
    // construct.
    return nullptr;
  }
}

}  // namespace

// The settings source starts as the host's settings reader, and SetSettingsSource may replace it
// later.
ZRWSDLclientobj::ZRWSDLclientobj() : client_(CreateClient()), settingsSource_(HostGenerationSettings) {}

// A null client is accepted here, so the no-engine rule of every method can be exercised.
ZRWSDLclientobj::ZRWSDLclientobj(std::unique_ptr<WsdlClient> client)
    : client_(std::move(client)), settingsSource_(HostGenerationSettings) {}

ZRWSDLclientobj::~ZRWSDLclientobj() = default;

// The location goes BSTR to UTF-16 to the narrow form ToAnsiCodePage gives, the system ANSI code
// page on Windows and UTF-8 elsewhere.
HRESULT ZRWSDLclientobj::ParseFile(BSTR bstrFileURL, VARIANT_BOOL* pResult) {
  return Check(client_.get(), pResult,
               [&](WsdlClient& c) { return c.LoadLocation(ToAnsiCodePage(FromBstr(bstrFileURL))); });
}

// The selection made here is the state that later address and binding queries read.
HRESULT ZRWSDLclientobj::ReadServiceDesc(BSTR bstrSvcName, BSTR bstrPortName, VARIANT_BOOL* pResult) {
  return Check(client_.get(), pResult,
               [&](WsdlClient& c) { return c.SelectServicePort(FromBstr(bstrSvcName), FromBstr(bstrPortName)); });
}

HRESULT ZRWSDLclientobj::GetMethodSOAPAction(BSTR bstrMethod, BSTR* bstrSOAPAction, VARIANT_BOOL* pResult) {
  return Answer(
      client_.get(), pResult, [&](WsdlClient& c) { return c.MethodSoapAction(FromBstr(bstrMethod)); },
      Text(bstrSOAPAction));
}

HRESULT ZRWSDLclientobj::GetMethodNamespaceURI(BSTR bstrMethod, BSTR* bstrMethodNS, VARIANT_BOOL* pResult) {
  return Answer(
      client_.get(), pResult, [&](WsdlClient& c) { return c.MethodNamespace(FromBstr(bstrMethod)); },
      Text(bstrMethodNS));
}

// Always TRUE with an engine: the address stands as the last ReadServiceDesc left it.
HRESULT ZRWSDLclientobj::GetSOAPAddress(BSTR* bstrHost, BSTR* bstrURI, INT* nPortNbr, VARIANT_BOOL* pResult) {
  // The address is wrapped in an optional only so it passes through the writer path; it is always
  // present, so the flag is always TRUE with an engine.
  return Answer(
      client_.get(), pResult, [](WsdlClient& c) { return std::optional<SoapAddress>(c.Address()); },
      [&](const SoapAddress& address) {
        *bstrHost = ToBstr(address.host);
        *bstrURI = ToBstr(address.path);
        *nPortNbr = static_cast<INT>(address.port);
      });
}

HRESULT ZRWSDLclientobj::GetSOAPInputBodyUse(BSTR bstrOpName, BSTR* bstrUse, VARIANT_BOOL* pResult) {
  return Answer(
      client_.get(), pResult, [&](WsdlClient& c) { return c.InputBodyUse(FromBstr(bstrOpName)); }, Text(bstrUse));
}

HRESULT ZRWSDLclientobj::GetSOAPOutputBodyUse(BSTR bstrOpName, BSTR* bstrUse, VARIANT_BOOL* pResult) {
  return Answer(
      client_.get(), pResult, [&](WsdlClient& c) { return c.OutputBodyUse(FromBstr(bstrOpName)); }, Text(bstrUse));
}

HRESULT ZRWSDLclientobj::GetSOAPInputBodyEncStyle(BSTR bstrOpName, BSTR* bstrEncStyle, VARIANT_BOOL* pResult) {
  return Answer(
      client_.get(), pResult, [&](WsdlClient& c) { return c.InputBodyEncodingStyle(FromBstr(bstrOpName)); },
      Text(bstrEncStyle));
}

HRESULT ZRWSDLclientobj::GetSOAPOutputBodyEncStyle(BSTR bstrOpName, BSTR* bstrEncStyle, VARIANT_BOOL* pResult) {
  return Answer(
      client_.get(), pResult, [&](WsdlClient& c) { return c.OutputBodyEncodingStyle(FromBstr(bstrOpName)); },
      Text(bstrEncStyle));
}

HRESULT ZRWSDLclientobj::GetSOAPBindingStyle(BSTR* bstrStyle, VARIANT_BOOL* pResult) {
  return Answer(
      client_.get(), pResult, [](WsdlClient& c) { return c.BindingStyle(); }, Text(bstrStyle));
}

HRESULT ZRWSDLclientobj::GetSOAPBindingTransport(BSTR* bstrTransport, VARIANT_BOOL* pResult) {
  return Answer(
      client_.get(), pResult, [](WsdlClient& c) { return c.BindingTransport(); }, Text(bstrTransport));
}

// The found method's local name fills bstrMethod and its namespace fills bstrMethodNS.
HRESULT ZRWSDLclientobj::GetMethodNamesBySOAPAction(BSTR bstrSOAPAction, BSTR* bstrMethod, BSTR* bstrMethodNS,
                                                    VARIANT_BOOL* pResult) {
  return Answer(
      client_.get(), pResult, [&](WsdlClient& c) { return c.MethodBySoapAction(FromBstr(bstrSOAPAction)); },
      TypeAndNamespace(bstrMethod, bstrMethodNS));
}

// The flag alone tells whether the parameter belongs to the method.
HRESULT ZRWSDLclientobj::IsMethodParam(BSTR bstrMethod, BSTR bstrParam, VARIANT_BOOL* pResult) {
  return Check(client_.get(), pResult,
               [&](WsdlClient& c) { return c.IsMethodParam(FromBstr(bstrMethod), FromBstr(bstrParam)); });
}

HRESULT ZRWSDLclientobj::GetInputMsgPartType(BSTR bstrMethod, BSTR bstrPartName, BSTR* bstrType, BSTR* bstrTypeNS,
                                             VARIANT_BOOL* pResult) {
  return Answer(
      client_.get(), pResult,
      [&](WsdlClient& c) { return c.InputPartType(FromBstr(bstrMethod), FromBstr(bstrPartName)); },
      TypeAndNamespace(bstrType, bstrTypeNS));
}

HRESULT ZRWSDLclientobj::GetOutputMsgPartType(BSTR bstrMethod, BSTR bstrPartName, BSTR* bstrType, BSTR* bstrTypeNS,
                                              VARIANT_BOOL* pResult) {
  return Answer(
      client_.get(), pResult,
      [&](WsdlClient& c) { return c.OutputPartType(FromBstr(bstrMethod), FromBstr(bstrPartName)); },
      TypeAndNamespace(bstrType, bstrTypeNS));
}

HRESULT ZRWSDLclientobj::IsInputMsgPart(BSTR bstrMethod, BSTR bstrPartName, VARIANT_BOOL* pResult) {
  return Check(client_.get(), pResult,
               [&](WsdlClient& c) { return c.IsInputPart(FromBstr(bstrMethod), FromBstr(bstrPartName)); });
}

HRESULT ZRWSDLclientobj::IsOutputMsgPart(BSTR bstrMethod, BSTR bstrPartName, VARIANT_BOOL* pResult) {
  return Check(client_.get(), pResult,
               [&](WsdlClient& c) { return c.IsOutputPart(FromBstr(bstrMethod), FromBstr(bstrPartName)); });
}

// Starts a walk over input parameters: the position written here is what GetNextInParamName takes
// back.
HRESULT ZRWSDLclientobj::GetFirstInParamName(BSTR bstrMethod, BSTR* bstrName, LONG* lPosition, VARIANT_BOOL* pResult) {
  return Answer(
      client_.get(), pResult, [&](WsdlClient& c) { return c.FirstInParam(FromBstr(bstrMethod)); },
      NameAndPosition(bstrName, lPosition));
}

// lPosition is in and out. The query reads the previous position, and only a found answer
// overwrites it, so a loop ends with the flag FALSE and the last position left in place.
HRESULT ZRWSDLclientobj::GetNextInParamName(BSTR bstrMethod, BSTR* bstrName, LONG* lPosition, VARIANT_BOOL* pResult) {
  return Answer(
      client_.get(), pResult,
      [&](WsdlClient& c) { return c.NextInParam(FromBstr(bstrMethod), static_cast<std::int32_t>(*lPosition)); },
      NameAndPosition(bstrName, lPosition));
}

HRESULT ZRWSDLclientobj::GetFirstOutParamName(BSTR bstrMethod, BSTR* bstrName, LONG* lPosition, VARIANT_BOOL* pResult) {
  return Answer(
      client_.get(), pResult, [&](WsdlClient& c) { return c.FirstOutParam(FromBstr(bstrMethod)); },
      NameAndPosition(bstrName, lPosition));
}

// The same in/out use of lPosition as GetNextInParamName, over the output parameters.
HRESULT ZRWSDLclientobj::GetNextOutParamName(BSTR bstrMethod, BSTR* bstrName, LONG* lPosition, VARIANT_BOOL* pResult) {
  return Answer(
      client_.get(), pResult,
      [&](WsdlClient& c) { return c.NextOutParam(FromBstr(bstrMethod), static_cast<std::int32_t>(*lPosition)); },
      NameAndPosition(bstrName, lPosition));
}

// The element is looked up by its qualified name; both outputs stay untouched on a miss.
HRESULT ZRWSDLclientobj::GetHeaderElemType(BSTR bstrElemName, BSTR bstrElemNS, BSTR* bstrType, BSTR* bstrTypeNS,
                                           VARIANT_BOOL* pResult) {
  return Answer(
      client_.get(), pResult, [&](WsdlClient& c) { return c.HeaderElementType(NameIn(bstrElemName, bstrElemNS)); },
      TypeAndNamespace(bstrType, bstrTypeNS));
}

HRESULT ZRWSDLclientobj::GetDefinitionsTNS(BSTR* bstrTNS, VARIANT_BOOL* pResult) {
  return Answer(
      client_.get(), pResult, [](WsdlClient& c) { return c.DefinitionsTns(); }, Text(bstrTNS));
}

// Stored as UTF-8; with an engine the flag is always TRUE, whatever the text.
HRESULT ZRWSDLclientobj::SetUserAgent(BSTR bstrUserAgent, VARIANT_BOOL* pResult) {
  return Check(client_.get(), pResult, [&](WsdlClient& c) {
    c.SetUserAgent(EncodeUtf8(FromBstr(bstrUserAgent)));
    return true;
  });
}

HRESULT ZRWSDLclientobj::GetUserAgent(BSTR* bstrUserAgent, VARIANT_BOOL* pResult) {
  // Decodes the stored UTF-8 back to UTF-16, so it echoes what SetUserAgent was given; always
  // present, so the flag is TRUE with an engine.
  return Answer(
      client_.get(), pResult, [](WsdlClient& c) { return std::optional(DecodeUtf8(c.UserAgent())); },
      Text(bstrUserAgent));
}

// The value is kept as given: -1 means an unlimited wait.
HRESULT ZRWSDLclientobj::SetHTTPTimeout(INT nPeriod, VARIANT_BOOL* pResult) {
  return Check(client_.get(), pResult, [&](WsdlClient& c) {
    c.SetTimeout(static_cast<std::int32_t>(nPeriod));
    return true;
  });
}

// The whole header text is handed over as one UTF-8 string, unsplit.
HRESULT ZRWSDLclientobj::SetHTTPHeaders(BSTR bstrHeaders, VARIANT_BOOL* pResult) {
  return Check(client_.get(), pResult, [&](WsdlClient& c) {
    c.SetExtraHeaders(EncodeUtf8(FromBstr(bstrHeaders)));
    return true;
  });
}

HRESULT ZRWSDLclientobj::GetStructMemberType(BSTR bstrStructName, BSTR bstrStructNS, BSTR bstrMemberName,
                                             BSTR bstrMemberNS, BSTR* bstrType, BSTR* bstrTypeNS,
                                             VARIANT_BOOL* pResult) {
  return Answer(
      client_.get(), pResult,
      [&](WsdlClient& c) {
        // The structure and the member are each matched by namespace and local name.
        return c.StructMemberType(NameIn(bstrStructName, bstrStructNS), NameIn(bstrMemberName, bstrMemberNS));
      },
      TypeAndNamespace(bstrType, bstrTypeNS));
}

HRESULT ZRWSDLclientobj::GetComplexBaseType(BSTR bstrName, BSTR bstrNS, BSTR* bstrBaseType, BSTR* bstrBaseTypeNS,
                                            VARIANT_BOOL* pResult) {
  // A base type missing from the schemas leaves both outputs untouched and the flag FALSE.
  return Answer(
      client_.get(), pResult, [&](WsdlClient& c) { return c.ComplexBaseType(NameIn(bstrName, bstrNS)); },
      TypeAndNamespace(bstrBaseType, bstrBaseTypeNS));
}

HRESULT ZRWSDLclientobj::GetArrayType(BSTR bstrArrayName, BSTR bstrArrayNS, BSTR* bstrType, BSTR* bstrTypeNS,
                                      VARIANT_BOOL* pResult) {
  return Answer(
      client_.get(), pResult, [&](WsdlClient& c) { return c.ArrayType(NameIn(bstrArrayName, bstrArrayNS)); },
      TypeAndNamespace(bstrType, bstrTypeNS));
}

// Header parts are keyed by the plain operation name plus the part's qualified name; the three
// header and fault queries below follow the same shape.
HRESULT ZRWSDLclientobj::GetInputHeaderPartType(BSTR bstrOpName, BSTR bstrPartName, BSTR bstrPartNS, BSTR* bstrType,
                                                BSTR* bstrTypeNS, VARIANT_BOOL* pResult) {
  return Answer(
      client_.get(), pResult,
      [&](WsdlClient& c) { return c.InputHeaderPartType(FromBstr(bstrOpName), NameIn(bstrPartName, bstrPartNS)); },
      TypeAndNamespace(bstrType, bstrTypeNS));
}

HRESULT ZRWSDLclientobj::GetOutputHeaderPartType(BSTR bstrOpName, BSTR bstrPartName, BSTR bstrPartNS, BSTR* bstrType,
                                                 BSTR* bstrTypeNS, VARIANT_BOOL* pResult) {
  return Answer(
      client_.get(), pResult,
      [&](WsdlClient& c) { return c.OutputHeaderPartType(FromBstr(bstrOpName), NameIn(bstrPartName, bstrPartNS)); },
      TypeAndNamespace(bstrType, bstrTypeNS));
}

HRESULT ZRWSDLclientobj::GetInHeaderFaultPartType(BSTR bstrOpName, BSTR bstrPartName, BSTR bstrPartNS, BSTR* bstrType,
                                                  BSTR* bstrTypeNS, VARIANT_BOOL* pResult) {
  return Answer(
      client_.get(), pResult,
      [&](WsdlClient& c) { return c.InputHeaderFaultPartType(FromBstr(bstrOpName), NameIn(bstrPartName, bstrPartNS)); },
      TypeAndNamespace(bstrType, bstrTypeNS));
}

HRESULT ZRWSDLclientobj::GetOutHeaderFaultPartType(BSTR bstrOpName, BSTR bstrPartName, BSTR bstrPartNS, BSTR* bstrType,
                                                   BSTR* bstrTypeNS, VARIANT_BOOL* pResult) {
  return Answer(
      client_.get(), pResult,
      [&](WsdlClient& c) {
        return c.OutputHeaderFaultPartType(FromBstr(bstrOpName), NameIn(bstrPartName, bstrPartNS));
      },
      TypeAndNamespace(bstrType, bstrTypeNS));
}

HRESULT ZRWSDLclientobj::GetFaultDetailPartType(BSTR bstrOpName, BSTR bstrPartName, BSTR bstrPartNS, BSTR* bstrType,
                                                BSTR* bstrTypeNS, VARIANT_BOOL* pResult) {
  return Answer(
      client_.get(), pResult,
      [&](WsdlClient& c) { return c.FaultDetailPartType(FromBstr(bstrOpName), NameIn(bstrPartName, bstrPartNS)); },
      TypeAndNamespace(bstrType, bstrTypeNS));
}

// The dimension count is only written when the array is found.
HRESULT ZRWSDLclientobj::GetArrayDims(BSTR bstrArrayName, BSTR bstrArrayNS, LONG* lDims, VARIANT_BOOL* pResult) {
  return Answer(
      client_.get(), pResult, [&](WsdlClient& c) { return c.ArrayDims(NameIn(bstrArrayName, bstrArrayNS)); },
      [&](std::int32_t dims) { *lDims = static_cast<LONG>(dims); });
}

// The part name picks which output part is taken as the return.
HRESULT ZRWSDLclientobj::GetOperationReturnType(BSTR bstrMethod, BSTR bstrPartName, BSTR* bstrType, BSTR* bstrTypeNS,
                                                VARIANT_BOOL* pResult) {
  return Answer(
      client_.get(), pResult,
      [&](WsdlClient& c) { return c.OperationReturnType(FromBstr(bstrMethod), FromBstr(bstrPartName)); },
      TypeAndNamespace(bstrType, bstrTypeNS));
}

HRESULT ZRWSDLclientobj::GetOperationBindingStyle(BSTR bstrOpName, BSTR* bstrStyle, VARIANT_BOOL* pResult) {
  return Answer(
      client_.get(), pResult, [&](WsdlClient& c) { return c.OperationBindingStyle(FromBstr(bstrOpName)); },
      Text(bstrStyle));
}

// The text is handed out whether or not the proxy was complete.
HRESULT ZRWSDLclientobj::GetDescription(BSTR bstrProxyName, BSTR* bstrDescrition, VARIANT_BOOL* pResult) {
  // Answer is not used here, because the text must be written even when the flag is FALSE.
  if (client_ == nullptr) {
    *pResult = VARIANT_FALSE;
    return S_OK;
  }
  // Description fills this and returns completeness separately.
  std::u16string text;
  // The settings source is called on each call to this method.
  const bool complete = client_->Description(FromBstr(bstrProxyName), settingsSource_(), text);
  *bstrDescrition = ToBstr(text);
  *pResult = ToVariantBool(complete);
  // Even an empty text is handed out as a newly allocated BSTR that the caller must free.
  return S_OK;
}

// The services come back as one text in a single output.
HRESULT ZRWSDLclientobj::GetServiceList(BSTR* bstrServiceList, VARIANT_BOOL* pResult) {
  return Answer(
      client_.get(), pResult, [](WsdlClient& c) { return c.ServiceList(); }, Text(bstrServiceList));
}

HRESULT ZRWSDLclientobj::GetPortList(BSTR bstrServiceName, BSTR* bstrPortList, VARIANT_BOOL* pResult) {
  // Ports are listed for the named service only.
  return Answer(
      client_.get(), pResult, [&](WsdlClient& c) { return c.PortList(FromBstr(bstrServiceName)); }, Text(bstrPortList));
}

// No flag here: S_FALSE tells that the engine is missing. Without structure texts the
// variant is left as it came.
HRESULT ZRWSDLclientobj::GetStructDefinition(VARIANT* pVariant) {
  // An S_FALSE return replaces the flag that the other methods use.
  if (client_ == nullptr) return S_FALSE;
  // PutStringArray sets vt and parray over whatever the variant held, and a bad_alloc from it
  // leaves this method.
  if (const auto texts = client_->StructDefinitions()) PutStringArray(*texts, pVariant);
  return S_OK;
}

}  // namespace kx
