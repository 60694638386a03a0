#pragma once

#include "domain/endurance/CourseDureeEval.h"
#include "domain/interpretation/DiagnosticReadingRules.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace zoz::data {
struct StudentRecord;
}

namespace zoz::interpretation {

// What a student's sheet reads: the row it opens on, the table's rows as shown, the criteria, and
// for athletics and runs what their panels show.
template <class Row, class Criterion> struct StudentSheetInputs
{
    Row initialRow;
    QList<Row> rows;
    QList<Criterion> criteria;
    QString sportName = QStringLiteral("EPS");
    bool isAthletics = false;
    QMap<qint64, endurance::CourseDureeEval> enduranceResults;
};

// A student's sheet over the table's rows as they were shown when it opened, paged without
// closing: the previous and next buttons and the "n / N" counter between them, the student's
// band (avatar, identity, details, level box) and a scrolling body made anew for each student.
// It reads what it is given and writes nothing.
class StudentSheetDialog : public QDialog
{
    Q_OBJECT
public:
    int index() const { return m_index; }
    // By -1 or +1; nothing happens past either end.
    void step(int delta);
    QString counterText() const;
    // Every text the sheet shows for the current student, top to bottom: its title, the band, then
    // the body's texts.
    QStringList shownTexts() const;

    QPushButton *previousButton() const { return m_previous; }
    QPushButton *nextButton() const { return m_next; }

protected:
    // count rows, the sheet opened on start.
    StudentSheetDialog(int count, int start, QWidget *parent);

    // The previous and next buttons (their texts and accessible names) with the counter between.
    QHBoxLayout *navigationRow(const QString &previous, const QString &next, const QString &counterStyle);
    // The scrolling body.
    QScrollArea *bodyArea(QWidget *parent);
    // The avatar (the name's initial on the colour, square of size), "N° <numero>  <name>" and
    // "<group>  Massar : <code>" of the student.
    void showIdentity(const data::StudentRecord &student, bool girl, const QString &avatarStyle);
    // The counter, the buttons and a new body for the student at index().
    void refresh();
    virtual void fillBody(QVBoxLayout *body) = 0;

    QLabel *m_avatar = nullptr;
    QLabel *m_identity = nullptr;
    QLabel *m_details = nullptr;
    QLabel *m_levelBox = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;

private:
    int m_count;
    int m_index;
    QLabel *m_counter = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
};

// The sheet of Row over its inputs, opened on the initial row's student.
template <class Row, class Criterion> class StudentSheet : public StudentSheetDialog
{
public:
    using Inputs = StudentSheetInputs<Row, Criterion>;

    const Row &current() const { return m_in.rows.isEmpty() ? m_in.initialRow : m_in.rows.at(index()); }

protected:
    StudentSheet(Inputs inputs, QWidget *parent)
        : StudentSheetDialog(int(inputs.rows.size()), sheetStartPosition(inputs.rows, inputs.initialRow),
                             parent)
        , m_in(std::move(inputs))
    {}

    Inputs m_in;
};

// The sheet over parent, deleted when closed.
template <class Sheet> Sheet *openStudentSheet(typename Sheet::Inputs inputs, QWidget *parent)
{
    auto *sheet = new Sheet(std::move(inputs), parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}

// A plain-text label in that style.
QLabel *sheetText(const QString &text, const QString &style, QWidget *parent);
// A rounded chip: bold ink on the fill.
QLabel *sheetChip(const QString &text, const QString &ink, const QString &fill, QWidget *parent);
// "rgba(r, g, b, percent / 100)" of an ARGB colour.
QString tint(quint32 argb, int percent);

} // namespace zoz::interpretation
