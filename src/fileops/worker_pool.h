#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fileops/holding_reporter.h"
#include "fileops/reporter.h"

namespace nyx {

// How many files a batch has in flight by default: two per core this process may run on, at
// most kMostJobs (beyond that the disk, not the processor, is what waits).
int DefaultJobs();
constexpr int kMostJobs = 8;

// Threads that take tasks in the order they were given (urgent ones first). The thread that
// gives them waits with Wait, which runs its own chores meanwhile: the window's events, the
// messages of the files in flight.
class WorkerPool {
  public:
    explicit WorkerPool(int workers);
    ~WorkerPool();  // waits for the tasks begun; those not begun are dropped
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void Post(std::function<void()> task, bool urgent = false);
    // Calls chores every few milliseconds, and whenever a task calls Wake, until done() holds;
    // done is asked on the calling thread.
    void Wait(const std::function<bool()>& done, const std::function<void()>& chores);
    void Wake();

  private:
    void Work();

    std::mutex mutex_;
    std::condition_variable tasks_changed_;
    std::condition_variable woken_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    bool wake_ = false;
    std::vector<std::thread> threads_;
};

// The reporter the files' steps speak to while several files are in flight. On the thread that
// runs the batch it passes everything straight on. On a worker, whose file is named by a
// FileScope, it keeps the messages of that file until the batch's thread passes them on with
// PassOn, in the order of the files; the window's events are left to the batch's thread, and a
// stop is seen as the batch's thread last saw it.
class SerialReporter final : public IReporter {
  public:
    explicit SerialReporter(HoldingReporter& out) : out_(out) {}

    // Within its life, what this thread reports concerns the batch's file index.
    class FileScope {
      public:
        FileScope(SerialReporter& reporter, int index);
        ~FileScope();
        FileScope(const FileScope&) = delete;
        FileScope& operator=(const FileScope&) = delete;

      private:
        SerialReporter& reporter_;
    };

    void Report(const Message& message) override;
    void StartingFile(int index, int last_index) override;
    void FinishedFile(int index, int last_index, FileOutcome outcome) override;
    void FileProgress(int percent) override;
    void KeepResponsive() override;
    bool StopRequested() override;
    bool StopBeforeNextFile() override;
    // A worker's question waits for the batch's thread, which puts it to the front end (a
    // window asks only on its own thread) when it next polls.
    bool DecryptDespiteType(const std::string& path, const std::string& type) override;

    // On the batch's thread: passes on what file index said so far, as that file's; asks the
    // front end whether a stop was asked for, for the workers to see.
    void PassOn(int index);
    // Forgets what file index said (a file given up before its turn).
    void Drop(int index);
    bool PollStop();  // also answers the workers' questions
    // A new batch: no stop seen yet.
    void BeginBatch() {
        stop_.store(false);
        stop_next_.store(false);
    }
    // From any thread: a stop was asked for, as the batch's thread last saw it.
    bool StopSeen() const { return stop_.load() || stop_next_.load(); }

  private:
    enum class Kind { kMessage, kStarting, kFinished, kProgress };
    struct Event {
        Kind kind;
        Message message;
        int index = 0;
        int last_index = 0;
        FileOutcome outcome{};
    };
    bool Keep(Event event);  // false on the batch's thread: the caller passes it on itself

    struct Question {
        std::string path, type;
        bool answered = false;
        bool answer = false;
    };
    void AnswerQuestions();

    HoldingReporter& out_;
    std::mutex mutex_;
    std::condition_variable answered_;
    std::deque<Question*> questions_;
    std::map<int, std::vector<Event>> kept_;
    std::atomic<bool> stop_{false};       // give up the files in hand
    std::atomic<bool> stop_next_{false};  // begin no more files
};

}  // namespace nyx
