#pragma once

// How many files a batch under test has in flight: 1 unless the test program was started with
// --jobs N (each batch suite runs once with 1 and once with several).
namespace nyx::test {

inline int g_test_jobs = 1;

}  // namespace nyx::test
