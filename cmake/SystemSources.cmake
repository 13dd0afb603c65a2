# Where the system shows, a file per system: name_posix.cpp here, name_windows.cpp on Windows.
# Keeps, in the list named by VARIABLE, only the files meant for the system being built for.
function(vantaro_keep_system_sources variable)
    set(sources ${${variable}})
    if(WIN32)
        list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
    else()
        list(FILTER sources EXCLUDE REGEX "_windows\\.cpp$")
    endif()
    set(${variable} ${sources} PARENT_SCOPE)
endfunction()
