# Install rules and the Debian package.
#
#   cmake --install build --prefix ~/.local
#   cd build && cpack -G DEB
#
# The program finds its installed manual as ../share/pxm/instruct.doc from
# its own folder, so the data and binary folders keep their usual names.
include(GNUInstallDirs)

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
include(CPack)

# The man page and the package are checked with the plain build's tests.
if(BUILD_TESTING AND NOT PXM_SANITIZE AND NOT PXM_FUZZ)
  add_test(NAME man_page_lint COMMAND sh ${PROJECT_SOURCE_DIR}/scripts/lint-man.sh ${PROJECT_SOURCE_DIR}/man/pxm.1)
  add_test(NAME package_deb
           COMMAND sh ${PROJECT_SOURCE_DIR}/scripts/check-package.sh ${PROJECT_BINARY_DIR} ${PROJECT_VERSION})
  set_tests_properties(package_deb PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
endif()
