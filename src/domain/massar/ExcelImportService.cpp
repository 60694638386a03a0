/*
 * Reads a class file, CSV or workbook, into student rows, then helps match those rows to known
 * students and turn their measures into test results. Both formats are first reduced to rows of
 * text, so detectColumns alone finds the heading row, assigns columns and builds the students.
 * Headings are recognised through a synonym table whose order decides between overlapping words.
 * The measure keys set while reading are the ones sportTestValues later looks up, so the two must
 * stay in step.
 */
#include "domain/massar/ExcelImportService.h"

#include "domain/massar/StudentFileParser.h"
#include "platform/Log.h"
#include "platform/csv/CsvReader.h"
#include "platform/text/DecimalFormat.h"
#include "platform/xlsx/XlsxReader.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <new>

namespace zoz::massar {

namespace {

// Column kinds in the order they are tried on a heading; the first that matches claims it.
enum Kind {
    Code,
    Number,
    FullName,
    FirstName,
    LastName,
    Gender,
    BirthDate,
    Weight,
    Height,
    HeartRate,
    Vma,
    Shuttle,
    Sprint,
    JumpH,
    JumpV,
    MedicineBall,
    Flexibility,
    Balance,
    // Not a column kind: it sizes the synonym table and the column array, so it must stay last.
    KindCount
};

struct KindSynonyms
{
    Kind kind;
    std::initializer_list<const char *> words;
};

// Matched on the heading's normalizeForMatch form, as substrings.
const std::array<KindSynonyms, KindCount> &kindTable()
{
    // Entries must follow the order of Kind, because kindOf turns a position in this table back
    // into a Kind. The order also settles overlaps: "nom" is contained in "prenom", and "prenom"
    // in "nom et prenom", so FullName is tried before FirstName and FirstName before LastName.
    // Likewise Code comes before Number, whose "رقم" is contained in "رقم مسار".
    static const std::array<KindSynonyms, KindCount> table{{
        {Code, {"الرمز", "رمز", "رقم التلميذ", "رقم مسار", "رمز مسار", "code massar", "massar", "cne"}},
        {Number, {"ر.ت", "الترتيبي", "رقم", "n°", "num", "numero", "n° ordre", "الترتيب"}},
        {FullName, {"الاسم والنسب", "nom et prenom", "nom prénom", "nom et prénom", "eleve", "élève"}},
        {FirstName, {"الاسم", "prenom", "prénom", "prenom_fr"}},
        {LastName, {"النسب", "nom", "nom_fr", "nom_ar"}},
        {Gender, {"الجنس", "النوع", "genre", "sexe"}},
        {BirthDate, {"تاريخ الازدياد", "تاريخ الميلاد", "date de naissance", "date naiss", "naissance"}},
        {Weight, {"الوزن", "poids", "weight"}},
        {Height, {"الطول", "taille", "height", "القامة"}},
        {HeartRate, {"القلب", "نبضات", "cardiac", "fc", "bpm"}},
        // A speed in km/h; a heading naming the shuttle run's stages is a stage count.
        {Vma, {"السرعة القصوى الهوائية", "vma"}},
        {Shuttle, {"navette", "palier"}},
        {Sprint, {"الجري السريع", "30 متر", "vitesse", "sprint"}},
        {JumpH, {"القفز الأفقي", "saut longueur", "saut horizontal"}},
        {JumpV, {"القفز العمودي", "سارجنت", "sargent", "saut vertical"}},
        {MedicineBall, {"الكرة الطبية", "medicine-ball", "lancer"}},
        {Flexibility, {"المرونة", "souplesse", "flexibility"}},
        {Balance, {"التوازن", "equilibre", "équilibre", "balance"}},
    }};
    return table;
}

const QList<QStringList> &normalizedSynonyms()
{
    // The synonyms go through the same normalization as the headings, otherwise the substring test
    // could miss them. The list is built on first use and indexed by Kind.
    static const QList<QStringList> words = [] {
        QList<QStringList> out;
        for (const KindSynonyms &k : kindTable()) {
            QStringList list;
            for (const char *w : k.words)
                list.append(StudentFileParser::normalizeForMatch(QString::fromUtf8(w)));
            out.append(list);
        }
        return out;
    }();
    return words;
}

// The measure key each measure kind feeds, in the order of sportMeasureKeys().
const QList<std::pair<Kind, QString>> &measureColumns()
{
    // A key changed here must also change in sportTestValues, which asks for the measures by these
    // texts.
    static const QList<std::pair<Kind, QString>> columns{
        {Weight, QStringLiteral("weight")},
        {Height, QStringLiteral("height")},
        {HeartRate, QStringLiteral("heart_rate")},
        {Vma, QStringLiteral("vma")},
        {Shuttle, QStringLiteral("shuttle")},
        {Sprint, QStringLiteral("sprint")},
        {JumpH, QStringLiteral("jump_h")},
        {JumpV, QStringLiteral("jump_v")},
        {MedicineBall, QStringLiteral("medicine_ball")},
        {Flexibility, QStringLiteral("flexibility")},
        {Balance, QStringLiteral("balance")},
    };
    return columns;
}

std::optional<Kind> kindOf(const QString &heading)
{
    const QString cell = StudentFileParser::normalizeForMatch(heading.trimmed().toLower());
    if (cell.isEmpty())
        return std::nullopt;
    const QList<QStringList> &synonyms = normalizedSynonyms();
    // Kinds are tried in ascending order and the first synonym found ends the search, so one
    // heading claims a single kind.
    for (int k = 0; k < KindCount; ++k) {
        for (const QString &word : synonyms[k]) {
            if (cell.contains(word))
                return Kind(k);
        }
    }
    return std::nullopt;
}

// The first whole number written in a heading ("Sprint 20m", "لمسافة 30 متر").
std::optional<int> distanceIn(const QString &heading)
{
    static const QRegularExpression digits(QStringLiteral("(\\d+)"));
    // Digits are converted to Latin ones first, so a distance written in Arabic digits can be read
    // too.
    const QRegularExpressionMatch m = digits.match(StudentFileParser::latinDigits(heading));
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = m.captured(1).toInt(&ok);
    // A zero, or a number too large for int, counts as no distance.
    return ok && value > 0 ? std::optional(value) : std::nullopt;
}

QString cellAt(const QStringList &row, int column)
{
    // A column that was not found (-1) and a row shorter than the heading row both read as an
    // empty text, so callers need no check of their own.
    if (column < 0 || column >= row.size())
        return {};
    return row.at(column).trimmed();
}

bool isNoDate(const QString &text)
{
    // Placeholders that stand for a missing date; the comparison is exact and case-sensitive.
    return text.isEmpty() || text == u"N/A" || text == u"—" || text == u"-";
}

double rounded(double value)
{
    return platform::roundHalfAwayFromZero(value, 3);
}

} // namespace

const QStringList &sportMeasureKeys()
{
    // Derived from measureColumns, so a measure added there appears here in the same order.
    static const QStringList keys = [] {
        QStringList out;
        for (const auto &column : measureColumns())
            out.append(column.second);
        return out;
    }();
    return keys;
}

std::optional<double> ImportedStudentRow::measure(const QString &key) const
{
    // No value means the file gave no readable measure, which differs from a measured 0.
    for (const auto &m : measures) {
        if (m.first == key)
            return m.second;
    }
    return std::nullopt;
}

QString ImportedStudentRow::displayName() const
{
    if (!fullName.isEmpty())
        return fullName;
    // The trim removes the joining space when one of the two names is missing.
    return QString(lastName + u' ' + firstName).trimmed();
}

QList<ImportedStudentRow> ExcelImportService::parseFile(const QByteArray &bytes, const QString &fileName,
                                                        QString *reason)
{
    // The name alone decides, in any letter case: ".csv" is read as text and any other ending as a
    // workbook. Only the workbook path can fill in reason.
    if (fileName.toLower().endsWith(QStringLiteral(".csv")))
        return readCsv(bytes);
    return readWorkbook(bytes, reason);
}

// reason is written only when the reader rejects the file. A workbook without sheets, or without a
// recognised heading row, gives an empty list and leaves reason as it was.
QList<ImportedStudentRow> ExcelImportService::readWorkbook(const QByteArray &bytes, QString *reason)
{
    try {
        QString error;
        platform::xlsx::ReadFailure failure = platform::xlsx::ReadFailure::NotAWorkbook;
        QString readerReason;
        const std::optional<platform::xlsx::Workbook> workbook =
            platform::xlsx::readWorkbook(bytes, &error, {}, &failure, &readerReason);
        if (!workbook) {
            platform::Log::line(QStringLiteral("ExcelImportService: Erreur parsing Excel (") + error +
                                QStringLiteral(")"));
            if (reason)
                *reason = StudentFileParser::workbookFailureText(failure, readerReason);
            return {};
        }
        if (workbook->sheets.isEmpty())
            return {};
        // The first sheet is the fallback; the first one named "evaluation", or with "sport" in
        // its name, replaces it. The pointer refers into workbook, which must outlive its use
        // below.
        const platform::xlsx::Sheet *chosen = &workbook->sheets.first();
        for (const platform::xlsx::Sheet &sheet : workbook->sheets) {
            const QString name = sheet.name.toLower();
            if (name == u"evaluation" || name.contains(u"sport")) {
                chosen = &sheet;
                break;
            }
        }
        QList<QStringList> rows;
        rows.reserve(chosen->rows.size());
        for (const QList<platform::xlsx::Cell> &cells : chosen->rows) {
            QStringList texts;
            texts.reserve(cells.size());
            for (const platform::xlsx::Cell &cell : cells)
                texts.append(cellText(cell));
            rows.append(texts);
        }
        return detectColumns(rows);
    } catch (const std::bad_alloc &) {
        // The try block spans reading, text conversion and column detection, so running out of
        // memory in any of them ends in an empty list rather than an exception for the caller.
        platform::Log::line(QStringLiteral("ExcelImportService: Erreur parsing Excel (out of memory)"));
        return {};
    }
}

QList<ImportedStudentRow> ExcelImportService::readCsv(const QByteArray &bytes)
{
    const QString text = platform::csv::decode(bytes);
    platform::csv::Options options;
    // The separator is detected on the decoded text, so decoding has to come first.
    options.separator = platform::csv::detectSeparator(text);
    const QList<QVariantList> fields = platform::csv::parse(text, options);
    QList<QStringList> rows;
    rows.reserve(fields.size());
    for (const QVariantList &row : fields) {
        QStringList texts;
        texts.reserve(row.size());
        for (const QVariant &v : row)
            texts.append(cellText(v));
        rows.append(texts);
    }
    return detectColumns(rows);
}

// Looks for the heading row among the first ten rows, then reads each row below it as a student.
// Without a code column, a full name column or both a first and a last name column, there is no
// heading row and the result is empty.
QList<ImportedStudentRow> ExcelImportService::detectColumns(const QList<QStringList> &rows)
{
    if (rows.isEmpty())
        return {};
    std::array<int, KindCount> at;
    // -1 marks a kind without a column; cellAt and the checks below rely on it.
    at.fill(-1);
    QString sprintHeading;
    int header = -1;
    for (int r = 0; r < std::min<qsizetype>(rows.size(), 10); ++r) {
        // Only the two kinds that can settle the heading row alone are cleared for each row. The
        // others keep what an earlier row set, so a "Poids" heading one row above "Nom prénom"
        // still gives the weight column.
        at[Code] = -1;
        at[FullName] = -1;
        const QStringList &cells = rows.at(r);
        for (int c = 0; c < cells.size(); ++c) {
            const std::optional<Kind> kind = kindOf(cells.at(c));
            if (!kind)
                continue;
            // When two headings in a row have the same kind, the later column wins. The sprint
            // heading is stored alongside, so the distance is read from the heading of the column
            // in use.
            at[*kind] = c;
            if (*kind == Sprint)
                sprintHeading = cells.at(c);
        }
        // Tested after the whole row has been read, so the columns to the right of the name or
        // code are known as well.
        if (at[Code] >= 0 || at[FullName] >= 0 || (at[FirstName] >= 0 && at[LastName] >= 0)) {
            header = r;
            break;
        }
    }
    if (header < 0)
        return {};

    // The distance belongs to the heading, so it is worked out once and given to each student row.
    const std::optional<int> sprintDistance =
        at[Sprint] >= 0 ? distanceIn(sprintHeading) : std::optional<int>();
    QList<ImportedStudentRow> out;
    for (int r = header + 1; r < rows.size(); ++r) {
        const QStringList &cells = rows.at(r);
        if (cells.isEmpty())
            continue;
        ImportedStudentRow row;
        row.massarCode = cellAt(cells, at[Code]);
        const QString full = cellAt(cells, at[FullName]);
        const QString last = cellAt(cells, at[LastName]);
        const QString first = cellAt(cells, at[FirstName]);
        // With only a full name, the first word becomes the last name and the rest the first name:
        // "A B C" gives "A" and "B C". A single word goes entirely into the last name.
        if (!full.isEmpty() && last.isEmpty() && first.isEmpty()) {
            const QStringList pieces = full.split(u' ', Qt::SkipEmptyParts);
            row.fullName = full;
            row.lastName = pieces.size() >= 2 ? pieces.first() : full;
            row.firstName = pieces.size() >= 2 ? pieces.mid(1).join(u' ') : QString();
        } else if (!full.isEmpty()) {
            // With separate name columns also filled, the full name stays as written and is not
            // split; one of the two parts may be empty.
            row.fullName = full;
            row.lastName = last;
            row.firstName = first;
        } else if (!last.isEmpty() || !first.isEmpty()) {
            row.fullName = QString(last + u' ' + first).trimmed();
            row.lastName = last;
            row.firstName = first;
        }
        // A row with neither code nor name identifies nobody, as with blank lines, and is dropped
        // before it can take a number.
        if (row.massarCode.isEmpty() && row.fullName.isEmpty())
            continue;
        const QString number = cellAt(cells, at[Number]);
        row.numeroFromFile = !number.isEmpty();
        // The substitute number is the place among the rows kept so far, so the third student kept
        // gets "3" even after skipped lines. numeroFromFile tells the two origins apart.
        row.numero = row.numeroFromFile ? number : QString::number(out.size() + 1);
        // Without a gender column, or when the row ends before it, the field keeps its default and
        // parseGender is not called.
        if (at[Gender] >= 0 && at[Gender] < cells.size())
            row.gender = StudentFileParser::parseGender(cellAt(cells, at[Gender]));
        const QString birth = cellAt(cells, at[BirthDate]);
        if (!isNoDate(birth))
            row.birthDate = birth;
        for (const auto &[kind, key] : measureColumns()) {
            if (at[kind] < 0 || at[kind] >= cells.size())
                continue;
            // An empty or unreadable cell adds no entry, so measure() later returns nothing for
            // that key instead of 0.
            if (const std::optional<double> value = parseMeasure(cells.at(at[kind])))
                row.measures.append({key, *value});
        }
        row.sprintDistance = sprintDistance;
        out.append(row);
    }
    return out;
}

QString ExcelImportService::cellText(const platform::xlsx::Cell &cell)
{
    return StudentFileParser::cellText(cell);
}

QString ExcelImportService::cellText(const QVariant &value)
{
    return StudentFileParser::cellText(value);
}

std::optional<double> ExcelImportService::parseMeasure(const QString &text)
{
    QString t = text;
    t.replace(u',', u'.');
    t = t.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!plain.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = t.toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// Reduces a name to a form in which common spelling variants become equal: invisible marks and
// Arabic vowel signs go, variant letters are folded, punctuation becomes spaces and the case is
// lowered.
QString ExcelImportService::normalizeName(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        char16_t u = ch.unicode();
        // Direction marks, the no-break space and the byte order mark are dropped without leaving
        // a space behind.
        if (u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || u == 0x00A0 || u == 0xFEFF)
            continue;
        // Arabic vowel signs and the superscript alef are optional in writing, so they must not
        // make two names differ.
        if ((u >= 0x064B && u <= 0x065F) || u == 0x0670)
            continue;
        // Alef with hamza or madda becomes bare alef, teh marbuta becomes heh, alef maksura and
        // yeh with hamza become yeh, and waw with hamza becomes waw.
        if (u == 0x0623 || u == 0x0625 || u == 0x0622)
            u = 0x0627;
        else if (u == 0x0629)
            u = 0x0647;
        else if (u == 0x0649 || u == 0x0626)
            u = 0x064A;
        else if (u == 0x0624)
            u = 0x0648;
        // Tested on the folded letter. Characters outside ASCII letters, digits, "_", the Arabic
        // block and spaces become a space, so "a-b" gives "a b".
        const bool asciiLetterOrDigit =
            (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
        const bool arabic = u >= 0x0600 && u <= 0x06FF;
        if (asciiLetterOrDigit || arabic || QChar(u).isSpace())
            out.append(QChar(u));
        else
            out.append(u' ');
    }
    // simplified() trims the ends and collapses the runs of spaces the replacements can leave.
    return out.toLower().simplified();
}

data::StudentIdentity ExcelImportService::identityOf(const ImportedStudentRow &row)
{
    const QString code = row.massarCode.trimmed();
    // A blank code is passed as absent, so that it is not taken for a real code when identities
    // are compared.
    return {code.isEmpty() ? std::nullopt : std::optional<QString>(code), row.displayName(),
            StudentFileParser::normalizeDate(row.birthDate)};
}

std::optional<data::StudentRecord> ExcelImportService::findStudent(const ImportedStudentRow &row,
                                                                   const QList<data::StudentRecord> &students)
{
    const data::StudentIdentity who = identityOf(row);
    // The first match in list order is returned, as a copy of the record, so changing it does not
    // change the list.
    for (const data::StudentRecord &s : students) {
        if (data::isSameStudent(who, data::StudentIdentity::of(s)))
            return s;
    }
    return std::nullopt;
}

// Turns a row's measures into test codes and values, converting units where needed. Weight,
// height, heart rate and vma produce no entry here.
QList<SportTestValue> sportTestValues(const ImportedStudentRow &row)
{
    QList<SportTestValue> out;
    if (const auto stages = row.measure(QStringLiteral("shuttle")))
        out.append({QStringLiteral("END_SHUTTLE_20M"), *stages});
    // The distance is part of the code: a heading with 20 gives SPD_SPRINT_20, and one without a
    // number counts as 30.
    if (const auto sprint = row.measure(QStringLiteral("sprint")))
        out.append(
            {QStringLiteral("SPD_SPRINT_") + QString::number(row.sprintDistance.value_or(30)), *sprint});
    // The size of the value tells the unit: 180 is above 5, so it is read as centimetres and
    // becomes 1.8, while 1.8 is kept as metres.
    if (const auto jump = row.measure(QStringLiteral("jump_h"))) // the heading's cm, the test's m
        out.append({QStringLiteral("PWR_SLJ"), *jump > 5 ? rounded(*jump / 100) : *jump});
    if (const auto jump = row.measure(QStringLiteral("jump_v")))
        out.append({QStringLiteral("PWR_VJ"), *jump});
    // Here values up to 25 are read as metres: 6.5 becomes 650, while 450 is kept as centimetres.
    if (const auto ball = row.measure(QStringLiteral("medicine_ball"))) // the heading's m, the test's cm
        out.append({QStringLiteral("PWR_MB_THROW"), *ball <= 25 ? rounded(*ball * 100) : *ball});
    if (const auto reach = row.measure(QStringLiteral("flexibility")))
        out.append({QStringLiteral("FLX_SIT_REACH"), *reach});
    if (const auto balance = row.measure(QStringLiteral("balance"))) // seconds on one leg
        out.append({QStringLiteral("BAL_ONE_LEG"), *balance});
    return out;
}

bool isChoosableImportedTest(const QString &testCode)
{
    static const QStringList codes{QStringLiteral("END_SHUTTLE_20M"), QStringLiteral("PWR_SLJ"),
                                   QStringLiteral("PWR_VJ"), QStringLiteral("FLX_SIT_REACH")};
    // Any sprint distance is accepted through the prefix. The medicine ball and balance codes are
    // absent, so extendChosenTests never adds them.
    return codes.contains(testCode) || testCode.startsWith(QStringLiteral("SPD_SPRINT_"));
}

// Keeps the chosen tests first, in their order, and appends the choosable written ones not yet
// present. With PWR_VJ chosen, writing PWR_SLJ and BAL_ONE_LEG gives PWR_VJ, PWR_SLJ.
std::optional<QStringList> extendChosenTests(const QStringList &chosen, const QStringList &written)
{
    QStringList out;
    for (const QString &code : chosen) {
        if (!out.contains(code))
            out.append(code);
    }
    for (const QString &code : written) {
        if (isChoosableImportedTest(code) && !out.contains(code))
            out.append(code);
    }
    // No value tells the caller that the chosen list has not grown, for instance when the written
    // tests were already chosen.
    if (out.size() <= chosen.size())
        return std::nullopt;
    return out;
}

} // namespace zoz::massar
