# The web build (emscripten, WebGL 2). Included by the top-level CMakeLists in place of
# the desktop's package look-ups: the libraries built by web/build-deps.sh come from
# MATCHDAY_WEB_PREFIX, the header-only ones from Debian's /usr/include through links in
# the build tree (the whole of /usr/include would shadow emscripten's own C library).
set(MATCHDAY_WEB_PREFIX "" CACHE PATH "Where web/build-deps.sh installed SDL2, FreeType, SDL2_ttf, SDL2_mixer and Bullet")
if(NOT MATCHDAY_WEB_PREFIX)
  message(FATAL_ERROR "the web build needs -DMATCHDAY_WEB_PREFIX=<folder of web/build-deps.sh> (scripts/web sets it)")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${MATCHDAY_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${MATCHDAY_WEB_PREFIX}")

# Standard headers the toolchain's libc++ lacks (web/include/compat).
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/web/include/compat")

set(web_headers "${CMAKE_BINARY_DIR}/web-headers")
file(MAKE_DIRECTORY "${web_headers}")
foreach(dir glm nlohmann stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing (scripts/setup installs it)")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${web_headers}/${dir}" SYMBOLIC)
endforeach()

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE "${web_headers}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${web_headers}")
add_library(matchday_web_stb STATIC "${CMAKE_SOURCE_DIR}/web/StbImplementations.c")
target_include_directories(matchday_web_stb SYSTEM PUBLIC "${web_headers}")
target_compile_options(matchday_web_stb PRIVATE -w)
add_library(PkgConfig::STB INTERFACE IMPORTED)
target_link_libraries(PkgConfig::STB INTERFACE matchday_web_stb)
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
target_include_directories(PkgConfig::EPOXY SYSTEM INTERFACE "${CMAKE_SOURCE_DIR}/web/include")

set(BULLET_INCLUDE_DIRS "${MATCHDAY_WEB_PREFIX}/include/bullet")
set(BULLET_LIBRARIES "${MATCHDAY_WEB_PREFIX}/lib/libBulletDynamics.a" "${MATCHDAY_WEB_PREFIX}/lib/libBulletCollision.a"
    "${MATCHDAY_WEB_PREFIX}/lib/libLinearMath.a")

# Static libraries under the names the desktop build links. Ours, by folder: emscripten's
# sysroot has an SDL2 config of its own that asks for its download-at-build-time port.
set(SDL2_DIR "${MATCHDAY_WEB_PREFIX}/lib/cmake/SDL2" CACHE PATH "" FORCE)
set(SDL2_ttf_DIR "${MATCHDAY_WEB_PREFIX}/lib/cmake/SDL2_ttf" CACHE PATH "" FORCE)
set(SDL2_mixer_DIR "${MATCHDAY_WEB_PREFIX}/lib/cmake/SDL2_mixer" CACHE PATH "" FORCE)
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(Freetype REQUIRED)
foreach(pair "SDL2::SDL2;SDL2::SDL2-static" "SDL2_ttf::SDL2_ttf;SDL2_ttf::SDL2_ttf-static"
             "SDL2_mixer::SDL2_mixer;SDL2_mixer::SDL2_mixer-static")
  list(GET pair 0 name)
  list(GET pair 1 real)
  if(NOT TARGET ${name})
    add_library(${name} INTERFACE IMPORTED)
    target_link_libraries(${name} INTERFACE ${real})
  endif()
endforeach()
target_link_libraries(SDL2_ttf::SDL2_ttf INTERFACE Freetype::Freetype)

# The game in the page: assets and fonts preloaded into the virtual file system, the
# settings folder kept in IndexedDB (web/shell.js mounts and syncs it), the browser's
# animation frame as the main loop. Our own page (web/index.html) loads matchday.js.
function(matchday_web_app target)
  set(fonts_dir "${CMAKE_BINARY_DIR}/web-fonts")
  # SHELL: keeps each flag with its file (link options are de-duplicated otherwise).
  set(preload "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")
  foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
    list(APPEND preload "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/${font}@/usr/share/fonts/truetype/dejavu/${font}")
  endforeach()
  if(EXISTS "${fonts_dir}")
    list(APPEND preload "SHELL:--preload-file ${fonts_dir}@/usr/share/fonts/opentype/noto")
  endif()
  target_link_options(${target} PRIVATE
    -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sENVIRONMENT=web -sEXIT_RUNTIME=0 -lidbfs.js
    # SDL's inline JavaScript needs helpers nothing else links in (web/library.js).
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/library.js" "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['matchday_web_helpers']"
    "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','UTF8ToString','ccall']" "-sEXPORTED_FUNCTIONS=['_main','_matchday_probe','_matchday_probe_button']"
    ${preload})
  # The data package is remade when an asset changes.
  file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  set_target_properties(${target} PROPERTIES SUFFIX ".js" LINK_DEPENDS "${asset_files}")
  # The end-to-end test's view of the game (web/TestProbe.cpp).
  target_sources(${target} PRIVATE "${CMAKE_SOURCE_DIR}/web/TestProbe.cpp")
endfunction()
