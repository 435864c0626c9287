# The build identifier the footer shows: eight lowercase hex digits.
#
# kestrelon_build_id (<given> <source dir> <out id> <out watched files>)
#   A given identifier is checked and used as it is. An empty one stands for the commit being built: the
#   first eight hex digits of HEAD when the source dir is the top level of a git checkout, 00000000 when
#   it is not (an unpacked archive, a folder inside some other repository, no git at all). The watched
#   files are the ones git rewrites when HEAD moves, for the build to reconfigure on a new commit.
function (kestrelon_build_id given source_dir out_id out_watched)
    set (id "00000000")
    set (watched "")

    if (NOT given STREQUAL "")
        set (id "${given}")
    else ()
        find_package (Git QUIET)

        if (GIT_FOUND)
            execute_process (COMMAND "${GIT_EXECUTABLE}" rev-parse --show-toplevel HEAD
                             WORKING_DIRECTORY "${source_dir}" RESULT_VARIABLE failed
                             OUTPUT_VARIABLE lines OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
            string (REPLACE "\n" ";" lines "${lines}")
            list (LENGTH lines count)

            if (NOT failed AND count EQUAL 2)
                list (GET lines 0 top_level)
                list (GET lines 1 head)
                file (REAL_PATH "${top_level}" top_level)
                file (REAL_PATH "${source_dir}" source_real)

                if (top_level STREQUAL source_real)
                    string (SUBSTRING "${head}" 0 8 id)

                    # HEAD itself (a checkout), the branch it names (a commit) and the log of both.
                    execute_process (COMMAND "${GIT_EXECUTABLE}" symbolic-ref -q HEAD
                                     WORKING_DIRECTORY "${source_dir}" OUTPUT_VARIABLE branch
                                     OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
                    set (names HEAD logs/HEAD packed-refs)

                    if (NOT branch STREQUAL "")
                        list (APPEND names "${branch}")
                    endif ()

                    foreach (name IN LISTS names)
                        execute_process (COMMAND "${GIT_EXECUTABLE}" rev-parse --git-path "${name}"
                                         WORKING_DIRECTORY "${source_dir}" OUTPUT_VARIABLE path
                                         OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
                        get_filename_component (path "${path}" ABSOLUTE BASE_DIR "${source_dir}")

                        if (EXISTS "${path}")
                            list (APPEND watched "${path}")
                        endif ()
                    endforeach ()
                endif ()
            endif ()
        endif ()
    endif ()

    if (NOT id MATCHES "^[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f]$")
        message (FATAL_ERROR "KESTRELON_BUILD_ID must be eight lowercase hexadecimal digits, not '${id}'")
    endif ()

    set (${out_id} "${id}" PARENT_SCOPE)
    set (${out_watched} "${watched}" PARENT_SCOPE)
endfunction ()
