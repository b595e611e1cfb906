# Every dependency is a Debian package installed by scripts/setup.sh (for the browser build:
# built from Debian's sources, see cmake/Web.cmake).
if(EMSCRIPTEN)
  include(cmake/Web.cmake)
endif()
find_package(PkgConfig REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(fmt REQUIRED)
if(NOT EMSCRIPTEN)
  find_package(CURL REQUIRED)  # the page speaks HTTP through the browser's fetch instead
endif()
find_package(Freetype REQUIRED)

if(SWOONIX_BUILD_APP)
  find_package(SDL2 REQUIRED)
  if(EMSCRIPTEN AND NOT TARGET PNG::PNG)
    # SDL2_image decodes with its built-in stb backend here; its package config still names these.
    add_library(PNG::PNG INTERFACE IMPORTED)
    add_library(JPEG::JPEG INTERFACE IMPORTED)
  endif()
  find_package(SDL2_image REQUIRED)
  find_package(SDL2_mixer REQUIRED)
  if(EMSCRIPTEN)
    # The static builds export only their -static targets; the app links the usual names.
    foreach(_sdl SDL2::SDL2 SDL2_image::SDL2_image SDL2_mixer::SDL2_mixer)
      if(NOT TARGET ${_sdl})
        add_library(${_sdl} INTERFACE IMPORTED)
        target_link_libraries(${_sdl} INTERFACE ${_sdl}-static)
      endif()
    endforeach()
  endif()
endif()
if(SWOONIX_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(SWOONIX_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

# The bundled font: DejaVu Sans from fonts-dejavu-core. Its metrics size every label,
# headless and windowed alike.
find_file(SWOONIX_FONT_PATH DejaVuSans.ttf
  PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_file(SWOONIX_FONT_BOLD_PATH DejaVuSans-Bold.ttf
  PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
if(EMSCRIPTEN)
  # The page packs the fonts with the content; the engine opens them at their packed paths.
  set(SWOONIX_WEB_FONT_FILES "${SWOONIX_FONT_PATH}" "${SWOONIX_FONT_BOLD_PATH}")
  set(SWOONIX_FONT_PATH /fonts/DejaVuSans.ttf)
  set(SWOONIX_FONT_BOLD_PATH /fonts/DejaVuSans-Bold.ttf)
endif()
