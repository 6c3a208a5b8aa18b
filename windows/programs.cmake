# The Windows side of the build, included by the top-level file once the
# programs are defined.

# Each program carries its manifest: the packer's sets the UTF-8 code page and
# long paths, the tool's keeps the system code page.
target_sources(VorelPack PRIVATE ${CMAKE_CURRENT_LIST_DIR}/VorelPack.rc)
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/VorelPack.rc APPEND PROPERTY
  OBJECT_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/VorelPack.manifest)

# cmake --install lays out a folder ready to zip: both programs with the
# file-type icons beside them, and the Resources folder the tool finds there.
install(TARGETS VorelPack RUNTIME DESTINATION .)
install(FILES ${CMAKE_SOURCE_DIR}/resources/vrp.ico ${CMAKE_SOURCE_DIR}/resources/vrjob.ico
        DESTINATION .)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/Resources DESTINATION .)
