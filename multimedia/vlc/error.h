#ifndef VLC_ERROR_H
#define VLC_ERROR_H

#include <stdexcept>
#include <string>

namespace VLC {

// Raised when libVLC refuses to create an engine object. Nothing else in this
// layer throws.
class Error : public std::runtime_error
{
public:
    explicit Error(const std::string &message);
};

} // namespace VLC

#endif // VLC_ERROR_H
