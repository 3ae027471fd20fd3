/*
 * Scans a password for any byte above 32.
 */
#include "password/password_rules.h"

namespace nyx {

bool IsBlankPassword(std::string_view password) {
    for (const char c : password) {
        // Uncast, bytes above 127 could be negative and pass as blank.
        if (static_cast<unsigned char>(c) > 32) return false;
    }
    return true;
}

}  // namespace nyx
