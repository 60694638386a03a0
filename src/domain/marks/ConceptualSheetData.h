#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace zoz::marks {

// One listed student of a conceptual marks export.
struct ConceptualSheetStudent
{
    qint64 id = 0;
    QString name;
    QString numero; // may be empty
    QString massarCode;
    QString gender;
    // False for a student with no stored record and nothing typed: the sheet prints him
    // "Non évalué" and leaves him out of its statistics.
    bool evaluated = false;
};

// What both conceptual exports read: the marks as the screen holds them, saved or not.
struct ConceptualSheetData
{
    QString className; // the class name, else "Classe <id>"
    QString level;     // the class level, else "TC"
    QString activity;  // the cycle's sport, else "Activité EPS"
    QList<ConceptualSheetStudent> students;
    QHash<qint64, double> notebook;
    QHash<qint64, double> oral;
    QHash<qint64, double> total; // notebook + oral held to 0..3
};

} // namespace zoz::marks
