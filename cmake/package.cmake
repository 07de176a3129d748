# Install rules and the Debian package.
#
#   cmake --install build --prefix ~/.local
#   sh ~/.local/share/pxm/uninstall.sh           # takes it away again
#   cd build && cpack -G DEB
#
# The program finds its installed manual as ../share/pxm/instruct.doc from
# its own folder, so the data and binary folders keep their usual names.
include(GNUInstallDirs)

# The uninstall of `cmake --install`: the install lists under the prefix
# what it put there and the folders it made, beside a script that removes
# them (component "uninstall", which the package leaves out).
set(PXM_MANIFEST ${CMAKE_INSTALL_DATADIR}/pxm/install-manifest.txt)
set(PXM_UNINSTALL ${CMAKE_INSTALL_DATADIR}/pxm/uninstall.sh)
set(pxm_folders "")
foreach(folder ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_DATADIR}/pxm ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        ${CMAKE_INSTALL_DOCDIR} ${CMAKE_INSTALL_MANDIR}/man1)
  while(NOT folder STREQUAL "" AND NOT IS_ABSOLUTE "${folder}")
    list(APPEND pxm_folders ${folder})
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES pxm_folders)
install(CODE "set(PXM_FOLDERS \"${pxm_folders}\")\nset(PXM_MANIFEST \"${PXM_MANIFEST}\")
              set(PXM_UNINSTALL \"${PXM_UNINSTALL}\")"
        SCRIPT ${PROJECT_SOURCE_DIR}/cmake/uninstall_begin.cmake COMPONENT uninstall)

install(TARGETS pxm RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/instruct.doc DESTINATION ${CMAKE_INSTALL_DATADIR}/pxm)
# Where bash-completion finds it for the command pxm.
install(FILES ${PROJECT_SOURCE_DIR}/app/pxm.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME pxm)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/cmake/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The man page and the changelog are installed compressed, without a name or
# a time in the gzip header, so that they are the same at every build.
function(pxm_gzipped source destination)
  get_filename_component(name ${source} NAME)
  set(packed ${PROJECT_BINARY_DIR}/packed/${name}.gz)
  add_custom_command(OUTPUT ${packed}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packed
                     COMMAND sh -c "gzip -9nc \"$1\" >\"$2\"" sh ${source} ${packed}
                     DEPENDS ${source} VERBATIM)
  add_custom_target(pxm_packed_${name} ALL DEPENDS ${packed})
  install(FILES ${packed} DESTINATION ${destination})
endfunction()
pxm_gzipped(${PROJECT_SOURCE_DIR}/man/pxm.1 ${CMAKE_INSTALL_MANDIR}/man1)
pxm_gzipped(${PROJECT_SOURCE_DIR}/cmake/changelog ${CMAKE_INSTALL_DOCDIR})

# The uninstall finds its prefix from its own folder.
string(REGEX REPLACE "[^/]+" ".." PXM_UP ${CMAKE_INSTALL_DATADIR}/pxm)
configure_file(${PROJECT_SOURCE_DIR}/cmake/uninstall.sh.in ${PROJECT_BINARY_DIR}/uninstall.sh @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/uninstall.sh DESTINATION ${CMAKE_INSTALL_DATADIR}/pxm COMPONENT uninstall)
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/uninstall_list.cmake COMPONENT uninstall)

# The package's time stamps are those of the changelog's latest entry unless
# SOURCE_DATE_EPOCH says otherwise when cpack runs: two packages of one
# commit are the same, byte for byte.
file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/changelog trailer REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX REPLACE "^ -- .*>  " "" released "${trailer}")
execute_process(COMMAND date -u -d "${released}" +%s OUTPUT_VARIABLE PXM_RELEASE_EPOCH
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/cpack_options.cmake.in ${PROJECT_BINARY_DIR}/cpack_options.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack_options.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pxm)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Elm Lantern Software")
set(CPACK_PACKAGE_CONTACT "pxm maintainers <pxm@elmlantern.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "vehicle running costs and mileage, full-screen in a terminal")
# One paragraph, in lines short enough for the package's control file.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "pxm keeps a year's running costs and mileage of up to five vehicles: fuel,"
       "maintenance and miscellaneous expenses, odometer readings split into"
       "business and personal miles, year-to-date statistics with the business"
       "share, and a printed one-page summary. It has a desk calculator and a"
       "manual viewer, and runs full-screen in a terminal of 80 x 25 characters"
       "with keyboard and mouse.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The package holds the program's files only: apt removes them.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};pxm;Unspecified;/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)  # the package carries no debugging information
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# What the binary links (libc, libstdc++, ncurses) is found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcups is opened only when something is printed, and without it the
# program prints to the parallel port: everything else works, so it is
# recommended rather than required, by the name of the package that holds
# it on the release built on (Debian 12: libcups2, 13: libcups2t64).
get_filename_component(PXM_CUPS_RUNTIME "${CUPS_LIBRARIES}" REALPATH)
execute_process(COMMAND dpkg-query -S "${PXM_CUPS_RUNTIME}" OUTPUT_VARIABLE PXM_CUPS_OWNER ERROR_QUIET)
string(REGEX MATCH "^[a-z0-9.+-]+" PXM_CUPS_PACKAGE "${PXM_CUPS_OWNER}")
if(NOT PXM_CUPS_PACKAGE)
  set(PXM_CUPS_PACKAGE "libcups2t64 | libcups2")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${PXM_CUPS_PACKAGE}")
# The completion of the options is loaded by bash-completion.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS bash-completion)
include(CPack)

# The man page and the package are checked with the plain build's tests.
if(BUILD_TESTING AND NOT PXM_SANITIZE AND NOT PXM_FUZZ)
  add_test(NAME man_page_lint COMMAND sh ${PROJECT_SOURCE_DIR}/scripts/lint-man.sh ${PROJECT_SOURCE_DIR}/man/pxm.1)
  add_test(NAME package_deb
           COMMAND sh ${PROJECT_SOURCE_DIR}/scripts/check-package.sh ${PROJECT_BINARY_DIR} ${PROJECT_VERSION})
  set_tests_properties(package_deb PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME uninstall_removes_only_what_the_install_put_under_its_prefix
           COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/scripts/uninstall_test.py ${PROJECT_BINARY_DIR})
  set_tests_properties(uninstall_removes_only_what_the_install_put_under_its_prefix PROPERTIES SKIP_RETURN_CODE 77
                       TIMEOUT 300)
  # The README's build, install, package and uninstall, as a newcomer types them.
  add_test(NAME readme_build_install_and_uninstall
           COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/scripts/readme_install_test.py ${PROJECT_SOURCE_DIR})
  set_tests_properties(readme_build_install_and_uninstall PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
endif()
