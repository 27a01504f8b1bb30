# SPDX-License-Identifier: MIT
# Keeps the record that uninstall.cmake works from, run by the install itself:
#   TOVRA_RECORD_STEP=start  before anything is copied: notes which of the install's folders, and
#                            their parents, do not exist yet. A later install into the same place
#                            adds to the list, so the folders of the first one stay known.
#   TOVRA_RECORD_STEP=end    after the last file: the files installed, with DESTDIR in front.
# CMake's own install_manifest.txt leaves DESTDIR out, and cpack writes it too with its staging
# paths (/usr/bin/...), so removing what it lists could remove another install's files.
# Set by the caller: TOVRA_RECORD_DIR, and for the start TOVRA_INSTALL_DIRS (relative folders).
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
if(root MATCHES "/_CPack_Packages/")
    return() # a package's staging tree is thrown away whole
endif()

if(TOVRA_RECORD_STEP STREQUAL "start")
    set(made)
    foreach(dir IN LISTS TOVRA_INSTALL_DIRS)
        get_filename_component(path "${root}/${dir}" ABSOLUTE)
        while(NOT EXISTS "${path}")
            list(APPEND made "${path}")
            get_filename_component(path "${path}" DIRECTORY)
        endwhile()
    endforeach()
    if(made)
        list(REMOVE_DUPLICATES made)
        list(JOIN made "\n" text)
        file(APPEND "${TOVRA_RECORD_DIR}/uninstall_dirs.txt" "${text}\n")
    endif()
elseif(TOVRA_RECORD_STEP STREQUAL "end")
    set(files)
    foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
        list(APPEND files "$ENV{DESTDIR}${file}")
    endforeach()
    list(REMOVE_DUPLICATES files)
    list(JOIN files "\n" text)
    file(WRITE "${TOVRA_RECORD_DIR}/uninstall_files.txt" "${text}\n")
else()
    message(FATAL_ERROR "TOVRA_RECORD_STEP is neither start nor end")
endif()
