// Running out of memory while loading or generating is a failed load or a fault, never an
// abort. Each case runs in a new process whose address space is capped a little above
// what it already uses. Sanitizer runtimes reserve far more address space than a cap
// allows, and Windows has no fork, so the cases run only in plain POSIX builds.
#include <gtest/gtest.h>

#include <string>

#include "base/fault.h"
#include "component/wsdl_client.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define KX_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KX_SANITIZED 1
#endif

#if !defined(_WIN32) && !defined(KX_SANITIZED)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>

namespace kx {
namespace {

// A description with many structures, each with a few members, and one operation.
std::string ManyStructures(int count) {
  std::string text =
      "<definitions xmlns='http://schemas.xmlsoap.org/wsdl/' xmlns:soap='http://schemas.xmlsoap.org/wsdl/soap/'"
      " xmlns:xsd='http://www.w3.org/2001/XMLSchema' xmlns:tns='urn:t' targetNamespace='urn:t'>"
      "<types><xsd:schema targetNamespace='urn:t'>";
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    text += "<xsd:complexType name='Structure" + n + "'><xsd:sequence>";
    for (int m = 0; m < 5; ++m) {
      text += "<xsd:element name='member" + std::to_string(m) + "' type='xsd:string'/>";
    }
    text += "</xsd:sequence></xsd:complexType>";
  }
  text +=
      "</xsd:schema></types>"
      "<message name='In'><part name='p' type='tns:Structure0'/></message>"
      "<portType name='PT'><operation name='Op'><input message='tns:In'/></operation></portType>"
      "<binding name='B' type='tns:PT'><soap:binding style='rpc' transport='http://schemas.xmlsoap.org/soap/http'/>"
      "<operation name='Op'><soap:operation soapAction=''/><input><soap:body use='encoded' namespace='urn:t'"
      " encodingStyle='http://schemas.xmlsoap.org/soap/encoding/'/></input></operation></binding>"
      "<service name='S'><port name='P' binding='tns:B'><soap:address location='http://h/s'/></port></service>"
      "</definitions>";
  return text;
}

// Caps the address space at what the process maps now plus the headroom.
void CapAddressSpace(std::size_t headroomBytes) {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  const rlim_t cap = pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + headroomBytes;
  const rlimit limit{cap, cap};
  setrlimit(RLIMIT_AS, &limit);
}

// Runs the case in a new process of this test program, whose memory holds nothing of
// earlier tests (memory they freed would serve the case without new mappings), and gives
// its exit code: -1 when it ended by a signal (an abort), 5 when an exception left the
// case, 7 when the program could not be started.
int RunAlone(const char* testName, const std::function<int()>& body) {
  if (const char* running = std::getenv("KX_ALONE_CASE"); running != nullptr && std::string(running) == testName) {
    int code = 5;
    try {
      code = body();
    } catch (...) {
    }
    _exit(code);
  }
  const pid_t child = fork();
  if (child == 0) {
    setenv("KX_ALONE_CASE", testName, 1);
    const std::string filter = std::string("--gtest_filter=OutOfMemoryTest.") + testName;
    execl("/proc/self/exe", "kxtests", filter.c_str(), static_cast<char*>(nullptr));
    _exit(7);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr std::size_t kHeadroom = 24u << 20;

TEST(OutOfMemoryTest, ALoadThatRunsOutOfMemoryFailsWithTheAllocationFault) {
  const std::string document = ManyStructures(40000);  // about 8 MB
  const int outcome = RunAlone("ALoadThatRunsOutOfMemoryFailsWithTheAllocationFault", [&] {
    WsdlClient client;
    CapAddressSpace(kHeadroom);
    if (client.LoadBytes("file:///big.wsdl", document)) return 2;
    const LoadReport& report = client.LastFailure();
    if (report.reason != LoadReport::Reason::DroppedFault) return 3;
    return report.code == u"Internal Error" && report.message == u"Memory allocation failure." ? 0 : 4;
  });
  EXPECT_EQ(outcome, 0)
      << "2: loaded anyway, 3/4: another failure, 5: an exception escaped, 7: not started, -1: ended by a signal";
}

TEST(OutOfMemoryTest, GenerationThatRunsOutOfMemoryRaisesTheAllocationFault) {
  const std::string document = ManyStructures(40000);
  const int outcome = RunAlone("GenerationThatRunsOutOfMemoryRaisesTheAllocationFault", [&] {
    WsdlClient client;
    if (!client.LoadBytes("file:///big.wsdl", document)) return 2;
    CapAddressSpace(kHeadroom / 4);
    try {
      client.StructDefinitions();
      return 3;
    } catch (const ZRWebServicesDescFault& fault) {
      return fault.Code() == u"Internal Error" && fault.Message() == u"Memory allocation failure." ? 0 : 4;
    }
  });
  EXPECT_EQ(outcome, 0) << "2: did not load, 3: generated anyway, 4: another fault, 5: an exception escaped, 7: not "
                           "started, -1: ended by a signal";
}

}  // namespace
}  // namespace kx
#endif
