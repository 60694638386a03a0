#pragma once

#include "ConnectionLimits.h"

#include <httplib.h>

#include <cstddef>
#include <functional>
#include <memory>

namespace zoz::server {

// cpp-httplib's server with connections of its own: a connection waits for its next request, and
// its header block is read, on one shared thread, so idle and slow clients hold no worker; a
// worker takes a request only once its header block is whole, and reads its body under a
// deadline for the whole body rather than for each byte.
class GuardedServer : public httplib::Server
{
public:
    // The body size a request may announce (its route's cap), for the body's deadline.
    using BodyCap = std::function<size_t(const httplib::Request &)>;

    GuardedServer(ConnectionLimits limits, BodyCap bodyCap);
    ~GuardedServer() override;

    // For the request the calling worker serves: its body did not come before its deadline.
    static bool currentRequestTimedOut();
    // Ends the connection after this answer: its client may still be sending a body nobody reads.
    static void closeAfterAnswer(httplib::Response &res);

private:
    bool process_and_close_socket(socket_t sock) override;

    struct Impl;
    friend struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace zoz::server
