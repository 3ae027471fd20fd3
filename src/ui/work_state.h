#pragma once

#include <functional>

namespace nyx {

// The long operations under way (a batch, a note being opened) and a stop asked for them. Each
// operation holds a Scope while it runs; when the last one ends, a stop asked for is cleared and
// the window hears of it once (it may then close, or lock, as the user asked meanwhile).
class TWorkState {
  public:
    class Scope {
      public:
        explicit Scope(TWorkState& state) : state_(state) { ++state_.running_; }
        ~Scope() { state_.End(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        TWorkState& state_;
    };

    bool Running() const { return running_ > 0; }
    // The operations under way give up what they are doing and end.
    void RequestStop() { stop_requested_ = running_ > 0; }
    bool StopRequested() const { return stop_requested_; }
    // Called once each time the last operation has ended.
    void OnAllEnded(std::function<void()> callback) { all_ended_ = std::move(callback); }

  private:
    void End() {
        if (--running_ > 0) return;
        stop_requested_ = false;
        if (all_ended_) all_ended_();
    }

    int running_ = 0;
    bool stop_requested_ = false;
    std::function<void()> all_ended_;
};

}  // namespace nyx
