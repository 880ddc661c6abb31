# The Windows side: the adapters over the Win32 API, the program and its helpers.
target_compile_definitions(quillmere_options INTERFACE
  UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
if(MINGW)
  # One self-contained executable: no MinGW runtime DLLs beside it.
  target_link_options(quillmere_options INTERFACE -static -static-libgcc -static-libstdc++)
  # The same sources give the same program: no link time in the header.
  target_link_options(quillmere_options INTERFACE -Wl,--no-insert-timestamp)
endif()

if(CMAKE_CROSSCOMPILING)
  # Each build tree runs its Windows programs in a Wine prefix of its own.
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_SOURCE_DIR}/tools/wine-exec --prefix=${CMAKE_BINARY_DIR}/wineprefix)
endif()

add_library(quillmere_windows STATIC
  base/cp932_convert_win.cpp
  base/detached_thread_win.cpp
  base/long_path_win.cpp
  base/temporary_file_win.cpp
  search/search_platform_win.cpp
  results/collation_win.cpp
  settings/folder_line_win.cpp
  settings/folder_lines_win.cpp
  settings/settings_file_win.cpp
  settings/settings_location_win.cpp
)
# shell32 and ole32 for the user's application-data folder, uuid for its known-folder id.
target_link_libraries(quillmere_windows PUBLIC quillmere_logic shell32 ole32 uuid)

# The program itself: window layer, main window, settings, opening results.
include(${CMAKE_CURRENT_LIST_DIR}/program.cmake)

add_subdirectory(${CMAKE_SOURCE_DIR}/bench ${CMAKE_BINARY_DIR}/bench)
