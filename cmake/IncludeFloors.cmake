# The floors of the source tree, enforced: a file under a source folder may include
# `"<other>/..."` only when <other> is a folder whose target the including folder's
# target links. What a target links is read from the targets themselves, so the
# libraries' link lists in src/CMakeLists.txt stay the one place that states the floors.
#
#   vk_floor_folder(<folder> <target>)       the files under <folder> are built into <target>
#   vk_floor_tests(<folder> <target> FOLLOW <dir>...)
#                                            a folder of tests built into <target>; quoted
#                                            includes without a folder that name a file in
#                                            one of the FOLLOW folders are checked as well
#   vk_check_include_floors(<source root> [EVERY_FOLDER])
#                                            after every target is defined: checks now and
#                                            writes the table that the build checks again
#                                            whenever a checked file changes; EVERY_FOLDER
#                                            also requires a target for each folder of the
#                                            source root
#
# A source library may include the folders of the targets it names itself (one step);
# a test program names only the library of its floor, so it may include everything
# that library brings with it (every step). An include that climbs out of its folder
# ("../") is refused everywhere. Run as a script (cmake -DTABLE=<file> -P
# IncludeFloors.cmake) it checks the files that a table names and fails on a breach.

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()
set(VK_INCLUDE_FLOORS_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

# The files a check reads under `folder`: sources, headers and resource scripts.
# A new file makes CMake configure again, and so check again, on the next build.
function(_vk_floor_files folder out)
  set(watch)
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set(watch CONFIGURE_DEPENDS)
  endif()
  file(GLOB_RECURSE files LIST_DIRECTORIES false ${watch}
    ${folder}/*.h ${folder}/*.hpp ${folder}/*.inl ${folder}/*.c ${folder}/*.cpp ${folder}/*.rc)
  list(SORT files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# The breaches of one file: for each quoted include, its line, checked against the
# folder names of the source root (`roots`) and the ones the file may include
# (`allowed`) by the `target` it is built into; quoted includes of files in `follow`
# folders are read in turn. `seen` holds the files already read for this file, so
# that each is read once.
function(_vk_floor_breaches file relative_to roots target allowed follow seen_var out)
  set(seen ${${seen_var}})
  set(breaches)
  file(STRINGS ${file} lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(included "${CMAKE_MATCH_1}")
    file(RELATIVE_PATH shown ${relative_to} ${file})
    if(included MATCHES "(^|/)\\.\\.(/|$)")
      list(APPEND breaches "${shown}:${number}: #include \"${included}\" climbs out of its folder")
    elseif(included MATCHES "^([^/]+)/")
      set(folder "${CMAKE_MATCH_1}")
      if(folder IN_LIST roots AND NOT folder IN_LIST allowed)
        list(APPEND breaches
          "${shown}:${number}: #include \"${included}\" names ${folder}/, which ${target} does not link")
      endif()
    else()
      foreach(dir IN LISTS follow)
        if(EXISTS ${dir}/${included} AND NOT ${dir}/${included} IN_LIST seen)
          list(APPEND seen ${dir}/${included})
          _vk_floor_breaches(${dir}/${included} ${relative_to} "${roots}" ${target} "${allowed}" "${follow}" seen inner)
          list(APPEND breaches ${inner})
        endif()
      endforeach()
    endif()
  endforeach()
  set(${seen_var} ${seen} PARENT_SCOPE)
  set(${out} ${breaches} PARENT_SCOPE)
endfunction()

# Checks every row of a table: a list of rows "<folder>|<target>|<allowed folders,
# comma-separated>|<followed folders, comma-separated>", against the folder names `roots`. Stops
# configuration or the script with every breach, one per line.
function(_vk_check_floor_table rows roots relative_to)
  set(breaches)
  foreach(row IN LISTS rows)
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 folder)
    list(GET fields 1 target)
    list(GET fields 2 allowed)
    list(GET fields 3 follow)
    string(REPLACE "," ";" allowed "${allowed}")
    string(REPLACE "," ";" follow "${follow}")
    _vk_floor_files(${folder} files)
    foreach(file IN LISTS files)
      set(seen)
      _vk_floor_breaches(${file} ${relative_to} "${roots}" ${target} "${allowed}" "${follow}" seen found)
      list(APPEND breaches ${found})
    endforeach()
  endforeach()
  if(breaches)
    list(REMOVE_DUPLICATES breaches)
    string(REPLACE ";" "\n  " shown "${breaches}")
    message(FATAL_ERROR "Includes that run up the floors (src/CMakeLists.txt names what each folder links):\n  ${shown}\n")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  if(NOT DEFINED TABLE)
    message(FATAL_ERROR "usage: cmake -DTABLE=<file> [-DSTAMP=<file>] -P IncludeFloors.cmake")
  endif()
  include(${TABLE})
  _vk_check_floor_table("${VK_FLOOR_ROWS}" "${VK_FLOOR_ROOTS}" "${VK_FLOOR_RELATIVE_TO}")
  if(DEFINED STAMP)
    file(TOUCH ${STAMP})
  endif()
  return()
endif()

function(vk_floor_folder folder target)
  get_filename_component(folder ${folder} ABSOLUTE)
  set_property(GLOBAL APPEND PROPERTY VK_FLOOR_FOLDERS "${folder}|${target}|library")
endfunction()

function(vk_floor_tests folder target)
  cmake_parse_arguments(ARG "" "" "FOLLOW" ${ARGN})
  get_filename_component(folder ${folder} ABSOLUTE)
  string(REPLACE ";" "," follow "${ARG_FOLLOW}")
  set_property(GLOBAL APPEND PROPERTY VK_FLOOR_FOLDERS "${folder}|${target}|program|${follow}")
endfunction()

# The targets `target` names in its own link list.
function(_vk_direct_links target out)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
  else()
    get_target_property(links ${target} LINK_LIBRARIES)
  endif()
  set(targets)
  foreach(link IN LISTS links)
    if(TARGET ${link})
      list(APPEND targets ${link})
    endif()
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The targets `target` links, directly and through them.
function(_vk_all_links target out)
  set(reached)
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    _vk_direct_links(${current} links)
    foreach(link IN LISTS links)
      if(NOT link IN_LIST reached)
        list(APPEND reached ${link})
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${reached} PARENT_SCOPE)
endfunction()

function(vk_check_include_floors root)
  cmake_parse_arguments(ARG "EVERY_FOLDER" "" "" ${ARGN})
  get_filename_component(root ${root} ABSOLUTE)
  get_property(registered GLOBAL PROPERTY VK_FLOOR_FOLDERS)

  # Which folder of the source root each library is built from.
  set(roots)
  set(library_folders)
  foreach(entry IN LISTS registered)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 folder)
    list(GET fields 1 target)
    list(GET fields 2 kind)
    if(kind STREQUAL "library")
      file(RELATIVE_PATH name ${root} ${folder})
      list(APPEND roots ${name})
      set(_vk_folder_of_${target} ${name})
    endif()
  endforeach()

  if(ARG_EVERY_FOLDER)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${root} ${root}/*)
    foreach(child IN LISTS children)
      if(IS_DIRECTORY ${root}/${child} AND NOT child IN_LIST roots)
        message(FATAL_ERROR "src/${child}/ is built into no library: give it one (vk_folder_library) so that "
          "its place among the floors is written down")
      endif()
    endforeach()
  endif()

  # One row per folder: itself and the folders of the targets it may use.
  set(rows)
  set(checked_files)
  foreach(entry IN LISTS registered)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 folder)
    list(GET fields 1 target)
    list(GET fields 2 kind)
    set(follow)
    set(allowed)
    if(kind STREQUAL "library")
      list(APPEND allowed ${_vk_folder_of_${target}})
      _vk_direct_links(${target} links)
    else()
      list(GET fields 3 follow)
      _vk_all_links(${target} links)
    endif()
    foreach(link IN LISTS links)
      if(DEFINED _vk_folder_of_${link})
        list(APPEND allowed ${_vk_folder_of_${link}})
      endif()
    endforeach()
    string(REPLACE ";" "," allowed "${allowed}")
    list(APPEND rows "${folder}|${target}|${allowed}|${follow}")
    _vk_floor_files(${folder} files)
    list(APPEND checked_files ${files})
    string(REPLACE "," ";" follow "${follow}")
    foreach(dir IN LISTS follow)
      _vk_floor_files(${dir} files)
      list(APPEND checked_files ${files})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES checked_files)

  get_filename_component(relative_to ${root} DIRECTORY)
  _vk_check_floor_table("${rows}" "${roots}" "${relative_to}")

  # The same table for the build, which checks again when a checked file changes
  # (an include added to a file that exists needs no new configuration).
  set(table ${CMAKE_BINARY_DIR}/include_floors_table.cmake)
  file(CONFIGURE OUTPUT ${table} CONTENT
    "set(VK_FLOOR_ROWS \"@rows@\")\nset(VK_FLOOR_ROOTS \"@roots@\")\nset(VK_FLOOR_RELATIVE_TO \"@relative_to@\")\n"
    @ONLY)
  set(stamp ${CMAKE_BINARY_DIR}/include_floors.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DTABLE=${table} -DSTAMP=${stamp} -P ${VK_INCLUDE_FLOORS_SCRIPT}
    DEPENDS ${checked_files} ${table} ${VK_INCLUDE_FLOORS_SCRIPT}
    COMMENT "Checking that no include runs up the floors"
    VERBATIM)
  add_custom_target(include_floors ALL DEPENDS ${stamp})
  foreach(entry IN LISTS registered)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 1 target)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      add_dependencies(${target} include_floors)
    endif()
  endforeach()
endfunction()
