// QZ_UNDER_ASAN is defined in an AddressSanitizer build.
#ifndef QZ_TESTS_SANITIZER_H
#define QZ_TESTS_SANITIZER_H

#if defined(__SANITIZE_ADDRESS__)
#define QZ_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QZ_UNDER_ASAN 1
#endif
#endif

#endif
