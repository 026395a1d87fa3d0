// Whether this build runs under AddressSanitizer, whose shadow memory cannot
// live under an address-space limit: tests of such limits skip there.
#ifndef SANITIZER_BUILD_H_
#define SANITIZER_BUILD_H_

#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ASAN 1
#endif
#endif

#endif  // SANITIZER_BUILD_H_
