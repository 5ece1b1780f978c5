# cmake -DWITH=<program> -DWITHOUT=<program> -DSOURCE=<source folder> -DGENERATOR=<generator>
#       -DSCRATCH=<folder> -P TestSeams.cmake
# The program built with the test seams holds the names a test reaches them by, the variable of
# the clock and the option of the pictures; korvale, the program users get, holds neither, so
# nothing around it can set the time it writes. And korvale as a plain configure of the sources
# makes it, the project's defaults and nothing else, is compiled with no seam either.
cmake_minimum_required(VERSION 3.25)
foreach(program WITH WITHOUT)
  file(STRINGS "${${program}}" clock REGEX "KORVALE_CLOCK_FILE")
  # Qt keeps the option's name as UTF-16.
  file(STRINGS "${${program}}" pictures REGEX "--screenshot" ENCODING UTF-16LE)
  foreach(seam clock pictures)
    if(program STREQUAL "WITH" AND "${${seam}}" STREQUAL "")
      message(FATAL_ERROR "${WITH}: the name of the ${seam} seam was not found, so its absence would say nothing")
    elseif(program STREQUAL "WITHOUT" AND NOT "${${seam}}" STREQUAL "")
      message(FATAL_ERROR "${WITHOUT} holds the ${seam} seam: ${${seam}}")
    endif()
  endforeach()
endforeach()

file(REMOVE_RECURSE "${SCRATCH}")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${SCRATCH}" -G "${GENERATOR}"
                RESULT_VARIABLE configured OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "A configure with the project's defaults failed:\n${output}")
endif()
# One compile command a line: korvale's, and the seamed program's, which shows what a seam
# looks like there.
file(STRINGS "${SCRATCH}/compile_commands.json" product REGEX "CMakeFiles/korvale\\.dir/")
file(STRINGS "${SCRATCH}/compile_commands.json" seamed REGEX "CMakeFiles/korvale_with_test_seams\\.dir/")
list(FILTER seamed INCLUDE REGEX "KORVALE_TEST_SEAMS")
file(REMOVE_RECURSE "${SCRATCH}")
if(product STREQUAL "" OR seamed STREQUAL "")
  message(FATAL_ERROR "A default configure compiles no korvale or no seamed program: the absence of seams would say nothing")
endif()
foreach(command IN LISTS product)
  if(command MATCHES "KORVALE_TEST_SEAMS|FileClock\\.cpp|Screenshots\\.cpp")
    message(FATAL_ERROR "A default configure compiles korvale with a test seam: ${command}")
  endif()
endforeach()
