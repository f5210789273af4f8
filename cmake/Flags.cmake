# The compile and link flags every target of the project takes, through zelk_flags.
add_library(zelk_flags INTERFACE)
# The warnings of a well-kept Qt program: casts that say what they do, overloads that do not hide
# a base's virtual, polymorphic classes with virtual destructors, no const cast away in silence.
target_compile_options(zelk_flags INTERFACE -Wall -Wextra -Wpedantic -Wold-style-cast -Woverloaded-virtual
                                            -Wnon-virtual-dtor -Wcast-qual)
if(ZELK_WERROR)
  target_compile_options(zelk_flags INTERFACE -Werror)
endif()
# Bytes become text only through a named conversion; a connect never narrows a signal's argument.
target_compile_definitions(zelk_flags INTERFACE QT_NO_CAST_FROM_ASCII QT_NO_CAST_FROM_BYTEARRAY
                                                QT_NO_CONTEXTLESS_CONNECT QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
                                                ZELK_VERSION="${PROJECT_VERSION}")
if(ZELK_SANITIZE)
  target_compile_options(zelk_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                              -fno-sanitize-recover=undefined)
  target_link_options(zelk_flags INTERFACE -fsanitize=address,undefined)
endif()

if(ZELK_FUZZ)
  target_compile_options(zelk_flags INTERFACE -fsanitize=fuzzer-no-link,address,undefined)
  target_link_options(zelk_flags INTERFACE -fsanitize=address,undefined)
endif()

