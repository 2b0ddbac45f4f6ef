# Start-up, editor and load benchmarks; bench/CMakeLists.txt includes this file.
if(NOT TARGET benchmark::benchmark)
  find_package(benchmark REQUIRED)
endif()

# The bare window each start is measured against: Qt alone, nothing of ours.
add_executable(bench_start_bare ${CMAKE_CURRENT_LIST_DIR}/StartBare.cpp)
target_include_directories(bench_start_bare PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_start_bare PRIVATE Qt6::Widgets)

if(TARGET app)
  add_executable(bench_start_launcher ${CMAKE_CURRENT_LIST_DIR}/StartLauncher.cpp)
  target_link_libraries(bench_start_launcher PRIVATE app Qt6::Widgets)

  add_executable(bench_startup ${CMAKE_CURRENT_LIST_DIR}/StartupBench.cpp)
  target_include_directories(bench_startup PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(bench_startup PRIVATE
    VEPRON_START_BARE="$<TARGET_FILE:bench_start_bare>"
    VEPRON_START_LAUNCHER="$<TARGET_FILE:bench_start_launcher>")
  add_dependencies(bench_startup bench_start_bare bench_start_launcher)
endif()

if(TARGET app)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  find_package(JPEG REQUIRED)
  add_executable(bench_editor ${CMAKE_CURRENT_LIST_DIR}/EditorBench.cpp)
  target_link_libraries(bench_editor PRIVATE app vepron_hostile Qt6::Widgets Qt6::Test JPEG::JPEG)
  target_include_directories(bench_editor PRIVATE ${PROJECT_SOURCE_DIR})
endif()
