#pragma once
// Lasting storage for the web build's save files: the browser's local storage, one item per
// file under "crowdrun/save/<name>", the bytes in base64.
//
// Why local storage and not IndexedDB: a save must not be reported done before it is lasting,
// and the save store answers synchronously. IndexedDB only confirms a write later, from the
// event loop, so the store would either report saves that may still be lost or have to block the
// page (Asyncify: every function on the way instrumented). setItem either keeps the item or
// throws (quota, storage disabled) before it returns, which is exactly the answer the store
// needs. A save file is a few kilobytes; the origin's quota is megabytes.

#include "save/MirroredSaveStore.h"

namespace web {

class LocalStorageMirror final : public platform::SaveMirror {
 public:
  std::optional<std::string> Read(std::string_view name, std::string& error) override;
  bool Write(std::string_view name, std::string_view bytes, std::string& error) override;
};

}  // namespace web
