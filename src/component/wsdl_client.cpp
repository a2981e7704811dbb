// Document loading: from a location to a model. A local file is read in one piece, or a
// document fetched with one HTTP GET; the reader runs over it with a new model as the
// root handler. A syntax error or a load failure leaves no model behind after a local
// file and the partly built one after a fetch; faults thrown as values pass to the caller.
// Documents referenced by imports and includes load through a fresh client that knows
// the chain of documents above it, so cycles, runaway nesting and remote documents
// pointing at local files all end in a failed load.
#include "component/wsdl_client.h"

#include <new>

#include "component/fault.h"
#include "retrieval/file_reader.h"
#include "retrieval/http_client.h"
#include "retrieval/http_loading.h"
#include "retrieval/location.h"
#include "retrieval/reference_loader.h"
#include "wsdl/wsdl_model.h"
#include "xml/document_handler.h"
#include "xml/xml_reader.h"
#include "xml/xml_syntax_error.h"

namespace kx {

// Loads the references of one document, each on a fresh client whose referrer is that
// document.
class WsdlClient::ChainLoader final : public ReferenceLoader {
 public:
  explicit ChainLoader(const LoadChain& document) : document_(document) {}

  std::unique_ptr<WsdlModel> Load(const std::string& location, const std::string& baseLocation) const override {
    WsdlClient client;
    client.referrer_ = &document_;
    if (!client.LoadReferencedDocument(location, baseLocation)) return nullptr;
    return client.ReleaseModel();
  }

 private:
  const LoadChain& document_;
};

WsdlClient::WsdlClient() = default;
WsdlClient::~WsdlClient() = default;

std::unique_ptr<WsdlModel> WsdlClient::ReleaseModel() { return std::move(model_); }

// Records why loading the document at the location failed, and fails.
bool WsdlClient::Fail(LoadReport::Reason reason, const std::string& location) {
  LoadReport& report = Report();
  report = LoadReport{};
  report.reason = reason;
  report.location = location;
  return false;
}

bool WsdlClient::LoadLocation(const std::string& location) {
  lastFailure_ = LoadReport{};
  baseLocation_ = kx::BaseLocation(location);
  return LoadClassified(location);
}

bool WsdlClient::LoadReferencedDocument(const std::string& location, const std::string& baseLocation) {
  const std::string full = ResolveReference(location, baseLocation);
  baseLocation_ = kx::BaseLocation(full);
  return LoadClassified(full);
}

bool WsdlClient::LoadBytes(const std::string& location, const std::string& bytes) {
  lastFailure_ = LoadReport{};
  baseLocation_ = kx::BaseLocation(location);
  documentLocation_ = location;
  documentRemote_ = false;
  return ReadDocument(bytes, /*keepModelOnFailure=*/false);
}

bool ReferenceAllowed(const LoadChain* referrer, const std::string& location, const ClassifiedLocation& classified) {
  if (referrer == nullptr) return true;
  if (referrer->depth + 1 > kMaxReferenceDepth) return false;
  if (referrer->remote && classified.kind != LocationKind::Http && classified.kind != LocationKind::Https) {
    return false;
  }
  for (const LoadChain* link = referrer; link != nullptr; link = link->referrer) {
    if (link->location == location) return false;
  }
  return true;
}

bool WsdlClient::LoadClassified(const std::string& location) {
  const ClassifiedLocation classified = Classify(location);
  if (classified.kind == LocationKind::None) return Fail(LoadReport::Reason::UnknownForm, location);
  if (!ReferenceAllowed(referrer_, location, classified)) return Fail(LoadReport::Reason::NotAllowed, location);
  documentLocation_ = location;
  documentRemote_ = classified.kind != LocationKind::File;
  if (classified.kind == LocationKind::File) return LoadFile(FileNameOf(location, classified));
  const HttpLocation http = SplitHttpLocation(location, classified);
  return LoadHttp(http.host, RequestTarget(ProxySwitchedOn(), location, http.path), http.port);
}

bool WsdlClient::LoadFile(const std::string& fileName) {
  const platform::FileReadResult file = ReadLocalDocument(fileName, limits_.maxDocumentBytes);
  if (file.status == platform::FileReadStatus::Read) return ReadDocument(file.bytes, /*keepModelOnFailure=*/false);
  Fail(LoadReport::Reason::Unreadable, documentLocation_);
  if (file.status == platform::FileReadStatus::TooLarge) {
    Report().detail = DocumentTooLargeText(limits_.maxDocumentBytes);
  } else if (file.status == platform::FileReadStatus::OutOfMemory) {
    Report().detail = OutOfMemoryText();
  }
  return false;
}

// One GET exchange with the proxy settings read anew. Only an answer with status 200 is
// read, and the model is replaced only then; a body that fails to read keeps the model
// built so far. The HTTP client lives until the body has been read.
bool WsdlClient::LoadHttp(const std::string& host, const std::string& target, std::int32_t port) {
  // The host goes into the Host line as it is: anything but a host name is refused
  // before a lookup or a connection.
  if (!IsValidHostName(host)) {
    Fail(LoadReport::Reason::Unreadable, documentLocation_);
    Report().detail = InvalidHostText();
    return false;
  }
  const HttpRequestPlan plan = ComposeRequest(host, port, target, ReadProxySettings(), userAgent_, extraHeaders_);
  HttpClient http(plan.connectPort, timeout_);
  http.SetMaxBodyBytes(limits_.maxDocumentBytes);
  http.SetMaxRunTime(limits_.maxFetchTime);
  if (!http.Get(plan.connectPort, "GET", plan.connectHost, plan.path, plan.query, plan.headers, "")) {
    Fail(LoadReport::Reason::Unreadable, documentLocation_);
    Report().detail = FetchFailureText(http.LastError(), limits_);
    return false;
  }
  if (http.StatusCode() != 200) {
    Fail(LoadReport::Reason::Unreadable, documentLocation_);
    Report().detail = StatusFailureText(http.StatusText());
    return false;
  }
  return ReadDocument(http.Body(), /*keepModelOnFailure=*/true);
}

// Replaces the model with a new one and reads the document into it. A syntax error or a
// load failure gives false; the half-read model stays only where the caller asks.
bool WsdlClient::ReadDocument(const std::string& bytes, bool keepModelOnFailure) {
  try {
    model_ = std::make_unique<WsdlModel>();
  } catch (const std::bad_alloc&) {
    return false;
  }
  model_->SetDocumentLocation(baseLocation_);
  const LoadChain self{referrer_, documentLocation_, documentRemote_, referrer_ == nullptr ? 0 : referrer_->depth + 1,
                       &Report()};
  const ChainLoader loader(self);
  bool read = false;
  {
    // The loader lives on this frame only; the model must not keep it past the parse,
    // whichever way the parse ends.
    struct LoaderScope {
      WsdlModel& model;
      ~LoaderScope() { model.SetReferenceLoader(nullptr); }
    } scope{*model_};
    model_->SetReferenceLoader(&loader);
    try {
      DocumentHandler handler(model_.get());
      XmlReader reader;
      reader.Parse(bytes.data(), bytes.size(), &handler);
      read = true;
    } catch (const XmlSyntaxError& error) {
      Fail(LoadReport::Reason::SyntaxError, documentLocation_);
      Report().line = error.line;
    } catch (const LoadFailure& failure) {
      Fail(LoadReport::Reason::DroppedFault, documentLocation_);
      Report().code = failure.Fault().Code();
      Report().message = failure.Fault().Message();
    }
  }
  if (!read && !keepModelOnFailure) model_.reset();
  return read;
}

}  // namespace kx
