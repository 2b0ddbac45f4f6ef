# The canvas benchmarks; bench/CMakeLists.txt includes this file.
if(NOT TARGET benchmark::benchmark)
  find_package(benchmark REQUIRED)
endif()

add_executable(bench_redraw ${CMAKE_CURRENT_LIST_DIR}/RedrawBench.cpp)
target_link_libraries(bench_redraw PRIVATE canvas benchmark::benchmark)
target_include_directories(bench_redraw PRIVATE ${PROJECT_SOURCE_DIR})
