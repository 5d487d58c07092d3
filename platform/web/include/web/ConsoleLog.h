#pragma once
// Engine log lines to the browser console at their own level: info to console.info, warnings to
// console.warn, errors to console.error (which the browser test treats as a failure).

namespace web {

void InstallConsoleLog();

}  // namespace web
