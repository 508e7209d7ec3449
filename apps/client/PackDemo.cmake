# Packs content/demo into the package folder of the client program and builds the hot-update set:
#   cmake -DCONTENT=<content/demo> -DSTAGE=<scratch> -DPACKAGE=<out> -DPACKER=<exe> -DCONFIGGEN=<exe>
#         -DPATCHROWS=<exe> -DHOTUPDATE=<out> -DSCRIPT_VERSION=<n> -P PackDemo.cmake
# Bundles: every folder of bundles/, and "battle_config" (the generated tables with the rows of
# config/ on top). Script bundles: every folder of scripts/, written as lua/<name>.orbix3d.
# The hot-update set (HOTUPDATE, served under "/res"): the version documents of
# android/<script version>/ (the main one offers 1.0.1 at "@BASE@/res/patch/", which the server
# fills in with its address; the language documents stay at the package's 1.0.0), and patch/ with
# the changed files and their list "files.txt" ("path|md5|size" lines): "battle_config" with the
# value changes of hotupdate/config.changes, and every folder of hotupdate/scripts/ as a script
# bundle.
set(OFFSET 32)  # the bundle prefix of the asset store and the script loader
file(REMOVE_RECURSE ${STAGE} ${PACKAGE} ${HOTUPDATE})
file(MAKE_DIRECTORY ${STAGE}/bundles ${STAGE}/scripts ${PACKAGE}/lua)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "demo content: '${ARGN}' failed (${rc})")
  endif()
endfunction()

# The packed script bundles of `from` as <to>/<name>.orbix3d (the manifest left out).
function(copy_script_bundles from to)
  file(GLOB bundles LIST_DIRECTORIES false ${from}/*)
  foreach(bundle IN LISTS bundles)
    get_filename_component(name ${bundle} NAME)
    if(NOT name STREQUAL "StreamingAssets")
      file(COPY_FILE ${bundle} ${to}/${name}.orbix3d)
    endif()
  endforeach()
endfunction()

run(${CONFIGGEN} ${STAGE}/bundles small)
file(COPY ${CONTENT}/bundles/ DESTINATION ${STAGE}/bundles)
file(COPY ${CONTENT}/config/ DESTINATION ${STAGE}/bundles/battle_config)
run(${PACKER} --offset ${OFFSET} ${STAGE}/bundles ${PACKAGE})

run(${PACKER} --offset ${OFFSET} ${CONTENT}/scripts ${STAGE}/scripts)
copy_script_bundles(${STAGE}/scripts ${PACKAGE}/lua)

# ---- The hot-update set ----
set(PATCH ${HOTUPDATE}/patch)
file(MAKE_DIRECTORY ${PATCH}/lua ${STAGE}/patch/bundles ${STAGE}/patch/scripts)
file(COPY ${STAGE}/bundles/battle_config DESTINATION ${STAGE}/patch/bundles)
run(${PATCHROWS} ${CONTENT}/hotupdate/config.changes ${STAGE}/patch/bundles/battle_config)
run(${PACKER} --offset ${OFFSET} ${STAGE}/patch/bundles ${STAGE}/patch/packed)
file(COPY_FILE ${STAGE}/patch/packed/battle_config ${PATCH}/battle_config)
run(${PACKER} --offset ${OFFSET} ${CONTENT}/hotupdate/scripts ${STAGE}/patch/scripts)
copy_script_bundles(${STAGE}/patch/scripts ${PATCH}/lua)
file(GLOB_RECURSE patched LIST_DIRECTORIES false RELATIVE ${PATCH} ${PATCH}/*)
set(list "")
foreach(file IN LISTS patched)
  file(MD5 ${PATCH}/${file} md5)
  file(SIZE ${PATCH}/${file} size)
  string(APPEND list "${file}|${md5}|${size}\n")
endforeach()
file(WRITE ${PATCH}/files.txt "${list}")
set(documents ${HOTUPDATE}/android/${SCRIPT_VERSION})
file(WRITE ${documents}/hotupdate.json "{\"version\":\"1.0.1\",\"packageUrl\":\"@BASE@/res/patch/\"}\n")
foreach(language 1 2)
  file(WRITE ${documents}/language/${language}/langdownload.json
       "{\"version\":\"1.0.0\",\"packageUrl\":\"@BASE@/res/patch/\"}\n")
endforeach()
