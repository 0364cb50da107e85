# The layer order of the libraries, written once in the root CMakeLists.txt:
#
#   qk_layers(
#     platform:   platform
#     core:       app/framework
#     foundation: foundation
#     ...
#   )
#
# Layers go bottom to top; a word ending in a colon names a layer, the folders
# after it are its folder prefixes. A library belongs to the layer of the
# longest prefix that matches its folder. A library's DEPS may only name
# libraries of its own layer or a lower one: configuring fails otherwise. The
# layer called "testing" holds test support, which any test may use and
# production code never does.
#
# At the end of the configure the graph is written to
# <build>/qk-layers.json for scripts/check-layers, which checks the includes,
# cycles and calls by class name against it.

function(qk_layers)
  set(layers "")
  set(layer "")
  foreach(word IN LISTS ARGN)
    if(word MATCHES "^(.+):$")
      set(layer ${CMAKE_MATCH_1})
      if(layer IN_LIST layers)
        message(FATAL_ERROR "qk_layers: layer ${layer} is named twice")
      endif()
      list(APPEND layers ${layer})
      set_property(GLOBAL PROPERTY QK_LAYER_FOLDERS_${layer} "")
    elseif(layer STREQUAL "")
      message(FATAL_ERROR "qk_layers: folder ${word} comes before any layer name")
    else()
      string(REGEX REPLACE "/+$" "" word "${word}")
      get_property(taken GLOBAL PROPERTY QK_LAYER_OF_${word} SET)
      if(taken)
        message(FATAL_ERROR "qk_layers: folder ${word} is in two layers")
      endif()
      set_property(GLOBAL PROPERTY QK_LAYER_OF_${word} ${layer})
      set_property(GLOBAL APPEND PROPERTY QK_LAYER_FOLDERS_${layer} ${word})
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY QK_LAYERS ${layers})
  # Runs once every folder has declared its libraries.
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _qk_layers_finish)
endfunction()

# The layer of a folder (relative to the root): the one with the longest
# matching prefix, or "" for none.
function(_qk_layer_of folder out_layer out_rank)
  get_property(layers GLOBAL PROPERTY QK_LAYERS)
  set(best "")
  set(best_rank -1)
  set(best_length -1)
  set(rank 0)
  foreach(layer IN LISTS layers)
    get_property(prefixes GLOBAL PROPERTY QK_LAYER_FOLDERS_${layer})
    foreach(prefix IN LISTS prefixes)
      string(LENGTH "${prefix}" length)
      if((folder STREQUAL prefix OR folder MATCHES "^${prefix}/") AND length GREATER best_length)
        set(best ${layer})
        set(best_rank ${rank})
        set(best_length ${length})
      endif()
    endforeach()
    math(EXPR rank "${rank} + 1")
  endforeach()
  set(${out_layer} "${best}" PARENT_SCOPE)
  set(${out_rank} ${best_rank} PARENT_SCOPE)
endfunction()

function(_qk_json_list out)
  set(items "")
  foreach(item IN LISTS ARGN)
    list(APPEND items "\"${item}\"")
  endforeach()
  list(JOIN items ", " joined)
  set(${out} "[${joined}]" PARENT_SCOPE)
endfunction()

function(_qk_layers_finish)
  get_property(layers GLOBAL PROPERTY QK_LAYERS)
  get_property(libraries GLOBAL PROPERTY QK_LIBRARIES)
  set(errors "")

  set(layer_entries "")
  foreach(layer IN LISTS layers)
    get_property(prefixes GLOBAL PROPERTY QK_LAYER_FOLDERS_${layer})
    _qk_json_list(folders ${prefixes})
    list(APPEND layer_entries "    {\"name\": \"${layer}\", \"folders\": ${folders}}")
  endforeach()

  foreach(lib IN LISTS libraries)
    get_target_property(dir ${lib} SOURCE_DIR)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${dir})
    _qk_layer_of("${folder}" layer rank)
    if(layer STREQUAL "")
      string(APPEND errors "  ${lib} (${folder}/) is in no layer of qk_layers\n")
    endif()
    set(QK_FOLDER_${lib} ${folder})
    set(QK_LAYER_${lib} ${layer})
    set(QK_RANK_${lib} ${rank})
  endforeach()

  set(library_entries "")
  foreach(lib IN LISTS libraries)
    get_property(deps GLOBAL PROPERTY QK_DEPS_${lib})
    foreach(dep IN LISTS deps)
      if(dep IN_LIST libraries AND QK_RANK_${dep} GREATER QK_RANK_${lib})
        string(APPEND errors "  ${lib} (layer ${QK_LAYER_${lib}}) depends on ${dep}"
                             " (layer ${QK_LAYER_${dep}}, higher)\n")
      endif()
    endforeach()
    get_target_property(kind ${lib} TYPE)
    _qk_json_list(deps_json ${deps})
    list(APPEND library_entries
         "    {\"name\": \"${lib}\", \"folder\": \"${QK_FOLDER_${lib}}\", \"layer\": \"${QK_LAYER_${lib}}\", \"rank\": ${QK_RANK_${lib}}, \"kind\": \"${kind}\", \"deps\": ${deps_json}}")
  endforeach()

  # Programs are not layered; their sources are known so that the check does
  # not take them for files of no library.
  set(program_entries "")
  _qk_programs(${CMAKE_SOURCE_DIR} programs)
  foreach(exe IN LISTS programs)
    get_target_property(dir ${exe} SOURCE_DIR)
    get_target_property(sources ${exe} SOURCES)
    get_target_property(links ${exe} LINK_LIBRARIES)
    set(files "")
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "^\\$<")
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE source)
        file(RELATIVE_PATH source ${PROJECT_SOURCE_DIR} ${source})
        list(APPEND files ${source})
      endif()
    endforeach()
    set(uses "")
    foreach(link IN LISTS links)
      if(link IN_LIST libraries)
        list(APPEND uses ${link})
      endif()
    endforeach()
    _qk_json_list(files_json ${files})
    _qk_json_list(uses_json ${uses})
    list(APPEND program_entries
         "    {\"name\": \"${exe}\", \"sources\": ${files_json}, \"links\": ${uses_json}}")
  endforeach()

  list(JOIN layer_entries ",\n" layer_text)
  list(JOIN library_entries ",\n" library_text)
  list(JOIN program_entries ",\n" program_text)
  set(json "{\n  \"layers\": [\n${layer_text}\n  ],\n  \"libraries\": [\n${library_text}\n  ],\n  \"programs\": [\n${program_text}\n  ]\n}\n")
  # Written right away, even when the check below fails, so that the script
  # can report every violation with its place.
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/qk-layers.json CONTENT "${json}" @ONLY)
  if(errors)
    message(SEND_ERROR "Libraries break the layer order of qk_layers:\n${errors}")
  endif()
endfunction()

function(_qk_programs dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  set(found "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _qk_programs(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
