/*
 * Hands the message to std::runtime_error, whose what() returns it.
 */
#include "error.h"

namespace VLC {

Error::Error(const std::string &message)
    : std::runtime_error(message)
{
}

} // namespace VLC
