#pragma once

#include <QDialog>

class QPushButton;

namespace zoz::platform {
class Launcher;
}

namespace zoz::exportkit {

class ElidedLabel;

// What an export produced (name, size, format, full path), with open and share.
class ExportResultDialog : public QDialog
{
    Q_OBJECT
public:
    // Without a launcher the file goes to the system's.
    ExportResultDialog(const QString &filePath, const QString &message, const QString &title,
                       QWidget *parent = nullptr, platform::Launcher *launcher = nullptr);

    using QDialog::show;
    // Shows the dialog modally over the calling screen; nothing when the screen is gone.
    static void show(QWidget *context, const QString &filePath, const QString &message, const QString &title);

    QString sizeLabel() const { return m_sizeLabel; }
    QPushButton *openButton() const { return m_open; }
    QPushButton *shareButton() const { return m_share; }
    QPushButton *closeButton() const { return m_close; }

private:
    platform::Launcher *m_launcher;
    QString m_path;
    QString m_fileName;
    QString m_sizeLabel;
    QPushButton *m_open = nullptr;
    QPushButton *m_share = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace zoz::exportkit
