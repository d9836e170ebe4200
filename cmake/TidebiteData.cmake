# The game's data beside its executable, in the build tree and once installed, so the executable
# finds it from any working folder (engine/core/data_root.h looks beside itself first, then in
# ../share/tidebite).

# Build tree: links to the checkout's folders, so edited data needs no rebuild.
if(NOT CMAKE_BINARY_DIR STREQUAL PROJECT_SOURCE_DIR)
  foreach(dir assets content)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${dir} ${CMAKE_BINARY_DIR}/${dir} SYMBOLIC)
  endforeach()
endif()

# Installed: bin/tidebite and share/tidebite/{assets,content}. Only what the game reads is installed
# from content/; the programs and scripts that make the assets stay in the checkout.
set(TIDEBITE_DATA_DESTINATION share/tidebite)
install(TARGETS tidebite RUNTIME DESTINATION bin)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets DESTINATION ${TIDEBITE_DATA_DESTINATION})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/data ${PROJECT_SOURCE_DIR}/content/config
  DESTINATION ${TIDEBITE_DATA_DESTINATION}/content FILES_MATCHING PATTERN "*.json")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/navmesh
  DESTINATION ${TIDEBITE_DATA_DESTINATION}/content FILES_MATCHING PATTERN "*.navmesh")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/input
  DESTINATION ${TIDEBITE_DATA_DESTINATION}/content FILES_MATCHING PATTERN "*.txt")
# Licences: the fonts' travel with them in assets/fonts, and are gathered in the doc folder too.
file(GLOB TIDEBITE_LICENCES ${PROJECT_SOURCE_DIR}/assets/fonts/*-OFL.txt
  ${PROJECT_SOURCE_DIR}/assets/fonts/*-copyright.txt ${PROJECT_SOURCE_DIR}/LICENSE*
  ${PROJECT_SOURCE_DIR}/COPYING*)
install(FILES ${TIDEBITE_LICENCES} DESTINATION share/doc/tidebite)

# Desktop integration: the launcher entry, the icon theme's sizes (made from the app icon by
# content/textures/app_icons.py and committed) and the software-centre description, all named by
# the app identifier in content/config/app.json.
set(TIDEBITE_APP_ID com.tidebite.game)
set(TIDEBITE_PACKAGING ${PROJECT_SOURCE_DIR}/packaging/linux)
install(FILES ${TIDEBITE_PACKAGING}/${TIDEBITE_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${TIDEBITE_PACKAGING}/${TIDEBITE_APP_ID}.metainfo.xml DESTINATION share/metainfo)
foreach(size 16 32 48 64 128 256 512)
  install(FILES ${TIDEBITE_PACKAGING}/icons/${size}x${size}/${TIDEBITE_APP_ID}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
