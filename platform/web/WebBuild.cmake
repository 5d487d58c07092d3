# What the web build needs before the layers are added (the top-level CMakeLists.txt includes
# this under emscripten): compile flags, and the three libraries that cannot come from the
# toolchain's sysroot. Nothing here points the compiler at the host's /usr/include as a whole:
# its C library headers would shadow emscripten's. Each header-only library is put on the
# include path by itself.

# The level loader reports a broken level file by exception; emcc drops exception support by
# default. clang 14 warns about the experimental coroutine header on every routine (the engine's
# compat header is the one place that chooses it) and about the save store's SQL, whose long
# statements are split over adjacent literals on purpose.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine -Wno-string-concatenation)
add_link_options(-fexceptions)

# nlohmann-json: a folder holding only a link to Debian's nlohmann/ headers, so that
# <nlohmann/json.hpp> resolves and nothing else from /usr/include does.
find_path(CROWDRUN_NLOHMANN_PARENT nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT CROWDRUN_NLOHMANN_PARENT)
  message(FATAL_ERROR "web build: nlohmann/json.hpp not found; install nlohmann-json3-dev")
endif()
set(_json_include "${CMAKE_BINARY_DIR}/_deps/json-include")
file(MAKE_DIRECTORY "${_json_include}")
if(NOT EXISTS "${_json_include}/nlohmann")
  file(CREATE_LINK "${CROWDRUN_NLOHMANN_PARENT}/nlohmann" "${_json_include}/nlohmann" SYMBOLIC)
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_json_include}")

# stb: Debian's header folder holds nothing else, so it can go on the path as it is; the
# implementations are compiled here (Debian's libstb is native code).
find_path(CROWDRUN_STB_DIR stb_image.h PATHS /usr/include/stb NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT CROWDRUN_STB_DIR)
  message(FATAL_ERROR "web build: stb_image.h not found; install libstb-dev")
endif()
add_library(crowdrun_stb STATIC "${CMAKE_CURRENT_LIST_DIR}/src/StbImplementation.c")
target_include_directories(crowdrun_stb SYSTEM PUBLIC "${CROWDRUN_STB_DIR}")
target_compile_options(crowdrun_stb PRIVATE -w)

# SQLite from its amalgamation (SQLite::SQLite3).
if(CROWDRUN_SQLITE)
  include("${CMAKE_CURRENT_LIST_DIR}/SqliteAmalgamation.cmake")
endif()
