// What the handlers of one document may use beyond the document's own text: the loader
// of the documents it references, and the namespace of the schema that includes it. It lives exactly as long as the
// reading of that document; records never keep it, because a record can outlive its document by being merged into the
// model of the document that referenced it.
#pragma once

#include <string>

namespace kx {

class ReferenceLoader;

struct DocumentContext {
  // Null: every reference with a location fails like an unloadable document.
  const ReferenceLoader* references = nullptr;
  // For a document read for an `include`: the target namespace of the including schema.
  // A root schema without a target namespace takes it, and so do the names in the
  // document that would otherwise be in no namespace ("chameleon" include).
  std::u16string includingNamespace{};
};

}  // namespace kx
