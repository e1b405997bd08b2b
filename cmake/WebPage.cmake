# The game as a web page: siegeline.js, .wasm and .data (the assets) beside index.html.
set(page "${CMAKE_SOURCE_DIR}/web")
set_target_properties(siegeline PROPERTIES SUFFIX ".js")
target_link_options(siegeline PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    # The frame loop hands the main thread back to the browser at every frame.
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
    -sINVOKE_RUN=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=['callMain','FS','ENV','addRunDependency','removeRunDependency']"
    -sENVIRONMENT=web
    --js-library "${page}/library.js" -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=siegeline_sdl_helpers
    "--preload-file" "${SIEGELINE_WEB_ASSETS_SOURCE}@/assets")
set_property(TARGET siegeline APPEND PROPERTY LINK_DEPENDS "${page}/index.html" "${page}/page.js"
    "${page}/start.html" "${page}/library.js")
file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS "${SIEGELINE_WEB_ASSETS_SOURCE}/*")
set_property(TARGET siegeline APPEND PROPERTY LINK_DEPENDS ${asset_files})
add_custom_command(TARGET siegeline POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${page}/index.html" "${page}/page.js"
        "${page}/start.html" "$<TARGET_FILE_DIR:siegeline>")
