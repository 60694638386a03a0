#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QPushButton;

namespace zoz::association {

// The choice of an export's format in a bottom sheet: a title, a line under it and one entry
// per format with its subtitle. Choosing closes the sheet, then reports the entry's position.
class ExportChoiceSheet : public QWidget
{
    Q_OBJECT
public:
    struct Entry
    {
        QString title;
        QString subtitle;
    };
    static ExportChoiceSheet *open(QWidget *anchor, const QString &title, const QString &line,
                                   const QList<Entry> &entries);

    QList<QPushButton *> entries() const { return m_entries; }

Q_SIGNALS:
    void chosen(int index);

private:
    ExportChoiceSheet(const QString &title, const QString &line, const QList<Entry> &entries);

    QList<QPushButton *> m_entries;
};

} // namespace zoz::association
