# cmake -DMODULE=<scripts/BuildId.cmake> -DSCRATCH=<folder> [-DGIVEN=<id>] -P BuildIdTest.cmake
# Without GIVEN: the identifier follows the commit of a git checkout and is 00000000 elsewhere.
# With GIVEN: only resolves it, so that the caller sees a bad one fail the configure.
include ("${MODULE}")

if (DEFINED GIVEN)
    kestrelon_build_id ("${GIVEN}" "${SCRATCH}" id watched)
    message (STATUS "id ${id}")
    return ()
endif ()

find_package (Git REQUIRED)

function (check what expected actual)
    if (NOT actual STREQUAL expected)
        message (FATAL_ERROR "${what}: expected '${expected}', got '${actual}'")
    endif ()
endfunction ()

function (git)
    execute_process (COMMAND "${GIT_EXECUTABLE}" -c user.name=Test -c user.email=test@localhost ${ARGN}
                     WORKING_DIRECTORY "${SCRATCH}/checkout" RESULT_VARIABLE failed OUTPUT_QUIET)

    if (failed)
        message (FATAL_ERROR "git ${ARGN} failed")
    endif ()
endfunction ()

function (head_commit out)
    execute_process (COMMAND "${GIT_EXECUTABLE}" rev-parse HEAD WORKING_DIRECTORY "${SCRATCH}/checkout"
                     OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE)
    string (SUBSTRING "${commit}" 0 8 commit)
    set (${out} "${commit}" PARENT_SCOPE)
endfunction ()

file (REMOVE_RECURSE "${SCRATCH}")
file (MAKE_DIRECTORY "${SCRATCH}/checkout/inner" "${SCRATCH}/plain")
file (WRITE "${SCRATCH}/checkout/inner/file.txt" "one")

# Not a checkout: the fallback, and nothing to watch.
kestrelon_build_id ("" "${SCRATCH}/plain" id watched)
check ("plain folder" "00000000" "${id}")
check ("plain folder watches" "" "${watched}")

git (init -q -b main)
git (add .)
git (commit -q -m one)
head_commit (first)

kestrelon_build_id ("" "${SCRATCH}/checkout" id watched)
check ("checkout" "${first}" "${id}")

# A folder inside some other checkout is not a checkout of its own.
kestrelon_build_id ("" "${SCRATCH}/checkout/inner" id ignored)
check ("folder inside a checkout" "00000000" "${id}")

# A new commit changes the identifier and one of the watched files, so a build reconfigures.
set (stamps "")
foreach (file IN LISTS watched)
    file (TIMESTAMP "${file}" stamp "%s%f")
    file (READ "${file}" content)
    list (APPEND stamps "${stamp}${content}")
endforeach ()

file (WRITE "${SCRATCH}/checkout/inner/file.txt" "two")
git (commit -q -a -m two)
head_commit (second)

kestrelon_build_id ("" "${SCRATCH}/checkout" id ignored)
check ("after a new commit" "${second}" "${id}")

set (changed FALSE)
foreach (file IN LISTS watched)
    file (TIMESTAMP "${file}" stamp "%s%f")
    file (READ "${file}" content)
    list (FIND stamps "${stamp}${content}" index)
    if (index EQUAL -1)
        set (changed TRUE)
    endif ()
endforeach ()
check ("a watched file changed with the commit" TRUE "${changed}")

# A given identifier wins over the commit.
kestrelon_build_id ("0123abcd" "${SCRATCH}/checkout" id ignored)
check ("given" "0123abcd" "${id}")
