# The game as a web page: siegeline.js, .wasm and .data (the assets) beside index.html.
set(SIEGELINE_WEB_PAGE "${CMAKE_SOURCE_DIR}/web")

# Links `target` as a page's program, its assets packaged beside it, and copies `pages` (files of
# web/) next to it.
function(siegeline_web_program target)
    set(page "${SIEGELINE_WEB_PAGE}")
    set_target_properties(${target} PROPERTIES SUFFIX ".js")
    target_link_options(${target} PRIVATE
        -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
        -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
        # The frame loop hands the main thread back to the browser at every frame.
        -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
        -sINVOKE_RUN=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
        "-sEXPORTED_RUNTIME_METHODS=['callMain','FS','ENV','addRunDependency','removeRunDependency']"
        -sENVIRONMENT=web
        --js-library "${page}/library.js" -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=siegeline_sdl_helpers
        "--preload-file" "${SIEGELINE_WEB_ASSETS_SOURCE}@/assets")
    set(files "${page}/page.js")
    foreach(name ${ARGN})
        list(APPEND files "${page}/${name}")
    endforeach()
    file(GLOB_RECURSE assets CONFIGURE_DEPENDS "${SIEGELINE_WEB_ASSETS_SOURCE}/*")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${files} "${page}/library.js"
        ${assets})
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${files} "$<TARGET_FILE_DIR:${target}>")
endfunction()
