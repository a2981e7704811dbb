// What the handlers of one document may use beyond the document's own text: the loader
// of the documents it references. It lives exactly as long as the reading of that
// document; records never keep it, because a record can outlive its document by being
// merged into the model of the document that referenced it.
#pragma once

namespace kx {

class ReferenceLoader;

struct DocumentContext {
  // Null: every reference with a location fails like an unloadable document.
  const ReferenceLoader* references = nullptr;
};

}  // namespace kx
