#pragma once

// Whether this build runs under AddressSanitizer (with LeakSanitizer): a few tests look at what
// the sanitizers change (freed memory kept aside, an mlock that always succeeds, /proc needed at
// exit) and report a skip there.
namespace nyx::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderSanitizers = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kUnderSanitizers = true;
#else
inline constexpr bool kUnderSanitizers = false;
#endif
#else
inline constexpr bool kUnderSanitizers = false;
#endif

}  // namespace nyx::test
