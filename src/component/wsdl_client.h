// The engine behind one component instance: the model of the last document read, the
// base location for its references, the HTTP settings, and the chosen service and port
// with their endpoint address. Every interface method lands on one operation here.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/limits.h"
#include "codegen/generation_settings.h"
#include "component/soap_address.h"
#include "retrieval/catalog.h"
#include "retrieval/fetch_limits.h"
#include "retrieval/http_fetch.h"
#include "xml/qualified_name.h"

namespace kx::codegen {
class TextSink;
struct GenerationReport;
}  // namespace kx::codegen

namespace kx {

class Catalog;
class DocumentSource;
class WsdlModel;
class ZRWebServicesDescFault;
struct ClassifiedLocation;
struct XmlHandlerFailure;
struct LoadSession;

inline constexpr char kDefaultUserAgent[] = "KX Proxy generator for WSDL";

// Where in a document a fault was raised: the document, the line and column of the tag
// of the element being read (1-based; 0 when unknown), that element's name as written and
// what the fault could not find or resolve (see ZRWebServicesDescFault::Detail).
struct FaultPlace {
  std::string location;
  std::uint32_t line = 0;
  std::uint32_t column = 0;
  std::u16string element;
  std::u16string detail;
};

// Why the last load failed, for tools that tell a person; the interface methods report
// nothing but their flag.
struct LoadReport {
  enum class Reason {
    None,
    UnknownForm,   // not http://, https:// nor file://
    Unreadable,    // the file could not be opened or the fetch failed
    NotAllowed,    // a reference nesting too deep, one document too many, or remote to local; detail says which
    SyntaxError,   // line, column and detail (what was expected) say where and why
    DroppedFault,  // a fault that ends the load with FALSE; code and message hold it, line, column, element and
                   // faultDetail where it was raised (line 0 when not while reading an element)
  };
  Reason reason = Reason::None;
  std::string location;  // the document that failed: a referenced one when it was one
  std::uint32_t line = 0;
  std::uint32_t column = 0;  // 1-based, in characters of the line; 0 when unknown
  std::u16string code;
  std::u16string message;
  std::u16string element;      // DroppedFault: the element being read, as written
  std::u16string faultDetail;  // DroppedFault: what the fault could not find or resolve
  // Unreadable and NotAllowed: why there was no document, when known; SyntaxError: what
  // the reader expected, in English.
  std::string detail;
  bool credentialsAsked = false;  // Unreadable: the server asked for credentials
  // A fault that passed to the caller of the load: where it was raised, the innermost
  // document that it left first. The reason may still tell why a referenced document
  // failed before it.
  FaultPlace passedFault;
};

// One document being read, with the documents that led to it.
struct LoadChain {
  const LoadChain* referrer = nullptr;
  std::string location;
  bool remote = false;  // fetched over HTTP: it may reference only http:// and https://
  std::size_t depth = 0;
  LoadSession* session = nullptr;  // what the whole load has read so far
};

// Why a document referenced from the referrer (null: the host's own document) may not be
// loaded, or empty when it may: it must not nest deeper than the limit, and a remote
// referrer may reference only http:// and https:// locations.
std::string ReferenceRefusal(const LoadChain* referrer, const ClassifiedLocation& classified);

// Why a document that a catalog resolved may not be loaded below the referrer, or empty
// when it may: only the nesting limit applies, since the user or the engine chose where
// it is read from, a local file below a remote document included.
std::string ResolvedReferenceRefusal(const LoadChain* referrer);

// A name with its namespace, as the type queries answer them.
using TypeAnswer = QualifiedName;

struct ParamAnswer {
  std::u16string name;
  std::int32_t position = 0;
};

class WsdlClient {
 public:
  WsdlClient();
  ~WsdlClient();
  WsdlClient(const WsdlClient&) = delete;
  WsdlClient& operator=(const WsdlClient&) = delete;

  // Loading. LoadLocation records the base location first, whatever happens next.
  bool LoadLocation(const std::string& location);
  // Loads a document referenced from another one; called on a fresh client.
  bool LoadReferencedDocument(const std::string& location, const std::string& baseLocation);
  bool LoadFile(const std::string& fileName);
  // Fetches an http:// or https:// location (redirects followed) and reads it.
  bool LoadHttp(const std::string& location);
  // Reads a document held in memory as if it had been read from the local location.
  bool LoadBytes(const std::string& location, const std::string& bytes);

  // Reads the documents of the following loads, references included, from the source
  // instead of files and HTTP; null restores files and HTTP. Not owned.
  void SetDocumentSource(const DocumentSource* source) { source_ = source; }

  // The catalogs consulted, in order, before any document of the following loads is
  // read; the first that resolves a location says where it is read from. A new client
  // holds the built-in catalog alone; an empty list reads every location as it stands.
  // Not owned.
  void SetCatalogs(std::vector<const Catalog*> catalogs) { catalogs_ = std::move(catalogs); }
  const std::vector<const Catalog*>& Catalogs() const { return catalogs_; }
  // The locations of the last load that a catalog resolved, each once, in the order
  // they were first read.
  const std::vector<CatalogResolved>& CatalogResolutions() const { return resolutions_; }

  const WsdlModel* Model() const { return model_.get(); }
  WsdlModel* Model() { return model_.get(); }
  // Hands the model over to the caller; the client is left without one.
  std::unique_ptr<WsdlModel> ReleaseModel();
  const std::string& BaseLocation() const { return baseLocation_; }
  // The failure of the last load, of this document or of one it referenced.
  const LoadReport& LastFailure() const { return lastFailure_; }

  // HTTP settings; text is UTF-8.
  const std::string& UserAgent() const { return userAgent_; }
  void SetUserAgent(std::string userAgent) { userAgent_ = std::move(userAgent); }
  const std::string& ExtraHeaders() const { return extraHeaders_; }
  void SetExtraHeaders(std::string headers) { extraHeaders_ = std::move(headers); }
  std::int32_t Timeout() const { return timeout_; }
  void SetTimeout(std::int32_t milliseconds) { timeout_ = milliseconds; }
  // The largest document read, fetched or local; a larger one fails to load.
  std::uint64_t MaxDocumentSize() const { return limits_.maxDocumentBytes; }
  void SetMaxDocumentSize(std::uint64_t bytes) { limits_.maxDocumentBytes = bytes; }
  // The longest one fetch over HTTP may take as a whole (Timeout bounds each wait).
  std::chrono::milliseconds MaxFetchTime() const { return limits_.maxFetchTime; }
  void SetMaxFetchTime(std::chrono::milliseconds limit) { limits_.maxFetchTime = limit; }

  // TLS: one more trust anchor file (PEM) besides the platform's store, and whether the
  // server's certificate is checked at all.
  const std::string& ExtraTrustAnchorFile() const { return fetch_.extraAnchorFile; }
  void SetExtraTrustAnchorFile(std::string file) { fetch_.extraAnchorFile = std::move(file); }
  bool VerifyPeer() const { return fetch_.verifyPeer; }
  void SetVerifyPeer(bool verify) { fetch_.verifyPeer = verify; }
  // The proxy of every fetch: the settings store and the environment (the default), one
  // given as a URL, or none.
  void SetProxyMode(ProxyMode mode, std::string url = {}) {
    fetch_.proxyMode = mode;
    fetch_.proxyUrl = std::move(url);
  }
  ProxyMode ProxyModeSetting() const { return fetch_.proxyMode; }
  // A user name and password for the host of the location the next loads start from;
  // they win over credentials in that location.
  void SetCredentials(std::optional<std::pair<std::string, std::string>> userAndPassword) {
    credentials_ = std::move(userAndPassword);
  }

  // Service and port selection.
  bool SelectServicePort(const std::u16string& serviceName, const std::u16string& portName);
  const std::u16string& SelectedService() const { return selectedService_; }
  const std::u16string& SelectedPort() const { return selectedPort_; }
  const std::u16string& AddressLocation() const { return addressLocation_; }
  const SoapAddress& Address() const { return address_; }

  // Description-wide answers; empty without a model.
  std::optional<std::u16string> DefinitionsTns() const;
  std::optional<std::u16string> ServiceList() const;
  std::optional<std::u16string> PortList(const std::u16string& serviceName) const;

  // Operation and binding queries on the selected port; empty when nothing is found.
  std::optional<std::u16string> MethodSoapAction(const std::u16string& method) const;
  std::optional<std::u16string> MethodNamespace(const std::u16string& method) const;
  std::optional<std::u16string> InputBodyUse(const std::u16string& operation) const;
  std::optional<std::u16string> OutputBodyUse(const std::u16string& operation) const;
  std::optional<std::u16string> InputBodyEncodingStyle(const std::u16string& operation) const;
  std::optional<std::u16string> OutputBodyEncodingStyle(const std::u16string& operation) const;
  std::optional<std::u16string> BindingStyle() const;
  std::optional<std::u16string> BindingTransport() const;
  std::optional<QualifiedName> MethodBySoapAction(const std::u16string& soapAction) const;
  bool IsMethodParam(const std::u16string& method, const std::u16string& param) const;
  std::optional<TypeAnswer> InputPartType(const std::u16string& method, const std::u16string& part) const;
  std::optional<TypeAnswer> OutputPartType(const std::u16string& method, const std::u16string& part) const;
  bool IsInputPart(const std::u16string& method, const std::u16string& part) const;
  bool IsOutputPart(const std::u16string& method, const std::u16string& part) const;
  std::optional<ParamAnswer> FirstInParam(const std::u16string& method) const;
  std::optional<ParamAnswer> NextInParam(const std::u16string& method, std::int32_t position) const;
  std::optional<ParamAnswer> FirstOutParam(const std::u16string& method) const;
  std::optional<ParamAnswer> NextOutParam(const std::u16string& method, std::int32_t position) const;
  std::optional<TypeAnswer> HeaderElementType(const QualifiedName& element) const;
  std::optional<TypeAnswer> StructMemberType(const QualifiedName& structure, const QualifiedName& member) const;
  std::optional<TypeAnswer> ComplexBaseType(const QualifiedName& type) const;
  std::optional<TypeAnswer> ArrayType(const QualifiedName& array) const;
  std::optional<std::int32_t> ArrayDims(const QualifiedName& array) const;
  std::optional<TypeAnswer> InputHeaderPartType(const std::u16string& operation, const QualifiedName& part) const;
  std::optional<TypeAnswer> OutputHeaderPartType(const std::u16string& operation, const QualifiedName& part) const;
  std::optional<TypeAnswer> InputHeaderFaultPartType(const std::u16string& operation, const QualifiedName& part) const;
  std::optional<TypeAnswer> OutputHeaderFaultPartType(const std::u16string& operation, const QualifiedName& part) const;
  std::optional<TypeAnswer> FaultDetailPartType(const std::u16string& operation, const QualifiedName& part) const;
  std::optional<TypeAnswer> OperationReturnType(const std::u16string& method, const std::u16string& part) const;
  std::optional<std::u16string> OperationBindingStyle(const std::u16string& operation) const;

  // Generation. Description always yields the text written so far, with the flag; the
  // settings are the caller's (the host's initialisation file, a command line).
  bool Description(const std::u16string& proxyName, const codegen::GenerationSettings& settings, std::u16string& text);
  std::optional<std::vector<std::u16string>> StructDefinitions();
  // Description, then StructDefinitions when it gives a text, as one generation: the same
  // texts, flag and faults, with what both work out done once. Without a model, false.
  bool DescriptionAndStructures(const std::u16string& proxyName, const codegen::GenerationSettings& settings,
                                std::u16string& text, std::vector<std::u16string>& structures);
  // The same texts handed to the sink as they are made (see
  // codegen::GenerateProxyAndStructureSources), for a caller that passes them on.
  bool DescriptionAndStructures(const std::u16string& proxyName, const codegen::GenerationSettings& settings,
                                codegen::TextSink& sink);
  // The same, with where a fault was raised and what was left out told in the report
  // (see codegen::GenerationReport); the fault itself is the one above.
  bool DescriptionAndStructures(const std::u16string& proxyName, const codegen::GenerationSettings& settings,
                                codegen::TextSink& sink, codegen::GenerationReport& report);

 private:
  class ChainLoader;
  class SessionScope;

  bool LoadClassified(const std::string& location);
  void GiveCredentials(const std::string& location, LoadSession& session) const;
  bool LoadResolved(const std::string& address, const CatalogResolution& resolution);
  bool ReadFrom(const std::string& location, const ClassifiedLocation& classified);
  void RecordResolution(const std::string& address, const CatalogResolution& resolution);
  bool LoadWithSession(LoadSession& session, const std::string& location);
  // The first form reads bytes that stay the caller's; the second takes them over and
  // releases them as soon as they are decoded, so a large document is not held twice
  // while its model is built.
  bool ReadDocument(const std::string& bytes, bool keepModelOnFailure);
  bool ReadDocument(std::string&& bytes, bool keepModelOnFailure);
  bool ReadDocumentFrom(std::string_view kept, std::string* taken, bool keepModelOnFailure);

  std::unique_ptr<WsdlModel> model_;
  std::string baseLocation_;
  // While loading: the full location of the document and, for a referenced one, the
  // chain of documents that referenced it.
  std::string documentLocation_;
  bool documentRemote_ = false;
  std::u16string includingNamespace_;  // read for an `include` of a schema of this namespace
  const LoadChain* referrer_ = nullptr;
  LoadReport lastFailure_;

  bool Fail(LoadReport::Reason reason, const std::string& location);
  void NotePassedFault(const ZRWebServicesDescFault& fault, const XmlHandlerFailure& place);
  void FailForMemory();
  LoadReport& Report();
  const DocumentSource* source_ = nullptr;
  std::vector<const Catalog*> catalogs_;
  std::vector<CatalogResolved> resolutions_;
  LoadSession* session_ = nullptr;  // while loading
  std::string userAgent_ = kDefaultUserAgent;
  std::string extraHeaders_;
  std::int32_t timeout_ = kDefaultTimeoutMs;
  FetchLimits limits_;
  // The TLS and proxy settings of fetches (user agent, headers, time and size limits are
  // taken from the members above when a fetch starts).
  HttpFetchSettings fetch_;
  std::optional<std::pair<std::string, std::string>> credentials_;
  std::u16string selectedService_;
  std::u16string selectedPort_;
  std::u16string addressLocation_;
  SoapAddress address_;
};

}  // namespace kx
