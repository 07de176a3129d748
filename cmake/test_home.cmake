# No test that CTest runs reads or writes the home of whoever runs it: pxm
# keeps each data directory's latest chain value under $XDG_STATE_HOME
# (else ~/.local/state), and libcups reads ~/.cups. The tests run with HOME
# and XDG_STATE_HOME in a scratch folder, made afresh before the first test
# and removed after the last. Each folder that adds tests ends with
# pxm_tests_keep_out_of_home(), for its own tests (CMake before 3.28 sets
# a test's properties only in the folder that added it). The GoogleTest
# programs make a home of their own for each run, however they are started
# (tests/support/test_main.cpp).
set(PXM_TEST_HOME ${PROJECT_BINARY_DIR}/test-home)
add_test(NAME test_home_made_afresh
         COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1/.local/state\"" sh ${PXM_TEST_HOME})
set_tests_properties(test_home_made_afresh PROPERTIES FIXTURES_SETUP pxm_test_home)
add_test(NAME test_home_removed COMMAND ${CMAKE_COMMAND} -E rm -rf ${PXM_TEST_HOME})
set_tests_properties(test_home_removed PROPERTIES FIXTURES_CLEANUP pxm_test_home)

function(pxm_tests_keep_out_of_home)
  get_property(tests DIRECTORY PROPERTY TESTS)
  list(REMOVE_ITEM tests test_home_made_afresh test_home_removed)
  if(tests)
    set_property(TEST ${tests} APPEND PROPERTY ENVIRONMENT "HOME=${PXM_TEST_HOME}"
                 "XDG_STATE_HOME=${PXM_TEST_HOME}/.local/state")
    set_property(TEST ${tests} APPEND PROPERTY FIXTURES_REQUIRED pxm_test_home)
  endif()
endfunction()
