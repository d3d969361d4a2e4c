# One case of the floor check: copies the fixture tree, changes one file of it (or
# adds one), configures it and, for the build-time cases, changes a file afterwards
# and builds. Passes when the outcome is the expected one and every expected line
# of the message is there.
#   -DFIXTURE=<fixture folder> -DWORK=<scratch folder> -DFLOORS=<IncludeFloors.cmake>
#   -DCHANGED=<file under tree/> -DTEXT=<its new text, "\n" for new lines>
#   -DWHEN=configure|build  -DEXPECT=pass|fail  -DMESSAGE=<lines expected, ";" between>
cmake_minimum_required(VERSION 3.25)
foreach(setting FIXTURE WORK FLOORS WHEN EXPECT)
  if(NOT DEFINED ${setting})
    message(FATAL_ERROR "run_case.cmake needs -D${setting}=...")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK})
file(COPY ${FIXTURE}/ DESTINATION ${WORK}/source)
set(source ${WORK}/source)
set(build ${WORK}/build)

function(change_file)
  if(DEFINED CHANGED)
    string(REPLACE "\\n" "\n" text "${TEXT}")
    file(WRITE ${source}/tree/${CHANGED} "${text}")
  endif()
endfunction()

if(WHEN STREQUAL "configure")
  change_file()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${source} -B ${build} -DVK_INCLUDE_FLOORS=${FLOORS}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(WHEN STREQUAL "build")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the sound tree did not configure:\n${output}")
  endif()
  change_file()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${build}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
endif()

if(EXPECT STREQUAL "pass" AND NOT result EQUAL 0)
  message(FATAL_ERROR "expected the check to pass, it failed:\n${output}")
endif()
if(EXPECT STREQUAL "fail" AND result EQUAL 0)
  message(FATAL_ERROR "expected the check to fail, it passed:\n${output}")
endif()
# CMake wraps long message lines; the lines are compared with the wrapping undone.
string(REGEX REPLACE "\n +" " " joined "${output}")
foreach(line IN LISTS MESSAGE)
  string(FIND "${joined}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the output lacks \"${line}\":\n${output}")
  endif()
endforeach()
message(STATUS "${WHEN}: ${EXPECT} as expected")
