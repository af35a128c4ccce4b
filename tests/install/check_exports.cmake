# Every symbol a shared library of the build exports belongs to the classes,
# structs and namespaces its installed headers define (or to Qt's and the C++
# library's templates): a name of ours in an exported symbol that no installed
# header defines is private code leaking into the library's interface.
#
#   -DNM=<nm> -DLIBRARIES=<file>,... -DHEADERS=<installed header>,...
#   -P check_exports.cmake
cmake_minimum_required(VERSION 3.16)
string(REPLACE "," ";" _libraries "${LIBRARIES}")
string(REPLACE "," ";" _headers "${HEADERS}")

# Defined, not merely named: "class KsSpellCheckers;" declares nothing a
# caller can use.
set(_declared)
set(_name "(Ks|Cv|_KS)[A-Za-z0-9_]*")
foreach(_header IN LISTS _headers)
    file(READ ${_header} _text)
    string(REGEX MATCHALL
        "(class|struct|namespace|enum)[ \t\r\n]+(class[ \t\r\n]+)?([A-Z0-9_]+_EXPORT[ \t\r\n]+)?${_name}[ \t\r\n]*(final[ \t\r\n]*)?[:{]"
        _definitions "${_text}")
    foreach(_definition IN LISTS _definitions)
        string(REGEX MATCH "${_name}[ \t\r\n]*(final[ \t\r\n]*)?[:{]$" _tail "${_definition}")
        string(REGEX MATCH "^${_name}" _defined "${_tail}")
        list(APPEND _declared ${_defined})
    endforeach()
endforeach()
list(REMOVE_DUPLICATES _declared)
if(NOT _declared)
    message(FATAL_ERROR "no class found in the installed headers: ${HEADERS}")
endif()

set(_leaks "")
foreach(_library IN LISTS _libraries)
    execute_process(COMMAND ${NM} -D --defined-only -C ${_library}
        OUTPUT_VARIABLE _symbols RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0 OR _symbols STREQUAL "")
        message(FATAL_ERROR "${NM} -D --defined-only -C ${_library} failed (${_rc})")
    endif()
    # Brackets ("[abi:cxx11]") and semicolons would split the list wrongly.
    string(REGEX REPLACE "[][;]" "_" _symbols "${_symbols}")
    string(REPLACE "\n" ";" _lines "${_symbols}")
    foreach(_line IN LISTS _lines)
        # An identifier of ours starts the symbol or follows a character that
        # cannot be part of a name.
        string(REGEX MATCHALL "(^|[^A-Za-z0-9_])${_name}" _used "${_line}")
        list(TRANSFORM _used REPLACE "^[^A-Za-z0-9_]" "")
        list(REMOVE_DUPLICATES _used)
        foreach(_use IN LISTS _used)
            if(NOT _use IN_LIST _declared)
                get_filename_component(_file ${_library} NAME)
                string(APPEND _leaks "  ${_file}: ${_use} in '${_line}'\n")
            endif()
        endforeach()
    endforeach()
endforeach()
if(_leaks)
    message(FATAL_ERROR "exported, but no installed header defines it:\n${_leaks}")
endif()
list(LENGTH _declared _count)
message(STATUS "${LIBRARIES}: every exported name of ours is one of the ${_count} the installed headers define")
