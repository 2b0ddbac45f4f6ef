# Run by CPack on the staged files before they are packed: the program is stripped already, and
# loses the sections a package does not need, as Debian's own packages do.
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/vepron")
foreach(program ${programs})
  execute_process(COMMAND ${CPACK_VEPRON_STRIP} --remove-section=.comment
                          --remove-section=.note ${program}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
if(NOT programs)
  message(FATAL_ERROR "no program found to strip under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
