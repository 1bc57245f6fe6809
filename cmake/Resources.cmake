# Resource bundles built at build time by the resource compiler (tools/rescomp).
include_guard(GLOBAL)

# hdk_embed_resources(<target> <script>): compiles the resource script and puts
# the bundle into the program or shared library, where FindResourceW and
# LoadStringW find it. Only programs and shared libraries carry a bundle: two
# bundles linked into one file would run together.
#
# A deliverable (hdk_deliverable) also gets the product's version block from
# HDK_VERSION_SCRIPT, unless its script has one of its own; the version
# script comes from the target's property of that name, so the order of the
# two calls does not matter.
function(hdk_embed_resources target script)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
    message(FATAL_ERROR "hdk_embed_resources: ${target} is neither a program nor a shared library")
  endif()
  get_filename_component(script_path ${script} ABSOLUTE)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
  set(version "$<TARGET_PROPERTY:${target},HDK_VERSION_SCRIPT>")
  set_target_properties(${target} PROPERTIES HDK_HAS_RESOURCES TRUE)
  add_custom_command(
    OUTPUT ${dir}/${target}.bundle ${dir}/${target}_bundle.cpp
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND $<TARGET_FILE:hdk_rescomp> ${script_path} -o ${dir}/${target}.bundle
            --embed ${dir}/${target}_bundle.cpp --depfile ${dir}/${target}.d
            "$<$<BOOL:${version}>:--version;${version}>"
    DEPENDS hdk_rescomp ${script_path} ${version}
    COMMAND_EXPAND_LISTS
    DEPFILE ${dir}/${target}.d
    COMMENT "Compiling the resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${dir}/${target}_bundle.cpp)
endfunction()

# hdk_resource_file(<target> SCRIPT <script> FILE <file name> [DESTINATION <dir>]):
# a bundle file of its own, such as a language file ("RadioCoreLang.dll") or a
# skin, opened as data by LoadLibraryW or LoadDriver. It lands with the
# deliverables unless another folder is given.
function(hdk_resource_file target)
  cmake_parse_arguments(R "" "SCRIPT;FILE;DESTINATION" "" ${ARGN})
  if(NOT R_DESTINATION)
    set(R_DESTINATION ${HDK_DELIVERABLE_DIR})
  endif()
  get_filename_component(script_path ${R_SCRIPT} ABSOLUTE)
  set(depfile ${CMAKE_CURRENT_BINARY_DIR}/${target}.d)
  # Quoted throughout: a carried file's name may hold a blank.
  add_custom_command(
    OUTPUT "${R_DESTINATION}/${R_FILE}"
    COMMAND ${CMAKE_COMMAND} -E make_directory ${R_DESTINATION}
    COMMAND $<TARGET_FILE:hdk_rescomp> "${script_path}" -o "${R_DESTINATION}/${R_FILE}" --depfile ${depfile}
    DEPENDS hdk_rescomp "${script_path}"
    DEPFILE ${depfile}
    COMMENT "Compiling ${R_FILE}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${R_DESTINATION}/${R_FILE}")
  set_target_properties(${target} PROPERTIES HDK_RESOURCE_FILE "${R_DESTINATION}/${R_FILE}")
  # A file in a folder of the deliverables (the voice and launcher skins) goes
  # on the jacket disk as well: `tools/hdk run` builds it too, or a fresh
  # tree's handheld would come up without it.
  string(FIND "${R_DESTINATION}/" "${HDK_DELIVERABLE_DIR}/" at)
  if(at EQUAL 0)
    hdk_handheld_part(${target})
  endif()
endfunction()
