# The browser build (preset `web`, Debian's emscripten). The libraries come from
# scripts/web-deps.sh: Debian's own sources built with emcc into a cached prefix, found here by
# the same find_package calls as on the desktop.
if(DEFINED ENV{SWOONIX_WEB_PREFIX})
  set(SWOONIX_WEB_PREFIX "$ENV{SWOONIX_WEB_PREFIX}")
else()
  # Asked at every configure: it builds what a package update changed (minutes for SDL2), and
  # otherwise answers from its cache at once.
  message(STATUS "web: libraries from scripts/web-deps.sh")
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/web-deps.sh
    OUTPUT_VARIABLE _web_deps_out RESULT_VARIABLE _web_deps_rc OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT _web_deps_rc EQUAL 0)
    message(FATAL_ERROR "web: scripts/web-deps.sh failed (${_web_deps_rc})")
  endif()
  string(REGEX REPLACE ".*\n" "" _web_prefix "${_web_deps_out}")
  set(SWOONIX_WEB_PREFIX "${_web_prefix}")
endif()
message(STATUS "web: libraries in ${SWOONIX_WEB_PREFIX}")
if(NOT "${SWOONIX_WEB_PREFIX}" STREQUAL "${SWOONIX_WEB_PREFIX_USED}")
  # A new prefix (a package update): forget what was found in the old one.
  foreach(_found SQLite3_INCLUDE_DIR SQLite3_LIBRARY FREETYPE_INCLUDE_DIR_freetype2 FREETYPE_INCLUDE_DIR_ft2build
                 FREETYPE_LIBRARY_RELEASE FREETYPE_LIBRARY_DEBUG fmt_DIR nlohmann_json_DIR)
    unset(${_found} CACHE)
  endforeach()
  set(SWOONIX_WEB_PREFIX_USED "${SWOONIX_WEB_PREFIX}" CACHE INTERNAL "")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${SWOONIX_WEB_PREFIX}")
# emcc's sysroot carries package configs for its own (downloaded) SDL ports: never those.
foreach(_pkg SDL2 SDL2_image SDL2_mixer)
  set(${_pkg}_DIR "${SWOONIX_WEB_PREFIX}/lib/cmake/${_pkg}" CACHE PATH "" FORCE)
endforeach()
list(APPEND CMAKE_PREFIX_PATH "${SWOONIX_WEB_PREFIX}")

# The page has no threads: the engine core never needed any, and a threaded page would need
# cross-origin isolation headers from every server that hosts it.
set(SWOONIX_WEB_LINK_FLAGS
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sTOTAL_STACK=1MB
  -sFETCH=1
  -sMINIFY_HTML=0
  -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=['ccall','FS']
  -sEXPORTED_FUNCTIONS=['_main','_swoonix_save_failed','_swoonix_page_hidden','_swoonix_query','_swoonix_back','_malloc','_free']
  # SDL's Web Audio code resumes its context through these when a gesture arrives (read from a
  # file: their names start with '$', which CMake's escaping would garble on the command line).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/cmake/web/library-funcs.json"
  -lidbfs.js)

# The SDL2 prefix comes before emcc's own (old) SDL headers.
include_directories(BEFORE SYSTEM "${SWOONIX_WEB_PREFIX}/include/SDL2")
# The compiler flags this emscripten needs (coroutines, <charconv>, exceptions) are the preset's.
