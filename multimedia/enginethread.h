#ifndef KORVO_ENGINETHREAD_H
#define KORVO_ENGINETHREAD_H

#include <functional>
#include <memory>

namespace Korvo {

// One thread that makes the engine calls which may wait for the engine
// (stopping an input, changing media, starting one, releasing the engine's
// objects), in the order they were asked for. The engine ends an input by
// joining its threads, and a stream that never answers keeps them busy for
// as long as it likes: the GUI thread only asks and goes on.
class EngineThread
{
public:
    EngineThread();
    // Ends the thread like finish(-1) unless finish() ended it already.
    ~EngineThread();

    // Any thread. Jobs run one after the other, on the engine thread.
    void post(std::function<void()> job);
    // True while a job is queued or running.
    bool isBusy() const;
    // True on the engine thread itself.
    bool isCurrent() const;

    // Runs the jobs posted so far and ends the thread: true when it ended
    // within `timeout` milliseconds (-1: however long it takes). Otherwise
    // the thread is left to end alone, with what its jobs hold, and never
    // joined.
    bool finish(int timeout);

private:
    EngineThread(const EngineThread &) = delete;
    EngineThread &operator=(const EngineThread &) = delete;

    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace Korvo

#endif // KORVO_ENGINETHREAD_H
