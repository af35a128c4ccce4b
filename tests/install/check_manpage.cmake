# Renders the manual page with groff (and man, when installed) and fails on
# any warning; then checks that every command and option the tool's --help
# lists is described in it.
#   -DMANPAGE=... -DTOOL=... -DVERSION=... [-DGROFF=...] [-DMAN=...]
function(render)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
        message(FATAL_ERROR "${ARGN} (exit ${rc}):\n${err}")
    endif()
endfunction()

render(${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${GROFF} -man -Tutf8 -ww -z ${MANPAGE})
if(MAN)
    render(${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANWIDTH=80 MAN_KEEP_FORMATTING=1
        ${MAN} --warnings=w -l ${MANPAGE})
endif()

file(READ ${MANPAGE} page)
# The title line names the version the page describes.
if(NOT page MATCHES "(^|\n)\\.TH [^\n]* \"Rivurevo211 ${VERSION}\"")
    message(FATAL_ERROR "${MANPAGE}: the .TH line does not name version ${VERSION}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${TOOL} --help
    RESULT_VARIABLE rc OUTPUT_VARIABLE help)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${TOOL} --help failed (${rc})")
endif()
string(REPLACE "\n" ";" lines "${help}")
set(section "")
set(missing "")
foreach(line IN LISTS lines)
    if(line MATCHES "^Commands:")
        set(section commands)
    elseif(line MATCHES "^Options:")
        set(section options)
    elseif(line STREQUAL "")
        set(section "")
    elseif(section STREQUAL "commands" AND line MATCHES "^  ([a-z][a-z-]*)")
        # Each command heads an entry (.TP) of its own.
        set(command ${CMAKE_MATCH_1})
        if(NOT page MATCHES "\n\\.TP\n\\.B[IR]? ${command}[ \n]")
            list(APPEND missing "command ${command}")
        endif()
    elseif(section STREQUAL "options" AND line MATCHES "^  (-[a-z-]+)")
        string(REPLACE "-" "\\-" roff "${CMAKE_MATCH_1}")
        string(FIND "${page}" "${roff}" at)
        if(at EQUAL -1)
            list(APPEND missing "option ${CMAKE_MATCH_1}")
        endif()
    endif()
endforeach()
if(missing)
    message(FATAL_ERROR "${MANPAGE} does not describe: ${missing}")
endif()
