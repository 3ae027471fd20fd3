#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace nyx::test {

using Bytes = std::vector<std::uint8_t>;

// One block of "name = value" lines from a vector file.
struct VectorRecord {
    std::map<std::string, std::string> fields;
    std::string Text(const std::string& key) const;
    // The field as bytes: "key" holds hex, "key_ascii" holds the bytes as text.
    Bytes BytesOf(const std::string& key) const;
    bool Has(const std::string& key) const;
};

// Reads a vector file from the test data folder: records are separated by blank lines, "#"
// starts a comment line.
std::vector<VectorRecord> LoadVectors(const std::string& file_name);
// Only the records whose field key equals value.
std::vector<VectorRecord> LoadVectorsWhere(const std::string& file_name, const std::string& key,
                                           const std::string& value);

// Test names and failure output show the record's name instead of raw bytes.
void PrintTo(const VectorRecord& record, std::ostream* out);
std::string VectorTestName(const testing::TestParamInfo<VectorRecord>& info);
// The test name of a test run once per AES path: the path's name ("aes-ni" gives aes_ni).
std::string PathTestName(const testing::TestParamInfo<const char*>& info);

Bytes FromHex(const std::string& hex);
std::string ToHex(const Bytes& bytes);
std::string ToHex(const void* data, std::size_t size);
Bytes RandomTestBytes(std::size_t size, std::uint32_t seed);

}  // namespace nyx::test
