#pragma once

namespace zoz::app {

// Records that a user save changed the database, so that the cloud copy follows (the account
// subsystem's sync service implements it). Called after every such save, never awaited.
class LocalMutationPort
{
public:
    virtual ~LocalMutationPort() = default;
    virtual void notifyLocalMutation() = 0;
};

// Until cloud sync exists: a save is recorded nowhere.
class NoLocalMutation final : public LocalMutationPort
{
public:
    void notifyLocalMutation() override {}
};

} // namespace zoz::app
