/*
 * Two separate exception families: a handler for ENX_cipher also catches block cipher errors, but
 * not hash errors.
 */
#pragma once

#include <stdexcept>

namespace nyx {

class ENX_cipher : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class ENX_blockcipher : public ENX_cipher {
  public:
    using ENX_cipher::ENX_cipher;
};

class ENX_hash : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace nyx
