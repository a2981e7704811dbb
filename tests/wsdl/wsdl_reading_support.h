// Reading a description from text in memory straight into a model, the way document
// loading does it, so that tests see faults in the form the handlers raise them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "component/fault.h"
#include "retrieval/reference_loader.h"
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

// Reads the text into a new model; faults and syntax errors leave as thrown.
inline std::unique_ptr<WsdlModel> ReadModel(std::string_view text, const ReferenceLoader* loader = nullptr,
                                            const std::string& location = {}) {
  auto model = std::make_unique<WsdlModel>();
  model->SetDocumentLocation(location);
  model->SetReferenceLoader(loader);
  DocumentHandler handler(model.get());
  XmlReader reader;
  reader.Parse(text.data(), text.size(), &handler);
  model->SetReferenceLoader(nullptr);
  return model;
}

// Serves referenced documents from memory by their resolved location, and remembers
// what it was asked for.
class MemoryLoader final : public ReferenceLoader {
 public:
  void Add(std::string location, std::string text) { documents_[std::move(location)] = std::move(text); }

  std::unique_ptr<WsdlModel> Load(const std::string& location, const std::string& baseLocation) const override {
    const std::string full = location.find(':') != std::string::npos ? location : baseLocation + location;
    requests_.push_back(full);
    auto found = documents_.find(full);
    if (found == documents_.end()) return nullptr;
    // A document that fails to read counts as one that cannot be loaded.
    try {
      return ReadModel(found->second, this, full.substr(0, full.find_last_of('/') + 1));
    } catch (const LoadFailure&) {
      return nullptr;
    } catch (const XmlSyntaxError&) {
      return nullptr;
    }
  }

  const std::vector<std::string>& Requests() const { return requests_; }

 private:
  std::map<std::string, std::string> documents_;
  mutable std::vector<std::string> requests_;
};

}  // namespace kx::test
