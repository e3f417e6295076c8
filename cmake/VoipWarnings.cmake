# The warnings every target of the project is built with, linked target by target (PRIVATE), so
# that they never reach a project that takes this one in.
add_library(voip_warnings INTERFACE)
target_compile_options(voip_warnings INTERFACE -Wall -Wextra -Wpedantic
                                               $<$<BOOL:${VOIP_WERROR}>:-Werror>)
