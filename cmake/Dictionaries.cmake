# Puts the system's Hunspell dictionaries beside the programs, where the
# settings manager looks for them: <bindir>/i18n/dict_<locale>.aff and .dic.
#
# The locales are those CvLanguage reports for the types 0 to 7; type 8
# (Japanese, "dict_ja") has no Hunspell dictionary in Debian. Keep the list in
# step with companions/CvLanguage.cpp.
set(RIVUREVO_DICTIONARY_LOCALES en_US de_DE fr_FR it_IT es_ES nl_NL pt_PT sv_SE)

set(RIVUREVO_HUNSPELL_DIR /usr/share/hunspell CACHE PATH
    "Folder holding the system's Hunspell dictionaries (<locale>.aff and .dic)")

set(_rv_dictionaries_found OFF)
foreach(_rv_locale IN LISTS RIVUREVO_DICTIONARY_LOCALES)
    if(EXISTS ${RIVUREVO_HUNSPELL_DIR}/${_rv_locale}.aff AND EXISTS ${RIVUREVO_HUNSPELL_DIR}/${_rv_locale}.dic)
        set(_rv_dictionaries_found ON)
    endif()
endforeach()
option(RIVUREVO_DICTIONARIES
    "Copy the system's Hunspell dictionaries beside the built programs"
    ${_rv_dictionaries_found})

set(_rv_dictionary_dir ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/i18n)
set(_rv_copied)
set(_rv_copied_locales)
foreach(_rv_locale IN LISTS RIVUREVO_DICTIONARY_LOCALES)
    set(_rv_from ${RIVUREVO_HUNSPELL_DIR}/${_rv_locale})
    set(_rv_to ${_rv_dictionary_dir}/dict_${_rv_locale})
    if(RIVUREVO_DICTIONARIES AND EXISTS ${_rv_from}.aff AND EXISTS ${_rv_from}.dic)
        # configure_file copies the content behind Debian's symlinks (fr_FR ->
        # fr) and reruns CMake when a system dictionary changes. Copying at
        # configure time means every target finds them, not just "all".
        configure_file(${_rv_from}.aff ${_rv_to}.aff COPYONLY)
        configure_file(${_rv_from}.dic ${_rv_to}.dic COPYONLY)
        list(APPEND _rv_copied ${_rv_to}.aff ${_rv_to}.dic)
        list(APPEND _rv_copied_locales ${_rv_locale})
    else()
        # A copy left from an earlier configuration would still be loaded.
        file(REMOVE ${_rv_to}.aff ${_rv_to}.dic)
    endif()
endforeach()

if(RIVUREVO_DICTIONARIES)
    if(_rv_copied)
        list(JOIN _rv_copied_locales " " _rv_copied_locales)
        message(STATUS "Hunspell dictionaries beside the programs: ${_rv_copied_locales}")
    else()
        message(STATUS "No Hunspell dictionaries found in ${RIVUREVO_HUNSPELL_DIR}")
    endif()
endif()
