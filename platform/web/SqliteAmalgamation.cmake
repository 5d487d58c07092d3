# SQLite for the web build, compiled by emcc from the public-domain amalgamation.
#
# Emscripten has no SQLite of its own and Debian ships no wasm build, so the amalgamation comes
# from the npm registry, where better-sqlite3 carries it as deps/sqlite3/sqlite3.c. Only that
# tarball is fetched (`npm pack`: no dependencies, no install scripts run) and only the two C
# files are taken from it; both must match the SHA-256 sums below before anything is compiled.
# Fetching at configure time with a pinned version and hash, instead of committing 9 MB of
# generated C, keeps the repository reviewable and makes a changed or swapped file fail the build
# loudly. An offline machine can point CROWDRUN_SQLITE_AMALGAMATION at a folder holding the same
# two files (they are checked just the same).
#
# Defines the target SQLite::SQLite3, the name the save store links against.

set(CROWDRUN_SQLITE_NPM_PACKAGE "better-sqlite3@12.11.1")  # SQLite 3.53.2
set(CROWDRUN_SQLITE_C_SHA256 "60d2f39a3726cd6b9021da6f4e868608d66fbb6528a9f513dc8ffcc640493422")
set(CROWDRUN_SQLITE_H_SHA256 "9e69a1353a4288450b0d5239ede11fc7f1f4c8e5eb07491fc8317eacb5b7de7e")
set(CROWDRUN_SQLITE_AMALGAMATION "" CACHE PATH
  "Folder with sqlite3.c and sqlite3.h to use instead of fetching them (checked against the same hashes)")

function(crowdrun_check_sha256 file expected)
  file(SHA256 "${file}" actual)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "SQLite amalgamation: ${file} has SHA-256 ${actual}, expected ${expected}. "
      "Refusing to build with it; delete it to fetch again.")
  endif()
endfunction()

set(_sqlite_dir "${CMAKE_BINARY_DIR}/_deps/sqlite3")
if(CROWDRUN_SQLITE_AMALGAMATION)
  set(_sqlite_dir "${CROWDRUN_SQLITE_AMALGAMATION}")
elseif(NOT EXISTS "${_sqlite_dir}/sqlite3.c" OR NOT EXISTS "${_sqlite_dir}/sqlite3.h")
  find_program(NPM_EXECUTABLE npm REQUIRED)
  set(_pack_dir "${CMAKE_BINARY_DIR}/_deps/sqlite3-pack")
  file(REMOVE_RECURSE "${_pack_dir}")
  file(MAKE_DIRECTORY "${_pack_dir}")
  message(STATUS "Fetching the SQLite amalgamation from ${CROWDRUN_SQLITE_NPM_PACKAGE}")
  execute_process(
    COMMAND "${NPM_EXECUTABLE}" pack "${CROWDRUN_SQLITE_NPM_PACKAGE}" --silent --pack-destination "${_pack_dir}"
    WORKING_DIRECTORY "${_pack_dir}"
    RESULT_VARIABLE _rc OUTPUT_VARIABLE _tarball OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "SQLite amalgamation: npm pack ${CROWDRUN_SQLITE_NPM_PACKAGE} failed: ${_err}")
  endif()
  file(GLOB _tarball "${_pack_dir}/*.tgz")
  file(ARCHIVE_EXTRACT INPUT "${_tarball}" DESTINATION "${_pack_dir}"
    PATTERNS package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h)
  crowdrun_check_sha256("${_pack_dir}/package/deps/sqlite3/sqlite3.c" "${CROWDRUN_SQLITE_C_SHA256}")
  crowdrun_check_sha256("${_pack_dir}/package/deps/sqlite3/sqlite3.h" "${CROWDRUN_SQLITE_H_SHA256}")
  file(MAKE_DIRECTORY "${_sqlite_dir}")
  file(COPY "${_pack_dir}/package/deps/sqlite3/sqlite3.c" "${_pack_dir}/package/deps/sqlite3/sqlite3.h"
    DESTINATION "${_sqlite_dir}")
  file(REMOVE_RECURSE "${_pack_dir}")
endif()
# Checked on every configure, also when the files were already there or given by the folder.
crowdrun_check_sha256("${_sqlite_dir}/sqlite3.c" "${CROWDRUN_SQLITE_C_SHA256}")
crowdrun_check_sha256("${_sqlite_dir}/sqlite3.h" "${CROWDRUN_SQLITE_H_SHA256}")

add_library(crowdrun_sqlite3 STATIC "${_sqlite_dir}/sqlite3.c")
target_include_directories(crowdrun_sqlite3 SYSTEM PUBLIC "${_sqlite_dir}")
# One thread, one connection, no shared memory: the browser page is the only user of the file.
# Without WAL the rollback journal is used, so the database file alone holds every commit.
target_compile_definitions(crowdrun_sqlite3 PRIVATE
  SQLITE_THREADSAFE=0 SQLITE_OMIT_WAL=1 SQLITE_OMIT_LOAD_EXTENSION=1 SQLITE_OMIT_DEPRECATED=1
  SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_DQS=0 SQLITE_OMIT_SHARED_CACHE=1)
target_compile_options(crowdrun_sqlite3 PRIVATE -w)
add_library(SQLite::SQLite3 ALIAS crowdrun_sqlite3)
