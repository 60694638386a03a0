#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace zoz::account {

// The restore's first step when the signed-in account has safety archives on this computer:
// one of them, or a file of the teacher's own choosing.
class SafetyArchiveDialog : public QDialog
{
    Q_OBJECT
public:
    // archives: full paths, newest first.
    explicit SafetyArchiveDialog(const QStringList &archives, QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    QPushButton *restoreButton() const { return m_restore; }
    QPushButton *otherFileButton() const { return m_other; }

    // "Copie du 09/03/2025 à 14:05" from the archive's name; the name itself when it has no stamp.
    static QString labelOf(const QString &path);

Q_SIGNALS:
    void archiveChosen(const QString &path);
    void otherFileWanted();

private:
    QStringList m_archives;
    QListWidget *m_list;
    QPushButton *m_restore;
    QPushButton *m_other;
};

} // namespace zoz::account
