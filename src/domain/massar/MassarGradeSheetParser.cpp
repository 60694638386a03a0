/*
 * Pairs the rows of a Massar marks workbook with the students of a class, then writes marks and
 * remarks back into that workbook. parse picks a sheet, locates its mark, code and name columns,
 * and matches rows by code, then by name, then by list number if the sheet shows no codes. Its
 * scan is the input of patchTemplate, which relies on the sheet name and the row and column
 * indexes found, so both calls need the same bytes. Indexes in the scan count from 0, and
 * patchTemplate adds 1 to a row before writing. semesterMarks gives averages of the kind
 * patchTemplate prefers when it chooses a remark.
 */
#include "domain/massar/MassarGradeSheetParser.h"

#include "domain/massar/MassarClassListReader.h"
#include "domain/massar/StudentFileParser.h"
#include "domain/school/Cycle.h"
#include "platform/Log.h"
#include "platform/text/DecimalFormat.h"
#include "platform/xlsx/WorksheetPatch.h"
#include "platform/xlsx/XlsxPatch.h"
#include "platform/xlsx/XlsxReader.h"
#include "platform/xlsx/ZipArchive.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace zoz::massar {

using platform::xlsx::PatchResult;

namespace {

const QString kNoSheet = QStringLiteral("Aucune feuille valide trouvée dans le classeur Excel.");
// Takes the place of the archive opener's own message when two entries turn out to share one name.
const QString kDuplicateParts = QStringLiteral(
    "ce classeur est endommagé : deux de ses parties portent le même nom. Ouvrez-le dans Excel, "
    "enregistrez-le à nouveau au format .xlsx, puis choisissez-le.");
const QString kTooLarge = QStringLiteral("Fichier trop volumineux.");
const QString kNotAWorkbook = QStringLiteral("ce fichier n'est pas un classeur Excel lisible (.xlsx).");
const QString kLegacyXls = QStringLiteral(
    "format .xls non pris en charge : enregistrez le fichier au format .xlsx, puis choisissez-le à nouveau.");

// The short forms below are the long ones without their article, so a text that contains the long
// form also contains the short one.
const QString kMark = QStringLiteral("النقطة");
const QString kMarkShort = QStringLiteral("نقطة");
const QString kAbsence = QStringLiteral("التغيب");
const QString kRemarks = QStringLiteral("ملاحظات");
const QString kAssignment = QStringLiteral("الفرض");
const QString kAssignmentShort = QStringLiteral("فرض");

// Besides the direction controls, this covers the no-break space and the byte order mark, which
// are just as invisible in a cell and would break an exact comparison.
bool isDirectionMark(char16_t u)
{
    return u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || u == 0x00A0 || u == 0xFEFF;
}

QString withoutMarks(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (!isDirectionMark(c.unicode()))
            out.append(c);
    }
    return out;
}

// Marks go first, then the trim: a space hidden behind a direction mark would otherwise survive at
// the edge.
QString cleaned(const QString &text)
{
    return withoutMarks(text).trimmed();
}

// Applied to the students' codes and to the cells alike, so that both sides compare equal: "g
// 130-024.567" and "G130024567" give the same key.
QString compactCode(const QString &text)
{
    QString out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (isDirectionMark(u) || c.isSpace() || u == u'.' || u == u'-' || u == u'_')
            continue;
        out.append(c);
    }
    return out.trimmed().toUpper();
}

// Expects a text from compactCode. One Latin letter and 6 to 11 digits: "G130024567" (9 digits)
// fits, "G12345" (5 digits) does not. Without the Unicode option, \d takes ASCII digits only.
bool isCodePattern(const QString &compact)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z]\\d{6,11}$"));
    return pattern.match(compact).hasMatch();
}

// A plain, case-sensitive substring test; a caller that wants to ignore case lowers the text
// first.
bool containsAny(const QString &text, std::initializer_list<const char16_t *> words)
{
    for (const char16_t *w : words) {
        if (text.contains(QString::fromUtf16(w)))
            return true;
    }
    return false;
}

// The cells of one sheet, read by position; a cell outside them reads as "".
class SheetText
{
public:
    // Rows may differ in length, so the width is that of the longest row, and text() fills the
    // gaps of the shorter ones with "".
    explicit SheetText(const platform::xlsx::Sheet &sheet)
        : m_sheet(sheet)
    {
        for (const auto &row : sheet.rows)
            m_columns = std::max(m_columns, int(row.size()));
    }
    int rows() const { return int(m_sheet.rows.size()); }
    int columns() const { return m_columns; }
    // Both bounds are checked here, which lets the finders below probe fixed positions such as row
    // 10, column 3 on a sheet of any size.
    QString text(int row, int column) const
    {
        if (row < 0 || row >= m_sheet.rows.size())
            return {};
        const auto &cells = m_sheet.rows.at(row);
        if (column < 0 || column >= cells.size())
            return {};
        return StudentFileParser::cellText(cells.at(column)).trimmed();
    }

private:
    // A reference, not a copy: the workbook that owns the sheet must outlive this object.
    const platform::xlsx::Sheet &m_sheet;
    int m_columns = 0;
};

// Keeps the scan's promise that no two columns share an index: the first entry for an index stays
// and a later one is dropped.
void addColumn(QList<MassarAssignmentColumn> &columns, int index, const QString &title, const QString &header)
{
    for (const MassarAssignmentColumn &c : columns) {
        if (c.index == index)
            return;
    }
    columns.append({index, MassarGradeSheetParser::columnLetters(index), title, header});
}

// The walk over the title row (16) and the sub-header row (17).
void titledPass(const SheetText &sheet, int from, int to, bool shortHeader,
                QList<MassarAssignmentColumn> &columns)
{
    // The last assignment title seen, carried to the right. A title that spans several columns has
    // its text in the first one, so with a title in G and mark headers in G and I, both columns
    // get the title of G. Titles left of the starting column are not seen.
    QString remembered;
    for (int col = from; col < to; ++col) {
        const QString h = cleaned(sheet.text(15, col));
        const QString s = cleaned(sheet.text(16, col));
        if (h.contains(kAssignment))
            remembered = h;
        // Tested after the title is remembered, so a title standing over an absence column still
        // serves the mark columns to its right.
        if (s.contains(kAbsence) || h.contains(kRemarks) || s.contains(kRemarks))
            continue;
        if (!h.contains(kAssignment) && remembered.isEmpty())
            continue;
        // The sub-header must equal the mark word; a longer text that merely contains it is
        // refused in this pass.
        if (s != kMark && !(shortHeader && s == kMarkShort))
            continue;
        addColumn(columns, col, h.isEmpty() ? remembered : h, s);
    }
}

// Three tries, from strict to loose, each made only if the one before found nothing: titled
// columns from G on, titled columns A to F with the short mark word also accepted, then any cell
// from column C on that mentions a mark or an assignment.
QList<MassarAssignmentColumn> findColumns(const SheetText &sheet)
{
    QList<MassarAssignmentColumn> columns;
    titledPass(sheet, 6, sheet.columns(), false, columns);
    if (columns.isEmpty())
        titledPass(sheet, 0, std::min(6, sheet.columns()), true, columns);
    if (!columns.isEmpty())
        return columns;
    // Sheet rows 11 to 19. The walk ends after the first row that yields a column, so that header
    // texts of two different rows are not mixed.
    for (int row = 10; row <= 18 && columns.isEmpty(); ++row) {
        for (int col = 2; col < sheet.columns(); ++col) {
            const QString t = sheet.text(row, col);
            if (t.contains(kAbsence) || t.contains(kRemarks))
                continue;
            if (!t.contains(kMark) && !t.contains(kMarkShort) && !t.contains(kAssignment) &&
                !t.contains(kAssignmentShort))
                continue;
            // A text that names an assignment is its own title. Otherwise a number is made from
            // the columns found so far: with two already listed, the next becomes "الفرض 3".
            const QString title = t.contains(kAssignmentShort)
                                      ? t
                                      : QString(kAssignment + u' ' + QString::number(columns.size() + 1));
            addColumn(columns, col, title, t);
        }
    }
    return columns;
}

// Semester 1 is the default; only wording for the second one is looked for. The lone word
// "الثانية" is enough in D11, while in the wider block A9 to F14 it must follow the word for
// semester.
int findSemester(const SheetText &sheet)
{
    if (containsAny(sheet.text(10, 3), {u"الدورة الثانية", u"الدورة 2", u"الثانية"}))
        return 2;
    for (int row = 8; row <= 13; ++row) {
        for (int col = 0; col <= 5; ++col) {
            if (containsAny(sheet.text(row, col), {u"الدورة الثانية", u"الدورة 2"}))
                return 2;
        }
    }
    return 1;
}

// Punctuation becomes a space before the split, so "AB-CD, E." gives two words: the single letter
// is dropped. The result is a set, so word order and repeated words play no part in a comparison.
QSet<QString> tokens(const QString &text)
{
    QString t = MassarGradeSheetParser::normalizeName(text);
    for (QChar c : QStringLiteral("()[]{}-_,.;:/\\"))
        t.replace(c, u' ');
    QSet<QString> out;
    for (const QString &part : t.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        if (part.size() >= 2)
            out.insert(part);
    }
    return out;
}

// A student with a one-word name needs that word in the row. With more words, two shared ones are
// enough, in any order: a two-word name needs both, a three-word name may miss one.
bool nameFits(const QSet<QString> &studentTokens, const QSet<QString> &rowTokens)
{
    if (studentTokens.size() == 1)
        return rowTokens.contains(*studentTokens.begin());
    int shared = 0;
    for (const QString &t : studentTokens) {
        if (rowTokens.contains(t) && ++shared >= 2)
            return true;
    }
    return false;
}

// Keeps ASCII digits, so a list number typed as "12." reads as "12".
QString digitsOnly(const QString &text)
{
    QString out;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9')
            out.append(c);
    }
    return out;
}

// A candidate row on its way through the matching passes; codeText keeps the cell as typed, for
// the report of unmatched rows.
struct DataRow
{
    int row = 0;
    QString code; // compact
    QString codeText;
    QString name;
    QString number; // digits of column A
};

} // namespace

// U+0640 is the tatweel, which stretches an Arabic word without changing it. It is removed so that
// stretched and plain spellings compare equal.
QString MassarGradeSheetParser::normalizeName(const QString &text)
{
    return normalizeText(QString(text).remove(QChar(0x0640))).trimmed();
}

// Letters act as digits 1 to 26, 64 being the code just before 'A'. "AB" gives 1 * 26 + 2 = 28,
// less 1 = 27. An empty text gives -1; other characters than letters A to Z are not checked for.
int MassarGradeSheetParser::columnIndex(const QString &letters)
{
    int value = 0;
    for (QChar c : letters.toUpper())
        value = value * 26 + (c.unicode() - 64);
    return value - 1;
}

// The inverse of columnIndex. For 27, 27 % 26 = 1 puts "B", then 27 / 26 - 1 = 0 puts "A" in
// front, and the next step reaches -1 and stops. A negative index gives "".
QString MassarGradeSheetParser::columnLetters(int index)
{
    QString out;
    for (int n = index; n >= 0; n = n / 26 - 1)
        out.prepend(QChar(u'A' + n % 26));
    return out;
}

// Each limit belongs to the better remark: 14 reads "Très bonne maîtrise", 13.99 reads "Bon
// niveau".
QString MassarGradeSheetParser::appreciationFor(double mark)
{
    if (mark >= 16)
        return QStringLiteral("Excellente maîtrise des compétences sportives.");
    if (mark >= 14)
        return QStringLiteral("Très bonne maîtrise et participation active.");
    if (mark >= 12)
        return QStringLiteral("Bon niveau, poursuivez vos efforts.");
    if (mark >= 10)
        return QStringLiteral("Niveau satisfaisant, des progrès restent nécessaires.");
    return QStringLiteral("Compétences à renforcer, davantage d'efforts sont attendus.");
}

namespace {

// Looks for the cause once opening has failed. An archive that cannot be opened here gives false,
// so the caller keeps the opener's own message.
bool hasTwoEntriesOfOneName(const QByteArray &bytes)
{
    QString error;
    const auto zip = platform::xlsx::ZipArchive::open(bytes, &error);
    if (!zip)
        return false;
    QSet<QString> keys;
    for (const QString &name : zip->entryNames()) {
        const QString key = platform::xlsx::ZipArchive::keyOf(name);
        // Folder entries hold no part, so a repeated folder does not count as a duplicate.
        if (key.isEmpty() || key.endsWith(u'/'))
            continue;
        if (keys.contains(key))
            return true;
        keys.insert(key);
    }
    return false;
}

// Why the fill could not patch the sheet of this workbook; none when it can.
std::optional<QString> unpatchable(const QByteArray &bytes, const QString &sheetName)
{
    // The same first two steps as patchTemplate, with the result thrown away. Reading and parsing
    // the sheet's XML are left to the fill itself.
    const auto patch = platform::xlsx::XlsxPatch::open(bytes);
    if (!patch)
        return hasTwoEntriesOfOneName(bytes) ? kDuplicateParts : patch.error();
    if (const auto part = patch->worksheetPart(sheetName); !part)
        return part.error();
    return std::nullopt;
}

} // namespace

// The students' order matters: matches are kept as positions in this list until the scan is
// filled, and studentsWithoutRow follows it.
PatchResult<MassarGradeSheetScan> MassarGradeSheetParser::parse(const QByteArray &bytes,
                                                                const QList<data::StudentRecord> &students)
{
    QString error;
    platform::xlsx::ReadFailure failure = platform::xlsx::ReadFailure::NotAWorkbook;
    const auto book = platform::xlsx::readWorkbook(bytes, &error, {}, &failure);
    if (!book) {
        // The technical cause goes to the log; the user gets one of three fixed sentences.
        platform::Log::line(QStringLiteral("Error decoding Massar marks workbook: ") + error);
        return PatchResult<MassarGradeSheetScan>::failure(
            failure == platform::xlsx::ReadFailure::TooLarge    ? kTooLarge
            : failure == platform::xlsx::ReadFailure::LegacyXls ? kLegacyXls
                                                                : kNotAWorkbook);
    }
    if (book->sheets.isEmpty())
        return PatchResult<MassarGradeSheetScan>::failure(kNoSheet);
    // The title and sub-header rows are 16 and 17, so the first sheet with at least 17 rows is
    // taken. If none is that long, the first sheet serves.
    const platform::xlsx::Sheet *chosen = &book->sheets.first();
    for (const platform::xlsx::Sheet &s : book->sheets) {
        if (s.rows.size() >= 17) {
            chosen = &s;
            break;
        }
    }
    // The fill patches the very archive read here: one it would refuse is refused now.
    if (const std::optional<QString> refused = unpatchable(bytes, chosen->name)) {
        platform::Log::line(QStringLiteral("Massar marks workbook refused before the fill: ") + *refused);
        return PatchResult<MassarGradeSheetScan>::failure(*refused);
    }
    const SheetText sheet(*chosen);

    MassarGradeSheetScan scan;
    scan.sheetName = chosen->name;
    scan.columns = findColumns(sheet);
    scan.semester = findSemester(sheet);

    // The students by compact code; the later of two with one code wins.
    QHash<QString, int> byCode;
    // Runs parallel to students: an entry is added even when a name gives no words, or the
    // positions would shift.
    QList<QSet<QString>> studentTokens;
    for (int i = 0; i < students.size(); ++i) {
        const QString code = compactCode(students.at(i).massarCode.value_or(QString()));
        if (!code.isEmpty())
            byCode.insert(code, i);
        studentTokens.append(tokens(students.at(i).name));
    }

    // The code column and the first data row: the first code cell of rows 16 to 26.
    int codeColumn = -1;
    int nameColumn = -1;
    // Counted from 0, so this is sheet row 18, just below the sub-header row.
    int firstDataRow = 17;
    for (int row = 15; row <= 25 && row < sheet.rows() && codeColumn < 0; ++row) {
        for (int col = 0; col < sheet.columns(); ++col) {
            const QString code = compactCode(sheet.text(row, col));
            // A code known to the class counts even when its shape is unusual.
            if (isCodePattern(code) || byCode.contains(code)) {
                codeColumn = col;
                firstDataRow = row;
                break;
            }
        }
    }
    // Sheet rows 15 to 18 are read for headers. The name column is sought here in any case, the
    // code column only if no code cell was found above.
    for (int row = 14; row <= 17 && row < sheet.rows(); ++row) {
        for (int col = 0; col < sheet.columns(); ++col) {
            const QString t = withoutMarks(sheet.text(row, col));
            const QString lower = t.toLower();
            if (codeColumn < 0 && (t.contains(u"رقم التلميذ") || t.contains(u"رقم تلميذ") ||
                                   lower.contains(u"massar") || lower.contains(u"cne"))) {
                codeColumn = col;
                // The header itself is not data: found at index 17, it moves the first data row to
                // 18.
                if (row >= firstDataRow)
                    firstDataRow = row + 1;
                continue;
            }
            if (nameColumn < 0 &&
                (containsAny(t, {u"إسم التلميذ", u"اسم التلميذ", u"الاسم الكامل", u"الاسم والنسب"}) ||
                 lower.contains(u"nom")))
                nameColumn = col;
        }
    }
    // Without any clue, codes are read from column C and names from column D.
    if (codeColumn < 0)
        codeColumn = 2;
    if (nameColumn < 0)
        nameColumn = 3;

    // The student-like rows, with the skip words left out.
    QList<DataRow> rows;
    bool sheetHasCodes = false;
    // Data starts at sheet row 18 at the earliest, whatever row the first code cell was in.
    for (int row = std::max(firstDataRow, 17); row < sheet.rows(); ++row) {
        const QString e = sheet.text(row, codeColumn);
        const QString g = sheet.text(row, nameColumn);
        if (e.isEmpty() && g.isEmpty())
            continue;
        // Totals, signatures and page footers are recognised by words in the code and name cells.
        // The space between the two keeps a word from forming across them.
        const QString joined = e.toLower() + u' ' + g.toLower();
        if (containsAny(joined, {u"مجموع", u"معدل", u"توقيع", u"أستاذ", u"استاذ", u"مدير", u"مفتش", u"صفحة",
                                 u"page", u"date", u"تاريخ", u"ملاحظات", u"القسم", u"classe"}))
            continue;
        DataRow r{row, compactCode(e), e, g, digitsOnly(sheet.text(row, 0))};
        // One real code anywhere is enough to switch off the matching by list number further down.
        if (!r.code.isEmpty() && (isCodePattern(r.code) || byCode.contains(r.code)))
            sheetHasCodes = true;
        rows.append(r);
    }

    // Codes first, so that a name never takes a student whose own row comes later.
    QList<int> matchOf(rows.size(), -1);
    QList<bool> ambiguous(rows.size(), false);
    QSet<int> matched;
    for (int i = 0; i < rows.size(); ++i) {
        const auto it = byCode.constFind(rows.at(i).code);
        if (!rows.at(i).code.isEmpty() && it != byCode.constEnd()) {
            matchOf[i] = *it;
            matched.insert(*it);
        }
    }
    for (int i = 0; i < rows.size(); ++i) {
        // A row whose code belongs to no student still gets its chance by name.
        if (matchOf.at(i) >= 0 || rows.at(i).name.isEmpty())
            continue;
        const QSet<QString> rowTokens = tokens(rows.at(i).name);
        if (rowTokens.isEmpty())
            continue;
        // Only students still free are compared, so a match made higher up can leave a single fit
        // for a later row. With two or more fits none is chosen: the row is flagged, and a person
        // can decide.
        QList<int> fits;
        for (int s = 0; s < students.size(); ++s) {
            if (!matched.contains(s) && !studentTokens.at(s).isEmpty() &&
                nameFits(studentTokens.at(s), rowTokens))
                fits.append(s);
        }
        if (fits.size() == 1) {
            matchOf[i] = fits.first();
            matched.insert(fits.first());
        } else if (fits.size() > 1) {
            ambiguous[i] = true;
        }
    }
    // The weakest evidence, used only on sheets without codes and not on ambiguous rows. Numbers
    // are compared as text, so "07" is not "7"; the first free student with the number gets the
    // row.
    if (!sheetHasCodes) {
        for (int i = 0; i < rows.size(); ++i) {
            if (matchOf.at(i) >= 0 || ambiguous.at(i) || rows.at(i).number.isEmpty())
                continue;
            for (int s = 0; s < students.size(); ++s) {
                if (!matched.contains(s) && students.at(s).numero.value_or(QString()) == rows.at(i).number) {
                    matchOf[i] = s;
                    matched.insert(s);
                    break;
                }
            }
        }
    }

    int unmatched = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const DataRow &r = rows.at(i);
        if (matchOf.at(i) >= 0) {
            scan.matches.append({r.row, students.at(matchOf.at(i))});
        } else if (ambiguous.at(i) || isCodePattern(r.code) || r.name.size() >= 4) {
            ++unmatched;
            scan.unmatchedRows.append({r.row, r.codeText, r.name, ambiguous.at(i)});
        }
    }
    for (int s = 0; s < students.size(); ++s) {
        if (!matched.contains(s))
            scan.studentsWithoutRow.append(students.at(s));
    }
    scan.matchedRows = int(scan.matches.size());
    scan.studentLikeRows = scan.matchedRows + unmatched;
    const int total = scan.studentLikeRows;
    // A class fully matched scores 1.0 even if the sheet has extra rows. Otherwise 27 matched rows
    // and 3 unmatched give 27 / 30 = 0.9. An empty class or a sheet without student-like rows
    // scores 0.
    if (!students.isEmpty() && scan.matchedRows == students.size())
        scan.concordance = 1.0;
    else if (total > 0)
        scan.concordance = double(scan.matchedRows) / double(total);
    return scan;
}

// The outer key of cycleMarks is the student's id, the inner one the cycle's. A student without an
// id or without a counted mark is absent from the result rather than given 0.
QMap<qint64, double> MassarGradeSheetParser::semesterMarks(const QList<data::StudentRecord> &students,
                                                           const QList<data::Cycle> &cycles, int semester,
                                                           const CycleMarks &cycleMarks)
{
    QSet<qint64> ids;
    for (const data::Cycle &c : cycles) {
        if (c.semester == semester)
            ids.insert(c.id);
    }
    QMap<qint64, double> out;
    for (const data::StudentRecord &student : students) {
        if (!student.id)
            continue;
        const auto m = cycleMarks.constFind(*student.id);
        if (m == cycleMarks.constEnd())
            continue;
        double sum = 0;
        int count = 0;
        for (auto it = m->constBegin(); it != m->constEnd(); ++it) {
            // When no cycle belongs to the semester, all of the student's marks count. Marks of
            // 12.5, 14 and 15 give 41.5 / 3, stored as 13.8333.
            if (ids.isEmpty() || ids.contains(it.key())) {
                sum += it.value();
                ++count;
            }
        }
        if (count > 0)
            out.insert(*student.id, platform::roundHalfAwayFromZero(sum / count, 4));
    }
    return out;
}

// Works on the rows matched by parse; other rows get no mark or remark. With fillAppreciations
// off, the remark cell of each matched row is cleared, whether or not the student has marks.
PatchResult<MassarFilledTemplate> MassarGradeSheetParser::patchTemplate(const QByteArray &templateBytes,
                                                                        const MassarFillInput &input)
{
    using Failure = PatchResult<MassarFilledTemplate>;
    auto patch = platform::xlsx::XlsxPatch::open(templateBytes);
    if (!patch)
        return Failure::failure(patch.error());
    const auto part = patch->worksheetPart(input.scan.sheetName);
    if (!part)
        return Failure::failure(part.error());
    const auto sheetXml = patch->read(*part);
    if (!sheetXml)
        return Failure::failure(sheetXml.error());
    // Styles are optional: if the part is missing or cannot be read, this stays empty and the fill
    // goes on.
    QByteArray stylesXml;
    if (const QString styles = patch->stylesPart(); !styles.isEmpty()) {
        if (const auto read = patch->read(styles))
            stylesXml = *read;
    }
    auto sheet = platform::xlsx::WorksheetPatch::parse(*sheetXml, stylesXml);
    if (!sheet)
        return Failure::failure(sheet.error());

    // Each column's style from its first styled cell, read before any edit.
    QHash<int, std::optional<int>> styles;
    // Remembers the first answer for a column, "no style" included, so later calls do not see the
    // cells the fill has written. The loop below asks for the mark columns in advance for that
    // reason.
    auto styleOf = [&](int column) {
        if (!styles.contains(column))
            styles.insert(column, sheet->columnStyle(columnLetters(column)));
        return styles.value(column);
    };
    for (const MassarAssignmentColumn &c : input.scan.columns)
        styleOf(c.index);
    // Column 12 is M, where the remarks go. If it has no styled cell, the style of K is borrowed,
    // then that of G. Style 18 comes last, and only if the workbook has more than 18 styles, since
    // they are numbered from 0.
    std::optional<int> appreciationStyle = styleOf(12);
    if (!appreciationStyle)
        appreciationStyle = styleOf(10);
    if (!appreciationStyle)
        appreciationStyle = styleOf(6);
    if (!appreciationStyle && sheet->cellStyleCount() > 18)
        appreciationStyle = 18;

    sheet->hideRows({1, 2, 5, 8, 15});
    for (int column : {1, 7, 9, 11})
        sheet->setColumn(column, std::nullopt, true);
    sheet->setColumn(12, 25.0, false);
    sheet->setColumn(13, 10.0, true);

    // The mapped cycle of each column; a column without one is left alone.
    QList<QPair<const MassarAssignmentColumn *, qint64>> mapped;
    for (const MassarAssignmentColumn &c : input.scan.columns) {
        const QString value = input.columnMapping.value(c.index);
        if (!value.startsWith(QStringLiteral("cycle_")))
            continue;
        bool ok = false;
        // "cycle_42" gives 42; a text whose rest is not a number leaves the column unmapped.
        const qint64 cycleId = value.mid(6).toLongLong(&ok);
        if (ok)
            mapped.append({&c, cycleId});
    }

    MassarFilledTemplate out;
    // Student ids, not cells: a student with marks in three columns counts once.
    QSet<qint64> marked;
    for (const MassarRowMatch &match : input.scan.matches) {
        const int row = match.rowIndex + 1;
        const qint64 studentId = match.student.id.value_or(0);
        const QMap<qint64, double> marks = input.cycleMarks.value(studentId);
        QList<double> written;
        for (const auto &[column, cycleId] : mapped) {
            const auto mark = marks.constFind(cycleId);
            // A negative mark means no mark, and the cell is left as it was. Zero is a real mark
            // and is written. Above 20 the value is cut, so 21.5 becomes 20.
            if (mark == marks.constEnd() || *mark < 0)
                continue;
            const double value = std::clamp(*mark, 0.0, 20.0);
            written.append(value);
            sheet->setNumber(row, column->index, platform::formatFixed(value, 4), styleOf(column->index));
        }
        if (!written.isEmpty())
            marked.insert(studentId);

        // The semester average decides the remark when there is one. Otherwise the mean of the
        // marks just written does: 12 and 15 give 13.5, hence "Bon niveau". With neither it stays
        // empty.
        std::optional<double> appreciation;
        if (const auto it = input.semesterMarks.constFind(studentId);
            it != input.semesterMarks.constEnd() && *it >= 0)
            appreciation = *it;
        else if (!written.isEmpty()) {
            double sum = 0;
            for (double v : written)
                sum += v;
            appreciation = sum / written.size();
        }
        // A student without any mark keeps his remark as the template had it.
        if (!input.fillAppreciations)
            sheet->clearValue(row, 12);
        else if (appreciation)
            sheet->setInlineString(row, 12, appreciationFor(*appreciation), appreciationStyle);
    }
    out.studentsWithMarks = int(marked.size());

    // The edits so far live in the parsed sheet; they must be put back into the archive before
    // finish builds the new bytes.
    if (auto replaced = patch->replace(*part, sheet->toBytes()); !replaced)
        return Failure::failure(replaced.error());
    auto bytes = patch->finish();
    if (!bytes)
        return Failure::failure(bytes.error());
    out.bytes = *bytes;
    return out;
}

// The result is an .xlsx name whatever came in. The two endings are tested in turn, so
// "notes.xls.xlsx" loses both and gives "notes_rempli.xlsx".
QString MassarGradeSheetParser::filledFileName(const QString &templateName)
{
    QString base = templateName;
    if (base.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        base.chop(5);
    if (base.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive))
        base.chop(4);
    return base + QStringLiteral("_rempli.xlsx");
}

// Builds on the shorter form and takes its suffix off again, so the endings are handled in one
// place: "notes.xlsx", " TC1 " and 2 give "notes_TC1_S2_rempli.xlsx".
QString MassarGradeSheetParser::filledFileName(const QString &templateName, const QString &className,
                                               int semester)
{
    QString name = filledFileName(templateName);
    name.chop(QStringLiteral("_rempli.xlsx").size());
    return name + u'_' + className.trimmed() + QStringLiteral("_S") + QString::number(semester) +
           QStringLiteral("_rempli.xlsx");
}

} // namespace zoz::massar
