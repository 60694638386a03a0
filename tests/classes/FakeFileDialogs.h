#pragma once

#include "platform/ui/FileDialogs.h"

#include <QQueue>

namespace zoz::testkit {

// Answers file dialogs from a queue instead of the user; an empty queue answers "cancelled".
// Installs itself for its lifetime.
class FakeFileDialogs : public platform::FileDialogs
{
public:
    FakeFileDialogs() { setInstance(this); }
    ~FakeFileDialogs() override { setInstance(nullptr); }

    QQueue<std::optional<platform::PickedFile>> answers;
    QList<platform::FilePickRequest> requests;

    std::optional<platform::PickedFile> pickFile(QWidget *, const platform::FilePickRequest &request) override
    {
        requests.append(request);
        return answers.isEmpty() ? std::nullopt : answers.dequeue();
    }
};

} // namespace zoz::testkit
