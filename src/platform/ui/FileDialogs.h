#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace zoz::platform {

// A file the user chose, with its content when it was asked for.
struct PickedFile
{
    QString name; // file name without folder
    QString path;
    QByteArray content;
    QString error; // set when the content could not be read (then empty)
};

struct FilePickRequest
{
    QString title;
    QStringList extensions; // without dot: "xlsx", "csv"
    bool withContent = true;
};

// The system's file dialogs. Screens ask through instance(), so that tests answer in place of
// the user.
class FileDialogs
{
public:
    // Larger files are refused: every file the program reads this way is a small list.
    static constexpr qint64 kMaxContentBytes = 32 * 1024 * 1024;

    virtual ~FileDialogs() = default;

    // One existing file filtered by extension; none when the user cancels.
    virtual std::optional<PickedFile> pickFile(QWidget *parent, const FilePickRequest &request) = 0;

    // The dialogs in use: the system ones unless a test installed others.
    static FileDialogs &instance();
    // Installs other dialogs (tests); null puts the system ones back. The caller keeps ownership.
    static void setInstance(FileDialogs *dialogs);

    // Reads a whole file of at most kMaxContentBytes into picked.content, or sets picked.error.
    static void readContent(PickedFile &picked);
};

} // namespace zoz::platform
