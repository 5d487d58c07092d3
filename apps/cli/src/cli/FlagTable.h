#pragma once
// The pieces every flag table of our command-line tools is made of.
//
//   struct Row { std::string_view name; bool takesValue; ... };   // one row per flag
//   std::string error;
//   const bool ok = cli::Walk(std::span<const Row>(kRows), args, 0, NoOtherFlags,
//                             [&](const Row& row, std::string_view value) { return row.store(value, options); },
//                             error);
//
// A value follows its flag ("--seed 4") or is glued to it ("--seed=4"). Error texts are one line:
// an argument quoted in one has its control characters written out.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace cli {

/// `text` with control characters written as \n, \t or \xNN (a newline would break the one line).
std::string Printable(std::string_view text);

/// Printable(text) in double quotes.
std::string Quoted(std::string_view text);

/// The whole of `text` as a number of type T (an optional leading '+'); none for anything else,
/// for a value out of T's range, and for an infinite or NaN float.
template <class T>
std::optional<T> Number(std::string_view text) {
  T value{};
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  if (begin == end || ec != std::errc() || ptr != end) return std::nullopt;
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

/// Stores a whole number from `lo` to `hi` in `out`; or returns the error line for `flag`
/// ("--runs wants a whole number from 1 to 100000, not \"x\"") and leaves `out` alone.
std::string WholeNumber(std::string_view flag, std::string_view text, int64_t lo, int64_t hi, int64_t& out);

template <class T>
std::string WholeNumber(std::string_view flag, std::string_view text, int64_t lo, int64_t hi, T& out) {
  int64_t n = 0;
  std::string error = WholeNumber(flag, text, lo, hi, n);
  if (error.empty()) out = static_cast<T>(n);
  return error;
}

/// An argument split at its first '=' when it is a "--flag=value".
struct SplitArg {
  std::string_view name;
  std::optional<std::string_view> inlineValue;
};
SplitArg Split(std::string_view arg);

/// What MatchFlag found at args[i].
template <class Row>
struct Match {
  const Row* row = nullptr;  ///< none: `error` says why
  std::string_view value;    ///< "" for a flag without one
  std::string error;
  bool unknown = false;      ///< no row has that name (the error names the argument)
};

/// The row of `table` named by args[i] and its value (taking args[i + 1] when it is not glued on,
/// which moves `i` on). Rows need `name` and `takesValue`.
template <class Row>
Match<Row> MatchFlag(std::span<const Row> table, std::span<const char* const> args, size_t& i) {
  Match<Row> m;
  const std::string_view arg = args[i] ? args[i] : "";
  const SplitArg split = Split(arg);
  for (const Row& r : table)
    if (r.name == split.name) m.row = &r;
  if (!m.row) {
    m.unknown = true;
    m.error = "unknown argument " + Quoted(arg);
    return m;
  }
  if (m.row->takesValue) {
    if (split.inlineValue) {
      m.value = *split.inlineValue;
    } else if (i + 1 < args.size()) {
      m.value = args[++i] ? args[i] : "";
    } else {
      m.error = std::string(m.row->name) + " needs a value";
      m.row = nullptr;
    }
  } else if (split.inlineValue) {
    m.error = std::string(m.row->name) + " takes no value";
    m.row = nullptr;
  }
  return m;
}

/// For Walk: no flags besides the table's.
inline bool NoOtherFlags(std::span<const char* const>, size_t&, std::string&) { return false; }

/// Reads args[first..] through `table`. Each argument is first offered to `other(args, i, error)`,
/// flags read elsewhere (the service stand-ins', say): true when it took the argument (moving `i`
/// past a value it took), false with `error` set when it was one of its own with a bad value.
/// Then the table's row is matched and `store(row, value)` returns an error text or "". False
/// with the one-line `error` at the first bad argument; `unknownSuffix` follows the error line of
/// an argument no one knows.
template <class Row, class Other, class Store>
bool Walk(std::span<const Row> table, std::span<const char* const> args, size_t first, Other&& other, Store&& store,
          std::string& error, std::string_view unknownSuffix = {}) {
  for (size_t i = first; i < args.size(); ++i) {
    error.clear();
    if (other(args, i, error)) continue;
    if (!error.empty()) return false;
    const Match<Row> m = MatchFlag(table, args, i);
    if (!m.row) {
      error = m.unknown ? m.error + std::string(unknownSuffix) : m.error;
      return false;
    }
    if (std::string e = store(*m.row, m.value); !e.empty()) {
      error = std::move(e);
      return false;
    }
  }
  error.clear();
  return true;
}

}  // namespace cli
