// Late-bound client tests of the registered COM component, run under Wine: the class is
// found through its ProgID, created with CoCreateInstance and driven only through
// IDispatch (GetIDsOfNames, Invoke), as a script host would. The interface description
// is checked against the method table of the command-line tool.
#include <gtest/gtest.h>

#include <windows.h>
#include <ole2.h>
#include <oleauto.h>

#include <string>
#include <vector>

#include "kxwsdlclient.h"
#include "method_table.h"

namespace {

using kx::cli::MethodTable;
using kx::cli::ParamDirection;
using kx::cli::ParamType;

// Wine sees the build tree under drive Z:.
std::wstring WindowsPath(const char* unixPath) {
  // Maps a Unix path into Wine's view, so "/src/x.dll" becomes "Z:\src\x.dll", with each byte
  // widened as is.
  std::wstring path = L"Z:";
  for (const char* p = unixPath; *p; ++p) path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
  return path;
}

std::wstring FileUrl(const char* unixPath) {
  std::wstring url = L"file://";
  for (const char* p = unixPath; *p; ++p) url += static_cast<wchar_t>(*p);
  return url;
}

// Widens each byte to one wchar_t, which gives the right text only for ASCII.
std::wstring Wide(std::string_view text) { return std::wstring(text.begin(), text.end()); }

// The description of the method with the dispatch identifier; the caller releases it.
FUNCDESC* FindFunc(ITypeInfo* info, DISPID id) {
  TYPEATTR* attr = nullptr;
  if (FAILED(info->GetTypeAttr(&attr))) return nullptr;
  FUNCDESC* found = nullptr;
  // The loop stops at the first match, and every non-matching description is released, so only the
  // returned one is still held.
  for (UINT i = 0; i < attr->cFuncs && !found; ++i) {
    FUNCDESC* func = nullptr;
    if (FAILED(info->GetFuncDesc(i, &func))) continue;
    if (func->memid == id)
      found = func;
    else
      info->ReleaseFuncDesc(func);
  }
  info->ReleaseTypeAttr(attr);
  return found;
}

// Each test gets a fresh apartment and a new object that it reaches only through IDispatch.
class ComClient : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    CLSID clsid{};
    // CLSIDFromProgID reads the registration, so this fails unless the ProgID was registered
    // beforehand.
    ASSERT_EQ(CLSIDFromProgID(L"ZRWSDLclientobj.ZRWSDLclientobj.1", &clsid), S_OK);
    EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_ZRWSDLclientobj));
    // The object is created in process and asked for IDispatch alone; other interfaces are reached
    // only through QueryInterface.
    ASSERT_EQ(
        CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&dispatch_)),
        S_OK);
  }
  void TearDown() override {
    // The object is released before CoUninitialize closes the apartment.
    if (dispatch_) dispatch_->Release();
    CoUninitialize();
  }

  DISPID Id(const wchar_t* name) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = -1;
    // A failed lookup records a test failure naming the method and returns -1 unless the call
    // wrote another value.
    EXPECT_EQ(dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK) << name;
    return id;
  }

  // Calls a method with the arguments in source order (reversed here as Invoke wants).
  HRESULT Call(const wchar_t* name, std::vector<VARIANT> args, VARIANT* result, EXCEPINFO* exception = nullptr) {
    // Invoke takes positional arguments last-first, so {a, b, c} becomes rgvarg[0] = c and
    // rgvarg[2] = a.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    // No named arguments: the named-argument array is null and its count is 0.
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    UINT argError = 0;
    // Without a caller's EXCEPINFO, the strings Invoke may put into this local one are freed here;
    // SysFreeString accepts null.
    EXCEPINFO local{};
    HRESULT hr = dispatch_->Invoke(Id(name), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result,
                                   exception ? exception : &local, &argError);
    if (!exception) {
      SysFreeString(local.bstrSource);
      SysFreeString(local.bstrDescription);
      SysFreeString(local.bstrHelpFile);
    }
    return hr;
  }

  // The variant takes the BSTR without copying it.
  static VARIANT Text(BSTR text) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_BSTR;
    V_BSTR(&v) = text;
    return v;
  }
  // A by-reference VARIANT aimed at the caller's variant, so the callee writes its output into
  // target.
  static VARIANT RefVariant(VARIANT* target) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&v) = target;
    return v;
  }

  IDispatch* dispatch_ = nullptr;
};

TEST_F(ComClient, DispatchIdentifiersFollowTheInterfaceOrder) {
  const auto& table = MethodTable();
  // The interface has as many methods as the tool's table, and each DISPID is the method's
  // position in it, starting at 0.
  ASSERT_EQ(table.size(), 42u);
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(Id(Wide(table[i].name).c_str()), static_cast<DISPID>(i)) << table[i].name;
  }
  LPOLESTR unknown[] = {const_cast<LPOLESTR>(L"NoSuchMethod")};
  DISPID id = 0;
  EXPECT_EQ(dispatch_->GetIDsOfNames(IID_NULL, unknown, 1, LOCALE_USER_DEFAULT, &id), DISP_E_UNKNOWNNAME);
}

TEST_F(ComClient, ParameterNamesDirectionsAndTypesMatchTheMethodTable) {
  ITypeInfo* info = nullptr;
  ASSERT_EQ(dispatch_->GetTypeInfo(0, LOCALE_USER_DEFAULT, &info), S_OK);
  const auto& table = MethodTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto& method = table[i];
    // Parameter names through GetIDsOfNames: the method name, then its parameters.
    std::vector<std::wstring> names{Wide(method.name)};
    for (const auto& param : method.params) names.push_back(Wide(param.name));
    // The result flag shows up as a trailing parameter named pResult, so GetIDsOfNames must
    // resolve that name too.
    if (method.hasResultFlag) names.push_back(L"pResult");
    std::vector<LPOLESTR> pointers;
    // The pointers point into the strings in names, which must stay unchanged until the call
    // below.
    for (auto& name : names) pointers.push_back(name.data());
    std::vector<DISPID> ids(names.size(), -1);
    ASSERT_EQ(dispatch_->GetIDsOfNames(IID_NULL, pointers.data(), static_cast<UINT>(pointers.size()),
                                       LOCALE_USER_DEFAULT, ids.data()),
              S_OK)
        << method.name;
    // Parameter identifiers are zero-based positions: for M(a, b) the ids are M's DISPID, then 0
    // and 1, and pResult, when present, takes the next position.
    for (std::size_t p = 1; p < ids.size(); ++p) EXPECT_EQ(ids[p], static_cast<DISPID>(p - 1)) << method.name;

    // Directions and types from the function description.
    FUNCDESC* func = FindFunc(info, static_cast<DISPID>(i));
    // FindFunc is looked up by index i, which relies on DISPIDs equalling table positions as the
    // previous test checks.
    ASSERT_NE(func, nullptr) << method.name;
    // The dispatch view of a dual interface turns the [out,retval] flag into the result.
    ASSERT_EQ(func->cParams, static_cast<SHORT>(method.params.size())) << method.name;
    for (std::size_t p = 0; p < method.params.size(); ++p) {
      const ELEMDESC& elem = func->lprgelemdescParam[p];
      // Only the in and out bits are compared; other parameter flags are masked off.
      const USHORT flags = elem.paramdesc.wParamFlags & (PARAMFLAG_FIN | PARAMFLAG_FOUT);
      const auto& param = method.params[p];
      // In maps to in, Out to out, and every other direction to in-out.
      const USHORT wanted = param.direction == ParamDirection::In    ? PARAMFLAG_FIN
                            : param.direction == ParamDirection::Out ? PARAMFLAG_FOUT
                                                                     : (PARAMFLAG_FIN | PARAMFLAG_FOUT);
      EXPECT_EQ(flags, wanted) << method.name << " " << param.name;
      VARTYPE vt = elem.tdesc.vt;
      // A pointer parameter is compared by the type it points at.
      if (vt == VT_PTR) vt = elem.tdesc.lptdesc->vt;
      // Exactly the parameters that are not In are passed by pointer.
      EXPECT_EQ(elem.tdesc.vt == VT_PTR, param.direction != ParamDirection::In) << method.name << " " << param.name;
      // Bstr, Int and Long have their own VARTYPEs; every other table type is expected as VARIANT.
      const VARTYPE type = param.type == ParamType::Bstr   ? VT_BSTR
                           : param.type == ParamType::Int  ? VT_INT
                           : param.type == ParamType::Long ? VT_I4
                                                           : VT_VARIANT;
      EXPECT_EQ(vt, type) << method.name << " " << param.name;
    }
    // A method with the result flag returns VARIANT_BOOL through the dispatch view; one without
    // returns nothing.
    EXPECT_EQ(func->elemdescFunc.tdesc.vt, method.hasResultFlag ? VT_BOOL : VT_VOID) << method.name;
    BSTR doc = nullptr;
    ASSERT_EQ(info->GetDocumentation(func->memid, nullptr, &doc, nullptr, nullptr), S_OK);
    // Each method's help string is "method " followed by its name.
    EXPECT_EQ(std::wstring(doc), L"method " + Wide(method.name));
    SysFreeString(doc);
    info->ReleaseFuncDesc(func);
  }
  info->Release();
}

TEST_F(ComClient, QueryInterfaceAnswersTheDocumentedInterfaces) {
  IUnknown* unknown = nullptr;
  EXPECT_EQ(dispatch_->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  if (unknown) unknown->Release();
  IZRWSDLclientobj* typed = nullptr;
  EXPECT_EQ(dispatch_->QueryInterface(IID_IZRWSDLclientobj, reinterpret_cast<void**>(&typed)), S_OK);
  if (typed) typed->Release();
  ISupportErrorInfo* support = nullptr;
  // The object must report error information for its own interface, which is how a fault becomes
  // an exception with text.
  ASSERT_EQ(dispatch_->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support)), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IZRWSDLclientobj), S_OK);
  support->Release();
  IPersist* persist = nullptr;
  // An interface the object does not implement must be refused.
  EXPECT_EQ(dispatch_->QueryInterface(IID_IPersist, reinterpret_cast<void**>(&persist)), E_NOINTERFACE);
}

TEST_F(ComClient, ParseAndQueryWithTypedAndVariantReferences) {
  VARIANT result;
  VariantInit(&result);
  // Parses the example WSDL through a file URL; success comes back as a VT_BOOL true.
  ASSERT_EQ(Call(L"ParseFile", {Text(SysAllocString(FileUrl(KX_COM_EXAMPLE_WSDL).c_str()))}, &result), S_OK);
  EXPECT_EQ(V_VT(&result), VT_BOOL);
  EXPECT_EQ(V_BOOL(&result), VARIANT_TRUE);

  // [out] BSTR* as a typed reference.
  BSTR services = nullptr;
  VARIANT typed;
  VariantInit(&typed);
  V_VT(&typed) = VT_BYREF | VT_BSTR;
  // A typed by-reference BSTR: the callee stores a new string in services, which the test frees
  // below.
  V_BSTRREF(&typed) = &services;
  ASSERT_EQ(Call(L"GetServiceList", {typed}, &result), S_OK);
  ASSERT_NE(services, nullptr);
  EXPECT_NE(std::wstring(services).find(L"StockQuoteService"), std::wstring::npos);

  // The same through a by-reference VARIANT, as script hosts pass it.
  VARIANT holder;
  VariantInit(&holder);
  // The same call through a referenced VARIANT; the callee fills holder with a BSTR in place.
  ASSERT_EQ(Call(L"GetServiceList", {RefVariant(&holder)}, &result), S_OK);
  ASSERT_EQ(V_VT(&holder), VT_BSTR);
  EXPECT_EQ(std::wstring(V_BSTR(&holder)), std::wstring(services));
  SysFreeString(services);
  VariantClear(&holder);

  // [in,out] LONG* through a by-reference VARIANT holding text.
  VARIANT name, position;
  VariantInit(&name);
  VariantInit(&position);
  V_VT(&position) = VT_BSTR;
  // The in-out LONG is given as the text "0"; the call must still succeed, so the object accepts a
  // variant it has to coerce.
  V_BSTR(&position) = SysAllocString(L"0");
  EXPECT_EQ(
      Call(L"GetNextInParamName", {Text(SysAllocString(L"none")), RefVariant(&name), RefVariant(&position)}, &result),
      S_OK);
  // Only the result type is checked, so whether a parameter named "none" exists does not matter
  // here.
  EXPECT_EQ(V_VT(&result), VT_BOOL);
  VariantClear(&name);
  VariantClear(&position);
}

TEST_F(ComClient, StructDefinitionIsASafeArrayOfStrings) {
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(Call(L"ParseFile", {Text(SysAllocString(FileUrl(KX_COM_EXAMPLE_WSDL).c_str()))}, &result), S_OK);
  VARIANT defs;
  VariantInit(&defs);
  VARIANT ref;
  VariantInit(&ref);
  V_VT(&ref) = VT_BYREF | VT_VARIANT;
  // The array comes back through a by-reference variant that points at defs.
  V_VARIANTREF(&ref) = &defs;
  // result still holds ParseFile's VT_BOOL and is cleared before it is reused.
  VariantClear(&result);
  ASSERT_EQ(Call(L"GetStructDefinition", {ref}, &result), S_OK);
  ASSERT_EQ(V_VT(&defs), VT_ARRAY | VT_BSTR);
  SAFEARRAY* array = V_ARRAY(&defs);
  // The array is one-dimensional and zero-based and holds at least one element, since upper must
  // reach at least lower.
  EXPECT_EQ(SafeArrayGetDim(array), 1u);
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  EXPECT_EQ(lower, 0);
  EXPECT_GE(upper, 0);
  for (LONG i = lower; i <= upper; ++i) {
    BSTR element = nullptr;
    // SafeArrayGetElement hands back a copy of each BSTR, which is freed after the check.
    ASSERT_EQ(SafeArrayGetElement(array, &i, &element), S_OK);
    ASSERT_NE(element, nullptr);
    // rfind at position 0 is a starts-with test: every element must begin with the export header.
    EXPECT_EQ(std::wstring(element).rfind(L"$KXExportHeader$", 0), 0u);
    SysFreeString(element);
  }
  VariantClear(&defs);
}

TEST_F(ComClient, FaultBecomesAnExceptionWithSourceAndDescription) {
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO exception{};
  // The fault WSDL makes ParseFile fail; since an EXCEPINFO is passed, its strings are freed here
  // rather than by Call.
  HRESULT hr = Call(L"ParseFile", {Text(SysAllocString(FileUrl(KX_COM_FAULT_WSDL).c_str()))}, &result, &exception);
  ASSERT_EQ(hr, DISP_E_EXCEPTION);
  ASSERT_NE(exception.bstrSource, nullptr);
  EXPECT_EQ(std::wstring(exception.bstrSource), L"WSDL Schema Error");
  ASSERT_NE(exception.bstrDescription, nullptr);
  EXPECT_EQ(std::wstring(exception.bstrDescription), L"Required attribute 'name' missing on element: 'service'.");
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  // The object lives on.
  EXPECT_EQ(Call(L"GetUserAgent", {RefVariant(&result)}, nullptr), S_OK);
  // result now holds what GetUserAgent wrote through the reference.
  VariantClear(&result);
}

// The entry points of the library itself, loaded directly.
TEST(ComServer, CanUnloadOnlyWithoutObjectsAndLocks) {
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  // Loads the DLL directly, so its exports are called without going through the registration.
  HMODULE module = LoadLibraryW(WindowsPath(KX_COM_DLL).c_str());
  ASSERT_NE(module, nullptr);
  using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
  using CanUnloadNow = HRESULT(STDAPICALLTYPE*)();
  auto getClassObject = reinterpret_cast<GetClassObject>(GetProcAddress(module, "DllGetClassObject"));
  auto canUnloadNow = reinterpret_cast<CanUnloadNow>(GetProcAddress(module, "DllCanUnloadNow"));
  ASSERT_NE(getClassObject, nullptr);
  ASSERT_NE(canUnloadNow, nullptr);
  EXPECT_NE(GetProcAddress(module, "DllRegisterServer"), nullptr);
  EXPECT_NE(GetProcAddress(module, "DllUnregisterServer"), nullptr);

  IClassFactory* factory = nullptr;
  // A CLSID the server does not serve, here IID_IDispatch used as one, is refused.
  EXPECT_EQ(getClassObject(IID_IDispatch, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
            CLASS_E_CLASSNOTAVAILABLE);
  ASSERT_EQ(getClassObject(CLSID_ZRWSDLclientobj, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  // Holding only the class factory does not keep the server loaded; a live object or a lock does.
  EXPECT_EQ(canUnloadNow(), S_OK);
  IDispatch* object = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&object)), S_OK);
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  object->Release();
  EXPECT_EQ(canUnloadNow(), S_OK);
  // LockServer(TRUE) counts as a lock until the matching FALSE.
  factory->LockServer(TRUE);
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  factory->LockServer(FALSE);
  EXPECT_EQ(canUnloadNow(), S_OK);
  IUnknown* outer = object;  // any non-null pointer: aggregation is refused before use
  EXPECT_EQ(factory->CreateInstance(outer, IID_IUnknown, reinterpret_cast<void**>(&object)), CLASS_E_NOAGGREGATION);
  // The factory is released before FreeLibrary, since its code lives in the module.
  factory->Release();
  FreeLibrary(module);
  CoUninitialize();
}

// The resources beside the type library: the registry script, the project name and the
// version record.
TEST(ComServer, CarriesItsResources) {
  // Loaded as a data file, so its resources can be read without running any of its code.
  HMODULE module = LoadLibraryExW(WindowsPath(KX_COM_DLL).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  // The registry script sits under id 101 and the type library under id 1.
  EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(101), L"REGISTRY"), nullptr);
  EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(1), L"TYPELIB"), nullptr);
  EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16)), nullptr);  // RT_VERSION
  wchar_t name[64] = {};
  // String 100 holds the project name.
  EXPECT_GT(LoadStringW(module, 100, name, 64), 0);
  EXPECT_EQ(std::wstring(name), L"Kxwsdlclient");
  FreeLibrary(module);

  ITypeLib* typeLib = nullptr;
  // REGKIND_NONE reads the type library embedded in the DLL without registering it.
  ASSERT_EQ(LoadTypeLibEx(WindowsPath(KX_COM_DLL).c_str(), REGKIND_NONE, &typeLib), S_OK);
  BSTR libName = nullptr, doc = nullptr;
  // Index -1 asks for the library's own name and documentation.
  ASSERT_EQ(typeLib->GetDocumentation(-1, &libName, &doc, nullptr, nullptr), S_OK);
  EXPECT_EQ(std::wstring(libName), L"KXWSDLCLIENTLib");
  EXPECT_EQ(std::wstring(doc), L"kxwsdlclient 1.0 Type Library");
  SysFreeString(libName);
  SysFreeString(doc);
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(typeLib->GetLibAttr(&attr), S_OK);
  EXPECT_TRUE(IsEqualGUID(attr->guid, LIBID_KXWSDLCLIENTLib));
  EXPECT_EQ(attr->wMajorVerNum, 1);
  EXPECT_EQ(attr->wMinorVerNum, 0);
  typeLib->ReleaseTLibAttr(attr);
  ITypeInfo* coclass = nullptr;
  // The coclass is found by its CLSID, and MEMBERID_NIL asks for the class's own documentation.
  ASSERT_EQ(typeLib->GetTypeInfoOfGuid(CLSID_ZRWSDLclientobj, &coclass), S_OK);
  BSTR className = nullptr, classDoc = nullptr;
  ASSERT_EQ(coclass->GetDocumentation(MEMBERID_NIL, &className, &classDoc, nullptr, nullptr), S_OK);
  EXPECT_EQ(std::wstring(className), L"ZRWSDLclientobj");
  EXPECT_EQ(std::wstring(classDoc), L"ZRWSDLclientobj Class");
  SysFreeString(className);
  SysFreeString(classDoc);
  coclass->Release();
  typeLib->Release();
}

}  // namespace
