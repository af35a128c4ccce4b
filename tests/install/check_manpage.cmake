# Renders the manual page with groff (and man, when installed) and fails on
# any warning; then checks that the page describes everything the tool knows,
# taken from the tool itself so that nothing new goes undocumented:
# - each command of the tool's table of commands (the "Commands:" of --help,
#   each with the synopsis its own help gives) heads an entry of its own, which
#   names every option of the command's synopsis;
# - each option of --help has an entry under OPTIONS, and every other option
#   the tool's sources name appears in the page;
# - the forms of --help's usage lines (COMMAND --help, help COMMAND), the exit
#   codes --help lists, every environment variable the tool reads and every
#   size limit its texts name.
#   -DMANPAGE=... -DTOOL=... -DVERSION=... -DTOOL_SOURCE_DIR=... [-DGROFF=...] [-DMAN=...]
cmake_policy(VERSION 3.16)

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

# The text of one section (.SH NAME up to the next .SH).
function(section name out)
    string(FIND "${page}" "\n.SH ${name}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${MANPAGE} has no section ${name}")
    endif()
    string(SUBSTRING "${page}" ${at} -1 rest)
    string(LENGTH ".SH ${name}\n" skip)
    string(SUBSTRING "${rest}" ${skip} -1 rest)
    string(FIND "${rest}" "\n.SH " end)
    string(SUBSTRING "${rest}" 0 ${end} rest)
    set(${out} "${rest}" PARENT_SCOPE)
endfunction()
section(SYNOPSIS synopsis)
section(COMMANDS commands)
section(OPTIONS options)
section(ENVIRONMENT environment)
section("EXIT STATUS" exit_status)

# roff spells a minus as \-.
function(roff text out)
    string(REPLACE "-" "\\-" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(missing "")

# Each of ARGN that the page does not spell (as roff spells it) goes into
# missing as "WHAT ITEM".
function(in_page what)
    set(items ${ARGN})
    list(REMOVE_DUPLICATES items)
    foreach(item IN LISTS items)
        roff("${item}" spelt)
        string(FIND "${page}" "${spelt}" found)
        if(found EQUAL -1)
            list(APPEND missing "${what} ${item}")
        endif()
    endforeach()
    set(missing "${missing}" PARENT_SCOPE)
endfunction()

# Runs the tool (on no store: help opens none) and sets ${out} to its output.
function(tool out)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${TOOL} ${ARGN}
        RESULT_VARIABLE rc OUTPUT_VARIABLE text)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${TOOL} ${ARGN} failed (${rc})")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
tool(help --help)

# The sources, for the options and limits their texts name. Brackets would
# hold a list together: the source is only searched, never shown.
file(GLOB tool_sources ${TOOL_SOURCE_DIR}/*.cpp)
set(source "")
foreach(file IN LISTS tool_sources)
    file(READ ${file} text)
    string(APPEND source "${text}")
endforeach()
string(REPLACE "[" "(" source "${source}")
string(REPLACE "]" ")" source "${source}")

# The table of commands: the names --help lists, each with the synopsis of
# its own help ("Usage: folivane-settings [--store DIR] [--json] SYNOPSIS").
string(REGEX MATCH "\nCommands:\n(  [^\n]*\n)+" listed "${help}")
string(REGEX MATCHALL "\n  [a-z][a-z-]*" names "${listed}")
if(NOT names)
    message(FATAL_ERROR "${TOOL} --help lists no commands")
endif()
foreach(name IN LISTS names)
    string(STRIP "${name}" command)
    tool(own help ${command})
    if(NOT own MATCHES "^Usage: folivane-settings \\[--store DIR\\] \\[--json\\] ${command}([^\n]*)\n")
        message(FATAL_ERROR "${TOOL} help ${command}: no usage line of ${command}")
    endif()
    set(usage "${CMAKE_MATCH_1}")
    # The command's entry: from its .TP to the next entry or paragraph.
    string(REGEX MATCH "\n\\.TP\n\\.B[IR]? ${command}[ \n]" head "${commands}")
    if(NOT head)
        list(APPEND missing "command ${command} (an entry under COMMANDS)")
        continue()
    endif()
    string(FIND "${commands}" "${head}" start)
    string(SUBSTRING "${commands}" ${start} -1 text)
    string(LENGTH "${head}" skip)
    string(SUBSTRING "${text}" ${skip} -1 text)
    string(REGEX REPLACE "\n\\.(TP|PP)\n.*" "" text "${text}")
    string(REGEX MATCHALL "--[a-z][a-z-]*" used "${usage}")
    foreach(option IN LISTS used)
        roff(${option} spelt)
        string(FIND "${head}${text}" "${spelt}" found)
        if(found EQUAL -1)
            list(APPEND missing "option ${option} of ${command} (in the entry of ${command})")
        endif()
    endforeach()
endforeach()

# --help's options, each with an entry of its own under OPTIONS.
string(REPLACE "\n" ";" lines "${help}")
set(part "")
set(help_options "")
set(exit_codes "")
foreach(line IN LISTS lines)
    if(line MATCHES "^Options:")
        set(part in-options)
    elseif(line MATCHES "^Exit codes:")
        set(part in-exit)
    elseif(line STREQUAL "")
        set(part "")
    elseif(part STREQUAL "in-options" AND line MATCHES "^  (-[-a-z]+)")
        list(APPEND help_options ${CMAKE_MATCH_1})
        roff(${CMAKE_MATCH_1} spelt)
        string(REGEX REPLACE "([][\\.*+?^$()|])" "\\\\\\1" spelt "${spelt}")
        if(NOT options MATCHES "\n\\.TP\n[^\n]*${spelt}")
            list(APPEND missing "option ${CMAKE_MATCH_1} (an entry under OPTIONS)")
        endif()
    elseif(part STREQUAL "in-exit" AND line MATCHES "^  ([0-9]+)  ")
        list(APPEND exit_codes ${CMAKE_MATCH_1})
    endif()
endforeach()
if(NOT help_options)
    message(FATAL_ERROR "${TOOL} --help lists no options")
endif()

# Every other option the tool's source spells in a string.
string(REGEX MATCHALL "\"([^\"\\\\\n]|\\\\.)*\"" literals "${source}")
set(named "")
foreach(literal IN LISTS literals)
    string(REGEX MATCHALL "(^|[^a-z0-9-])--?[a-z][a-z-]*" found "${literal}")
    foreach(option IN LISTS found)
        string(REGEX REPLACE "^[^-]" "" option "${option}")
        # A short option is a literal of its own ("-h"); a minus in a text is no option.
        if(option MATCHES "^-[a-z]$" AND NOT literal STREQUAL "\"${option}\"")
            continue()
        endif()
        if(option MATCHES "^-[a-z][a-z]")
            continue()
        endif()
        list(APPEND named ${option})
    endforeach()
endforeach()
in_page(option ${named})

# The forms of the usage lines.
if(help MATCHES "COMMAND --help" AND NOT synopsis MATCHES "\\.I COMMAND\n\\.B \\\\-\\\\-help")
    list(APPEND missing "the form COMMAND --help (under SYNOPSIS)")
endif()
if(help MATCHES "help COMMAND" AND NOT synopsis MATCHES "\\.B help\n\\.I COMMAND")
    list(APPEND missing "the form help COMMAND (under SYNOPSIS)")
endif()

# The exit codes --help lists.
if(NOT exit_codes)
    message(FATAL_ERROR "${TOOL} --help lists no exit codes")
endif()
foreach(code IN LISTS exit_codes)
    if(NOT exit_status MATCHES "\n\\.TP\n\\.B ${code}\n")
        list(APPEND missing "exit code ${code} (under EXIT STATUS)")
    endif()
endforeach()

# The environment variables the tool reads.
string(REGEX MATCHALL "(qEnvironmentVariable[A-Za-z]*|qgetenv|getenv)\\(\"[A-Z_][A-Z0-9_]*\"" reads "${source}")
foreach(read IN LISTS reads)
    string(REGEX MATCH "\"([A-Z0-9_]+)\"" _ "${read}")
    set(variable ${CMAKE_MATCH_1})
    if(NOT environment MATCHES "\n\\.TP\n\\.B ${variable}\n")
        list(APPEND missing "environment variable ${variable} (under ENVIRONMENT)")
    endif()
endforeach()

# The size limits the tool's texts name.
string(REGEX MATCHALL "[^%0-9][0-9]+ [KMG]iB" limits "${source}")
list(TRANSFORM limits REPLACE "^[^0-9]" "")
in_page("the limit" ${limits})

if(missing)
    list(REMOVE_DUPLICATES missing)
    string(REPLACE ";" "\n  " missing "${missing}")
    message(FATAL_ERROR "${MANPAGE} does not describe:\n  ${missing}")
endif()
