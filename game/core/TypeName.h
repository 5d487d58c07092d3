#pragma once
// The unqualified class name of a type ("GameManager"), for log lines and name lookups.

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace game {

template <class T>
const std::string& TypeNameOf() {
  static const std::string name = [] {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string full = status == 0 && demangled ? demangled.get() : typeid(T).name();
    const size_t colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
  }();
  return name;
}

}  // namespace game
