// The macros that turn the rows of method_list.inc, the component's interface methods in
// interface order, into C++. The portable object's member declarations, the COM server's
// forwarders and the command-line tool's method table all expand the same rows, so they
// cannot disagree on a name, a parameter, its direction or its type; a test holds the
// type library source (com/kxwsdlclient.idl) to the same rows.
//
// A row reads
//
//   KX_METHOD(Name, DispatchId, RETVAL or NO_RETVAL, (direction, TYPE, name)...)
//
// with direction in, out or inout, and TYPE BSTR, INT, LONG or VARIANT as the type library
// spells them. RETVAL marks the methods that end in [out, retval] VARIANT_BOOL* pResult,
// the flag that is not listed among the parameters. Every method has at least one
// parameter besides the flag. To expand the rows, define KX_METHOD(name, id, flag, ...)
// and include method_list.inc, which undefines KX_METHOD again.
#pragma once

// KX_EACH(F, (a...), (b...), ...) is F(a...), F(b...), ...: up to eight parameters, a
// row with more fails to compile here (the most any method has is six).
#define KX_EACH(F, ...) KX_CAT(KX_EACH_, KX_COUNT(__VA_ARGS__))(F, __VA_ARGS__)
#define KX_EACH_1(F, p) F p
#define KX_EACH_2(F, p, ...) F p, KX_EACH_1(F, __VA_ARGS__)
#define KX_EACH_3(F, p, ...) F p, KX_EACH_2(F, __VA_ARGS__)
#define KX_EACH_4(F, p, ...) F p, KX_EACH_3(F, __VA_ARGS__)
#define KX_EACH_5(F, p, ...) F p, KX_EACH_4(F, __VA_ARGS__)
#define KX_EACH_6(F, p, ...) F p, KX_EACH_5(F, __VA_ARGS__)
#define KX_EACH_7(F, p, ...) F p, KX_EACH_6(F, __VA_ARGS__)
#define KX_EACH_8(F, p, ...) F p, KX_EACH_7(F, __VA_ARGS__)
#define KX_COUNT(...) KX_COUNT_OF(__VA_ARGS__, 8, 7, 6, 5, 4, 3, 2, 1, )
#define KX_COUNT_OF(a1, a2, a3, a4, a5, a6, a7, a8, count, ...) count
#define KX_CAT(a, b) KX_CAT_NOW(a, b)
#define KX_CAT_NOW(a, b) a##b

// The C++ parameter list of a row, parentheses included: in parameters by value, out and
// in/out ones by pointer, then the flag.
#define KX_PARAMETERS(flag, ...) (KX_EACH(KX_DECLARE_PARAM, __VA_ARGS__) KX_DECLARE_##flag)
#define KX_DECLARE_PARAM(direction, type, name) KX_DECLARE_##direction(type, name)
#define KX_DECLARE_in(type, name) type name
#define KX_DECLARE_out(type, name) type* name
#define KX_DECLARE_inout(type, name) type* name
#define KX_DECLARE_RETVAL , VARIANT_BOOL* pResult
#define KX_DECLARE_NO_RETVAL

// The argument list that passes the parameters of a row on, parentheses included.
#define KX_ARGUMENTS(flag, ...) (KX_EACH(KX_PASS_PARAM, __VA_ARGS__) KX_PASS_##flag)
#define KX_PASS_PARAM(direction, type, name) name
#define KX_PASS_RETVAL , pResult
#define KX_PASS_NO_RETVAL
