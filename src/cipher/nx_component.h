#pragma once

#include <vector>

namespace nyx {

// The smallest useful component model: a component created with an owner is destroyed by that
// owner; one created without owner belongs to its creator.
class TComponent {
  public:
    explicit TComponent(TComponent* owner = nullptr);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const noexcept { return owner_; }
    int ComponentCount() const noexcept { return static_cast<int>(components_.size()); }

  private:
    TComponent* owner_;
    std::vector<TComponent*> components_;
};

}  // namespace nyx
