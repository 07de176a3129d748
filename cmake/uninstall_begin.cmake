# Run by `cmake --install` before it installs anything: notes which of the
# install's folders are missing, so that the uninstall removes only the
# folders this install makes, and what an earlier install into the same
# prefix listed that is still there.
#   PXM_FOLDERS    the folders the install puts files in, and their parents
#   PXM_MANIFEST   the list's place, from the prefix
# Leaves pxm_root, pxm_made and pxm_listed_before to uninstall_list.cmake.
get_filename_component(pxm_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(pxm_made "")
foreach(folder IN LISTS PXM_FOLDERS)
  if(NOT IS_DIRECTORY "${pxm_root}/${folder}")
    list(APPEND pxm_made "${folder}/")
  endif()
endforeach()
set(pxm_listed_before "")
if(EXISTS "${pxm_root}/${PXM_MANIFEST}")
  file(STRINGS "${pxm_root}/${PXM_MANIFEST}" pxm_lines REGEX "^[^#]")
  foreach(line IN LISTS pxm_lines)
    if(EXISTS "${pxm_root}/${line}")
      list(APPEND pxm_listed_before "${line}")
    endif()
  endforeach()
endif()
