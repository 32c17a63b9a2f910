# Precompiled headers where they cut the build's time (MATCHDAY_PCH, on by default): the
# game library, whose sources all include the same standard and glm headers (a quarter
# off its compile time). Only the standard library's and glm's headers go in, never the
# project's own, so a source that forgets one of our includes still fails, and the
# headers-alone check (scripts/check-headers) compiles each header without them. The
# tests have none: there GCC 12 reports -Warray-bounds from <string> through a
# precompiled header, which -Werror turns into a failed build, for a tenth of their time.
option(MATCHDAY_PCH "Precompile the standard and library headers most sources include" ON)

set(MATCHDAY_PCH_COMMON <algorithm> <array> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <functional>
    <map> <memory> <string> <string_view> <unordered_map> <utility> <vector> <glm/glm.hpp>
    <glm/gtc/quaternion.hpp>)

# matchday_precompile(<target> [headers...]): the common set and the headers given.
function(matchday_precompile target)
  if(MATCHDAY_PCH)
    target_precompile_headers(${target} PRIVATE ${MATCHDAY_PCH_COMMON} ${ARGN})
  endif()
endfunction()
