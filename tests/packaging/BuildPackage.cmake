# Builds the Debian package from an existing build tree into a fresh folder.
#   cmake -DCPACK=<cpack> -DBUILD=<build tree> -DOUT=<folder> -P BuildPackage.cmake
# CPack's install rewrites the tree's install_manifest.txt; a user's real install
# may have left it there for uninstalling, so it is put back afterwards.
set(manifest ${BUILD}/install_manifest.txt)
set(kept ${OUT}.install_manifest.txt)
file(REMOVE_RECURSE ${OUT})
file(REMOVE ${kept})
if(EXISTS ${manifest})
    file(COPY_FILE ${manifest} ${kept})
endif()

execute_process(COMMAND ${CPACK} --config ${BUILD}/CPackConfig.cmake -B ${OUT}
                RESULT_VARIABLE result)

if(EXISTS ${kept})
    file(RENAME ${kept} ${manifest})
else()
    file(REMOVE ${manifest})
endif()
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cpack failed: ${result}")
endif()
