/* Shared definitions of the QZ headers: fixed-width types, the export marker
   and C linkage. */
#ifndef QZ_COMMON_H
#define QZ_COMMON_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define QZ_BEGIN_DECLS extern "C" {
#define QZ_END_DECLS   }
#else
#define QZ_BEGIN_DECLS
#define QZ_END_DECLS
#endif

/* Marks a function of the exported interface. */
#define QZ_API __attribute__((visibility("default")))

/* Pins a record's layout in the 32-bit builds (x86 and WebAssembly), where it
   must match byte for byte. Elsewhere it stays a declaration, so that the `;`
   after it is not an empty one (which pedantic C rejects). */
#if (defined(__i386__) || defined(__wasm32__)) && defined(__cplusplus)
#define QZ_ILP32_LAYOUT(expr) static_assert(expr, #expr)
#elif defined(__i386__) || defined(__wasm32__)
#define QZ_ILP32_LAYOUT(expr) _Static_assert(expr, #expr)
#elif defined(__cplusplus)
#define QZ_ILP32_LAYOUT(expr) static_assert(true, "pinned in the 32-bit build")
#else
#define QZ_ILP32_LAYOUT(expr) extern int QzIlp32LayoutPinnedIn32BitBuild
#endif

#endif
