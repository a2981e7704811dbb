// `kxwsdl generate`: file names and encodings, the files it writes for a description,
// and how it tells what went wrong.
#include "generate_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "command_run.h"
#include "test_paths.h"

namespace kx::cli {
namespace {

using test::Capture;
using test::CommandRun;
using test::ReadBinary;

// Runs RunGenerate on the options and returns its exit status with everything it wrote to the two
// streams, so a test can check the messages as well as the files.
CommandRun Generate(const GenerateOptions& options) {
  return Capture([&](std::ostream& out, std::ostream& err) { return RunGenerate(options, out, err); });
}

// Every entry of the folder, hidden ones included, with its content.
std::map<std::string, std::string> Listing(const std::filesystem::path& folder) {
  // A map sorted by name, so two listings are equal only when the same names hold the same bytes;
  // the tests that must change nothing compare a listing taken before a run with one taken after.
  std::map<std::string, std::string> listing;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    listing[entry.path().filename().string()] = ReadBinary(entry.path());
  }
  return listing;
}

// A fresh folder of its own under the temporary folder.
std::filesystem::path FreshFolder(const std::string& name) { return test::FreshFolder("generate_" + name); }

// A description with one port and one structure per type name, in namespace urn:x under
// prefix x.
std::string DescriptionWithTypes(const std::vector<std::string>& typeNames) {
  std::string types;
  for (const std::string& name : typeNames) {
    // Names go into the schema text unescaped, so an entity such as &#27; in a name reaches the
    // XML parser as an entity and is decoded there, which the control-character test relies on.
    types += "<xsd:complexType name=\"" + name +
             "\"><xsd:sequence><xsd:element name=\"a\" type=\"xsd:string\"/></xsd:sequence></xsd:complexType>\n";
  }
  // The service is named Pinger, so a run with no proxy name writes Pinger.srx beside one
  // x__NAME.srs per type name, x being the prefix of urn:x.
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<definitions xmlns="http://schemas.xmlsoap.org/wsdl/" xmlns:soap="http://schemas.xmlsoap.org/wsdl/soap/"
             xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:x="urn:x" targetNamespace="urn:x">
  <types><xsd:schema targetNamespace="urn:x">
)" + types +
         R"(</xsd:schema></types>
  <message name="PingIn"><part name="text" type="xsd:string"/></message>
  <message name="PingOut"><part name="return" type="xsd:string"/></message>
  <portType name="PT"><operation name="Ping"><input message="x:PingIn"/><output message="x:PingOut"/></operation></portType>
  <binding name="B" type="x:PT">
    <soap:binding style="rpc" transport="http://schemas.xmlsoap.org/soap/http"/>
    <operation name="Ping"><soap:operation soapAction="urn:x#Ping"/>
      <input><soap:body use="literal" namespace="urn:x"/></input><output><soap:body use="literal" namespace="urn:x"/></output>
    </operation>
  </binding>
  <service name="Pinger"><port name="P" binding="x:B"><soap:address location="http://h/ping"/></port></service>
</definitions>
)";
}

std::string WriteDescription(const std::string& name, const std::string& text) {
  // Every fixture shares one folder, and writing under a name already used replaces that file, so
  // a loop can write the same fixture name once per case.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kx_generate_fixtures";
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / name;
  // The temporary stream is flushed and closed at the end of this statement, so the file is
  // complete before its path is returned.
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

GenerateOptions OptionsFor(const std::string& location, const std::filesystem::path& folder) {
  GenerateOptions options;
  options.location = location;
  options.outputDirectory = folder.string();
  return options;
}

// The folder after a run of orders.wsdl under the proxy name "Pinger": the files a
// later failing run must leave as they are.
std::filesystem::path FolderWithAnEarlierRun(const std::string& name) {
  const std::filesystem::path folder = FreshFolder(name);
  // orders.wsdl yields OrderService-style structures such as tns__Item.srs, which no description
  // built by DescriptionWithTypes writes, so a later run adds its own x__ files beside them.
  GenerateOptions options = OptionsFor(test::DataPath("generate/orders.wsdl"), folder);
  // Pinger is also the default proxy name of DescriptionWithTypes, so a later run on such a
  // description writes over this Pinger.srx instead of beside it.
  options.proxyName = "Pinger";
  const CommandRun run = Generate(options);
  // ASSERT_* cannot be used in a function that returns a value, so a failed earlier run is only
  // recorded and the calling test goes on.
  EXPECT_EQ(run.status, 0) << run.err;
  return folder;
}

TEST(GenerateCommandTest, ProxyNamesComeFromTheService) {
  // A name that is already an identifier stays as it is; each other character becomes '_'
  // ("My-Service.v2" gives "My_Service_v2"), and a name that starts with a digit or is empty gets
  // the prefix "p_".
  EXPECT_EQ(ProxyNameFor(u"StockQuoteService"), u"StockQuoteService");
  EXPECT_EQ(ProxyNameFor(u"My-Service.v2"), u"My_Service_v2");
  EXPECT_EQ(ProxyNameFor(u"2fast"), u"p_2fast");
  EXPECT_EQ(ProxyNameFor(u""), u"p_");
}

TEST(GenerateCommandTest, FileNamesCannotLeaveTheOutputFolder) {
  // Separators ('/', '\\', ':'), line ends and quotes each become '_' while dots stay, so
  // "../../etc/passwd" turns into ".._.._etc_passwd", a single name inside the output folder.
  EXPECT_EQ(SafeFileName(u"tns__Address"), u"tns__Address");
  EXPECT_EQ(SafeFileName(u"../../etc/passwd"), u".._.._etc_passwd");
  EXPECT_EQ(SafeFileName(u"C:\\x"), u"C__x");
  // A name of dots alone is prefixed with '_' so that it cannot mean the parent folder, and an
  // empty name becomes "_" so that it cannot mean the folder itself.
  EXPECT_EQ(SafeFileName(u".."), u"_..");
  EXPECT_EQ(SafeFileName(u""), u"_");
  EXPECT_EQ(SafeFileName(u"a\nb\"c"), u"a_b_c");
}

TEST(GenerateCommandTest, FilesAreUtf8OrUtf16LittleEndianWithAMark) {
  // One character each of one, two, three and four UTF-8 bytes; the last is a surrogate pair in
  // UTF-16 that must become one four-byte sequence, not two three-byte ones.
  const std::u16string text = u"a\u00e9\u20ac\U0001F600";
  EXPECT_EQ(EncodeFileText(text, FileEncoding::Utf8), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  // A high surrogate with no low surrogate after it becomes the replacement character U+FFFD (EF
  // BF BD), and the 'x' after it is kept.
  EXPECT_EQ(EncodeFileText(u"\xD800x", FileEncoding::Utf8), "\xEF\xBF\xBDx");
  // UTF-16LE starts with the mark FF FE, then puts the low byte of each unit first: 'a' is 61 00
  // and U+20AC is AC 20, six bytes in all. The length is given because the text holds a NUL.
  EXPECT_EQ(EncodeFileText(u"a\u20ac", FileEncoding::Utf16Le), std::string("\xFF\xFE"
                                                                           "a\0\xAC\x20",
                                                                           6));
}

// Texts of ASCII runs of every length around the four-unit steps and the longest run,
// between letters beyond ASCII and surrogate pairs, encode as each character alone does.
TEST(GenerateCommandTest, Utf8OfLongAndShortAsciiRunsBetweenOtherCharacters) {
  // Characters of two, three and four UTF-8 bytes; U+07FF is the largest that still takes two
  // bytes (DF BF).
  const std::u16string others[] = {u"\u00e9", u"\u20ac", u"\U0001F600", u"\u07ff"};
  const std::string othersInUtf8[] = {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xDF\xBF"};
  // A fixed seed, so every run checks the same 200 texts and a failure can be reproduced.
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::u16string text;
    std::string expected;
    for (int piece = 0; piece < 6; ++piece) {
      // Half the runs are short (0 to 8 units), around the small steps; the rest reach up to 599
      // units.
      const std::size_t run = random() % 2 == 0 ? random() % 9 : random() % 600;
      for (std::size_t i = 0; i < run; ++i) {
        // Printable ASCII only, 0x20 to 0x7E, so each unit is one byte that is the same in UTF-8.
        const char unit = static_cast<char>(0x20 + random() % 0x5F);
        text.push_back(static_cast<char16_t>(unit));
        expected.push_back(unit);
      }
      const std::size_t other = random() % 4;
      text += others[other];
      expected += othersInUtf8[other];
    }
    // The expected bytes are built one character at a time, so any difference comes from how the
    // encoder handles a run as a whole.
    EXPECT_EQ(EncodeFileText(text, FileEncoding::Utf8), expected);
  }
}

TEST(GenerateCommandTest, TellsWhatIsWrong) {
  struct Case {
    const char* description;
    std::string location;
    std::optional<std::string> service;
    std::string expected;
  };
  // Both "no such service" cases read the same document; the second checks that the message goes
  // on to list each port as service/port with its SOAP version.
  const Case cases[] = {
      {"unreadable document", test::DataPath("loading/missing.wsdl"), std::nullopt, "cannot be read"},
      {"fault", test::DataPath("script/unnamed_service.wsdl"), std::nullopt, "Required attribute 'name' missing"},
      {"no such service", test::DataPath("inspect/two_services.wsdl"), "Nope",
       "no such service or port (service Nope)"},
      {"no SOAP 1.1 port", test::DataPath("loading/minimal.wsdl"), std::nullopt,
       "no SOAP 1.1 port with an address: proxies are generated for SOAP 1.1 ports; the description's ports: none"},
      {"no such service, the ports listed", test::DataPath("inspect/two_services.wsdl"), "Nope",
       "the description's ports: AService/A12 (SOAP 1.2), AService/B11 (SOAP 1.1), ZService/Z11 (SOAP 1.1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    GenerateOptions options;
    options.location = c.location;
    options.service = c.service;
    // One shared output folder is enough, since every case fails before writing.
    options.outputDirectory = (std::filesystem::temp_directory_path() / "kx_generate_errors").string();
    const CommandRun run = Generate(options);
    EXPECT_EQ(run.status, 1);
    // A substring check, so the message may hold more than the part each case names.
    EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
  }
}

TEST(GenerateCommandTest, WritesTheProxyAndEveryStructure) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kx_generate_files";
  // Cleared first, so files left by an earlier run cannot satisfy the checks below.
  std::filesystem::remove_all(folder);
  GenerateOptions options;
  options.location = test::DataPath("generate/orders.wsdl");
  options.outputDirectory = folder.string();
  const CommandRun run = Generate(options);
  ASSERT_EQ(run.status, 0) << run.err;
  // Without a proxy name, the file is named after the service of orders.wsdl.
  const std::string proxy = ReadBinary(folder / "OrderService.srx");
  // rfind(prefix, 0) == 0 tests that the file starts with the prefix: the export header, then the
  // file's own name.
  EXPECT_EQ(proxy.rfind("$KXExportHeader$OrderService.srx$KXExportComments$", 0), 0u) << proxy;
  EXPECT_NE(run.out.find("OrderService.srx"), std::string::npos);
  const std::string item = ReadBinary(folder / "tns__Item.srs");
  // A structure file carries the same header, then its line declaring the type as a structure.
  EXPECT_EQ(item.rfind("$KXExportHeader$tns__Item.srs\nglobal type tns__Item from structure\n", 0), 0u) << item;

  options.proxyName = "Orders";
  // A second run in the same folder with another name and UTF-16LE, so the new file cannot be the
  // one written before.
  options.encoding = FileEncoding::Utf16Le;
  ASSERT_EQ(Generate(options).status, 0);
  const std::string wide = ReadBinary(folder / "Orders.srx");
  ASSERT_GE(wide.size(), 4u);
  // The mark FF FE, then the leading '$' as the unit 24 00.
  EXPECT_EQ(wide.substr(0, 4), std::string("\xFF\xFE$\0", 4));
  std::filesystem::remove_all(folder);
}

// The tool reads the setting beside its executable and hands it over in the options; the
// proxy it writes then declares the variable after the binding style, and nothing else
// changes.
TEST(GenerateCommandTest, TheOmitSoapParameterTypeSettingAddsItsVariableToTheProxy) {
  std::map<bool, std::string> proxies;
  for (const bool omit : {false, true}) {
    SCOPED_TRACE(omit);
    // A fresh folder for each setting, so the second proxy cannot be the file the first run left.
    const std::filesystem::path folder = FreshFolder("settings");
    GenerateOptions options = OptionsFor(test::DataPath("generate/orders.wsdl"), folder);
    options.generation.omitSoapParameterType = omit;
    const CommandRun run = Generate(options);
    ASSERT_EQ(run.status, 0) << run.err;
    proxies[omit] = ReadBinary(folder / "OrderService.srx");
    std::filesystem::remove_all(folder);
  }
  // The only change allowed is one line inserted right after this one: the expected text is the
  // proxy written without the setting with that line added, compared whole.
  const std::string styleLine = "   string BindingStyle = \"document\"\n";
  std::string expected = proxies[false];
  const std::size_t style = expected.find(styleLine);
  ASSERT_NE(style, std::string::npos) << expected;
  expected.insert(style + styleLine.size(), "   string OmitSoapParameterType = \"YES\"\n");
  EXPECT_EQ(proxies[true], expected);
}

TEST(GenerateCommandTest, FileNamesClashWhenEqualOrEqualIgnoringCase) {
  struct Case {
    const char* description;
    std::vector<std::u16string> names;
    std::optional<std::pair<std::size_t, std::size_t>> clash;
  };
  // FindFileNameClash returns the indices of the first two names that are equal, or equal when
  // letter case is ignored, and no value when there are none.
  const Case cases[] = {
      {"all distinct", {u"P.srx", u"x__A.srs", u"x__B.srs", u"x__A_.srs"}, std::nullopt},
      {"same name", {u"P.srx", u"x__Order_Line.srs", u"x__A.srs", u"x__Order_Line.srs"}, std::make_pair(1, 3)},
      {"case only", {u"P.srx", u"x__Item.srs", u"x__ITEM.SRS"}, std::make_pair(1, 2)},
      {"Latin-1 case", {u"P.srx", u"x__\u00c4rger.srs", u"x__\u00e4rger.srs"}, std::make_pair(1, 2)},
      {"Greek and Cyrillic case", {u"P.srx", u"x__\u03a3\u0416.srs", u"x__\u03c3\u0436.srs"}, std::make_pair(1, 2)},
      {"the proxy file", {u"Orders.srx", u"x__A.srs", u"ORDERS.srx"}, std::make_pair(0, 2)},
      {"the first clash", {u"a", u"b", u"B", u"A"}, std::make_pair(1, 2)},
      {"no fold beyond the table", {u"\u0101", u"\u0100"}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(FindFileNameClash(c.names), c.clash);
  }
}

TEST(GenerateCommandTest, TypesThatWouldShareAFileAreToldAndNothingIsWritten) {
  struct Case {
    const char* description;
    std::vector<std::string> types;
    std::string expected;
  };
  // "Order.Line" and "Order_Line" both become x__Order_Line.srs, since the dot turns into '_';
  // "Item" and "item" give two names that one file system ignoring case would treat as the same
  // file.
  const Case cases[] = {
      {"dot and underscore",
       {"Order.Line", "Order_Line"},
       "type {urn:x}Order.Line and type {urn:x}Order_Line would be written to x__Order_Line.srs; nothing was written"},
      {"letter case",
       {"Item", "Other", "item"},
       "type {urn:x}Item and type {urn:x}item would be written to x__Item.srs and x__item.srs, one file where letter "
       "case is ignored; nothing was written"},
      {"Latin-1 letter case",
       {"\xC3\x84rger", "\xC3\xA4rger"},
       "type {urn:x}\xC3\x84rger and type {urn:x}\xC3\xA4rger would be written to"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    // Each case starts from a folder holding an earlier run, so "nothing was written" is checked
    // against files that could have been replaced.
    const std::filesystem::path folder = FolderWithAnEarlierRun("clash");
    const auto before = Listing(folder);
    const CommandRun run = Generate(OptionsFor(WriteDescription("clash.wsdl", DescriptionWithTypes(c.types)), folder));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
    // Nothing on standard output either: no "wrote" line for a file that was never put in place.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Listing(folder), before);
    std::filesystem::remove_all(folder);
  }
}

TEST(GenerateCommandTest, TypesThatOnlyLookAlikeGetFilesOfTheirOwn) {
  // "Order.Line", "OrderLine" and "Order_Lines" map to x__Order_Line, x__OrderLine and
  // x__Order_Lines, three names that differ even when case is ignored.
  const std::filesystem::path folder = FreshFolder("look_alike");
  const CommandRun run = Generate(OptionsFor(
      WriteDescription("look_alike.wsdl", DescriptionWithTypes({"Order.Line", "OrderLine", "Order_Lines"})), folder));
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> names;
  // The map keeps names in byte order, so x__OrderLine ('L', 0x4C) comes before x__Order_Line
  // ('_', 0x5F), and x__Order_Line comes before its longer form x__Order_Lines.
  for (const auto& [name, content] : Listing(folder)) names.push_back(name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"Pinger.srx", "x__OrderLine.srs", "x__Order_Line.srs", "x__Order_Lines.srs"}));
  std::filesystem::remove_all(folder);
}

TEST(GenerateCommandTest, ANameTooLongForTheFileSystemChangesNothing) {
  const std::filesystem::path folder = FolderWithAnEarlierRun("too_long");
  const auto before = Listing(folder);
  // Makes sure the earlier run left a file that the failing run could have replaced.
  ASSERT_EQ(before.count("Pinger.srx"), 1u);
  // Gives the file name x__ plus 300 letters plus .srs, 307 characters, longer than common file
  // systems allow for a single name.
  const std::string longName(300, 'L');
  const CommandRun run =
      Generate(OptionsFor(WriteDescription("too_long.wsdl", DescriptionWithTypes({"Short", longName})), folder));
  EXPECT_EQ(run.status, 1);
  // The message names the full path that could not be written and, after the colon, the system's
  // reason.
  EXPECT_NE(run.err.find("cannot write " + (folder / ("x__" + longName + ".srs")).string() + ": "), std::string::npos)
      << run.err;
#ifndef _WIN32
  // Compared with the standard library's text for ENAMETOOLONG; the Windows message for this case
  // is not checked.
  EXPECT_NE(run.err.find(std::generic_category().message(ENAMETOOLONG)), std::string::npos) << run.err;
#endif
  // The "Short" structure could be written, yet the listing must be unchanged: no file of a
  // failing run reaches the folder.
  EXPECT_NE(run.err.find("nothing in the folder was changed"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Listing(folder), before);
  std::filesystem::remove_all(folder);
}

#ifndef _WIN32
// (On Windows a folder's read-only attribute does not stop files being made in it, so
// there is no folder to test with.)
TEST(GenerateCommandTest, AnUnwritableFolderChangesNothing) {
  const std::filesystem::path folder = FolderWithAnEarlierRun("unwritable");
  const auto before = Listing(folder);
  // Removes the write bits for owner, group and others, so creating any file in the folder should
  // fail.
  std::filesystem::permissions(
      folder,
      std::filesystem::perms::owner_write | std::filesystem::perms::group_write | std::filesystem::perms::others_write,
      std::filesystem::perm_options::remove);
  // access tells whether the process can still write, which is the case when it runs as root,
  // where permission bits do not apply.
  const bool writable = access(folder.c_str(), W_OK) == 0;
  CommandRun run{};
  if (!writable) run = Generate(OptionsFor(WriteDescription("unwritable.wsdl", DescriptionWithTypes({"A"})), folder));
  // Write permission comes back before any check or skip, so that remove_all can clear the folder
  // whatever happens next.
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
  if (writable) {
    std::filesystem::remove_all(folder);
    GTEST_SKIP() << "the folder stays writable without write permission (running as root)";
  }
  EXPECT_EQ(run.status, 1);
  // The first path named is the proxy file, and the reason is the standard text for EACCES.
  EXPECT_NE(
      run.err.find("cannot write " + (folder / "Pinger.srx").string() + ": " + std::generic_category().message(EACCES)),
      std::string::npos)
      << run.err;
  EXPECT_EQ(Listing(folder), before);
  std::filesystem::remove_all(folder);
}
#endif

TEST(GenerateCommandTest, ARunReplacesAnEarlierRunsFilesAndLeavesNoTemporaries) {
  const std::filesystem::path folder = FolderWithAnEarlierRun("replace");
  // The new description writes Pinger.srx over the earlier proxy and adds x__Item.srs.
  const CommandRun run = Generate(OptionsFor(WriteDescription("replace.wsdl", DescriptionWithTypes({"Item"})), folder));
  ASSERT_EQ(run.status, 0) << run.err;
  const auto after = Listing(folder);
  std::vector<std::string> names;
  for (const auto& [name, content] : after) names.push_back(name);
  // The new proxy over the old one; the earlier structures stay, as before.
  EXPECT_EQ(names, (std::vector<std::string>{"Pinger.srx", "tns__Item.srs", "tns__Item__detail.srs",
                                             "tns__PlaceOrder.srs", "tns__SpecialItem.srs", "x__Item.srs"}));
  // The proxy now declares Ping, the one operation of the new description.
  EXPECT_NE(after.at("Pinger.srx").find("Ping("), std::string::npos);
  std::filesystem::remove_all(folder);
}

TEST(GenerateCommandTest, ARenameThatFailsPartWaySaysWhichFilesWereReplaced) {
  const std::filesystem::path folder = FreshFolder("rename");
  // A folder where the second structure should go: no file can be renamed over it.
  std::filesystem::create_directories(folder / "x__B.srs");
  // A file inside keeps the folder non-empty, so it stays in the way of the renamed file.
  std::ofstream(folder / "x__B.srs" / "inside", std::ios::binary) << "inside";
  const CommandRun run =
      Generate(OptionsFor(WriteDescription("rename.wsdl", DescriptionWithTypes({"A", "B", "C"})), folder));
  EXPECT_EQ(run.status, 1);
  const std::string expected = "cannot put " + (folder / "x__B.srs").string() + " in place: ";
  EXPECT_NE(run.err.find(expected), std::string::npos) << run.err;
  // The message lists, in order, the files already put in place before the failure: the proxy,
  // then x__A.srs; x__C.srs is never reached.
  EXPECT_NE(run.err.find("; already replaced: " + (folder / "Pinger.srx").string() + " and " +
                         (folder / "x__A.srs").string() + "\n"),
            std::string::npos)
      << run.err;
  // directory_iterator gives no order, so the names are sorted before being compared.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  // Exactly these three: no temporary file is left over and x__C.srs was not put in place.
  EXPECT_EQ(names, (std::vector<std::string>{"Pinger.srx", "x__A.srs", "x__B.srs"}));
  std::filesystem::remove_all(folder);
}

#ifndef _WIN32
TEST(GenerateCommandTest, FilesGetThePermissionsTheUmaskLeaves) {
  for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
    SCOPED_TRACE(mask);
    const std::filesystem::path folder = FreshFolder("umask");
    // The umask belongs to the whole process, so it is set just around the run and restored right
    // after, before an assertion can end the test.
    const mode_t previous = umask(mask);
    const CommandRun run = Generate(OptionsFor(test::DataPath("generate/orders.wsdl"), folder));
    umask(previous);
    ASSERT_EQ(run.status, 0) << run.err;
    struct stat status {};
    ASSERT_EQ(stat((folder / "OrderService.srx").c_str(), &status), 0);
    // The files get 0666 less the mask: 0666 & ~022 is 0644, and 0666 & ~077 is 0600.
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
    ASSERT_EQ(stat((folder / "tns__Item.srs").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
    std::filesystem::remove_all(folder);
  }
}
#endif

TEST(GenerateCommandTest, TextFromTheDocumentIsEscapedInWhatItTells) {
  // A type name with controls cannot become a structure: the fault names it.
  const std::filesystem::path folder = FreshFolder("controls");
  const CommandRun run = Generate(OptionsFor(
      WriteDescription("controls.wsdl", DescriptionWithTypes({"T&#27;[2J&#13;&#10;kxwsdl: forged"})), folder));
  EXPECT_EQ(run.status, 1);
  // The message shows them as the escapes \x1b, \r and \n, so none of them reaches the terminal
  // raw.
  EXPECT_NE(run.err.find("T\\x1b[2J\\r\\nkxwsdl: forged"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find('\r'), std::string::npos) << run.err;
  // The fault's line, then the line that suggests --skip-unsupported.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
  // A generation fault comes before the output folder is created, so the folder does not exist at
  // all.
  EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace
}  // namespace kx::cli
