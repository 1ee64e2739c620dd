#pragma once

// Whether this test build runs under AddressSanitizer: every start of the game there costs several times
// what it costs in the optimised build, so the heaviest tests scale their repetitions by it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif
