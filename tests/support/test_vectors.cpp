/*
 * Turns text vector files into records for parameterized tests, and converts between hex and
 * bytes. Loading keeps every value as raw text; hex is decoded only when a test asks for a field's
 * bytes, so a malformed value fails in that test and not while loading. A missing file, a missing
 * field or an odd number of hex digits throws std::runtime_error.
 */
#include "support/test_vectors.h"

#include <cctype>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#ifndef NYX_TEST_DATA_DIR
#error "NYX_TEST_DATA_DIR must name the test data folder"
#endif

namespace nyx::test {

std::string VectorRecord::Text(const std::string& key) const {
    auto it = fields.find(key);
    if (it == fields.end()) throw std::runtime_error("vector field missing: " + key);
    return it->second;
}

// True for either spelling of the field, as BytesOf accepts both; Text(key) still throws when only
// the "_ascii" one exists.
bool VectorRecord::Has(const std::string& key) const {
    return fields.count(key) != 0 || fields.count(key + "_ascii") != 0;
}

Bytes VectorRecord::BytesOf(const std::string& key) const {
    if (auto it = fields.find(key + "_ascii"); it != fields.end()) {
        return Bytes(it->second.begin(), it->second.end());
    }
    return FromHex(Text(key));
}

std::vector<VectorRecord> LoadVectors(const std::string& file_name) {
    std::ifstream in(std::string(NYX_TEST_DATA_DIR) + "/" + file_name);
    if (!in) throw std::runtime_error("cannot open vector file " + file_name);
    std::vector<VectorRecord> records;
    VectorRecord current;
    std::string line;
    // Skipping an empty record lets several blank lines in a row count as one separator.
    auto flush = [&] {
        if (!current.fields.empty()) records.push_back(current);
        current = {};
    };
    while (std::getline(in, line)) {
        // Tested before the separator check, so a comment inside a record does not split it.
        if (!line.empty() && line[0] == '#') continue;
        // Without a space after "=", the search also accepts an empty value: "msg =" gives "msg"
        // and "".
        const auto eq = line.find(" =");
        if (eq == std::string::npos) {
            flush();
            continue;
        }
        std::string value = line.substr(eq + 2);
        // Drops one space only, so further leading spaces stay part of an "_ascii" value.
        if (!value.empty() && value[0] == ' ') value.erase(0, 1);
        current.fields[line.substr(0, eq)] = value;
    }
    // The last record may end at the end of the file, with no blank line to store it.
    flush();
    return records;
}

std::vector<VectorRecord> LoadVectorsWhere(const std::string& file_name, const std::string& key,
                                           const std::string& value) {
    std::vector<VectorRecord> kept;
    for (auto& r : LoadVectors(file_name)) {
        if (r.fields.count(key) && r.fields.at(key) == value) kept.push_back(r);
    }
    return kept;
}

void PrintTo(const VectorRecord& record, std::ostream* out) {
    *out << (record.fields.count("name") ? record.fields.at("name") : "vector");
}

std::string PathTestName(const testing::TestParamInfo<const char*>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
}

// The index keeps names unique when records share a name: index 3 with "AES-CBC" and "tv 1" gives
// "3_AES_CBC_tv_1".
std::string VectorTestName(const testing::TestParamInfo<VectorRecord>& info) {
    std::string name = std::to_string(info.index) + "_";
    for (const auto& key : {"algorithm", "name"}) {
        if (!info.param.fields.count(key)) continue;
        for (char c : info.param.fields.at(key))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        name += '_';
    }
    name.pop_back();
    return name;
}

Bytes FromHex(const std::string& hex) {
    if (hex.size() % 2 != 0) throw std::runtime_error("odd hex length");
    Bytes out(hex.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<std::uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
    }
    return out;
}

std::string ToHex(const void* data, std::size_t size) {
    static const char* digits = "0123456789abcdef";
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

std::string ToHex(const Bytes& bytes) {
    return ToHex(bytes.data(), bytes.size());
}

// The standard fixes mt19937's output, so a seed gives the same bytes on every platform.
Bytes RandomTestBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 gen(seed);
    Bytes out(size);
    for (auto& b : out) b = static_cast<std::uint8_t>(gen());
    return out;
}

}  // namespace nyx::test
