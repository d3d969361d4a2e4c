# smk.exe under Wine: a tree put into a sealed container and restored, byte for byte;
# then a container with one bit changed is refused by extract with the message that it
# was changed or damaged, and nothing is left under the file's name.
# Called with -DSMK=smk.exe -DRUN=scripts/wine-run -DWORK=<scratch folder>
# -DCHANGED=<the changed fixture>; SMK_KEY is set.
set(ENV{SMK_TEST_SEALED_ITERATIONS} 1000)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/tree/空)
string(REPEAT "0123456789abcdef" 12000 large)  # 192,000 bytes: four chunks
file(WRITE ${WORK}/tree/large.txt "${large}")
file(WRITE ${WORK}/tree/名前.txt "どちらでも開く")

function(run_smk expected_status)
  execute_process(COMMAND ${RUN} ${SMK} ${ARGN} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status
                  ERROR_VARIABLE err OUTPUT_VARIABLE out)
  if(NOT status STREQUAL expected_status)
    message(FATAL_ERROR "smk ${ARGN}: status ${status}, expected ${expected_status}\n${out}\n${err}")
  endif()
  set(last_error "${err}" PARENT_SCOPE)
endfunction()

run_smk(0 create --sealed -q -o box.smkx tree)
run_smk(0 extract -q -C out box.smkx)
foreach(name large.txt 名前.txt)
  file(READ ${WORK}/tree/${name} expected HEX)
  file(READ ${WORK}/out/tree/${name} restored HEX)
  if(NOT expected STREQUAL restored)
    message(FATAL_ERROR "${name} did not come back as it was")
  endif()
endforeach()
if(NOT IS_DIRECTORY ${WORK}/out/tree/空)
  message(FATAL_ERROR "the empty folder did not come back")
endif()

# A copy of the native fixture with one bit flipped in its second chunk (fixtures/):
# refused with the message, exit status 1, and nothing under a final name.
run_smk(1 extract -C changed_out ${CHANGED})
if(NOT last_error MATCHES "changed or damaged")
  message(FATAL_ERROR "no message that the container was changed or damaged:\n${last_error}")
endif()
file(GLOB_RECURSE left LIST_DIRECTORIES false ${WORK}/changed_out/*)
if(left)
  message(FATAL_ERROR "files left under their names: ${left}")
endif()
