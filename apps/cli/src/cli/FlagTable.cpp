/*
 * Splits arguments, reads whole numbers within a range, and escapes text quoted in error lines.
 */
#include "cli/FlagTable.h"

namespace cli {

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, UTF-8 bytes are negative and would pass the < 0x20 test.
    const auto u = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20 || u == 0x7f) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\x";
      // High nibble first: 0x1b becomes \x1b.
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::string Quoted(std::string_view text) { return '"' + Printable(text) + '"'; }

std::string WholeNumber(std::string_view flag, std::string_view text, int64_t lo, int64_t hi, int64_t& out) {
  const std::optional<int64_t> v = Number<int64_t>(text);
  if (!v || *v < lo || *v > hi)
    return std::string(flag) + " wants a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
           ", not " + Quoted(text);
  out = *v;
  return {};
}

SplitArg Split(std::string_view arg) {
  // Later '=' signs stay in the value: "--a=b=c" gives "--a" and "b=c".
  if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos)
    return {arg.substr(0, eq), arg.substr(eq + 1)};
  return {arg, std::nullopt};
}

}  // namespace cli
