# Window tests that need a real display run under an X server of their own: drag and drop
# and a real pointer exist only there (the offscreen platform has neither). A test folder
# names their GoogleTest suites (korvel_add_tests(... XVFB_SUITES Suite ...)); those tests
# are then left out of the program's offscreen tests and discovered a second time to run
# through scripts/xvfb-test (an Xvfb of their own, QT_QPA_PLATFORM=xcb), one ctest test each, with
# the label "xvfb" (ctest -L xvfb runs only them). The test program itself is the same.
# Suites named as WM_SUITES run the same way with a window manager on their X server (openbox,
# started by scripts/xvfb-test --window-manager): what a user meets only where a window manager
# moves the keyboard between windows. Suites named as EVERY_WM_SUITES run so under each of the
# window managers of common desktops, openbox, xfwm4 and metacity, which deal the keyboard out by
# rules of their own; the tests under xfwm4 and metacity are named with "/xfwm4" and "/metacity"
# after them.

# The GoogleTest filter of Suites ("A.*:B.*"), in Out.
function(korvel_xvfb_filter out)
  set(patterns ${ARGN})
  list(TRANSFORM patterns APPEND ".*")
  list(JOIN patterns ":" filter)
  set(${out} "${filter}" PARENT_SCOPE)
endfunction()

# Registers the tests of Suites in Target to run under Xvfb; with WINDOW_MANAGER name, under Xvfb
# with that window manager.
function(korvel_discover_xvfb_tests target)
  cmake_parse_arguments(A "" "WINDOW_MANAGER" "" ${ARGN})
  korvel_xvfb_filter(filter ${A_UNPARSED_ARGUMENTS})
  set(runner ${CMAKE_SOURCE_DIR}/scripts/xvfb-test)
  set(suffix)
  if(A_WINDOW_MANAGER)
    list(APPEND runner --window-manager=${A_WINDOW_MANAGER})
    if(NOT A_WINDOW_MANAGER STREQUAL "openbox")
      set(suffix TEST_SUFFIX "/${A_WINDOW_MANAGER}")
    endif()
  endif()
  # gtest_discover_tests puts the target's emulator before the program in the tests it
  # writes, and reads it when called: set for this one discovery only.
  get_property(emulator TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR)
  set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR "${runner}")
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    TEST_FILTER "${filter}"
    ${suffix}
    # None takes a minute even on a loaded machine: one that runs ten is stuck (a box no step
    # answers), and fails rather than holding the whole run.
    PROPERTIES LABELS xvfb
               TIMEOUT 600
               ENVIRONMENT "QT_QPA_PLATFORM=xcb"
               ENVIRONMENT_MODIFICATION "KORVEL_SOURCE_DIR=set:${CMAKE_SOURCE_DIR}")
  set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR "${emulator}")
endfunction()
