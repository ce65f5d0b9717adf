#ifndef ORVELLA_EXITDEADLINE_H
#define ORVELLA_EXITDEADLINE_H

#include <memory>

namespace Orvella {

// The way out after the window has closed, bounded: unless destroyed within
// `timeout` milliseconds of its making, it ends the process with `exitCode`
// (standard output flushed first), wherever the other threads are. What
// the user keeps is written as the window closes, before this is made.
class ExitDeadline
{
public:
    ExitDeadline(int timeout, int exitCode);
    ~ExitDeadline();

private:
    ExitDeadline(const ExitDeadline &) = delete;
    ExitDeadline &operator=(const ExitDeadline &) = delete;

    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace Orvella

#endif // ORVELLA_EXITDEADLINE_H
