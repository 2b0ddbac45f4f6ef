# Cross-built for Windows: the tests and every program the build runs go through wine, in a wine
# prefix of the build's own, made here once. mscoree and mshtml stay off so that making the prefix
# asks to download nothing.
set(VEPRON_WINEPREFIX ${PROJECT_BINARY_DIR}/wine)
set(VEPRON_WINE_ENV WINEPREFIX=${VEPRON_WINEPREFIX} WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=)
set(CMAKE_CROSSCOMPILING_EMULATOR env ${VEPRON_WINE_ENV} wine)
if(NOT EXISTS ${VEPRON_WINEPREFIX}/system.reg)
  message(STATUS "Making the wine prefix ${VEPRON_WINEPREFIX}")
  execute_process(COMMAND env ${VEPRON_WINE_ENV} wine wineboot -i RESULT_VARIABLE failed
                  OUTPUT_QUIET ERROR_QUIET)
  execute_process(COMMAND env ${VEPRON_WINE_ENV} wineserver -w)
  if(failed OR NOT EXISTS ${VEPRON_WINEPREFIX}/system.reg)
    message(FATAL_ERROR "wineboot could not make ${VEPRON_WINEPREFIX}")
  endif()
endif()
