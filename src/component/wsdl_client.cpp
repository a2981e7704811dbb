// Document loading: from a location to a model. A local file is read in one piece, or a
// document fetched with one HTTP GET; the reader runs over it with a new model as the
// root handler. A syntax error or a load failure leaves no model behind after a local
// file and the partly built one after a fetch; faults thrown as values pass to the caller.
// Documents referenced by imports and includes load through a fresh client that knows
// the load they belong to: each is read once per way it is merged, so shared and
// circular references cost one reading, and runaway nesting, too many documents and
// remote documents pointing at local files all end in a failed load.
#include "component/wsdl_client.h"

#include <new>
#include <set>
#include <stdexcept>
#include <utility>

#include "base/fault.h"
#include "base/utf8.h"
#include "retrieval/builtin_catalog.h"
#include "retrieval/document_source.h"
#include "retrieval/file_reader.h"
#include "retrieval/http_fetch.h"
#include "retrieval/http_loading.h"
#include "retrieval/location.h"
#include "schema/reference_loader.h"
#include "wsdl/wsdl_model.h"
#include "xml/document_handler.h"
#include "xml/xml_reader.h"
#include "xml/xml_syntax_error.h"

namespace kx {

// What one load (a ParseFile and every document it references) has read: each document
// under the key of the way it was merged, and where the first failure is told.
struct LoadSession {
  std::set<std::string> read;
  std::size_t documents = 0;
  const DocumentSource* source = nullptr;
  LoadReport* report = nullptr;
  // The host's limits hold for every document of the load, not only the first.
  FetchLimits limits;
  const std::vector<const Catalog*>* catalogs = nullptr;
  std::vector<CatalogResolved>* resolutions = nullptr;
  // User names and passwords given so far, each for its host only.
  std::vector<HostCredentials> credentials;
  // The TLS and proxy settings hold for every document of the load, as the limits do.
  HttpFetchSettings fetch;
};

namespace {

std::string ReadingKey(ReferenceKind kind, const std::string& fullLocation, const std::u16string& includingNamespace) {
  std::string key(1, static_cast<char>('0' + static_cast<int>(kind)));
  key += fullLocation;
  if (kind == ReferenceKind::SchemaInclude) {
    // A zero byte cannot occur in a location, so the two parts never run together.
    key += '\0';
    key += EncodeUtf8(includingNamespace);
  }
  return key;
}

// The document the host asked for counts as read for the two kinds of import, so a
// reference back to it closes its cycle at once.
void EnterHostDocument(LoadSession& session, const std::string& location) {
  session.read.insert(ReadingKey(ReferenceKind::WsdlImport, location, {}));
  session.read.insert(ReadingKey(ReferenceKind::SchemaImport, location, {}));
  session.documents = 1;
}

// Sets a text that only tools read to what make gives, or leaves it empty when there is
// no memory left for it: the failure it adds to must be told all the same.
template <class Text, class Make>
void NoteText(Text& text, Make make) {
  try {
    text = make();
  } catch (const std::bad_alloc&) {
    text.clear();
  }
}

}  // namespace

// Loads the references of one document, each on a fresh client whose referrer is that
// document, unless the load has read the document that way before.
class WsdlClient::ChainLoader final : public ReferenceLoader {
 public:
  ChainLoader(const LoadChain& document, std::string baseLocation)
      : document_(document), baseLocation_(std::move(baseLocation)) {}

  LoadedReference Load(const Reference& reference) const override {
    LoadSession& session = *document_.session;
    const std::string full = TakeUserInfo(ResolveReference(reference.location, baseLocation_), session.credentials);
    if (!session.read.insert(ReadingKey(reference.kind, full, reference.includingNamespace)).second) {
      return {LoadedReference::Outcome::AlreadyRead, nullptr};
    }
    WsdlClient client;
    client.referrer_ = &document_;
    client.session_ = &session;
    client.source_ = session.source;
    client.limits_ = session.limits;
    client.fetch_ = session.fetch;
    if (reference.kind == ReferenceKind::SchemaInclude) client.includingNamespace_ = reference.includingNamespace;
    if (session.documents >= kMaxDocumentsPerLoad) {
      client.Fail(LoadReport::Reason::NotAllowed, full);
      client.Report().detail = "more than " + std::to_string(kMaxDocumentsPerLoad) + " documents in one load";
      return {};
    }
    ++session.documents;
    if (!client.LoadReferencedDocument(full, {})) return {};
    return {LoadedReference::Outcome::Loaded, client.ReleaseModel()};
  }

 private:
  const LoadChain& document_;
  std::string baseLocation_;
};

// Gives a client without a load in progress a session of its own for one load, and
// takes it away again however the load ends.
class WsdlClient::SessionScope {
 public:
  explicit SessionScope(WsdlClient& client) : client_(client), owns_(client.session_ == nullptr) {
    if (!owns_) return;
    session_.source = client.source_;
    session_.report = &client.lastFailure_;
    session_.limits = client.limits_;
    session_.fetch = client.fetch_;
    session_.catalogs = &client.catalogs_;
    session_.resolutions = &client.resolutions_;
    client.session_ = &session_;
  }
  ~SessionScope() {
    if (owns_) client_.session_ = nullptr;
  }
  SessionScope(const SessionScope&) = delete;
  SessionScope& operator=(const SessionScope&) = delete;

  LoadSession& Session() { return *client_.session_; }

 private:
  WsdlClient& client_;
  bool owns_;
  LoadSession session_;
};

WsdlClient::WsdlClient() : catalogs_{&BuiltinCatalog()} {}
WsdlClient::~WsdlClient() = default;

std::unique_ptr<WsdlModel> WsdlClient::ReleaseModel() { return std::move(model_); }

LoadReport& WsdlClient::Report() { return session_ != nullptr ? *session_->report : lastFailure_; }

// Records why loading the document at the location failed, and fails.
bool WsdlClient::Fail(LoadReport::Reason reason, const std::string& location) {
  LoadReport& report = Report();
  report = LoadReport{};
  report.reason = reason;
  report.location = location;
  return false;
}

bool WsdlClient::LoadLocation(const std::string& givenLocation) {
  lastFailure_ = LoadReport{};
  resolutions_.clear();
  SessionScope scope(*this);
  // User names and passwords never leave the session: not in a location kept, shown or
  // sent in a request line.
  const std::string location = TakeUserInfo(givenLocation, scope.Session().credentials);
  GiveCredentials(location, scope.Session());
  baseLocation_ = kx::BaseLocation(location);
  EnterHostDocument(scope.Session(), location);
  return LoadClassified(location);
}

// The credentials set on the client hold for the host of the location the load starts
// from, and win over those in the location.
void WsdlClient::GiveCredentials(const std::string& location, LoadSession& session) const {
  if (!credentials_) return;
  const ClassifiedLocation classified = Classify(location);
  if (classified.kind != LocationKind::Http && classified.kind != LocationKind::Https) return;
  const HttpLocation http = SplitHttpLocation(location, classified);
  session.credentials.push_back(HostCredentials{http.host, http.port, credentials_->first, credentials_->second});
}

bool WsdlClient::LoadReferencedDocument(const std::string& location, const std::string& baseLocation) {
  const std::string full = ResolveReference(location, baseLocation);
  baseLocation_ = kx::BaseLocation(full);
  SessionScope scope(*this);
  return LoadClassified(full);
}

bool WsdlClient::LoadBytes(const std::string& location, const std::string& bytes) {
  lastFailure_ = LoadReport{};
  resolutions_.clear();
  baseLocation_ = kx::BaseLocation(location);
  documentLocation_ = location;
  documentRemote_ = false;
  SessionScope scope(*this);
  EnterHostDocument(scope.Session(), location);
  return ReadDocument(bytes, /*keepModelOnFailure=*/false);
}

std::string ResolvedReferenceRefusal(const LoadChain* referrer) {
  if (referrer == nullptr || referrer->depth + 1 <= kMaxReferenceDepth) return {};
  return "references nest more than " + std::to_string(kMaxReferenceDepth) + " documents deep";
}

std::string ReferenceRefusal(const LoadChain* referrer, const ClassifiedLocation& classified) {
  if (referrer == nullptr) return {};
  if (std::string refusal = ResolvedReferenceRefusal(referrer); !refusal.empty()) return refusal;
  if (referrer->remote && classified.kind != LocationKind::Http && classified.kind != LocationKind::Https) {
    return "a document read over HTTP may reference only http:// and https:// locations";
  }
  return {};
}

bool WsdlClient::LoadClassified(const std::string& location) {
  if (session_ != nullptr && session_->catalogs != nullptr) {
    if (const auto resolution = ResolveThrough(*session_->catalogs, location))
      return LoadResolved(location, *resolution);
  }
  const ClassifiedLocation classified = Classify(location);
  if (classified.kind == LocationKind::None) return Fail(LoadReport::Reason::UnknownForm, location);
  if (std::string refusal = ReferenceRefusal(referrer_, classified); !refusal.empty()) {
    Fail(LoadReport::Reason::NotAllowed, location);
    Report().detail = std::move(refusal);
    return false;
  }
  return ReadFrom(location, classified);
}

// A document that a catalog resolved: a text the engine holds stands at the address
// itself, so its relative references resolve there and, at a web address, stay on the
// web; a rewritten location is read like any other, its references resolving against it.
bool WsdlClient::LoadResolved(const std::string& address, const CatalogResolution& resolution) {
  if (std::string refusal = ResolvedReferenceRefusal(referrer_); !refusal.empty()) {
    Fail(LoadReport::Reason::NotAllowed, address);
    Report().detail = std::move(refusal);
    return false;
  }
  RecordResolution(address, resolution);
  if (!resolution.embedded.empty()) {
    const LocationKind kind = Classify(address).kind;
    documentLocation_ = address;
    documentRemote_ = kind != LocationKind::File;
    return ReadDocument(std::string(resolution.embedded), /*keepModelOnFailure=*/false);
  }
  const ClassifiedLocation classified = Classify(resolution.location);
  if (classified.kind == LocationKind::None) return Fail(LoadReport::Reason::UnknownForm, resolution.location);
  baseLocation_ = kx::BaseLocation(resolution.location);
  return ReadFrom(resolution.location, classified);
}

void WsdlClient::RecordResolution(const std::string& address, const CatalogResolution& resolution) {
  if (session_ == nullptr || session_->resolutions == nullptr) return;
  std::vector<CatalogResolved>& resolutions = *session_->resolutions;
  for (const CatalogResolved& known : resolutions) {
    if (known.address == address) return;
  }
  resolutions.push_back({address, resolution.embedded.empty() ? resolution.location : std::string(kBuiltInOrigin)});
}

// Reads the document at the location, from the document source when there is one, else
// from the file or over HTTP.
bool WsdlClient::ReadFrom(const std::string& location, const ClassifiedLocation& classified) {
  documentLocation_ = location;
  documentRemote_ = classified.kind != LocationKind::File;
  if (source_ != nullptr) {
    std::optional<std::string> bytes = source_->Read(location);
    if (!bytes) return Fail(LoadReport::Reason::Unreadable, location);
    return ReadDocument(std::move(*bytes), /*keepModelOnFailure=*/false);
  }
  if (classified.kind == LocationKind::File) return LoadFile(FileNameOf(location, classified));
  return LoadHttp(location);
}

bool WsdlClient::LoadFile(const std::string& fileName) {
  platform::FileReadResult file = ReadLocalDocument(fileName, limits_.maxDocumentBytes);
  if (file.status == platform::FileReadStatus::Read) {
    // The bytes stay on this frame until the parse ends; the reader decodes from them all along.
    return ReadDocumentFrom(file.bytes.View(), nullptr, /*keepModelOnFailure=*/false);
  }
  Fail(LoadReport::Reason::Unreadable, documentLocation_);
  Report().detail = std::move(file.reason);
  if (file.status == platform::FileReadStatus::TooLarge) {
    Report().detail = DocumentTooLargeText(limits_.maxDocumentBytes);
  } else if (file.status == platform::FileReadStatus::OutOfMemory) {
    Report().detail = OutOfMemoryText();
  }
  return false;
}

// One fetch with the proxy settings read anew, redirects followed. Only an answer with
// status 200 is read, and the model is replaced only then; a body that fails to read
// keeps the model built so far. A redirected document's references resolve against the
// location it was found at.
bool WsdlClient::LoadHttp(const std::string& location) {
  HttpFetchSettings settings = fetch_;
  settings.userAgent = userAgent_;
  settings.extraHeaders = extraHeaders_;
  settings.timeoutMs = timeout_;
  settings.limits = limits_;
  static const std::vector<HostCredentials> kNone;
  HttpFetchResult fetched = FetchHttpDocument(location, settings, session_ != nullptr ? session_->credentials : kNone);
  if (!fetched.fetched) {
    Fail(LoadReport::Reason::Unreadable, documentLocation_);
    Report().detail = std::move(fetched.failure);
    Report().credentialsAsked = fetched.credentialsAsked;
    return false;
  }
  if (fetched.redirects > 0) {
    documentLocation_ = fetched.finalLocation;
    baseLocation_ = kx::BaseLocation(fetched.finalLocation);
  }
  return ReadDocument(std::move(fetched.body), /*keepModelOnFailure=*/true);
}

// Replaces the model with a new one and reads the document into it. A syntax error, a
// load failure or running out of memory gives false; the half-read model stays only
// where the caller asks.
bool WsdlClient::ReadDocument(const std::string& bytes, bool keepModelOnFailure) {
  return ReadDocumentFrom(bytes, nullptr, keepModelOnFailure);
}

bool WsdlClient::ReadDocument(std::string&& bytes, bool keepModelOnFailure) {
  return ReadDocumentFrom({}, &bytes, keepModelOnFailure);
}

// The bytes are taken when taken is given, else kept is read.
bool WsdlClient::ReadDocumentFrom(std::string_view kept, std::string* taken, bool keepModelOnFailure) {
  SessionScope scope(*this);
  bool read = false;
  // Where the reader stood when a handler raised a fault. The reader itself goes before
  // the failure is recorded, so that its memory is free again by then.
  XmlHandlerFailure place;
  try {
    model_ = std::make_unique<WsdlModel>();
    model_->SetDocumentLocation(baseLocation_);
    const LoadChain self{referrer_, documentLocation_, documentRemote_, referrer_ == nullptr ? 0 : referrer_->depth + 1,
                         &scope.Session()};
    // The loader lives on this frame only and reaches the handlers through the reading
    // context, so nothing built from this document can call it after the parse.
    const ChainLoader loader(self, baseLocation_);
    DocumentHandler handler(model_.get(), DocumentContext{&loader, includingNamespace_});
    XmlReader reader;
    try {
      if (taken != nullptr)
        reader.Parse(std::move(*taken), &handler);
      else
        reader.Parse(kept.data(), kept.size(), &handler);
    } catch (...) {
      place = reader.TakeHandlerFailure();
      throw;
    }
    read = true;
  } catch (const XmlSyntaxError& error) {
    Fail(LoadReport::Reason::SyntaxError, documentLocation_);
    Report().line = error.line;
    Report().column = error.column;
    NoteText(Report().detail, [&] { return error.Description(); });
  } catch (const LoadFailure& failure) {
    Fail(LoadReport::Reason::DroppedFault, documentLocation_);
    LoadReport& report = Report();
    report.code = failure.Fault().Code();
    report.message = failure.Fault().Message();
    report.line = place.line;
    report.column = place.column;
    NoteText(report.faultDetail, [&] { return failure.Fault().Detail(); });
    report.element = std::move(place.element);
  } catch (const ZRWebServicesDescFault& fault) {
    NotePassedFault(fault, place);
    throw;
  } catch (const std::bad_alloc&) {
    FailForMemory();
  } catch (const std::length_error&) {
    FailForMemory();
  }
  if (!read && !keepModelOnFailure) model_.reset();
  return read;
}

// Notes where a fault that passes to the host was raised, unless the document of a
// reference it came out of noted it first. Nothing here may replace the fault.
void WsdlClient::NotePassedFault(const ZRWebServicesDescFault& fault, const XmlHandlerFailure& place) {
  FaultPlace& passed = Report().passedFault;
  if (!passed.location.empty()) return;
  try {
    passed = FaultPlace{documentLocation_, place.line, place.column, place.element, fault.Detail()};
  } catch (const std::bad_alloc&) {
    passed = FaultPlace{};
  }
}

// A document too large for the memory left ends its load like a fault that loading
// drops, with the text of a failed allocation.
void WsdlClient::FailForMemory() {
  const ZRWebServicesDescFault fault = MemoryAllocationFault();
  Fail(LoadReport::Reason::DroppedFault, documentLocation_);
  Report().code = fault.Code();
  Report().message = fault.Message();
}

}  // namespace kx
