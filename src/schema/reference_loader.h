// How the readers of imports and includes get the documents they reference, without
// knowing how or from where the document that refers to them was loaded.
#pragma once

#include <memory>
#include <string>

namespace kx {

class SchemaSet;

// What a document loaded for a reference brings to the one that referred to it: the
// schemas it declares (those of a description's types section, or the one schema of a
// stand-alone schema document). The description model is one; a reader of a WSDL import
// takes the whole description from it.
class LoadedDocument {
 public:
  virtual ~LoadedDocument() = default;
  virtual SchemaSet& Schemas() = 0;
};

// The three ways a referenced document is merged into the one that refers to it. A
// document is read once per way within one load: the merge of a later reference would
// keep nothing of it, since every merge keeps the first declaration of a name.
enum class ReferenceKind {
  WsdlImport,     // `import` of the definitions: keyed by the full location
  SchemaImport,   // `import` in a schema: keyed by the full location
  SchemaInclude,  // `include` in a schema: keyed by the full location and the including namespace
};

struct Reference {
  ReferenceKind kind = ReferenceKind::WsdlImport;
  std::string location;               // as written in the document, in UTF-8
  std::u16string includingNamespace;  // SchemaInclude: the target namespace of the including schema
};

// What a reference gave. Loaded: the model to merge from. AlreadyRead: the document was
// read before in the same load (or is being read: the reference closes a cycle), so its
// declarations are in place already and there is nothing to merge. Failed: it could not
// be loaded.
struct LoadedReference {
  enum class Outcome { Loaded, AlreadyRead, Failed };
  Outcome outcome = Outcome::Failed;
  std::unique_ptr<LoadedDocument> document;
};

class ReferenceLoader {
 public:
  virtual ~ReferenceLoader() = default;

  // Reads the document at the reference's location, resolved against the base location
  // of the document being read, into a model of its own. Failed when it cannot be
  // loaded: an unknown form, an unreadable file, a failed fetch, a syntax error, nesting
  // too deep, too many documents in one load, or a local file referenced by a remote
  // document. Faults raised as values while reading it pass unchanged.
  virtual LoadedReference Load(const Reference& reference) const = 0;
};

}  // namespace kx
