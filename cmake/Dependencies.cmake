# Every dependency is a Debian package installed by scripts/setup.sh.
find_package(PkgConfig REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(fmt REQUIRED)
find_package(CURL REQUIRED)
find_package(Freetype REQUIRED)

if(SWOONIX_BUILD_APP)
  find_package(SDL2 REQUIRED)
  find_package(SDL2_image REQUIRED)
  find_package(SDL2_mixer REQUIRED)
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
  PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH REQUIRED)
find_file(SWOONIX_FONT_BOLD_PATH DejaVuSans-Bold.ttf
  PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH REQUIRED)
