// Test main for the batch suites: --jobs N runs every batch with N files in flight, through
// FileOperations and, in the command-line tests, through nyxpad-cli's --jobs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "fileops/file_operations.h"
#include "support/test_jobs.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--jobs") == 0) nyx::test::g_test_jobs = std::atoi(argv[i + 1]);
    }
    nyx::FileOperations::SetDefaultJobs(nyx::test::g_test_jobs);
    std::cout << "Files in flight: " << nyx::test::g_test_jobs << "\n";
    return RUN_ALL_TESTS();
}
