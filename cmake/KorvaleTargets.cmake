# Compiler settings shared by every korvale target.
add_library(korvale_options INTERFACE)
target_compile_options(korvale_options INTERFACE -Wall -Wextra -Wshadow -Wold-style-cast -Woverloaded-virtual -Wnon-virtual-dtor -Wcast-qual)
target_compile_definitions(korvale_options INTERFACE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)

if(KORVALE_SANITIZE)
  target_compile_options(korvale_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(korvale_options INTERFACE -fsanitize=address,undefined)
endif()

if(KORVALE_FUZZ)
  # Coverage for libFuzzer in every library; the fuzz targets link the fuzzer itself.
  target_compile_options(korvale_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# The core library of a subsystem folder: korvale_add_subsystem(<name> SOURCES ... LINKS ...).
# It links Qt Core only, so its logic runs without windows (fuzz targets, benchmarks, tests).
# Every library of the program is listed in the global property KORVALE_LIBRARIES, for the
# checks over what its code calls.
function(korvale_add_subsystem name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_library(korvale_${name} STATIC ${ARG_SOURCES})
  target_include_directories(korvale_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(korvale_${name} PUBLIC korvale_options Qt6::Core ${ARG_LINKS})
  set_property(GLOBAL APPEND PROPERTY KORVALE_LIBRARIES korvale_${name})
endfunction()

# The window library of a subsystem, built from its ui/ folder:
# korvale_add_subsystem_ui(<name> SOURCES ... LINKS ...) makes korvale_<name>_ui.
function(korvale_add_subsystem_ui name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_library(korvale_${name}_ui STATIC ${ARG_SOURCES})
  target_include_directories(korvale_${name}_ui PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(korvale_${name}_ui PUBLIC korvale_options Qt6::Gui Qt6::Widgets ${ARG_LINKS})
  set_property(GLOBAL APPEND PROPERTY KORVALE_LIBRARIES korvale_${name}_ui)
endfunction()
