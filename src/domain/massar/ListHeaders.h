#pragma once

#include <QString>
#include <QStringList>

namespace zoz::massar {

// What the list readers share about header and total lines. Every test compares by whole words
// or whole cells, so a name that merely begins with a header word (Nomane, Benomar) is a student.

// A header cell's matching form: the list reader's matching form with accents and Arabic marks
// folded away ("Prénom" -> "prenom").
QString headerKey(const QString &cell);
// Whether word stands in text as a whole word (letters and digits around it end it).
bool containsWord(const QString &text, const QString &word);
// Whether any of the words stands in text as a whole word.
bool containsAnyWord(const QString &text, const QStringList &words);

// A name cell, or the two halves of a name, that repeats the header ("Nom", "الاسم", …).
bool isHeaderName(const QString &name);
bool isHeaderName(const QString &lastName, const QString &firstName);
// A code cell that repeats the header ("Code Massar", "رقم التلميذ", …).
bool isHeaderCode(const QString &code);
// A total or signature line ("المجموع", "Total : 35", "توقيع الأستاذ").
bool isTotalLine(const QString &name);
// The lists' marks for no code: blank, "NULL" in any case, "-".
bool isNoCode(const QString &code);

} // namespace zoz::massar
