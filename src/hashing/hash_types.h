/*
 * Defines the exceptions thrown by the hash classes, all catchable as EHashException.
 */
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/bytes.h"

namespace nyx {

// The hash library's exception family.
class EHashException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
// Thrown when a digest's length does not fit the requested integer type.
class EInvalidOperationHashException : public EHashException {
  public:
    using EHashException::EHashException;
};
class EIndexOutOfRangeHashException : public EHashException {
  public:
    using EHashException::EHashException;
};
class EArgumentHashException : public EHashException {
  public:
    using EHashException::EHashException;
};
// A sibling of EArgumentHashException, not a descendant, so a handler for that type does not catch
// a null argument.
class EArgumentNilHashException : public EHashException {
  public:
    using EHashException::EHashException;
};
class ENotImplementedHashException : public EHashException {
  public:
    using EHashException::EHashException;
};

}  // namespace nyx
