# Script mode: cmake -DINPUT=file -DOUTPUT=file.gz [-DSCDOC=scdoc] -P VoipCompressDoc.cmake
# Writes INPUT (rendered by scdoc first when SCDOC is given) to OUTPUT compressed with gzip -9n:
# without a name or time stamp in the gzip header the result depends on the text alone.
if(SCDOC)
    set(text ${OUTPUT}.txt)
    execute_process(COMMAND ${SCDOC} INPUT_FILE ${INPUT} OUTPUT_FILE ${text}
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        file(REMOVE ${text})
        message(FATAL_ERROR "scdoc failed on ${INPUT}")
    endif()
else()
    set(text ${INPUT})
endif()
execute_process(COMMAND gzip -9nc INPUT_FILE ${text} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
if(SCDOC)
    file(REMOVE ${text})
endif()
if(NOT status EQUAL 0)
    file(REMOVE ${OUTPUT})
    message(FATAL_ERROR "gzip failed on ${INPUT}")
endif()
