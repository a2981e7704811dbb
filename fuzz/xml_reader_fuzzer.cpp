// libFuzzer entry point: one input is one document, read by the XML reader and dispatched
// through the document handler into a fresh description model. Syntax errors and the
// faults that reading a description may raise are expected outcomes; anything else that
// escapes (another exception, a crash, a sanitizer report) is a finding.
#include <cstddef>
#include <cstdint>

#include "base/fault.h"
#include "wsdl/wsdl_model.h"
#include "xml/document_handler.h"
#include "xml/xml_reader.h"
#include "xml/xml_syntax_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kx::WsdlModel model;
  kx::DocumentHandler handler(&model);
  kx::XmlReader reader;
  try {
    reader.Parse(reinterpret_cast<const char*>(data), size, &handler);
  } catch (const kx::XmlSyntaxError&) {
  } catch (const kx::ZRWebServicesDescFault&) {
  } catch (const kx::LoadFailure&) {
  }
  return 0;
}
