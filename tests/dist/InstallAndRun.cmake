# Installs BUILD into WORK/prefix, then runs the installed program from WORK/elsewhere:
# --version must name the installed data, and the bot must win level 1 headless on it.
set(prefix ${WORK}/prefix)
set(elsewhere ${WORK}/elsewhere)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${elsewhere})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})\n${out}\n${err}")
endif()
foreach(f bin/tumble share/tumble-movers/assets/build.json share/tumble-movers/generated/resources/UI/Coin.png
          share/man/man6/tumble.6.gz share/applications/org.tumblemovers.TumbleMovers.desktop
          share/icons/hicolor/48x48/apps/org.tumblemovers.TumbleMovers.png)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "the install tree lacks ${f}")
  endif()
endforeach()

# The environment must not point the program back at the source tree.
set(clean_env ${CMAKE_COMMAND} -E env --unset=TUMBLE_ASSETS --unset=TUMBLE_GENERATED)
execute_process(COMMAND ${clean_env} ${prefix}/bin/tumble --version WORKING_DIRECTORY ${elsewhere}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tumble --version exited ${rc}\n${out}\n${err}")
endif()
if(NOT out MATCHES "^tumble [0-9]+\\.[0-9]+\\.[0-9]+\n")
  message(FATAL_ERROR "tumble --version printed no version:\n${out}")
endif()
if(NOT out MATCHES "assets: ${prefix}/share/tumble-movers/assets\n" OR
   NOT out MATCHES "generated: ${prefix}/share/tumble-movers/generated\n")
  message(FATAL_ERROR "the installed program does not use its installed data:\n${out}")
endif()

execute_process(COMMAND ${clean_env} ${prefix}/bin/tumble --headless --autoplay --levels 1 --max-seconds 600 --seed 1
                        --data-dir ${WORK}/data
                WORKING_DIRECTORY ${elsewhere}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed program did not win level 1 (exit ${rc})\n${out}\n${err}")
endif()
# A resource or a sound that the installed tree lacks shows as an error line even when the bot wins.
if(err MATCHES "not found|cannot read|cannot open|cannot load")
  message(FATAL_ERROR "the installed program reported missing data:\n${err}")
endif()
