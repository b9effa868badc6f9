# Which installed Debian packages hold the files of a build, for the build
# information and each .deb's Built-Using (cmake/make-packages.cmake includes
# this). Needs DPKG_QUERY, the path of dpkg-query.

# The owners' part of a line of `dpkg-query -S PATH`, "package[:arch][, other...]:
# PATH", as a list; empty when no such line names PATH.
function(_debian_owners_of_path listing path out)
    set(owners "")
    string(REPLACE "\n" ";" lines "${listing}")
    foreach(line IN LISTS lines)
        string(LENGTH "${line}" line_length)
        string(LENGTH ": ${path}" tail_length)
        if(line_length LESS_EQUAL tail_length OR line MATCHES "^(local )?diversion ")
            continue()
        endif()
        math(EXPR head_length "${line_length} - ${tail_length}")
        string(SUBSTRING "${line}" ${head_length} -1 tail)
        if(tail STREQUAL ": ${path}")
            string(SUBSTRING "${line}" 0 ${head_length} head)
            string(REPLACE ", " ";" owners "${head}")
            break()
        endif()
    endforeach()
    set(${out} "${owners}" PARENT_SCOPE)
endfunction()

# The installed package whose file lies at <path>, as dpkg-query -W takes its
# name ("package" or "package:arch"), or "" when no package's does.
#
# A diversion puts one package's file where another's was: with
# binutils-multiarch installed, dpkg-query -S /usr/bin/x86_64-linux-gnu-ar says
#   diversion by binutils-multiarch from: /usr/bin/x86_64-linux-gnu-ar
#   diversion by binutils-multiarch to: /usr/bin/x86_64-linux-gnu-ar.single
#   binutils-multiarch, binutils-x86-64-linux-gnu: /usr/bin/x86_64-linux-gnu-ar
# The file at the path diverted from is the diverting package's; the one at
# the path diverted to is the diverted package's, whichever other package
# ships the first path; a local diversion's file is the administrator's own.
function(debian_package_of path out)
    set(${out} "" PARENT_SCOPE)
    execute_process(COMMAND ${DPKG_QUERY} -S ${path}
        OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0)
        return()
    endif()
    set(diverter "")
    set(diverted_from "")
    set(diverted_to "")
    string(REPLACE "\n" ";" lines "${listing}")
    foreach(line IN LISTS lines)
        if(line MATCHES "^(local diversion|diversion by ([^ ]+)) (from|to): (.+)$")
            set(diverter "${CMAKE_MATCH_2}")  # empty for a local diversion
            set(diverted_${CMAKE_MATCH_3} "${CMAKE_MATCH_4}")
        endif()
    endforeach()
    if(path STREQUAL diverted_from)
        set(${out} "${diverter}" PARENT_SCOPE)
        return()
    endif()
    if(path STREQUAL diverted_to)
        # The packages that ship the original path, the diverter aside.
        execute_process(COMMAND ${DPKG_QUERY} -S ${diverted_from}
            OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_QUIET)
        set(path "${diverted_from}")
    endif()
    _debian_owners_of_path("${listing}" "${path}" owners)
    foreach(owner IN LISTS owners)
        string(REGEX REPLACE ":.*$" "" name "${owner}")
        if(NOT name STREQUAL diverter)
            set(${out} "${owner}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
endfunction()

# The fields of an installed package that dpkg-query -W gives, as a list:
# name, version, source, source version, Built-Using (may be empty).
function(_debian_package_fields package out)
    execute_process(COMMAND ${DPKG_QUERY} -W
        "-f=\${Package}\t\${Version}\t\${source:Package}\t\${source:Version}\t\${Built-Using}"
        ${package}
        OUTPUT_VARIABLE fields RESULT_VARIABLE status ERROR_QUIET)
    # A package installed for two architectures has a line for each, of one
    # source.
    string(REGEX REPLACE "\n.*" "" fields "${fields}")
    if(status EQUAL 0 AND fields MATCHES "^([^\t]+)\t([^\t]+)\t([^\t]+)\t([^\t]+)\t([^\t]*)$")
        set(fields "${CMAKE_MATCH_1};${CMAKE_MATCH_2};${CMAKE_MATCH_3};${CMAKE_MATCH_4};${CMAKE_MATCH_5}")
    else()
        set(fields "")
    endif()
    set(${out} "${fields}" PARENT_SCOPE)
endfunction()

# The source package whose code a package holds, as "source (= version)".
# That is the package's own source, but for a cross library: Debian makes
# libc6-dev-arm64-cross from another architecture's libc6-dev, repackaged by
# a source of its own (cross-toolchain-base) that names in Built-Using the
# sources it took, with their versions. The code is then that of the native
# package's source (libc6-dev's, glibc), at the version the cross package's
# Built-Using gives it; of the others there (binutils, the kernel's headers)
# the cross package holds no code.
function(_debian_code_source fields file out)
    list(GET fields 0 name)
    list(GET fields 2 source)
    list(GET fields 3 source_version)
    list(GET fields 4 built_using)
    set(${out} "${source} (= ${source_version})" PARENT_SCOPE)
    if(NOT name MATCHES "^(.+)-[a-z0-9]+-cross$")
        return()
    endif()
    set(native ${CMAKE_MATCH_1})
    _debian_package_fields(${native} native_fields)
    if(NOT native_fields)
        message(FATAL_ERROR "${file} is of ${name}, which repackages the code of ${native} for "
                            "another architecture, and ${native} is not installed to name its source: "
                            "apt-get install ${native}")
    endif()
    list(GET native_fields 2 native_source)
    string(REPLACE ", " ";" taken "${built_using}")
    foreach(entry IN LISTS taken)
        if(entry MATCHES "^([^ ]+) \\(= [^)]+\\)$" AND CMAKE_MATCH_1 STREQUAL native_source)
            set(${out} "${entry}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    message(FATAL_ERROR "${file} is of ${name}, which repackages the code of ${native}, whose "
                        "source is ${native_source}; and ${name}'s Built-Using, \"${built_using}\", "
                        "does not give ${native_source}'s version")
endfunction()

# For each file, the installed Debian package that holds it: appends
# "package (= version)" to <packages> and to <sources> the source package
# whose code it is, "source (= version)" (its own, or for a cross library the
# native package's, above). A file of no package is named by its file name,
# or with ONLY_PACKAGES stops the build, naming the file.
function(debian_packages files packages sources)
    cmake_parse_arguments(PARSE_ARGV 3 arg ONLY_PACKAGES "" "")
    foreach(file IN LISTS files)
        # dpkg knows a file by the path its package gave it: on a system whose
        # /bin is /usr/bin, /usr/bin/gzip is dpkg's /bin/gzip.
        file(REAL_PATH "${file}" real)
        string(REGEX REPLACE "^/usr/" "/" unmerged "${real}")
        set(package "")
        foreach(path IN ITEMS ${real} ${file} ${unmerged})
            if(NOT package)
                debian_package_of(${path} package)
            endif()
        endforeach()
        if(NOT package AND arg_ONLY_PACKAGES)
            message(FATAL_ERROR "${file} (${real}) belongs to no installed Debian package, which "
                                "the build information and Built-Using could name")
        elseif(NOT package)
            # Its name alone: where it lies is the builder's.
            get_filename_component(name "${file}" NAME)
            list(APPEND ${packages} "${name} (of no package)")
            continue()
        endif()
        _debian_package_fields(${package} fields)
        if(NOT fields)
            message(FATAL_ERROR "dpkg-query -S names ${package} as the package of ${file} (${real}), "
                                "and dpkg-query -W ${package} does not give its version")
        endif()
        list(GET fields 0 name)
        list(GET fields 1 version)
        _debian_code_source("${fields}" "${file}" source)
        list(APPEND ${packages} "${name} (= ${version})")
        list(APPEND ${sources} "${source}")
    endforeach()
    foreach(list IN ITEMS ${packages} ${sources})
        list(REMOVE_DUPLICATES ${list})
        list(SORT ${list})
        set(${list} "${${list}}" PARENT_SCOPE)
    endforeach()
endfunction()
