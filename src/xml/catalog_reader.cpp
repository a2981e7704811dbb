// The catalog reader is a content handler over the project's XML reader: it keeps the
// base in force for each open element and turns each entry into a catalog entry as its
// start tag is reported. A fault in the catalog ends the parse through an exception of
// its own, which the entry points turn into a message.
#include "xml/catalog_reader.h"

#include <vector>

#include "base/utf8.h"
#include "retrieval/file_reader.h"
#include "retrieval/location.h"
#include "xml/xml_content_handler.h"
#include "xml/xml_reader.h"
#include "xml/xml_syntax_error.h"

namespace kx {
namespace {

struct CatalogFault {
  std::string message;
};

struct EntryForm {
  std::u16string_view element;
  CatalogEntryKind kind;
  std::u16string_view matchAttribute;
  std::u16string_view targetAttribute;
};

constexpr EntryForm kEntryForms[] = {
    {u"system", CatalogEntryKind::System, u"systemId", u"uri"},
    {u"uri", CatalogEntryKind::Uri, u"name", u"uri"},
    {u"rewriteSystem", CatalogEntryKind::RewriteSystem, u"systemIdStartString", u"rewritePrefix"},
    {u"rewriteURI", CatalogEntryKind::RewriteUri, u"uriStartString", u"rewritePrefix"},
};

const std::u16string* FindUnprefixed(const AttributeMap& attributes, std::u16string_view name) {
  for (const XmlAttribute& attribute : attributes.InAnyOrder()) {
    if (attribute.qualifiedName == name) return &attribute.value;
  }
  return nullptr;
}

// A target as written, against the base in force: with a scheme it stands alone, a path
// from the root keeps the base's file:// form, anything else continues the base's folder.
std::string ResolveAgainst(const std::string& reference, const std::string& base) {
  if (reference.find(':') != std::string::npos) return reference;
  if (!reference.empty() && reference.front() == '/') {
    const ClassifiedLocation classified = Classify(base);
    if (classified.kind == LocationKind::File) return "file://" + reference;
  }
  return ResolveReference(reference, BaseLocation(base));
}

class CatalogHandler final : public XmlContentHandler {
 public:
  CatalogHandler(Catalog& catalog, const std::string& location) : catalog_(catalog) { bases_.push_back(location); }

  void StartElement(const std::u16string& namespaceUri, std::u16string_view localName, std::u16string_view,
                    const AttributeMap& attributes) override {
    const bool inCatalogNamespace = namespaceUri == u"urn:oasis:names:tc:entity:xmlns:xml:catalog";
    if (bases_.size() == 1 && (!inCatalogNamespace || localName != u"catalog")) {
      throw CatalogFault{"the root element is not a catalog in " + std::string(kCatalogNamespace)};
    }
    std::string base = bases_.back();
    if (const std::u16string* xmlBase = FindUnprefixed(attributes, u"xml:base")) {
      base = ResolveAgainst(EncodeUtf8(*xmlBase), base);
    }
    bases_.push_back(base);
    // Entries count only directly inside the catalog or one of its groups.
    if (inCatalogNamespace && open_.size() >= 1 && open_.back()) ReadEntry(localName, attributes);
    open_.push_back(inCatalogNamespace && (localName == u"catalog" || localName == u"group"));
  }

  void EndElement(const std::u16string&, std::u16string_view, std::u16string_view) override {
    bases_.pop_back();
    open_.pop_back();
  }

  void StartDocument() override {}
  void EndDocument() override {}
  void Characters(const std::u16string&) override {}
  void FatalError(std::uint32_t) override {}
  void ProcessingInstruction(const std::u16string&, const std::u16string&) override {}
  void StartPrefixMapping(const std::u16string&, const std::u16string&) override {}
  void EndPrefixMapping(const std::u16string&) override {}
  void RestorePrefixMapping(const std::u16string&, const std::u16string&) override {}

 private:
  void ReadEntry(std::u16string_view localName, const AttributeMap& attributes) {
    for (const EntryForm& form : kEntryForms) {
      if (localName != form.element) continue;
      const std::u16string* match = FindUnprefixed(attributes, form.matchAttribute);
      const std::u16string* target = FindUnprefixed(attributes, form.targetAttribute);
      if (match == nullptr || target == nullptr) {
        throw CatalogFault{"a " + EncodeUtf8(form.element) + " entry needs both " + EncodeUtf8(form.matchAttribute) +
                           " and " + EncodeUtf8(form.targetAttribute)};
      }
      catalog_.Add({form.kind, EncodeUtf8(*match), ResolveAgainst(EncodeUtf8(*target), bases_.back()), {}});
      return;
    }
  }

  Catalog& catalog_;
  std::vector<std::string> bases_;  // the catalog's location, then one per open element
  std::vector<bool> open_;          // per open element: whether entries may stand in it
};

CatalogReadResult Failure(const std::string& location, const std::string& why) {
  return {nullptr, location + ": " + why};
}

}  // namespace

std::string CatalogLocationOf(const std::string& pathOrLocation) {
  if (pathOrLocation.find("://") != std::string::npos) return pathOrLocation;
  return "file://" + pathOrLocation;
}

CatalogReadResult ReadCatalog(const std::string& bytes, const std::string& location) {
  auto catalog = std::make_unique<Catalog>(location);
  CatalogHandler handler(*catalog, location);
  XmlReader reader;
  try {
    reader.Parse(bytes.data(), bytes.size(), &handler);
  } catch (const XmlSyntaxError& error) {
    return Failure(location, "line " + std::to_string(error.line) + ": not well-formed XML");
  } catch (const CatalogFault& fault) {
    return Failure(location, fault.message);
  }
  return {std::move(catalog), {}};
}

CatalogReadResult LoadCatalogFile(const std::string& pathOrLocation) {
  const std::string location = CatalogLocationOf(pathOrLocation);
  const ClassifiedLocation classified = Classify(location);
  if (classified.kind != LocationKind::File || classified.prefixStart != 0) {
    return Failure(location, "a catalog must be a local file");
  }
  const std::optional<std::string> bytes = ReadWholeFile(FileNameOf(location, classified));
  if (!bytes) return Failure(location, "cannot be read");
  return ReadCatalog(*bytes, location);
}

}  // namespace kx
