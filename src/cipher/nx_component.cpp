#include "cipher/nx_component.h"

#include <algorithm>

namespace nyx {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    if (owner_ != nullptr) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
    // Owned components go first, newest first; each one unlinks itself from this list.
    while (!components_.empty()) delete components_.back();
    if (owner_ != nullptr) {
        auto& siblings = owner_->components_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

}  // namespace nyx
