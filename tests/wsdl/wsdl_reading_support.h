// Reading a description from text in memory straight into a model, the way document
// loading does it, so that tests see faults in the form the handlers raise them.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/fault.h"
#include "schema/reference_loader.h"
#include "wsdl/wsdl_model.h"
#include "xml/document_handler.h"
#include "xml/xml_reader.h"
#include "xml/xml_syntax_error.h"

namespace kx::test {

// The namespace declarations every description fixture starts with.
inline constexpr std::string_view kDefinitionsStart =
    "<definitions xmlns='http://schemas.xmlsoap.org/wsdl/'"
    " xmlns:soap='http://schemas.xmlsoap.org/wsdl/soap/'"
    " xmlns:soap12='http://schemas.xmlsoap.org/wsdl/soap12/'"
    " xmlns:xsd='http://www.w3.org/2001/XMLSchema'"
    " xmlns:tns='urn:t' targetNamespace='urn:t'>";

// A description with the body between the standard definitions tags.
inline std::string Wsdl(std::string_view body) {
  return std::string(kDefinitionsStart) + std::string(body) + "</definitions>";
}

class MemoryLoader;

// Reads the text into a new model; faults and syntax errors leave as thrown. The
// documents it references come from the loader, resolved against the location.
inline std::unique_ptr<WsdlModel> ReadModel(std::string_view text, const MemoryLoader* loader = nullptr,
                                            const std::string& location = {});

// Serves referenced documents from memory by their resolved location, and remembers
// what it was asked for.
class MemoryLoader {
 public:
  void Add(std::string location, std::string text) { documents_[std::move(location)] = std::move(text); }

  LoadedReference Load(const Reference& reference, const std::string& baseLocation) const {
    const std::string& location = reference.location;
    const std::string full = location.find(':') != std::string::npos ? location : baseLocation + location;
    requests_.push_back(full);
    auto found = documents_.find(full);
    if (found == documents_.end()) return {};
    // A document that fails to read counts as one that cannot be loaded.
    try {
      return {LoadedReference::Outcome::Loaded,
              ReadModel(found->second, this, full.substr(0, full.find_last_of('/') + 1))};
    } catch (const LoadFailure&) {
      return {};
    } catch (const XmlSyntaxError&) {
      return {};
    }
  }

  const std::vector<std::string>& Requests() const { return requests_; }

 private:
  std::map<std::string, std::string> documents_;
  mutable std::vector<std::string> requests_;
};

// The memory loader as the reference loader of one document.
class DocumentLoader final : public ReferenceLoader {
 public:
  DocumentLoader(const MemoryLoader& loader, std::string baseLocation)
      : loader_(loader), baseLocation_(std::move(baseLocation)) {}
  LoadedReference Load(const Reference& reference) const override { return loader_.Load(reference, baseLocation_); }

 private:
  const MemoryLoader& loader_;
  std::string baseLocation_;
};

inline std::unique_ptr<WsdlModel> ReadModel(std::string_view text, const MemoryLoader* loader,
                                            const std::string& location) {
  auto model = std::make_unique<WsdlModel>();
  model->SetDocumentLocation(location);
  std::optional<DocumentLoader> references;
  if (loader != nullptr) references.emplace(*loader, location);
  DocumentHandler handler(model.get(), DocumentContext{references ? &*references : nullptr});
  XmlReader reader;
  reader.Parse(text.data(), text.size(), &handler);
  return model;
}

}  // namespace kx::test
