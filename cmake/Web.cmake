# The libraries of the web build, as the targets the native build gets from the machine.
set(SIEGELINE_WEB_LIBS "" CACHE PATH "Folder of the web libraries (printed by scripts/web-libs.sh)")
if(NOT EXISTS "${SIEGELINE_WEB_LIBS}/.done")
    message(FATAL_ERROR "SIEGELINE_WEB_LIBS must name the folder scripts/web-libs.sh printed")
endif()
set(SIEGELINE_TESTS OFF CACHE BOOL "" FORCE)
set(SIEGELINE_BENCH OFF CACHE BOOL "" FORCE)
set(web "${SIEGELINE_WEB_LIBS}")

# The game catches exceptions (bad data files, failures in posted work): keep them on.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${web}/include")
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm INTERFACE "${web}/include")

add_library(PkgConfig::ENET STATIC IMPORTED)
set_target_properties(PkgConfig::ENET PROPERTIES IMPORTED_LOCATION "${web}/lib/libenet.a"
    INTERFACE_INCLUDE_DIRECTORIES "${web}/include")

function(siegeline_web_lib name file)
    add_library(${name} STATIC IMPORTED)
    set_target_properties(${name} PROPERTIES IMPORTED_LOCATION "${web}/lib/${file}")
endfunction()
siegeline_web_lib(siegeline_web_sdl2 libSDL2.a)
siegeline_web_lib(siegeline_web_ttf libSDL2_ttf.a)
siegeline_web_lib(siegeline_web_mixer libSDL2_mixer.a)
siegeline_web_lib(siegeline_web_freetype libfreetype.a)
siegeline_web_lib(siegeline_web_png libpng16.a)
siegeline_web_lib(siegeline_web_z libz.a)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE "${web}/include/SDL2" "${web}/include")
target_link_libraries(PkgConfig::SDL2 INTERFACE siegeline_web_ttf siegeline_web_mixer
    siegeline_web_freetype siegeline_web_sdl2)
add_library(ZLIB::ZLIB INTERFACE IMPORTED)
target_include_directories(ZLIB::ZLIB INTERFACE "${web}/include")
target_link_libraries(ZLIB::ZLIB INTERFACE siegeline_web_z)
add_library(PNG::PNG INTERFACE IMPORTED)
target_include_directories(PNG::PNG INTERFACE "${web}/include")
target_link_libraries(PNG::PNG INTERFACE siegeline_web_png siegeline_web_z)
set(SDL2_FOUND TRUE)
# WebGL 2 is the browser's OpenGL ES 3.0; there is no libGL to link.
add_library(GL INTERFACE IMPORTED)

# The page's file system holds the assets at /assets (packaged beside the code).
set(SIEGELINE_WEB_ASSETS_SOURCE "${SIEGELINE_ASSETS_DIR}")
set(SIEGELINE_ASSETS_DIR "/assets")
if(NOT EXISTS "${EMSCRIPTEN_SYSROOT}/include/c++/v1/coroutine")
    include_directories(SYSTEM "${CMAKE_CURRENT_LIST_DIR}/web-include")
    add_compile_options(-Wno-deprecated-experimental-coroutine)
endif()
