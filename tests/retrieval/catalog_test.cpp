// Catalog resolution and catalog files: exact entries before rewriting, the longest
// rewrite prefix, targets relative to the catalog or its xml:base, and the ways a
// catalog file can be unusable.
#include "retrieval/catalog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_paths.h"
#include "xml/catalog_reader.h"

namespace kx {
namespace {

constexpr char kLocation[] = "file:///etc/xml/catalog.xml";

// The entries are wrapped in a catalog root in the catalog namespace; without it the reader
// rejects the text, as the "another root" case shows.
std::string CatalogText(const std::string& entries) {
  return "<?xml version='1.0'?>\n<catalog xmlns='urn:oasis:names:tc:entity:xmlns:xml:catalog'>" + entries +
         "</catalog>";
}

// What the catalog read from the entries makes of the address: the location, or
// "(none)".
std::string ResolveWith(const std::string& entries, const std::string& address) {
  // A read error is returned as "error: ..." text, so a case that expects a location prints the
  // reader's message instead of a bare mismatch.
  const CatalogReadResult read = ReadCatalog(CatalogText(entries), kLocation);
  if (!read.catalog) return "error: " + read.error;
  const auto resolution = read.catalog->Resolve(address);
  return resolution ? resolution->location : "(none)";
}

struct ResolutionCase {
  const char* name;
  const char* entries;
  const char* address;
  const char* expected;
};

const ResolutionCase kResolutionCases[] = {
    {"system exact", "<system systemId='http://a.org/x.xsd' uri='file:///s/x.xsd'/>", "http://a.org/x.xsd",
     "file:///s/x.xsd"},
    {"uri exact", "<uri name='http://a.org/x.xsd' uri='file:///u/x.xsd'/>", "http://a.org/x.xsd", "file:///u/x.xsd"},
    {"exact needs the whole address", "<system systemId='http://a.org/x' uri='file:///s/x'/>", "http://a.org/x.xsd",
     "(none)"},
    {"no entry matches", "<uri name='http://a.org/x.xsd' uri='file:///u/x.xsd'/>", "http://b.org/x.xsd", "(none)"},
    {"the first of two exact entries",
     "<uri name='http://a.org/x.xsd' uri='file:///first'/><system systemId='http://a.org/x.xsd' uri='file:///second'/>",
     "http://a.org/x.xsd", "file:///first"},
    {"rewriteSystem keeps the rest", "<rewriteSystem systemIdStartString='http://a.org/' rewritePrefix='file:///m/'/>",
     "http://a.org/d/x.xsd", "file:///m/d/x.xsd"},
    {"rewriteURI keeps the rest", "<rewriteURI uriStartString='http://a.org/' rewritePrefix='http://mirror/a/'/>",
     "http://a.org/x.xsd?v=1", "http://mirror/a/x.xsd?v=1"},
    {"the longest prefix wins whatever the order",
     "<rewriteURI uriStartString='http://a.org/' rewritePrefix='file:///short/'/>"
     "<rewriteSystem systemIdStartString='http://a.org/deep/' rewritePrefix='file:///long/'/>"
     "<rewriteURI uriStartString='http://a.org/de' rewritePrefix='file:///middle/'/>",
     "http://a.org/deep/x.xsd", "file:///long/x.xsd"},
    {"an exact entry beats any rewrite",
     "<rewriteURI uriStartString='http://a.org/x' rewritePrefix='file:///rewritten/'/>"
     "<system systemId='http://a.org/x.xsd' uri='file:///exact'/>",
     "http://a.org/x.xsd", "file:///exact"},
    {"relative target against the catalog's folder", "<uri name='urn:x' uri='schemas/x.xsd'/>", "urn:x",
     "file:///etc/xml/schemas/x.xsd"},
    {"relative rewrite prefix", "<rewriteURI uriStartString='http://a.org/' rewritePrefix='mirror/'/>",
     "http://a.org/x.xsd", "file:///etc/xml/mirror/x.xsd"},
    {"a path from the root stays a file", "<uri name='urn:x' uri='/opt/x.xsd'/>", "urn:x", "file:///opt/x.xsd"},
    {"xml:base on the entry", "<uri xml:base='file:///other/' name='urn:x' uri='x.xsd'/>", "urn:x",
     "file:///other/x.xsd"},
    {"xml:base on a group, relative to the catalog",
     "<group xml:base='sub/'><uri name='urn:x' uri='x.xsd'/></group><uri name='urn:y' uri='y.xsd'/>", "urn:x",
     "file:///etc/xml/sub/x.xsd"},
    {"the base of a group ends with it",
     "<group xml:base='sub/'><uri name='urn:x' uri='x.xsd'/></group><uri name='urn:y' uri='y.xsd'/>", "urn:y",
     "file:///etc/xml/y.xsd"},
    {"entries of other kinds are left out",
     "<public publicId='-//X//EN' uri='file:///p'/><nextCatalog catalog='more.xml'/>"
     "<delegateSystem systemIdStartString='http://a.org/' catalog='d.xml'/>",
     "http://a.org/x.xsd", "(none)"},
    {"elements of other namespaces are left out",
     "<x:uri xmlns:x='urn:other' name='http://a.org/x.xsd' uri='file:///other'/>", "http://a.org/x.xsd", "(none)"},
};

// Each case reads its own catalog, so entries from one case never reach another.
TEST(CatalogTest, ResolvesAsTheEntriesSay) {
  for (const ResolutionCase& c : kResolutionCases) {
    EXPECT_EQ(ResolveWith(c.entries, c.address), c.expected) << c.name;
  }
}

TEST(CatalogTest, TheFirstCatalogThatResolvesWins) {
  Catalog first("first");
  // The four fields are kind, match, target and embedded text; a rewrite entry's target is the
  // prefix that replaces the match.
  first.Add({CatalogEntryKind::RewriteUri, "http://a.org/", "file:///first/", {}});
  Catalog second("second");
  second.Add({CatalogEntryKind::System, "http://a.org/x.xsd", "file:///second/x.xsd", {}});
  second.Add({CatalogEntryKind::System, "http://b.org/y.xsd", "file:///second/y.xsd", {}});

  const auto a = ResolveThrough({&first, &second}, "http://a.org/x.xsd");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->location, "file:///first/x.xsd");
  EXPECT_EQ(a->origin, "first");
  const auto b = ResolveThrough({&first, &second}, "http://b.org/y.xsd");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->origin, "second");
  EXPECT_FALSE(ResolveThrough({&first, &second}, "http://c.org/z.xsd"));
  // An empty list resolves nothing, whatever the address.
  EXPECT_FALSE(ResolveThrough({}, "http://a.org/x.xsd"));
}

TEST(CatalogTest, EmbeddedEntriesGiveTheirTextAtTheAddress) {
  Catalog catalog(kBuiltInOrigin);
  // The target is left empty and the text is given instead. Resolution then keeps the requested
  // address as the location, and the origin is the catalog's own name.
  catalog.Add({CatalogEntryKind::System, "http://a.org/x.xsd", {}, "<schema/>"});
  const auto resolution = catalog.Resolve("http://a.org/x.xsd");
  ASSERT_TRUE(resolution);
  EXPECT_EQ(resolution->location, "http://a.org/x.xsd");
  EXPECT_EQ(resolution->embedded, "<schema/>");
  EXPECT_EQ(resolution->origin, "built-in");
}

struct BadCatalogCase {
  const char* name;
  const char* text;
  const char* error;
};

const BadCatalogCase kBadCatalogs[] = {
    {"not well-formed", "<catalog xmlns='urn:oasis:names:tc:entity:xmlns:xml:catalog'><uri name='a' uri='b'></catalog>",
     "file:///etc/xml/catalog.xml: line 1: not well-formed XML"},
    {"empty", "", "file:///etc/xml/catalog.xml: line 1: not well-formed XML"},
    {"another root", "<catalog/>",
     "file:///etc/xml/catalog.xml: the root element is not a catalog in urn:oasis:names:tc:entity:xmlns:xml:catalog"},
    {"an entry without its target",
     "<catalog xmlns='urn:oasis:names:tc:entity:xmlns:xml:catalog'><system systemId='http://a.org/x'/></catalog>",
     "file:///etc/xml/catalog.xml: a system entry needs both systemId and uri"},
    {"a rewrite without its prefix",
     "<catalog xmlns='urn:oasis:names:tc:entity:xmlns:xml:catalog'><rewriteURI rewritePrefix='x/'/></catalog>",
     "file:///etc/xml/catalog.xml: a rewriteURI entry needs both uriStartString and rewritePrefix"},
};

TEST(CatalogTest, UnusableCatalogsSayWhy) {
  for (const BadCatalogCase& c : kBadCatalogs) {
    const CatalogReadResult read = ReadCatalog(c.text, kLocation);
    EXPECT_FALSE(read.catalog) << c.name;
    EXPECT_EQ(read.error, c.error) << c.name;
  }
}

// A plain path and its file location load the same catalog and give the same origin, the
// file-location form; the relative target resolves beside the catalog file.
TEST(CatalogTest, CatalogFilesAreReadFromPathsAndFileLocations) {
  const std::string path = test::DataPath("catalog/catalog.xml");
  for (const std::string& named : {path, test::FileLocation(path)}) {
    const CatalogReadResult read = LoadCatalogFile(named);
    ASSERT_TRUE(read.catalog) << read.error;
    EXPECT_EQ(read.catalog->Origin(), test::FileLocation(path));
    const auto resolution = read.catalog->Resolve("http://example.org/schemas/orders.xsd");
    ASSERT_TRUE(resolution);
    EXPECT_EQ(resolution->location, test::FileLocation(test::DataPath("catalog/schemas/orders.xsd")));
  }
}

TEST(CatalogTest, CatalogFilesThatCannotServeFail) {
  const std::string missing = test::DataPath("catalog/no_such_catalog.xml");
  // A missing file fails with "cannot be read", and an address that is not a local file is refused
  // before any read.
  EXPECT_EQ(LoadCatalogFile(missing).error, test::FileLocation(missing) + ": cannot be read");
  EXPECT_EQ(LoadCatalogFile("http://example.org/catalog.xml").error,
            "http://example.org/catalog.xml: a catalog must be a local file");
  const CatalogReadResult broken = LoadCatalogFile(test::DataPath("catalog/broken_catalog.xml"));
  EXPECT_FALSE(broken.catalog);
  // Only a substring is checked, since the line number in the message depends on the file's
  // content.
  EXPECT_NE(broken.error.find("not well-formed XML"), std::string::npos) << broken.error;
}

}  // namespace
}  // namespace kx
