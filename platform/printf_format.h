#pragma once

// Marks a function that takes a printf format at argument nFormat and its values from nFirst on,
// so that the compiler checks every call. GCC on Windows takes "printf" for Microsoft's own
// printf, which knows no %zu; the programs use the C99 one there, which GCC calls gnu_printf.
// Clang knows no gnu_printf.
#if defined(__GNUC__) && !defined(__clang__)
#define VOIP_PRINTF_FORMAT(nFormat, nFirst) [[gnu::format(gnu_printf, nFormat, nFirst)]]
#else
#define VOIP_PRINTF_FORMAT(nFormat, nFirst) [[gnu::format(printf, nFormat, nFirst)]]
#endif
