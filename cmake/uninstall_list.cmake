# Run by `cmake --install` after everything is installed: writes the list
# the uninstall reads, one path from the prefix a line: each file this
# install (and an earlier one into the same prefix) put there, then each
# folder it made, ending in "/". A file installed outside the prefix is
# left out: the uninstall never removes anything there.
#   PXM_MANIFEST   the list's place, from the prefix
#   PXM_UNINSTALL  the uninstall's place, from the prefix
get_filename_component(pxm_prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(pxm_files "")
foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  get_filename_component(file "${file}" ABSOLUTE)
  file(RELATIVE_PATH path "${pxm_root}" "${file}")
  if(path MATCHES "^\\.\\./" OR IS_ABSOLUTE "${path}")
    message(STATUS "Not in the uninstall's list, being outside ${pxm_root}: ${file}")
  else()
    list(APPEND pxm_files "${path}")
  endif()
endforeach()
list(APPEND pxm_files "${PXM_MANIFEST}" ${pxm_listed_before})
list(FILTER pxm_files EXCLUDE REGEX "/$")
list(APPEND pxm_folders ${pxm_made} ${pxm_listed_before})
list(FILTER pxm_folders INCLUDE REGEX "/$")
list(REMOVE_DUPLICATES pxm_files)
list(REMOVE_DUPLICATES pxm_folders)
list(SORT pxm_files)
# Deepest first: a folder comes before the one that holds it.
list(SORT pxm_folders ORDER DESCENDING)
string(JOIN "\n" pxm_text
       "# What cmake --install put under this prefix, removed by: sh ${pxm_prefix}/${PXM_UNINSTALL}"
       "# (paths from the prefix; a folder the install made ends in /)"
       ${pxm_files} ${pxm_folders} "")
message(STATUS "Listing for the uninstall: ${pxm_root}/${PXM_MANIFEST}")
file(WRITE "${pxm_root}/${PXM_MANIFEST}" "${pxm_text}")
