# One target carries the language standard, the warnings and Qt's strictness defines;
# every target of the project links it.
add_library(quorvane_options INTERFACE)
target_compile_features(quorvane_options INTERFACE cxx_std_20)
target_compile_options(quorvane_options INTERFACE -Wall -Wextra)
if(QUORVANE_WERROR)
  target_compile_options(quorvane_options INTERFACE -Werror)
endif()
target_compile_definitions(quorvane_options INTERFACE
  QT_NO_CAST_TO_ASCII
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_FOREACH
  QT_STRICT_ITERATORS
  QT_DISABLE_DEPRECATED_BEFORE=0x060000
  QUORVANE_VERSION="${PROJECT_VERSION}"
  QUORVANE_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
  QUORVANE_VERSION_MINOR=${PROJECT_VERSION_MINOR})
