// Test main for the cipher and hash suites: with --portable every test runs with the processor's
// AES and SHA instructions switched off, so the portable code meets every vector too;
// --aes-path=NAME lowers the AES code to that path as NYXPAD_AES_PATH does (vperm: the
// vector-permute code); --no-wide-vectors leaves AES-NI on but VAES (and the 16-lane SHA-256)
// off.
#include <gtest/gtest.h>

#include <cstring>
#include <iostream>

#include "cipher/aes_backend.h"
#include "cipher/cpu_features.h"
#include "cipher/nx_rijndael.h"
#include "cipher/sha_compress.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--portable") == 0) {
            nyx::aes::LimitPath("portable");
            nyx::cpu::SetHardwareAllowed(false);
        }
        if (std::strncmp(argv[i], "--aes-path=", 11) == 0 && !nyx::aes::LimitPath(argv[i] + 11)) {
            std::cerr << "unknown AES path: " << argv[i] + 11 << "\n";
            return 2;
        }
        if (std::strcmp(argv[i], "--no-wide-vectors") == 0) {
            nyx::aes::LimitPath("aes-ni");
            nyx::cpu::SetWideVectorsAllowed(false);
        }
    }
    std::cout << "AES: " << nyx::TNX_rijndael::Implementation()
              << "; SHA-256: " << nyx::Sha256Implementation()
              << "; SHA-1: " << nyx::Sha1Implementation() << "\n";
    return RUN_ALL_TESTS();
}
