/*
 * Keeps each save as one local storage item, through two JavaScript functions that work directly
 * on the module's memory. Read and Write build the key with ItemKey, pass in buffers for the
 * results and turn the returned status into an optional or a bool, with the reason in error.
 */
#include "web/LocalStorageMirror.h"

#include <emscripten.h>

#include <string>

namespace {

// Every call answers with a status: 1 ok, 0 absent (reads only), -1 failed with a reason written
// to `error`. JavaScript exceptions never cross into C++.
EM_JS(int, crowdrun_storage_write, (const char* key, const char* data, int size, char* error, int errorSize), {
  try {
    var bytes = HEAPU8.subarray(data, data + size);
    var binary = "";
    // apply passes every byte as an argument and JavaScript engines limit how many a call may
    // have, so the bytes go in blocks of 32768; 70000 bytes take three.
    for (var i = 0; i < bytes.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    // btoa accepts only characters from 0 to 255, which is what one character per byte gives.
    window.localStorage.setItem(UTF8ToString(key), btoa(binary));
    return 1;
  } catch (e) {
    stringToUTF8(String((e && e.name) ? e.name + ": " + e.message : e), error, errorSize);
    return -1;
  }
});

// Decodes the item into a fresh buffer the caller frees; its size goes to *size.
EM_JS(int, crowdrun_storage_read, (const char* key, char** out, int* size, char* error, int errorSize), {
  try {
    var text = window.localStorage.getItem(UTF8ToString(key));
    if (text === null) return 0;
    var binary = atob(text);
    // An empty save still gets one byte, so that the caller has a real buffer to free.
    var ptr = _malloc(binary.length > 0 ? binary.length : 1);
    for (var i = 0; i < binary.length; ++i) HEAPU8[ptr + i] = binary.charCodeAt(i);
    // HEAP32 is indexed in 4-byte units, so the byte address is divided by 4.
    HEAP32[out >> 2] = ptr;
    HEAP32[size >> 2] = binary.length;
    return 1;
  } catch (e) {
    stringToUTF8(String((e && e.name) ? e.name + ": " + e.message : e), error, errorSize);
    return -1;
  }
});

std::string ItemKey(std::string_view name) { return "crowdrun/save/" + std::string(name); }

}  // namespace

namespace web {

std::optional<std::string> LocalStorageMirror::Read(std::string_view name, std::string& error) {
  char* data = nullptr;
  int size = 0;
  char reason[256] = {};
  const int rc = crowdrun_storage_read(ItemKey(name).c_str(), &data, &size, reason, sizeof reason);
  if (rc < 0) {
    error = reason[0] ? reason : "local storage cannot be read";
    return std::nullopt;
  }
  // An absent item is not a failure: error stays as it was, which is how a caller can tell the two
  // empty results apart.
  if (rc == 0) return std::nullopt;
  std::string bytes(data, static_cast<size_t>(size));
  std::free(data);
  return bytes;
}

bool LocalStorageMirror::Write(std::string_view name, std::string_view bytes, std::string& error) {
  char reason[256] = {};
  if (crowdrun_storage_write(ItemKey(name).c_str(), bytes.data(), static_cast<int>(bytes.size()), reason,
                             sizeof reason) == 1)
    return true;
  error = reason[0] ? reason : "local storage refused the write";
  return false;
}

}  // namespace web
