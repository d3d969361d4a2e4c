# Compares two pictures pixel by pixel with ImageMagick's `compare`, an independent
# reader of PNG, and fails unless every pixel is the same. Looked up when the test
# runs, so that a machine without ImageMagick fails this test with a message saying
# so instead of dropping it from the run.
#
#   cmake -DFIRST=<picture> -DSECOND=<picture> -P compare_pictures.cmake
find_program(VK_COMPARE compare)
if(NOT VK_COMPARE)
  message(FATAL_ERROR "ImageMagick's `compare` is not installed, so the PNG encoder cannot be checked against an "
                      "independent reader: install the package imagemagick (scripts/setup.sh does).")
endif()
foreach(picture IN ITEMS "${FIRST}" "${SECOND}")
  if(NOT EXISTS "${picture}")
    message(FATAL_ERROR "no picture at ${picture}: the driver scenarios that write it did not run or failed")
  endif()
endforeach()
# `compare -metric AE` writes the number of differing pixels to its error output.
execute_process(COMMAND "${VK_COMPARE}" -metric AE "${FIRST}" "${SECOND}" null:
  RESULT_VARIABLE status ERROR_VARIABLE differing OUTPUT_QUIET)
string(STRIP "${differing}" differing)
if(NOT status EQUAL 0 OR NOT differing STREQUAL "0")
  message(FATAL_ERROR "${FIRST} and ${SECOND} differ: compare exited with ${status}, differing pixels: ${differing}")
endif()
message(STATUS "${FIRST} and ${SECOND}: every pixel the same")
