#pragma once

#include <sys/types.h>

#include <string>

#include "base/phrase.h"

namespace nyx {

// The Error line for a file of `links` names (hard links): encrypting or shredding it in place
// would destroy what its other names show too, so it is refused. not_done: "encrypted",
// "deleted".
Phrase OtherNamesRefusal(const std::string& name, nlink_t links, const Phrase& not_done);

}  // namespace nyx
