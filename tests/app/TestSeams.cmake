# cmake -DWITH=<program> -DWITHOUT=<program> -P TestSeams.cmake
# The program built with the test seams holds the names a test reaches them by, the variable of
# the clock and the option of the pictures; the program users get holds neither, so nothing
# around it can set the time it writes.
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
