# The program: our window layer, the main window, handing files to the shell, and the executable.

# Everything but the entry, so that the Windows tests can link the window layer and the form.
add_library(quillmere_form STATIC
  winui/application.cpp
  winui/error_boundary.cpp
  winui/form.cpp
  winui/control.cpp
  winui/edit.cpp
  winui/button.cpp
  winui/panel.cpp
  winui/status_bar.cpp
  winui/virtual_list.cpp
  winui/popup_menu.cpp
  winui/clipboard.cpp
  winui/drag_source.cpp
  winui/file_dialog.cpp
  winui/current_folder_keeper.cpp
  winui/font.cpp
  winui/dpi.cpp
  winui/monitors.cpp
  winui/window_class.cpp
  winui/thread_tasks.cpp
  results/result_path_win.cpp
  results/result_csv_file_win.cpp
  shell/shell_open_win.cpp
  shell/file_drag_data_win.cpp
  shell/file_drag_win.cpp
  app/background_search.cpp
  app/main_window.cpp
  app/result_list_adapter.cpp
  app/result_actions.cpp
  app/order_holds.cpp
  app/window_settings.cpp
  app/list_saving.cpp
  app/shell_hand_over.cpp
)
target_link_libraries(quillmere_form PUBLIC quillmere_windows comctl32 comdlg32 shell32 ole32 uuid gdi32 user32)

add_executable(quillmere WIN32 app/main.cpp app/quillmere.rc)
target_link_libraries(quillmere PRIVATE quillmere_form)
if(MINGW)
  target_link_options(quillmere PRIVATE -municode)
endif()
# The resource script reads the icon and the manifest beside it.
set_source_files_properties(app/quillmere.rc PROPERTIES
  OBJECT_DEPENDS "${CMAKE_SOURCE_DIR}/app/quillmere.ico;${CMAKE_SOURCE_DIR}/app/quillmere.manifest")

# Driving the program from outside, by messages: tools/run's driver and the Windows tests.
add_library(quillmere_remote STATIC tools/driver/remote_window.cpp)
target_include_directories(quillmere_remote PUBLIC ${CMAKE_SOURCE_DIR}/tools/driver)
target_link_libraries(quillmere_remote PUBLIC quillmere_windows user32)

add_executable(quillmere_driver tools/driver/quillmere_driver.cpp)
target_link_libraries(quillmere_driver PRIVATE quillmere_remote)
if(MINGW)
  target_link_options(quillmere_driver PRIVATE -municode)
endif()
