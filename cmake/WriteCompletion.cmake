# Writes vantaro-cli's bash completion from the program's own option table, after each build of
# the program, so the installed completion always matches it.
# Run as: cmake -DCLI=path/to/vantaro-cli -DOUTPUT=file -P WriteCompletion.cmake
execute_process(COMMAND ${CLI} completion bash OUTPUT_FILE ${OUTPUT}.new
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "vantaro-cli completion bash failed: ${result}")
endif()
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
