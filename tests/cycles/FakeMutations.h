#pragma once

#include "app/ports/LocalMutationPort.h"

// Counts the saves reported to the cloud sync.
class FakeMutations final : public zoz::app::LocalMutationPort
{
public:
    void notifyLocalMutation() override { ++count; }
    int count = 0;
};
