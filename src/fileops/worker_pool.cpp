#include "fileops/worker_pool.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "fileops/file_operations.h"

namespace nyx {
namespace {

// The file of the batch the calling worker is on; -1 on any other thread.
thread_local int t_file = -1;

}  // namespace

int DefaultJobs() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    int cores = 0;
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = CPU_COUNT(&allowed);
    if (cores <= 0) cores = static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN));
    // Two a core: a worker spends much of a small file waiting for the disk (its first read,
    // the freeing of the source's blocks), and another one keeps the core busy meanwhile.
    return std::clamp(2 * std::max(cores, 1), 1, kMostJobs);
}

WorkerPool::WorkerPool(int workers) {
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        tasks_.clear();
    }
    tasks_changed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::Post(std::function<void()> task, bool urgent) {
    {
        std::lock_guard lock(mutex_);
        if (urgent) {
            tasks_.push_front(std::move(task));
        } else {
            tasks_.push_back(std::move(task));
        }
    }
    tasks_changed_.notify_one();
}

void WorkerPool::Work() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            tasks_changed_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (stopping_) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();  // a task catches what it raises
    }
}

void WorkerPool::Wake() {
    {
        std::lock_guard lock(mutex_);
        wake_ = true;
    }
    woken_.notify_all();
}

void WorkerPool::Wait(const std::function<bool()>& done, const std::function<void()>& chores) {
    for (;;) {
        chores();
        if (done()) return;
        std::unique_lock lock(mutex_);
        woken_.wait_for(lock, std::chrono::milliseconds(20), [this] { return wake_; });
        wake_ = false;
    }
}

SerialReporter::FileScope::FileScope(SerialReporter& reporter, int index) : reporter_(reporter) {
    t_file = index;
}

SerialReporter::FileScope::~FileScope() {
    t_file = -1;
    (void)reporter_;
}

bool SerialReporter::Keep(Event event) {
    if (t_file < 0) return false;
    std::lock_guard lock(mutex_);
    kept_[t_file].push_back(std::move(event));
    return true;
}

void SerialReporter::Report(const Message& message) {
    if (!Keep({Kind::kMessage, message})) out_.Report(message);
}

void SerialReporter::StartingFile(int index, int last_index) {
    if (!Keep({Kind::kStarting, {}, index, last_index})) out_.StartingFile(index, last_index);
}

void SerialReporter::FinishedFile(int index, int last_index, FileOutcome outcome) {
    if (!Keep({Kind::kFinished, {}, index, last_index, outcome})) {
        out_.FinishedFile(index, last_index, outcome);
    }
}

void SerialReporter::FileProgress(int percent) {
    if (!Keep({Kind::kProgress, {}, percent})) out_.FileProgress(percent);
}

void SerialReporter::KeepResponsive() {
    if (t_file >= 0) return;
    AnswerQuestions();
    out_.KeepResponsive();
}

bool SerialReporter::DecryptDespiteType(const std::string& path, const std::string& type) {
    if (t_file < 0) return out_.DecryptDespiteType(path, type);
    Question question{path, type};
    std::unique_lock lock(mutex_);
    questions_.push_back(&question);
    answered_.wait(lock, [&] { return question.answered; });
    return question.answer;
}

void SerialReporter::AnswerQuestions() {
    for (;;) {
        Question* question = nullptr;
        {
            std::lock_guard lock(mutex_);
            if (questions_.empty()) return;
            question = questions_.front();
            questions_.pop_front();
        }
        const bool answer = out_.DecryptDespiteType(question->path, question->type);
        {
            std::lock_guard lock(mutex_);
            question->answer = answer;
            question->answered = true;
        }
        answered_.notify_all();
    }
}

bool SerialReporter::StopRequested() {
    if (t_file < 0) PollStop();
    return stop_.load();  // give up the file in hand
}

bool SerialReporter::StopBeforeNextFile() {
    if (t_file < 0) PollStop();
    return StopSeen();
}

bool SerialReporter::PollStop() {
    AnswerQuestions();
    if (out_.StopRequested()) stop_.store(true);
    // A stop before the next file lets the files in hand finish; no more begin.
    if (out_.StopBeforeNextFile()) stop_next_.store(true);
    return StopSeen();
}

void SerialReporter::PassOn(int index) {
    std::vector<Event> events;
    {
        std::lock_guard lock(mutex_);
        const auto found = kept_.find(index);
        if (found == kept_.end()) return;
        events.swap(found->second);
        kept_.erase(found);
    }
    out_.SetFile(index);
    for (const Event& event : events) {
        switch (event.kind) {
            case Kind::kMessage:
                out_.Report(event.message);
                break;
            case Kind::kStarting:
                out_.StartingFile(event.index, event.last_index);
                break;
            case Kind::kFinished:
                out_.FinishedFile(event.index, event.last_index, event.outcome);
                break;
            case Kind::kProgress:
                out_.FileProgress(event.index);
                break;
        }
    }
}

void SerialReporter::Drop(int index) {
    std::lock_guard lock(mutex_);
    kept_.erase(index);
}

}  // namespace nyx
