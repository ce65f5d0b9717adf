/*
 * A watcher thread waits on a condition variable until the destructor sets a flag or the time runs
 * out, and then ends the process itself.
 */
#include "exitdeadline.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace Orvella {

struct ExitDeadline::State
{
    std::mutex mutex;
    std::condition_variable cancelled;
    bool cancel = false;
    std::thread thread;
};

ExitDeadline::ExitDeadline(int timeout, int exitCode)
    : m_state(std::make_shared<State>())
{
    std::shared_ptr<State> state = m_state;
    m_state->thread = std::thread([state, timeout, exitCode] {
        std::unique_lock<std::mutex> lock(state->mutex);
        // The predicate absorbs spurious wake-ups and catches a cancel set before this wait began,
        // whose notification would be lost.
        if (state->cancelled.wait_for(lock, std::chrono::milliseconds(timeout), [&state] { return state->cancel; }))
            return;
        // Not through the message handler: whatever holds it is what did not
        // end.
        std::fputs("The player did not end in time and ends now\n", stdout);
        std::fflush(stdout);
        // Skips static destructors and atexit handlers, which could wait on other threads.
        std::_Exit(exitCode);
    });
}

ExitDeadline::~ExitDeadline()
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->cancel = true;
    }
    m_state->cancelled.notify_all();
    // Destroying a thread still joinable would call std::terminate.
    m_state->thread.join();
}

} // namespace Orvella
