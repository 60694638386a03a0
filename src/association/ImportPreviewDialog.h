#pragma once

#include "domain/massar/StudentFileParser.h"

#include <QDialog>
#include <QMap>

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace zoz::association {

class AssTeamsNotifier;

// "Importer des élèves ASS": the file's name and row count, what the reader warns about, the
// optional class, how many are already in another class (they stay there), the first five rows.
// Nothing is written here: "Confirmer l'importation" closes the dialog and reports the choice.
class ImportPreviewDialog : public QDialog
{
    Q_OBJECT
public:
    // Only real classes are offered: the pool's class labels have no classroom to hold a student.
    ImportPreviewDialog(AssTeamsNotifier *notifier, const QString &fileName,
                        const massar::StudentListRead &read, const QMap<qint64, QString> &classNames,
                        QWidget *parent = nullptr);

    QComboBox *classList() const { return m_class; }
    QLabel *otherClassLine() const { return m_otherClass; }
    QStringList previewLines() const;
    QPushButton *confirmButton() const { return m_confirm; }
    std::optional<qint64> chosenClass() const;

Q_SIGNALS:
    void confirmed(const QList<massar::StudentListRow> &rows, std::optional<qint64> classId);

private:
    void countOtherClass();

    AssTeamsNotifier *m_notifier;
    QList<massar::StudentListRow> m_rows;
    QComboBox *m_class = nullptr;
    QLabel *m_otherClass = nullptr;
    QList<QLabel *> m_preview;
    QPushButton *m_confirm = nullptr;
    int m_countRequest = 0;
};

} // namespace zoz::association
