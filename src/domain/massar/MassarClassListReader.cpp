/*
 * Reads a workbook into class lists, one for each sheet that holds a student table. For a sheet,
 * the header row is found first and gives the column positions; then class name, level and school
 * year are taken from the cells around it, and the rows below become students. Sheets may be
 * handled on several threads, so results go into slots by sheet index under a lock and are
 * gathered in order afterwards. Level detection needs the class name, which is therefore worked
 * out before it.
 */
#include "domain/massar/MassarClassListReader.h"

#include "domain/massar/ListHeaders.h"
#include "domain/massar/StudentFileParser.h"
#include "domain/school/SchoolLevel.h"
#include "domain/school/SchoolYearRules.h"
#include "platform/Log.h"
#include "platform/xlsx/XlsxReader.h"

#include <QRegularExpression>

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

namespace zoz::massar {

namespace {

using platform::xlsx::Cell;
using platform::xlsx::Sheet;

// Positions count from 0, and one outside the sheet gives an empty text. Callers can thus ask for
// fixed cells, or cells past the end of a short row, without checking.
QString text(const Sheet &sheet, int row, int column)
{
    if (row < 0 || row >= sheet.rows.size() || column < 0 || column >= sheet.rows.at(row).size())
        return {};
    return StudentFileParser::cellText(sheet.rows.at(row).at(column));
}

// A plain substring test with no folding: case and hamza spelling must match, so callers change
// the case first and list both spellings where needed.
bool containsAny(const QString &haystack, std::initializer_list<const char *> needles)
{
    for (const char *n : needles) {
        if (haystack.contains(QString::fromUtf8(n)))
            return true;
    }
    return false;
}

bool isDefaultSheetName(const QString &name)
{
    // The anchors make the whole name match: "Feuil1" and "sheet 2" are default names, "Table A"
    // is not.
    static const QRegularExpression pattern(QStringLiteral("^(Sheet|Feuil|Table|Page)\\s*\\d*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString t = name.trimmed();
    return t.isEmpty() || pattern.match(t).hasMatch();
}

// The first of the next three cells right of a label that is non-empty and free of the
// refused words.
QString neighbourOf(const Sheet &sheet, int row, int column, std::initializer_list<const char *> refused)
{
    // For a label in column 1 this tries columns 2 to 4. Blank and refused cells are stepped over,
    // as the value may stand further right or be another label.
    for (int c = column + 1; c <= column + 3; ++c) {
        const QString t = text(sheet, row, c).trimmed();
        if (!t.isEmpty() && !containsAny(t, refused))
            return t;
    }
    return {};
}

QString classNameOf(const Sheet &sheet)
{
    // Row 6, column 2 from 0 is cell C7. The text after the last colon is kept and the label word
    // removed, so "القسم : 1BAC-2" gives "1BAC-2".
    QString candidate = text(sheet, 6, 2).trimmed();
    const qsizetype colon = candidate.lastIndexOf(u':');
    if (colon >= 0)
        candidate = candidate.mid(colon + 1).trimmed();
    if (candidate.contains(QStringLiteral("القسم")))
        candidate = candidate.remove(QStringLiteral("القسم")).trimmed();

    const QString sheetName = sheet.name.trimmed();
    // A sheet name someone has chosen beats anything in the cells; the candidate and the label
    // search below serve only default names such as "Sheet1".
    if (!isDefaultSheetName(sheet.name))
        return sheetName;
    // A cell that speaks of a level or a province is not a class name, so the labels are searched
    // instead.
    if (!candidate.isEmpty() && !containsAny(candidate, {"جذع", "إقليم", "اقليم", "المستوى"}))
        return candidate;
    QString name = sheetName;
    for (int r = 0; r < 10 && r < sheet.rows.size(); ++r) {
        for (int c = 0; c < sheet.rows.at(r).size(); ++c) {
            const QString t = text(sheet, r, c);
            if (!t.contains(QStringLiteral("القسم")) && !t.toLower().contains(QStringLiteral("classe")))
                continue;
            // Every label is looked at: the last one with a neighbour decides.
            const QString found = neighbourOf(sheet, r, c, {"المستوى", "جذع", "إقليم"});
            if (!found.isEmpty())
                name = found;
        }
    }
    return name.isEmpty() ? sheetName : name;
}

QString levelTextOf(const Sheet &sheet)
{
    // Cell C6 is tried first. Unlike in classNameOf, the first label with a usable neighbour then
    // decides.
    const QString candidate = text(sheet, 5, 2).trimmed();
    if (!candidate.isEmpty() && !containsAny(candidate, {"إقليم", "اقليم", "جهة"}))
        return candidate;
    for (int r = 0; r < 10 && r < sheet.rows.size(); ++r) {
        for (int c = 0; c < sheet.rows.at(r).size(); ++c) {
            const QString t = text(sheet, r, c);
            if (!t.contains(QStringLiteral("المستوى")) && !t.toLower().contains(QStringLiteral("niveau")))
                continue;
            const QString found = neighbourOf(sheet, r, c, {"إقليم", "المستوى"});
            if (!found.isEmpty())
                return found;
        }
    }
    // This may return the refused regional text. detectLevel recognizes those same words and turns
    // to the class name instead.
    return candidate;
}

QString schoolYearOf(const Sheet &sheet)
{
    // The pattern accepts only the digits 0-9, hence the latinDigits call before matching. The
    // separator is kept as written, so "2024-2025" stays with its dash.
    static const QRegularExpression year(QStringLiteral("([0-9]{4}[/-][0-9]{4})"));
    const auto find = [](const QString &t) {
        return year.match(StudentFileParser::latinDigits(t)).captured(1);
    };
    if (const QString g6 = find(text(sheet, 5, 6)); !g6.isEmpty())
        return g6;
    for (int r = 0; r < 10 && r < sheet.rows.size(); ++r) {
        for (int c = 0; c < sheet.rows.at(r).size(); ++c) {
            if (const QString found = find(text(sheet, r, c)); !found.isEmpty())
                return found;
        }
    }
    // Only labels the preview: the imports use the active school year.
    return data::currentSchoolYearLabel();
}

struct Columns
{
    // These positions stand in for any column the header row does not name. A header of -1 means
    // no table was found.
    int numero = 0, code = 1, last = 2, first = 3, gender = 4, birth = 5;
    int header = -1;
};

// The header row: the first of the first 15 rows that names a code column and a name column.
// A title cell ("Date d'édition", "Nom de l'établissement") names no table.
Columns columnsOf(const Sheet &sheet)
{
    const auto keys = [](std::initializer_list<const char *> words) {
        QStringList out;
        for (const char *w : words)
            out.append(headerKey(QString::fromUtf8(w)));
        return out;
    };
    static const QStringList codeWords =
        keys({"الرمز", "massar", "code massar", "cne", "رقم التلميذ", "رمز مسار", "رمز التلميذ", "رقم مسار",
              "رمز الطالب", "رقم طالب", "كود مسار", "رقم التسجيل"});
    static const QStringList lastWords = keys({"النسب"});
    static const QStringList firstWords = keys({"الإسم", "الاسم", "prenom"});
    static const QStringList genderWords = keys({"النوع", "الجنس", "sexe"});
    static const QStringList placeWords = keys({"مكان", "lieu", "ville", "place", "محل", "بلد"});
    static const QStringList dateWords = keys({"تاريخ", "date", "naissance", "ميلاد", "dob", "birth"});
    static const QStringList orderWords = keys({"ر.ت", "numero", "الترتيبي"});
    for (int r = 0; r < 15 && r < sheet.rows.size(); ++r) {
        // A fresh set for each row keeps positions found in a rejected title row from leaking into
        // the real header.
        Columns c;
        bool code = false, name = false;
        for (int i = 0; i < sheet.rows.at(r).size(); ++i) {
            const QString key = headerKey(text(sheet, r, i));
            if (key.isEmpty())
                continue;
            const auto has = [&](const QStringList &words) {
                // Headings are matched by substring, so the order of the tests below matters: the
                // first group that fits claims the cell. If two cells fit the same group, the
                // later one wins.
                return std::any_of(words.cbegin(), words.cend(),
                                   [&](const QString &w) { return key.contains(w); });
            };
            if (has(codeWords)) {
                c.code = i;
                code = true;
            } else if (has(lastWords) || (containsWord(key, QStringLiteral("nom")) &&
                                          !key.contains(QStringLiteral("prenom")))) {
                c.last = i;
                name = true;
            } else if (has(firstWords)) {
                c.first = i;
                name = true;
            } else if (has(genderWords)) {
                c.gender = i;
            } else if (!has(placeWords) && has(dateWords)) {
                c.birth = i;
            } else if (has(orderWords)) {
                c.numero = i;
            }
        }
        // Both a code and a name column are required, so a title row with a lone date or name is
        // passed over.
        if (code && name) {
            c.header = r;
            return c;
        }
    }
    return {};
}

std::optional<MassarClassSheet> readSheet(const Sheet &sheet)
{
    if (sheet.rows.isEmpty())
        return std::nullopt;
    const Columns c = columnsOf(sheet);
    if (c.header < 0)
        return std::nullopt;
    MassarClassSheet out;
    out.sheetName = sheet.name;
    out.className = classNameOf(sheet);
    out.level = detectLevel(levelTextOf(sheet), out.className);
    out.schoolYear = schoolYearOf(sheet);

    for (int r = c.header + 1; r < sheet.rows.size(); ++r) {
        const QList<Cell> &cells = sheet.rows.at(r);
        // Rows can be shorter than the header, so a column's presence is checked for each row.
        const auto reaches = [&](int i) { return i >= 0 && i < cells.size(); };
        // Each cell's text once.
        QStringList texts;
        texts.reserve(cells.size());
        bool blank = true;
        bool total = false;
        for (const Cell &cell : cells) {
            texts.append(StudentFileParser::cellText(cell));
            const QString &t = texts.last();
            blank = blank && t.isEmpty();
            // One total or signature cell anywhere drops the row, not just one in the name column.
            total = total || (!t.isEmpty() && isTotalLine(t));
        }
        if (blank || total)
            continue;
        const auto cellAt = [&](int i) { return reaches(i) ? texts.at(i) : QString(); };
        const QString code = cellAt(c.code).trimmed();
        const QString last = cellAt(c.last).trimmed();
        const QString first = cellAt(c.first).trimmed();
        // The outer trim removes the joining space when one half is missing.
        const QString name = QString(last + u' ' + first).trimmed();
        // A repeated header, by whole cells: a family name that begins with "nom" is a student.
        if ((code.isEmpty() && name.isEmpty()) || isHeaderCode(code) || isHeaderName(last, first))
            continue;

        StudentListRow row;
        const QString numero = cellAt(c.numero).trimmed();
        // Without a number the row gets its position among the kept students: skipped rows don't
        // count, so the first one kept is "1" wherever it stands.
        row.numero = numero.isEmpty() ? QString::number(out.students.size() + 1) : numero;
        if (!code.isEmpty())
            row.massarCode = code;
        row.name = name;
        if (reaches(c.gender)) {
            const std::optional<QString> gender = StudentFileParser::readGender(cellAt(c.gender));
            row.gender = gender.value_or(QStringLiteral("M"));
            // Records whether the "M" above was read or merely assumed. matchClassRows relies on
            // it to keep the stored gender when the sheet gives none.
            row.genderRead = gender.has_value();
        }
        if (reaches(c.birth))
            row.birthDate = parseMassarDate(cellAt(c.birth).trimmed());
        // Index 5 is column F, the default birth column. It is tried second when the heading
        // pointed elsewhere.
        constexpr int kF = 5;
        if (!row.birthDate && reaches(kF) && c.birth != kF)
            row.birthDate = parseMassarDate(cellAt(kF).trimmed());
        for (int i = 4; i <= 8 && !row.birthDate; ++i) {
            if (reaches(i) && i != c.code && i != c.last && i != c.first)
                row.birthDate = parseMassarDate(cellAt(i).trimmed());
        }
        out.students.append(row);
    }
    // A table without students counts as no table, so the sheet is absent from the result.
    if (out.students.isEmpty())
        return std::nullopt;
    return out;
}

} // namespace

QList<MassarClassSheet> parseMassarWorkbook(const QByteArray &bytes, QString *reason)
{
    const auto fail = [](const QString &error) {
        platform::Log::line(QStringLiteral("MassarExcelSyncService: Erreur de parsing du classeur (") +
                            error + u')');
    };
    // Each sheet is read into its class list on the thread that read it, as soon as it is whole;
    // a sheet that fails ends the list where it stands.
    struct Read
    {
        std::optional<MassarClassSheet> sheet;
        std::optional<QString> failure;
    };
    std::vector<Read> read;
    std::mutex grow;
    const auto take = [&](int index, Sheet &&sheet) {
        Read out;
        // Exceptions are caught here and stored in the sheet's slot, so a failure in one sheet
        // does not escape into the reader that made the call.
        try {
            out.sheet = readSheet(sheet);
        } catch (const std::bad_alloc &) {
            out.failure = QStringLiteral("out of memory");
        } catch (const std::exception &e) {
            out.failure = QString::fromUtf8(e.what());
        }
        // The lock covers only the shared vector; the parsing above runs outside it. Sheets may
        // arrive out of order: if sheet 2 comes first, the vector grows to 3 and slots 0 and 1
        // wait empty.
        const std::lock_guard lock(grow);
        if (read.size() <= size_t(index))
            read.resize(size_t(index) + 1);
        read[size_t(index)] = std::move(out);
    };
    QString error;
    platform::xlsx::ReadFailure failure = platform::xlsx::ReadFailure::NotAWorkbook;
    QString readerReason;
    const auto book = platform::xlsx::readWorkbook(bytes, take, &error, {}, &failure, &readerReason);
    if (!book) {
        fail(error);
        // The reason is set only when the workbook itself can't be read. An empty list with an
        // untouched reason means that no sheet gave a table before the end or the first failure.
        if (reason)
            *reason = StudentFileParser::workbookFailureText(failure, readerReason);
        return {};
    }
    QList<MassarClassSheet> sheets;
    // No lock is taken here, so this relies on readWorkbook having finished its calls to take. If
    // slot 2 failed, sheets 0 and 1 are returned and the later ones dropped; a slot with neither
    // sheet nor failure is skipped.
    for (Read &one : read) {
        if (one.failure) {
            fail(*one.failure);
            break;
        }
        if (one.sheet)
            sheets.append(std::move(*one.sheet));
    }
    return sheets;
}

std::optional<QString> parseMassarDate(const std::optional<QString> &text)
{
    return StudentFileParser::normalizeDate(text);
}

QString parseMassarGender(const QString &text)
{
    // The answer can't tell an unreadable gender from a male one, so callers that need the
    // difference must use the optional result instead.
    return data::normalizeGender(text).value_or(QStringLiteral("M"));
}

QString detectLevel(const QString &levelText, const QString &className)
{
    const QString t = levelText.trimmed().toLower();
    // A text about a region, directorate or school says nothing of the level, so the class name
    // decides; without one the answer is "TC".
    if (containsAny(t, {"إقليم", "اقليم", "جهة", "مديرية", "ثانوية", "مؤسسة"}))
        return className.isEmpty() ? QStringLiteral("TC") : detectLevelFromCode(className);
    struct Rule
    {
        const char *level;
        std::initializer_list<const char *> words;
    };
    // The first rule that fits wins, and the words are compared with lower-cased text, so they
    // must be in lower case themselves. "1ère Bac Sciences" becomes "1ère bac sciences" and gives
    // "1BAC".
    static const Rule rules[] = {
        {"TC", {"جذع", "tronc", "tc"}},
        {"2BAC", {"ثانية باك", "ثانية بكالوريا", "2bac", "2ème bac", "2eme bac"}},
        {"1BAC", {"أولى باك", "اولى باك", "أولى بكالوريا", "اولى بكالوريا", "1bac", "1ère bac", "1ere bac"}},
        {"3AC", {"ثالثة إعدادي", "ثالثة اعدادي", "3ac", "3ème collège", "3apic", "3asc"}},
        {"2AC", {"ثانية إعدادي", "ثانية اعدادي", "2ac", "2ème collège", "2apic", "2asc"}},
        {"1AC", {"أولى إعدادي", "اولى اعدادي", "1ac", "1ère collège", "1apic", "1asc"}},
    };
    for (const Rule &rule : rules) {
        if (containsAny(t, rule.words))
            return QString::fromLatin1(rule.level);
    }
    // No rule fitted: the class name is read as a code, or the level text itself when there is no
    // class name.
    return detectLevelFromCode(className.isEmpty() ? levelText : className);
}

QString detectLevelFromCode(const QString &code)
{
    const QString t = code.toUpper().trimmed();
    const auto starts = [&](std::initializer_list<const char *> prefixes) {
        for (const char *p : prefixes) {
            if (t.startsWith(QLatin1String(p)))
                return true;
        }
        return false;
    };
    // "TC" alone counts only at the start, while the longer forms count anywhere in the code.
    if (t.contains(QLatin1String("TCSF")) || t.contains(QLatin1String("TCL")) ||
        t.startsWith(QLatin1String("TC")) || t.contains(QLatin1String("TRONC")))
        return QStringLiteral("TC");
    // The prefix covers codes such as "2BAC-3"; the longer forms also match after other text, so
    // "PC 2BACSE" gives "2BAC".
    if (starts({"2BAC"}) || containsAny(t, {"2BACL", "2BACSE", "2BACSM"}))
        return QStringLiteral("2BAC");
    if (starts({"1BAC"}) || containsAny(t, {"1BACL", "1BACSE", "1BACSM"}))
        return QStringLiteral("1BAC");
    if (starts({"3AC", "3APIC", "3ASC"}))
        return QStringLiteral("3AC");
    if (starts({"2AC", "2APIC", "2ASC"}))
        return QStringLiteral("2AC");
    if (starts({"1AC", "1APIC", "1ASC"}))
        return QStringLiteral("1AC");
    // An empty or unknown code ends here, so "TC" may mean that no level was recognized.
    return QStringLiteral("TC");
}

} // namespace zoz::massar
