# Window tests that need a real display run under an X server of their own: drag and drop
# and a real pointer exist only there (the offscreen platform has neither). A test folder
# names their GoogleTest suites (korvel_add_tests(... XVFB_SUITES Suite ...)); those tests
# are then left out of the program's offscreen tests and discovered a second time to run
# through scripts/xvfb-test (an Xvfb of their own, QT_QPA_PLATFORM=xcb), one ctest test each, with
# the label "xvfb" (ctest -L xvfb runs only them). The test program itself is the same.
# Suites named as WM_SUITES run the same way with a window manager on their X server (openbox,
# started by scripts/xvfb-test --window-manager): what a user meets only where a window manager
# moves the keyboard between windows.

# The GoogleTest filter of Suites ("A.*:B.*"), in Out.
function(korvel_xvfb_filter out)
  set(patterns ${ARGN})
  list(TRANSFORM patterns APPEND ".*")
  list(JOIN patterns ":" filter)
  set(${out} "${filter}" PARENT_SCOPE)
endfunction()

# Registers the tests of Suites in Target to run under Xvfb; with WINDOW_MANAGER, under Xvfb with a
# window manager.
function(korvel_discover_xvfb_tests target)
  cmake_parse_arguments(A "WINDOW_MANAGER" "" "" ${ARGN})
  korvel_xvfb_filter(filter ${A_UNPARSED_ARGUMENTS})
  set(runner ${CMAKE_SOURCE_DIR}/scripts/xvfb-test)
  if(A_WINDOW_MANAGER)
    list(APPEND runner --window-manager)
  endif()
  # gtest_discover_tests puts the target's emulator before the program in the tests it
  # writes, and reads it when called: set for this one discovery only.
  get_property(emulator TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR)
  set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR "${runner}")
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    TEST_FILTER "${filter}"
    # None takes a minute even on a loaded machine: one that runs ten is stuck (a box no step
    # answers), and fails rather than holding the whole run.
    PROPERTIES LABELS xvfb
               TIMEOUT 600
               ENVIRONMENT "QT_QPA_PLATFORM=xcb"
               ENVIRONMENT_MODIFICATION "KORVEL_SOURCE_DIR=set:${CMAKE_SOURCE_DIR}")
  set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR "${emulator}")
endfunction()
