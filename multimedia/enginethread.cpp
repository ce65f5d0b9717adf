/*
 * Runs posted jobs one at a time, in order, on a thread of its own. post() queues a job under the
 * mutex and wakes run(), which takes it from the front. finish() sets `ending`, after which post()
 * drops new jobs while run() empties the queue and then sets `done`.
 */
#include "enginethread.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace Korvo {

// Shared with the thread, which may outlive the object that made it.
struct EngineThread::State
{
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable ended;
    std::deque<std::function<void()>> jobs;
    // Jobs queued or running.
    int busy = 0;
    bool ending = false;
    bool done = false;
    std::thread thread;
    std::thread::id id;

    void run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return !jobs.empty() || ending; });
            // Woken with `ending` set but jobs left, the loop goes on: it ends on an empty queue.
            if (jobs.empty())
                break;
            std::function<void()> job = std::move(jobs.front());
            jobs.pop_front();
            // The job runs unlocked, so that it can call post() itself and other threads need not
            // wait for it.
            lock.unlock();
            job();
            // What the job captured goes here, on this thread, too.
            job = nullptr;
            lock.lock();
            // Counted down once the job is destroyed: with one running and two queued, `busy` is
            // 3.
            --busy;
        }
        done = true;
        ended.notify_all();
    }
};

EngineThread::EngineThread()
    : m_state(std::make_shared<State>())
{
    // The thread holds its own reference, not `this`: after a detach the state must outlast the
    // object.
    std::shared_ptr<State> state = m_state;
    m_state->thread = std::thread([state] { state->run(); });
    // Kept apart because the thread object loses its id once joined or detached.
    m_state->id = m_state->thread.get_id();
}

EngineThread::~EngineThread()
{
    finish(-1);
}

void EngineThread::post(std::function<void()> job)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (m_state->ending)
        return;
    m_state->jobs.push_back(std::move(job));
    ++m_state->busy;
    m_state->wake.notify_one();
}

bool EngineThread::isBusy() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->busy > 0;
}

bool EngineThread::isCurrent() const
{
    return std::this_thread::get_id() == m_state->id;
}

bool EngineThread::finish(int timeout)
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    // Already joined or detached: nothing is waited for, so the destructor returns at once after a
    // finish() that timed out.
    if (!m_state->thread.joinable())
        return m_state->done;
    m_state->ending = true;
    m_state->wake.notify_one();
    const auto ended = [this] { return m_state->done; };
    if (timeout < 0)
        m_state->ended.wait(lock, ended);
    else
        m_state->ended.wait_for(lock, std::chrono::milliseconds(timeout), ended);
    if (!m_state->done) {
        m_state->thread.detach();
        return false;
    }
    lock.unlock();
    m_state->thread.join();
    return true;
}

} // namespace Korvo
