# Writes the source that tells the program its version and the commit it was built from.
# Runs at every build; the file is rewritten only when its text changes, so an unchanged commit
# rebuilds nothing.
#   cmake -DSOURCE_DIR=... -DOUTPUT=... -DVERSION=... [-DCOMMIT=...] -P BuildVersion.cmake
if(NOT COMMIT)
    set(COMMIT "unknown")
    find_program(GIT git)
    if(GIT)
        execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
                        OUTPUT_VARIABLE head RESULT_VARIABLE failed
                        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(NOT failed AND head)
            set(COMMIT "${head}")
            # Changes not committed yet: the commit alone would not rebuild this program.
            execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" status --porcelain
                                    --untracked-files=no
                            OUTPUT_VARIABLE changes RESULT_VARIABLE failed ERROR_QUIET)
            if(NOT failed AND changes)
                string(APPEND COMMIT "-dirty")
            endif()
        endif()
    endif()
endif()

# Only plain characters go into the source.
if(NOT COMMIT MATCHES "^[A-Za-z0-9._+-]+$")
    set(COMMIT "unknown")
endif()

set(text "// Made by cmake/BuildVersion.cmake at build time.
#include \"engine/BuildInfo.h\"

namespace sl {

std::string_view BuildInfo::version() {
    return \"${VERSION}\";
}

std::string_view BuildInfo::commit() {
    return \"${COMMIT}\";
}

}  // namespace sl
")
set(old "")
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
    file(WRITE "${OUTPUT}" "${text}")
endif()
