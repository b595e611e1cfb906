# The page: build/web/page/ holds index.html, swoonix.js, swoonix.wasm and swoonix.data (the
# content pack and the fonts, preloaded before main runs).
set(SWOONIX_PAGE_DIR "${CMAKE_BINARY_DIR}/page")
file(GLOB_RECURSE _web_content CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/content/*")
list(FILTER _web_content EXCLUDE REGEX "\\.md$")
list(GET SWOONIX_WEB_FONT_FILES 0 _font_regular)
list(GET SWOONIX_WEB_FONT_FILES 1 _font_bold)

add_executable(swoonix_web web/WebMain.cpp)
target_link_libraries(swoonix_web PRIVATE swoonix_app game SDL2::SDL2 SDL2_image::SDL2_image SDL2_mixer::SDL2_mixer)
set_target_properties(swoonix_web PROPERTIES
  OUTPUT_NAME swoonix SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY "${SWOONIX_PAGE_DIR}")
target_link_options(swoonix_web PRIVATE
  ${SWOONIX_WEB_LINK_FLAGS}
  "--shell-file=${CMAKE_CURRENT_SOURCE_DIR}/web/shell.html"
  "--pre-js=${CMAKE_CURRENT_SOURCE_DIR}/web/pre.js"
  "--preload-file=${PROJECT_SOURCE_DIR}/content@/content"
  "--exclude-file=*.md"
  "--preload-file=${_font_regular}@/fonts/DejaVuSans.ttf"
  "--preload-file=${_font_bold}@/fonts/DejaVuSans-Bold.ttf")
set_property(TARGET swoonix_web APPEND PROPERTY LINK_DEPENDS
  "${CMAKE_CURRENT_SOURCE_DIR}/web/shell.html" "${CMAKE_CURRENT_SOURCE_DIR}/web/pre.js" ${_web_content})
# The page's address is its folder: index.html beside the rest.
add_custom_command(TARGET swoonix_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy "${SWOONIX_PAGE_DIR}/swoonix.html" "${SWOONIX_PAGE_DIR}/index.html")

# The chat benchmarks in the page, run by tests/web/bench.mjs in headless Chromium; only when the
# prefix has Google Benchmark (scripts/web-deps.sh builds it).
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(swoonix_web_bench ${PROJECT_SOURCE_DIR}/bench/ChatPlayerBench.cpp web/PageFrameBench.cpp web/BenchMain.cpp)
  target_link_libraries(swoonix_web_bench PRIVATE swoonix_app game benchmark::benchmark
    SDL2::SDL2 SDL2_image::SDL2_image SDL2_mixer::SDL2_mixer)
  target_compile_definitions(swoonix_web_bench PRIVATE SWOONIX_CONTENT_DIR="/content")
  set_target_properties(swoonix_web_bench PROPERTIES
    OUTPUT_NAME bench SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY "${SWOONIX_PAGE_DIR}/bench")
  target_link_options(swoonix_web_bench PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB -sMINIFY_HTML=0 -sEXIT_RUNTIME=1
    "--pre-js=${CMAKE_CURRENT_SOURCE_DIR}/web/bench-pre.js"
    "--preload-file=${_font_regular}@/fonts/DejaVuSans.ttf"
    "--preload-file=${_font_bold}@/fonts/DejaVuSans-Bold.ttf")
endif()

# The floating-point <charconv> this build adds (cmake/web/include), checked under node by
# scripts/test.sh --web.
add_executable(swoonix_web_charconv_check ${PROJECT_SOURCE_DIR}/tests/web/native/CharconvCheck.cpp)
target_link_libraries(swoonix_web_charconv_check PRIVATE swoonix_warnings)
set_target_properties(swoonix_web_charconv_check PROPERTIES OUTPUT_NAME charconv-check SUFFIX ".js")
target_link_options(swoonix_web_charconv_check PRIVATE -sENVIRONMENT=node -sSINGLE_FILE=1 -sEXIT_RUNTIME=1)
