# The desktop updater's resources in one script: KilnApp.rc's pages, pictures
# and texts, followed by a script of carried files and by the pages and texts
# in German, French, Spanish and Italian (the desktop's language chooses the
# set), with the pictures copied beside it (the resource compiler reads files
# from the script's folder).
include_guard(GLOBAL)
set(KILNAPP_UI_DIR ${CMAKE_CURRENT_LIST_DIR}/kilnapp)

# kilnapp_resource_script(<out script> <carried script>...)
function(kilnapp_resource_script out)
  get_filename_component(dir ${out} DIRECTORY)
  set(pictures ${KILNAPP_UI_DIR}/Header102.bmp ${KILNAPP_UI_DIR}/Header104.bmp ${KILNAPP_UI_DIR}/Header111.bmp)
  set(languages)
  foreach(language de fr es it)
    list(APPEND languages ${KILNAPP_UI_DIR}/languages/KilnApp.${language}.rc)
  endforeach()
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${pictures} ${dir}
    COMMAND ${CMAKE_COMMAND} "-DPARTS=${KILNAPP_UI_DIR}/KilnApp.rc;${ARGN};${languages}" -DOUT=${out}
            -P ${KILNAPP_UI_DIR}/../JoinScripts.cmake
    DEPENDS ${KILNAPP_UI_DIR}/KilnApp.rc ${pictures} ${ARGN} ${languages} ${KILNAPP_UI_DIR}/../JoinScripts.cmake
    COMMENT "Joining the resource script of ${out}"
    VERBATIM)
endfunction()
