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

# The packer's unit tests that need no Linux tools, as a Windows program
# (GoogleTest built for this target by scripts/windows-deps.sh).
find_package(GTest CONFIG)
if(GTest_FOUND)
  add_executable(packer_tests
    ${CMAKE_SOURCE_DIR}/tests/packer/messages_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/packer/reader_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/packer/scriptreader_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/packer/words_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/TempDir.cpp)
  target_include_directories(packer_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  target_link_libraries(packer_tests PRIVATE vorelpack_core GTest::gtest_main)
endif()

# The tool, with its manifest, beside the packer in the installed folder.
if(TARGET VorelPackTool)
  target_sources(VorelPackTool PRIVATE ${CMAKE_CURRENT_LIST_DIR}/VorelPackTool.rc)
  set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/VorelPackTool.rc APPEND PROPERTY
    OBJECT_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/VorelPackTool.manifest)
  # A window program: no console window of its own.
  target_link_options(VorelPackTool PRIVATE -mwindows)
  install(TARGETS VorelPackTool RUNTIME DESTINATION .)
endif()
