#pragma once

namespace zoz::server {

// How many clients the server takes and how long each may take.
struct ConnectionLimits
{
    int workers = 128;                 // requests served at once
    int maxConnections = 512;          // open connections, idle ones included
    int maxConnectionsPerAddress = 64; // the same from one client address
    int headerSeconds = 10;            // the whole header block, from the connection or its first byte
    int bodySeconds = 30;              // the whole body, plus what its size needs at the rate below
    int minBodyBytesPerSecond = 64 * 1024;
    int idleSeconds = 30;  // a kept-alive connection waiting for its next request
    int writeSeconds = 30; // an answer the client does not take
};

} // namespace zoz::server
