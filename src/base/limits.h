// Every limit the engine puts on what a document, a peer or a setting can make it do, in
// one place. Each one keeps an input that is hostile or broken from exhausting the
// stack, the memory or the time of the process; real inputs stay far below all of them.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace kx {

// Reading one document.

// Elements nested deeper than this fail like a syntax error, so that a hostile document
// cannot exhaust the stack.
inline constexpr std::size_t kMaxElementDepth = 256;

// The most types one walk along a chain of references visits (base types, array items,
// element references), the type it starts from included. Walks that follow the nesting
// of the document (anonymous types, nested sequences) are bounded by the element depth;
// chains of named types get the same bound, because a description can make them as long
// as it likes while staying flat. Queries that reach it answer "not found"; generation
// raises a fault.
inline constexpr std::size_t kMaxTypeChainLinks = kMaxElementDepth;

// Loading a description made of several documents.

// Documents referenced from referenced documents may nest this deep below the one the
// host asked for; one more level fails like an unreadable document.
inline constexpr std::size_t kMaxReferenceDepth = 16;

// One load reads each referenced document once per way it is merged, so only a
// description made of that many documents gets this far; it stops a load whose
// references fan out beyond anything real before it costs too much.
inline constexpr std::size_t kMaxDocumentsPerLoad = 1000;

// Fetching one document, over HTTP or from a local file.

// The largest document read by default. Real descriptions stay far below it (the largest
// known ones are tens of megabytes), while it keeps an endless answer from taking all
// memory.
inline constexpr std::uint64_t kMaxDocumentBytes = 256ull * 1024 * 1024;

// The longest one document fetch may take by default, from the connection attempt to the
// end of the answer: each single wait has its own limit, but a server trickling a byte at
// a time would otherwise keep a fetch alive without end.
inline constexpr std::chrono::milliseconds kDefaultMaxFetchTime = std::chrono::seconds(300);

// The default time one wait for a network event may take (connecting, sending,
// receiving) before the exchange ends with the wait-timeout error; the host may change it.
inline constexpr std::int32_t kDefaultTimeoutMs = 100000;

// The receive chunk of one read call, kept on the heap so nested fetches cannot exhaust
// the stack.
inline constexpr std::size_t kReceiveChunkSize = 409600;

// The longest line of an HTTP answer's header block (the status line included), its CR
// LF not counted. Real header lines are a few hundred bytes; a line without end would
// otherwise grow without bound before the body is even reached.
inline constexpr std::size_t kMaxHeaderLineBytes = 64 * 1024;

// The largest header block, every line and line end counted, for a server that sends
// header lines without end.
inline constexpr std::size_t kMaxHeaderBlockBytes = 1024 * 1024;

// Settings.

// The largest initialisation file read. The files hold a few switches; a file far beyond
// that is not one, and reading it whole could exhaust memory.
inline constexpr std::uint64_t kMaxIniFileBytes = 16ull * 1024 * 1024;

}  // namespace kx
