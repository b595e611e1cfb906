# Precompiled standard and third-party headers: most of a translation unit's compile time here
# is spent in these, and CI builds the project twice on two cores.
option(SWOONIX_PCH "Use precompiled headers" ON)

set(SWOONIX_PCH_HEADERS
  <algorithm> <filesystem> <functional> <memory> <optional> <string> <string_view> <vector>
  <unordered_map> <fmt/format.h> <nlohmann/json.hpp>)

function(swoonix_pch target)
  if(SWOONIX_PCH)
    target_precompile_headers(${target} PRIVATE ${SWOONIX_PCH_HEADERS} ${ARGN})
  endif()
endfunction()
