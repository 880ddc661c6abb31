# How the Windows side is built: its API level, one self-contained executable, and Wine to
# run what a cross build makes.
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
