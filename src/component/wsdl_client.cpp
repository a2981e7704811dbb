// Document loading: from a location to a model. A local file is read in one piece, the
// reader runs over it with a new model as the root handler, and a syntax error or a
// load failure leaves no model behind; faults thrown as values pass to the caller.
#include "component/wsdl_client.h"

#include <new>

#include "component/fault.h"
#include "retrieval/file_reader.h"
#include "retrieval/location.h"
#include "wsdl/wsdl_model.h"
#include "xml/document_handler.h"
#include "xml/xml_reader.h"
#include "xml/xml_syntax_error.h"

namespace kx {

WsdlClient::WsdlClient() = default;
WsdlClient::~WsdlClient() = default;

bool WsdlClient::LoadLocation(const std::string& location) {
  baseLocation_ = kx::BaseLocation(location);
  return LoadClassified(location);
}

bool WsdlClient::LoadReferencedDocument(const std::string& location, const std::string& baseLocation) {
  const std::string full = ResolveReference(location, baseLocation);
  baseLocation_ = kx::BaseLocation(full);
  return LoadClassified(full);
}

bool WsdlClient::LoadClassified(const std::string& location) {
  const ClassifiedLocation classified = Classify(location);
  switch (classified.kind) {
    case LocationKind::File:
      return LoadFile(FileNameOf(location, classified));
    case LocationKind::Http:
    case LocationKind::Https: {
      const HttpLocation http = SplitHttpLocation(location, classified);
      return LoadHttp(http.host, http.path, http.port);
    }
    case LocationKind::None:
      break;
  }
  return false;
}

bool WsdlClient::LoadFile(const std::string& fileName) {
  const std::optional<std::string> bytes = ReadWholeFile(fileName);
  if (!bytes) return false;
  return ReadDocument(*bytes, /*keepModelOnFailure=*/false);
}

// Fetching over the network is not available in this build of the engine yet.
bool WsdlClient::LoadHttp(const std::string& host, const std::string& target, std::int32_t port) { return false; }

// Replaces the model with a new one and reads the document into it. A syntax error or a
// load failure gives false; the half-read model stays only where the caller asks.
bool WsdlClient::ReadDocument(const std::string& bytes, bool keepModelOnFailure) {
  try {
    model_ = std::make_unique<WsdlModel>();
  } catch (const std::bad_alloc&) {
    return false;
  }
  model_->SetDocumentLocation(baseLocation_);
  try {
    DocumentHandler handler(model_.get());
    XmlReader reader;
    reader.Parse(bytes.data(), bytes.size(), &handler);
    return true;
  } catch (const XmlSyntaxError&) {
  } catch (const LoadFailure&) {
  }
  if (!keepModelOnFailure) model_.reset();
  return false;
}

}  // namespace kx
