/*
 * Turns the bytes of a student list, a workbook or a CSV file, into student rows with French
 * warnings or an error text. The ending of the file name alone decides the reader: ".csv" goes to
 * the CSV path, anything else to the workbook path. Both paths first reduce their cells to a grid
 * of cleaned texts, then hand it to mapRows, which looks for the header row, settles which column
 * holds what and builds one entry per student. Nothing is kept between calls, so what the user
 * should be told travels in the result beside the rows.
 */
#include "domain/massar/StudentFileParser.h"

#include "domain/massar/ListHeaders.h"
#include "domain/school/SchoolLevel.h"
#include "platform/Log.h"
#include "platform/text/TextSanitizer.h"
#include "platform/csv/CsvReader.h"
#include "platform/xlsx/XlsxReader.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <new>

namespace zoz::massar {

using platform::xlsx::Cell;

namespace {

// The no-break space and the byte order mark count here too, so stripMarks deletes them instead of
// putting a plain space in their place.
bool isDirectionMark(char16_t u)
{
    return u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || u == 0x00A0 || u == 0xFEFF;
}

QString stripMarks(const QString &text)
{
    // Looks for a first mark before building anything: a text without marks, the usual case, is
    // handed back without a new buffer.
    const auto first =
        std::find_if(text.cbegin(), text.cend(), [](QChar c) { return isDirectionMark(c.unicode()); });
    if (first == text.cend())
        return text;
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (!isDirectionMark(c.unicode()))
            out.append(c);
    }
    return out;
}

// Imported text is stored as read: formulas are neutralised where the program writes cells.
QString finish(const QString &text)
{
    // The marks go before the trim: a direction mark at the edge is not white space and would
    // shield the blanks behind it from trimmed().
    return platform::sanitizeText(stripMarks(text).trimmed());
}

QString wholeDigits(double v)
{
    // Callers check isWhole first: casting a NaN or a value outside the range of qint64 is
    // undefined.
    return QString::number(qint64(v));
}

bool isWhole(double v)
{
    // The limit lies just under 2^53 (about 9.007e15), up to which a double holds each whole
    // number exactly, so the digits printed are the true ones. Infinity and NaN are refused by
    // isfinite.
    return std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9.0e15;
}

// The text a number read from CSV prints as: a decimal point is kept (12.0).
QString csvDoubleText(double v)
{
    if (isWhole(v))
        return wholeDigits(v) + QStringLiteral(".0");
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// "NumberCellValue(12)" -> "12": a value a reader printed with its type's name around it. A final
// line break after the closing bracket is let through, as a pattern's end of text would.
std::optional<QString> wrappedValue(const QString &text)
{
    // For "NumberCellValue(12)" the bracket is at 15 and the name starts at 15 + 1 - 10 = 6;
    // "Number" before it is made of word characters, so the "12" between the brackets comes back.
    // At least one character must precede the name: a bare "CellValue(12)" has its bracket at 9,
    // less than 10, and stays as it is.
    static const QString kName = QStringLiteral("CellValue(");
    qsizetype end = text.size();
    if (end > 0 && text.at(end - 1) == u'\n')
        --end;
    if (end == 0 || text.at(end - 1) != u')')
        return std::nullopt;
    const qsizetype open = text.indexOf(u'(');
    if (open < 0 || open + 1 > end - 1 || open < kName.size())
        return std::nullopt;
    const qsizetype name = open + 1 - kName.size();
    if (QStringView(text).mid(name, kName.size()) != kName)
        return std::nullopt;
    for (qsizetype i = 0; i < name; ++i) {
        if (!isWordChar(text.at(i)))
            return std::nullopt;
    }
    return text.mid(open + 1, end - 1 - (open + 1));
}

// With normalize, only the needles are folded here: the caller must pass a haystack already in the
// same form. Without it the comparison is exact, letter case included.
bool containsAny(const QString &haystack, const QStringList &needles, bool normalize)
{
    for (const QString &needle : needles) {
        if (haystack.contains(normalize ? StudentFileParser::normalizeForMatch(needle) : needle))
            return true;
    }
    return false;
}

// These lists are searched as parts of a header cell, not as whole cells, so a short word also
// hits inside a longer one. The order in which findColumns asks them settles such overlaps; a word
// added here may take a column away from a list asked later.
const QStringList kCodeWords{
    QStringLiteral("رقم التلميذ"), QStringLiteral("رمز مسار"),    QStringLiteral("رمز الطالب"),
    QStringLiteral("رقم مسار"),    QStringLiteral("رقم طالب"),    QStringLiteral("رمز التلميذ"),
    QStringLiteral("الرمز"),       QStringLiteral("كود مسار"),    QStringLiteral("رقم التسجيل"),
    QStringLiteral("massar"),      QStringLiteral("code massar"), QStringLiteral("cne")};
const QStringList kFullNameWords{QStringLiteral("إسم التلميذ"),   QStringLiteral("اسم التلميذ"),
                                 QStringLiteral("الاسم والنسب"),  QStringLiteral("الاسم الكامل"),
                                 QStringLiteral("nom et prénom"), QStringLiteral("fullname")};
const QStringList kLastNameWords{QStringLiteral("النسب"), QStringLiteral("nom de famille")};
const QStringList kFirstNameWords{
    QStringLiteral("إسم"),    QStringLiteral("اسم"),    QStringLiteral("الإسم"),     QStringLiteral("الاسم"),
    QStringLiteral("prénom"), QStringLiteral("prenom"), QStringLiteral("first name")};
const QStringList kGenderWords{QStringLiteral("النوع"), QStringLiteral("الجنس"), QStringLiteral("sexe"),
                               QStringLiteral("genre"), QStringLiteral("gender")};
const QStringList kPlaceWords{QStringLiteral("مكان"),  QStringLiteral("lieu"), QStringLiteral("place"),
                              QStringLiteral("ville"), QStringLiteral("محل"),  QStringLiteral("بلد")};
const QStringList kDateWords{QStringLiteral("تاريخ"), QStringLiteral("date"), QStringLiteral("naissance"),
                             QStringLiteral("ميلاد"), QStringLiteral("dob"),  QStringLiteral("birth")};
const QStringList kBirthSynonyms{QStringLiteral("تاريخ الإزدياد"),
                                 QStringLiteral("تاريخ الازدياد"),
                                 QStringLiteral("تاريخ الميلاد"),
                                 QStringLiteral("تاريخ الولادة"),
                                 QStringLiteral("ت.الازدياد"),
                                 QStringLiteral("ت.الميلاد"),
                                 QStringLiteral("date de naissance"),
                                 QStringLiteral("date naissance"),
                                 QStringLiteral("date naiss"),
                                 QStringLiteral("date_naissance"),
                                 QStringLiteral("date_naiss"),
                                 QStringLiteral("date_de_naissance"),
                                 QStringLiteral("d. naissance"),
                                 QStringLiteral("d.n"),
                                 QStringLiteral("dn"),
                                 QStringLiteral("dob"),
                                 QStringLiteral("birthdate"),
                                 QStringLiteral("birth date"),
                                 QStringLiteral("birth_date")};
const QStringList kOrderWords{QStringLiteral("الرقم الترتيبي"),
                              QStringLiteral("ر.ت"),
                              QStringLiteral("الترتيبي"),
                              QStringLiteral("numero"),
                              QStringLiteral("numéro"),
                              QStringLiteral("n°"),
                              QStringLiteral("rank")}; // and "no" as a whole word

// True for an empty text as well, so readDate tests for emptiness itself before it relies on this.
bool allDigits(QStringView t)
{
    return std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
}

// "2009-03-12" or "20090312".
std::optional<QDate> isoDate(const QString &t)
{
    // The two ways to fail differ: nullopt means the text does not have the shape, an invalid
    // QDate means it has the shape but names no real day. readDate needs the difference to report
    // impossible dates.
    const QStringView v(t);
    QStringView y, m, d;
    if (t.size() == 10 && t.at(4) == u'-' && t.at(7) == u'-') {
        y = v.mid(0, 4);
        m = v.mid(5, 2);
        d = v.mid(8, 2);
    } else if (t.size() == 8) {
        y = v.mid(0, 4);
        m = v.mid(4, 2);
        d = v.mid(6, 2);
    } else {
        return std::nullopt;
    }
    if (!allDigits(y) || !allDigits(m) || !allDigits(d))
        return std::nullopt;
    // An impossible day (30 February) is no date: carrying it over would store another day.
    return QDate(y.toInt(), m.toInt(), d.toInt());
}

QString isoText(const QDate &d)
{
    return QString::number(d.year()) + u'-' + QStringLiteral("%1").arg(d.month(), 2, 10, QChar(u'0')) + u'-' +
           QStringLiteral("%1").arg(d.day(), 2, 10, QChar(u'0'));
}

const QString kTooLarge =
    QStringLiteral("❌ Fichier trop volumineux : la liste des élèves n'a pas pu être lue.");
const QString kNotAWorkbook = QStringLiteral(
    "❌ Ce fichier n'est pas un classeur Excel lisible. Enregistrez-le au format .xlsx ou .csv, "
    "puis choisissez-le à nouveau.");
const QString kLegacyXls = QStringLiteral(
    "❌ Format .xls non pris en charge : enregistrez le fichier au format .xlsx (Excel 2007 ou plus "
    "récent), puis choisissez-le à nouveau.");
const QString kEncodingGuessed =
    QStringLiteral("⚠️ Encodage du fichier deviné (Latin-1) : vérifiez les accents des noms.");

QString unknownGenderWarning(int count)
{
    if (count == 1)
        return QStringLiteral(
            "⚠️ 1 genre non reconnu : l'élève a été enregistré comme garçon, vérifiez-le.");
    return QStringLiteral(
               "⚠️ %1 genres non reconnus : ces élèves ont été enregistrés comme garçons, "
               "vérifiez-les.")
        .arg(count);
}

QString impossibleDateWarning(const QStringList &examples, int count)
{
    // The examples may be fewer than the count: with 5 impossible dates and 3 examples the text
    // gives the number 5, the three examples and "…" for the rest.
    const QString shown =
        examples.join(QStringLiteral(", ")) + (count > examples.size() ? QStringLiteral("…") : QString());
    if (count == 1)
        return QStringLiteral("⚠️ Date de naissance impossible, non enregistrée : %1.").arg(shown);
    return QStringLiteral("⚠️ %1 dates de naissance impossibles, non enregistrées : %2.")
        .arg(count)
        .arg(shown);
}

QString truncatedWarning(int maxRows)
{
    return QStringLiteral("⚠️ Liste coupée à %1 lignes : la suite du fichier n'a pas été lue.")
        .arg(QLocale(QLocale::French).toString(maxRows));
}

QString unclosedQuoteWarning(const QList<int> &lines)
{
    constexpr int kShown = 5;
    QStringList shown;
    for (int i = 0; i < lines.size() && i < kShown; ++i)
        shown.append(QString::number(lines.at(i)));
    const QString list =
        shown.join(QStringLiteral(", ")) + (lines.size() > kShown ? QStringLiteral("…") : QString());
    if (lines.size() == 1)
        return QStringLiteral(
                   "⚠️ Ligne %1 : un guillemet n'est pas refermé. La ligne a été lue telle quelle, "
                   "vérifiez-la.")
            .arg(list);
    return QStringLiteral(
               "⚠️ Lignes %1 : un guillemet n'est pas refermé. Ces lignes ont été lues telles "
               "quelles, "
               "vérifiez-les.")
        .arg(list);
}

// Each cell keeps its position, blank ones as empty texts, because mapRows addresses columns by
// index; leaving out a blank would shift the cells after it.
QList<QStringList> sheetTexts(const platform::xlsx::Sheet &sheet)
{
    QList<QStringList> rows;
    rows.reserve(sheet.rows.size());
    for (const QList<Cell> &row : sheet.rows) {
        QStringList texts;
        texts.reserve(row.size());
        for (const Cell &cell : row)
            texts.append(StudentFileParser::cellText(cell));
        rows.append(texts);
    }
    return rows;
}

// The first sheet that yields a student wins, in workbook order. If none does, the result has no
// rows and no error, which tells a readable workbook without a list from one that could not be
// opened.
StudentListRead readWorkbookList(const QByteArray &bytes)
{
    StudentListRead out;
    QString error;
    QString reason;
    platform::xlsx::ReadFailure failure = platform::xlsx::ReadFailure::NotAWorkbook;
    const auto book = platform::xlsx::readWorkbook(bytes, &error, {}, &failure, &reason);
    if (!book) {
        // The technical error goes to the log only; the user gets the French text chosen by the
        // kind of failure.
        platform::Log::line(QStringLiteral("Error decoding Excel file: ") + error);
        out.error = StudentFileParser::workbookFailureText(failure, reason);
        return out;
    }
    try {
        for (const platform::xlsx::Sheet &sheet : book->sheets) {
            if (sheet.rows.isEmpty())
                continue;
            // Warnings of an earlier sheet that gave no student must not appear beside the rows of
            // this one.
            out.warnings.clear();
            out.rows = StudentFileParser::mapRows(sheetTexts(sheet), &out.warnings);
            if (!out.rows.isEmpty())
                return out;
        }
    } catch (const std::bad_alloc &) {
        // This handler has to stand before the one for std::exception, the base of bad_alloc, or
        // running out of memory would not get its own message. Resetting the result drops a
        // half-built list.
        platform::Log::line(QStringLiteral("Error decoding Excel file: out of memory"));
        out = {};
        out.error = kTooLarge;
    } catch (const std::exception &e) {
        platform::Log::line(QStringLiteral("Error decoding Excel file: ") + QString::fromUtf8(e.what()));
        out = {};
    }
    return out;
}

QList<QStringList> cellTexts(const QList<QVariantList> &rows)
{
    QList<QStringList> texts;
    texts.reserve(rows.size());
    for (const QVariantList &row : rows) {
        QStringList t;
        t.reserve(row.size());
        for (const QVariant &v : row)
            t.append(StudentFileParser::cellText(v));
        texts.append(t);
    }
    return texts;
}

// Besides mapRows's warnings about students, three facts about the file itself are reported: a
// guessed encoding, quotes left open and a list cut at the row limit. None of them stops the
// import, the rows read are still returned.
StudentListRead readCsvList(const QByteArray &bytes)
{
    StudentListRead out;
    platform::csv::Encoding encoding = platform::csv::Encoding::Utf8;
    const QString text = platform::csv::decode(bytes, &encoding);
    platform::csv::Options options;
    platform::csv::Report report;
    // Counted over the first lines: a one-cell title line above a ";" header keeps ";".
    options.separator = platform::csv::detectSeparator(text);
    QList<QVariantList> rows = platform::csv::parse(text, options, &report);
    QList<QStringList> texts = cellTexts(rows);
    // Releases the parsed variants before mapRows builds the students, so that both do not take up
    // memory at once.
    rows.clear();
    out.rows = StudentFileParser::mapRows(texts, &out.warnings);
    if (encoding == platform::csv::Encoding::Latin1)
        out.warnings.append(kEncodingGuessed);
    if (!report.unclosedQuoteLines.isEmpty())
        out.warnings.append(unclosedQuoteWarning(report.unclosedQuoteLines));
    if (report.truncated)
        out.warnings.append(truncatedWarning(options.maxRows));
    return out;
}

} // namespace

// Gives the rows alone. An unreadable workbook and a list without students both come out empty, so
// a caller that must tell them apart uses read().
QList<StudentListRow> StudentFileParser::parse(const QByteArray &bytes, const QString &fileName)
{
    if (fileName.toLower().endsWith(QStringLiteral(".csv")))
        return readCsv(bytes);
    return readWorkbook(bytes);
}

QString StudentFileParser::workbookFailureText(platform::xlsx::ReadFailure failure, const QString &reason)
{
    // Without a default label, a compiler that checks switches over enums can point here when a
    // new kind of failure is added. Only TooLarge makes use of the reason.
    switch (failure) {
    case platform::xlsx::ReadFailure::TooLarge:
        return reason.isEmpty() ? kTooLarge : kTooLarge + u' ' + reason;
    case platform::xlsx::ReadFailure::LegacyXls:
        return kLegacyXls;
    case platform::xlsx::ReadFailure::NotAWorkbook:
        break;
    }
    return kNotAWorkbook;
}

StudentListRead StudentFileParser::read(const QByteArray &bytes, const QString &fileName)
{
    if (!fileName.toLower().endsWith(QStringLiteral(".csv")))
        return readWorkbookList(bytes);
    // readCsvList does not catch bad_alloc itself, so it is turned into an error text here.
    try {
        return readCsvList(bytes);
    } catch (const std::bad_alloc &) {
        platform::Log::line(QStringLiteral("Error decoding CSV file: out of memory"));
        StudentListRead out;
        out.error = kTooLarge;
        return out;
    }
}

QList<StudentListRow> StudentFileParser::readWorkbook(const QByteArray &bytes)
{
    return readWorkbookList(bytes).rows;
}

QList<StudentListRow> StudentFileParser::readCsv(const QByteArray &bytes)
{
    return readCsvList(bytes).rows;
}

// A date with a time keeps only its day, in the ISO form that readDate takes first. Whole numbers
// lose their decimals: a student number stored as 12.0 gives "12", where the overload for CSV
// values gives "12.0" for a double.
QString StudentFileParser::cellText(const Cell &cell)
{
    switch (cell.kind) {
    case Cell::Kind::Empty:
        return {};
    case Cell::Kind::Date:
    case Cell::Kind::DateTime:
        return finish(isoText(cell.dateTime.date()));
    case Cell::Kind::Bool:
        return finish(cell.boolean ? QStringLiteral("true") : QStringLiteral("false"));
    case Cell::Kind::Text:
        return finish(cell.text);
    case Cell::Kind::Number:
        return finish(isWhole(cell.number)
                          ? wholeDigits(cell.number)
                          : QString::number(cell.number, 'g', QLocale::FloatingPointShortest));
    case Cell::Kind::Time:
        return finish(cell.dateTime.time().toString(QStringLiteral("HH:mm:ss")));
    case Cell::Kind::Error:
        return finish(cell.text);
    }
    return {};
}

// findColumns and mapRows pass the cells they look at through this overload again, wherever the
// grid came from. A workbook text such as "NumberCellValue(12)" therefore loses its wrapper here,
// although the overload for Cell leaves it on.
QString StudentFileParser::cellText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    QString text;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        text = QString::number(value.toLongLong());
        break;
    case QMetaType::Double:
        text = csvDoubleText(value.toDouble());
        break;
    case QMetaType::Bool:
        text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        break;
    default:
        text = value.toString();
        break;
    }
    if (const auto inner = wrappedValue(text))
        text = *inner;
    return finish(text);
}

QString StudentFileParser::guardFormula(const QString &text)
{
    // A leading tab or carriage return is looked for in the raw text, before the cleaning can
    // change how it starts.
    if (text.startsWith(u'\t') || text.startsWith(u'\r'))
        return u'\'' + text;
    // The other signs are looked for after the cleaning, because that is the text that gets
    // written: "=1+1" becomes "'=1+1". A plain negative number such as "-5" gets the apostrophe
    // too.
    const QString cleaned = platform::sanitizeText(text);
    if (cleaned.startsWith(u'=') || cleaned.startsWith(u'+') || cleaned.startsWith(u'-') ||
        cleaned.startsWith(u'@'))
        return u'\'' + cleaned;
    return cleaned;
}

QString StudentFileParser::normalizeForMatch(const QString &text)
{
    // Alef with hamza above, hamza below or madda becomes bare alef, and ta marbuta becomes ha, so
    // "الإسم" and "الاسم" compare equal. Latin accents are kept, which is why the word lists hold
    // both "prénom" and "prenom". The result is for comparing, not for storing.
    QString out = stripMarks(text);
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u == 0x0623 || u == 0x0625 || u == 0x0622)
            c = QChar(0x0627);
        else if (u == 0x0629)
            c = QChar(0x0647);
    }
    return out.toLower().trimmed();
}

QString StudentFileParser::latinDigits(const QString &text)
{
    // Only the Arabic-Indic digits U+0660 to U+0669 are converted: "٢٠٠٩" gives "2009". Digits of
    // other scripts pass unchanged.
    const auto arabicDigit = [](QChar c) { return c.unicode() >= 0x0660 && c.unicode() <= 0x0669; };
    if (std::none_of(text.cbegin(), text.cend(), arabicDigit))
        return text;
    QString out = text;
    for (QChar &c : out) {
        if (arabicDigit(c))
            c = QChar(u'0' + (c.unicode() - 0x0660));
    }
    return out;
}

QString StudentFileParser::parseGender(const QString &text)
{
    // The default hides a failed reading; mapRows calls readGender instead, so that it can warn
    // about words it does not know.
    return readGender(text).value_or(QStringLiteral("M"));
}

std::optional<QString> StudentFileParser::readGender(const QString &text)
{
    // The text is tried as written before it is folded: a spelling with hamza or ta marbuta that
    // normalizeGender knows might no longer match once those letters are replaced.
    if (auto g = data::normalizeGender(stripMarks(text)))
        return g;
    return data::normalizeGender(normalizeForMatch(text));
}

std::optional<QString> StudentFileParser::normalizeDate(const std::optional<QString> &input)
{
    return readDate(input, nullptr);
}

// Tries the forms one after the other: year first, a spreadsheet day number, day first, three
// loose pieces, eight digits. A nullopt with *impossible false means the text does not look like a
// date; with true it has the shape of one but gives no accepted day. The pointer may be null.
std::optional<QString> StudentFileParser::readDate(const std::optional<QString> &input, bool *impossible)
{
    if (impossible)
        *impossible = false;
    auto noDay = [impossible]() -> std::optional<QString> {
        if (impossible)
            *impossible = true;
        return std::nullopt;
    };
    if (!input || input->trimmed().isEmpty())
        return std::nullopt;
    QString t = latinDigits(input->trimmed());
    if (std::none_of(t.cbegin(), t.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    // Cuts off a time of day: "2009-03-12T00:00:00" and "12/03/2009 08:30" keep only the part
    // before the "T" or the blank. A text that starts with "T" would leave nothing, so it is kept
    // whole.
    const auto cut = std::find_if(t.cbegin(), t.cend(), [](QChar c) { return c == u'T' || c.isSpace(); });
    const int at = cut == t.cend() ? -1 : int(cut - t.cbegin());
    if (at >= 0) {
        const QString first = t.left(at).trimmed();
        if (!first.isEmpty())
            t = first;
    }
    bool shaped = false; // written as a date, whether or not such a day exists
    if (auto d = isoDate(t)) {
        shaped = true;
        if (d->isValid() && d->year() >= 1970 && d->year() <= 2035)
            return isoText(*d);
    }
    const bool whole = !t.isEmpty() && allDigits(t);
    if (whole && t.size() <= 6) {
        // Spreadsheets store a day as a count; from March 1900 on it matches days since 30
        // December 1899, so 39884 gives 2009-03-12. The window, from mid 1968 to mid 2050, keeps
        // an order number like 12 or a lone year like 2009 from turning into a date.
        const int serial = t.toInt();
        if (serial >= 25000 && serial <= 55000)
            return isoText(QDate(1899, 12, 30).addDays(serial));
    }
    // Day, month and year of two, two and four digits (most lists): read as the pieces below would.
    const auto isSeparator = [](QChar c) { return c == u'/' || c == u'.' || c == u'-'; };
    const auto asciiDigits = [](QStringView v) {
        return std::all_of(v.begin(), v.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    // "12/03/2009" gives "2009-03-12". The day is taken to come first and the month-first order is
    // not tried, so "03/25/2009" asks for month 25 and is reported as impossible.
    if (const QStringView v(t); v.size() == 10 && isSeparator(v.at(2)) && isSeparator(v.at(5)) &&
                                asciiDigits(v.first(2)) && asciiDigits(v.sliced(3, 2)) &&
                                asciiDigits(v.sliced(6))) {
        if (!QDate(v.sliced(6).toInt(), v.sliced(3, 2).toInt(), v.first(2).toInt()).isValid())
            return noDay();
        return v.sliced(6) + u'-' + v.sliced(3, 2) + u'-' + v.first(2);
    }
    QStringList pieces;
    qsizetype from = 0;
    // Runs one step past the end so that the last piece is closed like the others: "5/3/2009"
    // gives "5", "3" and "2009".
    for (qsizetype i = 0; i <= t.size(); ++i) {
        if (i == t.size() || t.at(i) == u'/' || t.at(i) == u'.' || t.at(i) == u'-') {
            pieces.append(t.mid(from, i - from));
            from = i + 1;
        }
    }
    if (pieces.size() == 3) {
        auto isInt = [](const QString &s) {
            bool ok = false;
            s.toInt(&ok);
            return ok;
        };
        QString y, m, d;
        // The piece with four digits is the year and decides the order: in front it means year,
        // month, day, at the end day, month, year. With a two-digit year, as in "05/03/09",
        // neither holds and no date is read, nor is one reported as impossible.
        if (pieces[0].size() == 4 && isInt(pieces[0])) {
            y = pieces[0];
            m = pieces[1];
            d = pieces[2];
        } else if (pieces[2].size() == 4 && isInt(pieces[2])) {
            d = pieces[0];
            m = pieces[1];
            y = pieces[2];
        }
        if (!y.isEmpty()) {
            bool okM = false;
            bool okD = false;
            const int mi = m.toInt(&okM);
            const int di = d.toInt(&okD);
            if (okM && okD) {
                const QDate date(y.toInt(), mi, di);
                if (!date.isValid())
                    return noDay();
                // Pads the short pieces, "5/3/2009" giving "2009-03-05", so that each date read
                // has the same ISO form.
                return y + u'-' + m.rightJustified(2, u'0') + u'-' + d.rightJustified(2, u'0');
            }
        }
    }
    if (whole && t.size() == 8) {
        const int year = t.left(4).toInt();
        if (year >= 1970 && year <= 2035) {
            if (!QDate(year, t.mid(4, 2).toInt(), t.mid(6, 2).toInt()).isValid())
                return noDay();
            return t.left(4) + u'-' + t.mid(4, 2) + u'-' + t.mid(6, 2);
        }
    }
    // Reached by a year-first shape that no form above accepted. Eight digits are only taken year
    // first: "12032009" reads as year 1203, month 20, and ends here as impossible.
    if (shaped)
        return noDay();
    return std::nullopt;
}

namespace {

// Where mapRows found each column (-1: not found), and its header row.
struct ColumnMap
{
    int code = -1, full = -1, last = -1, first = -1, gender = -1, birth = -1, order = -1;
    QList<int> places; // birth places: never a code
    int header = -1;   // -1: no header row among the first rows
};

// Looks through the first 25 rows at most and stops at the first one accepted as a header. If none
// is, all the columns stay at -1 and the caller decides what to assume.
ColumnMap findColumns(const QList<QStringList> &inputRows)
{
    ColumnMap c;
    const int scan = int(qMin<qsizetype>(25, inputRows.size()));
    for (int r = 0; r < scan && c.header < 0; ++r) {
        // Only the header row's own cells say where the columns are: a title line above it
        // ("Date : …", "Code de l'établissement") names none of them.
        ColumnMap row;
        int kinds = 0;
        bool exactName = false;
        const QStringList &cells = inputRows.at(r);
        for (int i = 0; i < cells.size(); ++i) {
            const QString cell = StudentFileParser::cellText(QVariant(cells.at(i)));
            if (cell.isEmpty())
                continue;
            const QString n = headerKey(cell);
            // A place column in any letter case ("Lieu de naissance") is never the birth date.
            const bool place = containsAny(n, kPlaceWords, true);
            int *kind = nullptr;
            // The first list that hits takes the cell, so the order matters. A full-name header
            // such as "الاسم والنسب" also contains the words for last and first name, and would be
            // taken for half a name if those were asked first.
            if (containsAny(n, kCodeWords, true))
                kind = &row.code;
            else if (containsAny(n, kFullNameWords, true))
                kind = &row.full;
            else if (containsWord(n, QStringLiteral("nom")) || containsAny(n, kLastNameWords, true))
                kind = &row.last; // "Nom" beside "Prénom" is the last name, not an order number
            else if (containsAny(n, kFirstNameWords, true))
                kind = &row.first;
            else if (containsAny(n, kGenderWords, true))
                kind = &row.gender;
            else if (!place && (containsAny(cell, kDateWords, false) || containsAny(n, kBirthSynonyms, true)))
                kind = &row.birth;
            else if (containsAny(n, kOrderWords, true) || containsWord(n, QStringLiteral("no")))
                kind = &row.order;
            if (kind) {
                // Counts kinds, not cells: two columns of the same kind add one, and the later
                // column is the one kept.
                if (*kind < 0)
                    ++kinds;
                *kind = i;
                if ((kind == &row.full || kind == &row.last || kind == &row.first) && isHeaderName(cell))
                    exactName = true;
            }
            // A place does not count towards the two kinds a header needs; it is noted so that
            // mapRows does not look for codes in that column.
            if (place)
                row.places.append(i);
        }
        // A header names a name column beside another kind, or is a name header alone: a title
        // line that mentions a name ("Nom de l'établissement : …") is not one.
        const bool names = row.full >= 0 || row.last >= 0 || row.first >= 0;
        if (names && (kinds >= 2 || exactName)) {
            c = row;
            c.header = r;
        }
    }
    return c;
}

} // namespace

// Builds the students in the order of the rows below the header. Warnings are added to the list
// passed in, which is not cleared, and a null pointer means that the caller does not want them.
QList<StudentListRow> StudentFileParser::mapRows(const QList<QStringList> &inputRows, QStringList *warnings)
{
    if (inputRows.isEmpty())
        return {};
    ColumnMap c = findColumns(inputRows);
    // Taken before the default below is filled in: later steps must know whether a header really
    // named the birth column or column 5 is just assumed.
    const bool birthNamed = c.birth >= 0;
    if (c.header < 0) {
        // Without a header, row 0 stands in for it, so it gives no student, and names are read
        // from the second column.
        c.header = 0;
        c.full = 1;
        c.last = c.first = -1;
    }
    if (c.birth < 0)
        c.birth = 5;
    // When no header names a code column, the first row below the header is searched for a cell of
    // 5 to 15 Latin letters or digits. An order number "1" is too short, but a name like "Alami"
    // would fit, hence the columns left out below. If nothing fits, the students get no code.
    if (c.code < 0 && c.header + 1 < inputRows.size()) {
        static const QRegularExpression codeShape(QStringLiteral("^[A-Za-z0-9]{5,15}$"));
        const QStringList &row = inputRows.at(c.header + 1);
        for (int i = 0; i < row.size(); ++i) {
            // A column whose header names it as something else holds no code ("Rabat" is a place).
            if (i == c.full || i == c.last || i == c.first || i == c.gender || i == c.order ||
                (birthNamed && i == c.birth) || c.places.contains(i))
                continue;
            if (codeShape.match(cellText(QVariant(row.at(i)))).hasMatch()) {
                c.code = i;
                break;
            }
        }
    }

    QList<StudentListRow> out;
    int counter = 1;
    int unknownGenders = 0;
    int impossibleDates = 0;
    QStringList impossibleShown;
    for (int r = c.header + 1; r < inputRows.size(); ++r) {
        const QStringList &row = inputRows.at(r);
        // Rows may be shorter than the header and a column may be -1; cell() then gives an empty
        // text instead of reading out of range.
        auto reaches = [&](int i) { return i >= 0 && i < row.size(); };
        auto cell = [&](int i) { return reaches(i) ? cellText(QVariant(row.at(i))) : QString(); };

        QString name;
        // If the row reaches the full-name column, that cell counts even when empty, and the row
        // is then skipped. Otherwise the halves are joined, last name first: "Alami" and "Sara"
        // give "Alami Sara", and one half alone stands by itself.
        if (reaches(c.full)) {
            name = cell(c.full);
        } else {
            const QString l = cell(c.last);
            const QString f = cell(c.first);
            name = (!l.isEmpty() && !f.isEmpty()) ? l + u' ' + f : (!l.isEmpty() ? l : f);
        }
        // A repeated header or a total line, by whole words: Nomane and Benomar are students.
        const bool halves = !reaches(c.full);
        if (name.isEmpty() || isTotalLine(name) ||
            (halves ? isHeaderName(cell(c.last), cell(c.first)) : isHeaderName(name)) ||
            (reaches(c.code) && isHeaderCode(cell(c.code))))
            continue;

        StudentListRow student;
        student.name = name;
        if (reaches(c.code)) {
            const QString code = cell(c.code);
            if (!isNoCode(code))
                student.massarCode = code;
        }
        if (reaches(c.gender)) {
            const QString written = cell(c.gender);
            const std::optional<QString> gender = readGender(written);
            // genderRead tells a gender that was read from the "M" put in by default.
            student.gender = gender.value_or(QStringLiteral("M"));
            student.genderRead = gender.has_value();
            // A blank cell says nothing; a word the reading does not know is told.
            if (!gender && !written.isEmpty())
                ++unknownGenders;
        }
        // The birth column comes first, then column 5, then columns 4 to 8 apart from the code and
        // the name halves. An index may appear twice without harm, since the loop stops at the
        // first date and a second reading of the same cell gives the same answer.
        QList<int> candidates;
        if (reaches(c.birth))
            candidates.append(c.birth);
        if (row.size() >= 6)
            candidates.append(5);
        for (int i = 4; i <= 8; ++i) {
            if (reaches(i) && i != c.last && i != c.first && i != c.code)
                candidates.append(i);
        }
        bool impossible = false;
        for (int i : std::as_const(candidates)) {
            bool thisImpossible = false;
            if (auto d = readDate(cell(i), &thisImpossible)) {
                student.birthDate = d;
                break;
            }
            // Only the column the header names can raise the warning; a strange value in a column
            // tried on chance is not reported. The search goes on after an impossible day, and a
            // date found further on cancels the warning.
            if (birthNamed && i == c.birth)
                impossible = thisImpossible;
        }
        if (impossible && !student.birthDate) {
            ++impossibleDates;
            // Three examples are enough for the message, while the counter goes on to give the
            // true total.
            if (impossibleShown.size() < 3)
                impossibleShown.append(name + QStringLiteral(" (« ") + cell(c.birth) + QStringLiteral(" »)"));
        }
        const QString num = cell(c.order);
        // The position among the students kept fills in for a missing number. Skipped rows do not
        // count, but students with their own number do: order cells "1", blank and "3" give 1, 2
        // and 3.
        student.numero = reaches(c.order) && !num.isEmpty() ? num : QString::number(counter);
        out.append(student);
        ++counter;
    }
    if (warnings) {
        if (unknownGenders > 0)
            warnings->append(unknownGenderWarning(unknownGenders));
        if (impossibleDates > 0)
            warnings->append(impossibleDateWarning(impossibleShown, impossibleDates));
    }
    return out;
}

// Uses the same search as mapRows but not its fallback to row 0: without a recognised header the
// answer is -1.
int StudentFileParser::headerWidth(const QList<QStringList> &rows)
{
    const ColumnMap c = findColumns(rows);
    return c.header >= 0 ? int(rows.at(c.header).size()) : -1;
}

} // namespace zoz::massar
