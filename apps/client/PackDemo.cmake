# Packs content/demo into the package folder of the client program:
#   cmake -DCONTENT=<content/demo> -DSTAGE=<scratch> -DPACKAGE=<out> -DPACKER=<exe> -DCONFIGGEN=<exe> -P PackDemo.cmake
# Bundles: every folder of bundles/, and "battle_config" (the generated tables with the rows of
# config/ on top). Script bundles: every folder of scripts/, written as lua/<name>.orbix3d.
set(OFFSET 32)  # the bundle prefix of the asset store and the script loader
file(REMOVE_RECURSE ${STAGE} ${PACKAGE})
file(MAKE_DIRECTORY ${STAGE}/bundles ${STAGE}/scripts ${PACKAGE}/lua)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "demo content: '${ARGN}' failed (${rc})")
  endif()
endfunction()

run(${CONFIGGEN} ${STAGE}/bundles small)
file(COPY ${CONTENT}/bundles/ DESTINATION ${STAGE}/bundles)
file(COPY ${CONTENT}/config/ DESTINATION ${STAGE}/bundles/battle_config)
run(${PACKER} --offset ${OFFSET} ${STAGE}/bundles ${PACKAGE})

run(${PACKER} --offset ${OFFSET} ${CONTENT}/scripts ${STAGE}/scripts)
file(GLOB scripts LIST_DIRECTORIES false ${STAGE}/scripts/*)
foreach(bundle IN LISTS scripts)
  get_filename_component(name ${bundle} NAME)
  if(NOT name STREQUAL "StreamingAssets")
    file(COPY_FILE ${bundle} ${PACKAGE}/lua/${name}.orbix3d)
  endif()
endforeach()
