#include "data/DatabaseCandidate.h"

#include "data/DatabaseSetup.h"
#include "data/Schema.h"
#include "data/sql/Database.h"
#include "data/sql/DbWorker.h"
#include "data/sql/SqlError.h"
#include "platform/Log.h"

#include <QFile>
#include <QSet>
#include <QMap>
#include <QStringList>

namespace zoz::data::candidate {

namespace {

using platform::Log;

const QString kForeignCode = QStringLiteral(
    "Fichier refusé : la base de données contient des déclencheurs ou des vues qui ne viennent pas "
    "de ZozidORE.");
const QString kForeignObjects = QStringLiteral(
    "Fichier refusé : la base de données contient des tables ou des index qui ne viennent pas de "
    "ZozidORE.");
const QString kForeignColumns = QStringLiteral(
    "Fichier refusé : les colonnes de la base de données ne correspondent pas à celles de ZozidORE.");
const QString kDamagedText = QStringLiteral(
    "Fichier refusé : la base de données contient des textes illisibles (archive endommagée).");
const QString kUnreadable = QStringLiteral("Fichier refusé : la base de données est illisible.");

void log(const QString &text)
{
    Log::line(QStringLiteral("DatabaseCandidate: ") + text);
}

// A name read from the file, made fit for one log line.
QString shown(const QString &name)
{
    QString out;
    for (const QChar c : name.left(64))
        out += c.isPrint() ? c : QChar(u'?');
    return out;
}

// What the comparison looks at; names in lower case, as SQLite compares them.
struct Shape
{
    QMap<QString, QString> tables;      // name -> kind and sorted columns
    QMap<QString, QStringList> columns; // name -> column names
    QMap<QString, QString> indexes;     // name -> table, uniqueness and key columns
    QMap<QString, QStringList> rules;   // name -> foreign keys with their actions, CHECK clauses
    QStringList code;                   // triggers, views and anything else
};

// The CHECK clauses of a CREATE text, each with its spacing and the case of its words (not of its
// quoted texts) made plain, sorted: two tables check alike when these match.
QStringList checkClauses(const QString &sql)
{
    QStringList out;
    const qsizetype n = sql.size();
    const auto isWord = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    QChar quote;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            quote = c == u'[' ? QChar(u']') : c;
            continue;
        }
        if (sql.mid(i, 5).compare(u"check", Qt::CaseInsensitive) != 0 || (i > 0 && isWord(sql.at(i - 1))) ||
            (i + 5 < n && isWord(sql.at(i + 5))))
            continue;
        qsizetype j = i + 5;
        while (j < n && sql.at(j).isSpace())
            ++j;
        if (j >= n || sql.at(j) != u'(')
            continue;
        // The balanced parentheses that follow, quoted texts kept as they are.
        QString clause;
        int depth = 0;
        QChar inner;
        bool space = false;
        for (; j < n; ++j) {
            const QChar d = sql.at(j);
            if (!inner.isNull()) {
                clause += d;
                if (d == inner)
                    inner = QChar();
                continue;
            }
            if (d.isSpace()) {
                space = true;
                continue;
            }
            if (space && !clause.isEmpty() && isWord(d) && isWord(clause.back()))
                clause += u' ';
            space = false;
            if (d == u'\'' || d == u'"' || d == u'`' || d == u'[')
                inner = d == u'[' ? QChar(u']') : d;
            clause += inner.isNull() ? d.toLower() : d;
            if (d == u'(' && inner.isNull())
                ++depth;
            else if (d == u')' && inner.isNull() && --depth == 0)
                break;
        }
        out << clause;
        i = j;
    }
    out.sort();
    return out;
}

void readTable(Database &db, const QString &name, Shape &shape)
{
    const QString key = name.toLower();
    const Rows kind = db.query(QStringLiteral("SELECT type, wr, strict FROM pragma_table_list(?)"), {name});
    QString text = kind.isEmpty() ? QStringLiteral("?")
                                  : kind.first().value(QStringLiteral("type")).toString() + u' ' +
                                        kind.first().value(QStringLiteral("wr")).toString() + u' ' +
                                        kind.first().value(QStringLiteral("strict")).toString();
    QStringList described;
    QStringList names;
    for (const Row &c :
         db.query(QStringLiteral("SELECT name, type, pk, hidden FROM pragma_table_xinfo(?)"), {name})) {
        const QString column = c.value(QStringLiteral("name")).toString().toLower();
        names << column;
        described << column + u' ' + c.value(QStringLiteral("type")).toString().trimmed().toUpper() + u' ' +
                         c.value(QStringLiteral("pk")).toString() + u' ' +
                         c.value(QStringLiteral("hidden")).toString();
    }
    described.sort();
    // What a row may hold and what a delete or an update of its parent does to it.
    QStringList keys;
    for (const Row &k : db.query(QStringLiteral("SELECT \"table\", \"from\", \"to\", on_update, on_delete, "
                                                "\"match\" FROM pragma_foreign_key_list(?)"),
                                 {name})) {
        keys << k.value(QStringLiteral("from")).toString().toLower() + QStringLiteral(" -> ") +
                    k.value(QStringLiteral("table")).toString().toLower() + u'.' +
                    k.value(QStringLiteral("to")).toString().toLower() + u' ' +
                    k.value(QStringLiteral("on_update")).toString() + u' ' +
                    k.value(QStringLiteral("on_delete")).toString() + u' ' +
                    k.value(QStringLiteral("match")).toString();
    }
    keys.sort();
    const QString sql =
        db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {name})
            .toString();
    shape.tables.insert(key, text + u'|' + described.join(u','));
    QStringList rules = keys;
    for (const QString &check : checkClauses(sql))
        rules << QStringLiteral("check ") + check;
    shape.rules.insert(key, rules);
    shape.columns.insert(key, names);
}

void readIndex(Database &db, const QString &name, const QString &table, Shape &shape)
{
    QString text = table.toLower();
    for (const Row &i :
         db.query(QStringLiteral("SELECT \"unique\", partial FROM pragma_index_list(?) WHERE name = ?"),
                  {table, name}))
        text += u' ' + i.value(QStringLiteral("unique")).toString() + u' ' +
                i.value(QStringLiteral("partial")).toString();
    for (const Row &k : db.query(QStringLiteral("SELECT cid, name, \"desc\", coll FROM pragma_index_xinfo(?) "
                                                "WHERE key = 1 ORDER BY seqno"),
                                 {name}))
        text += u'|' + k.value(QStringLiteral("cid")).toString() + u' ' +
                k.value(QStringLiteral("name")).toString().toLower() + u' ' +
                k.value(QStringLiteral("desc")).toString() + u' ' +
                k.value(QStringLiteral("coll")).toString();
    shape.indexes.insert(name.toLower(), text);
}

Shape shapeOf(Database &db)
{
    Shape shape;
    for (const Row &o : db.query(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master"))) {
        const QString type = o.value(QStringLiteral("type")).toString();
        const QString name = o.value(QStringLiteral("name")).toString();
        if (type == u"table") {
            readTable(db, name, shape);
        } else if (type == u"index") {
            // An index without text is SQLite's own, made for a key of its table.
            if (!o.value(QStringLiteral("sql")).isNull())
                readIndex(db, name, o.value(QStringLiteral("tbl_name")).toString(), shape);
        } else {
            shape.code << type + u' ' + shown(name);
        }
    }
    return shape;
}

// What the program creates on an empty file; built once, on the worker.
const Shape &reference()
{
    return *DbWorker::instance().runSync([] {
        static const Shape shape = [] {
            auto db = Database::open(QStringLiteral(":memory:"));
            setup::bringUpToDate(*db);
            Shape s = shapeOf(*db);
            db->close();
            return s;
        }();
        return &shape;
    });
}

// Strict UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing past U+10FFFF.
bool isValidUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (i + extra >= n)
            return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char t = p[i + k];
            if (t < (k == 1 ? low : 0x80) || t > (k == 1 ? high : 0xBF))
                return false;
        }
        i += extra + 1;
    }
    return true;
}

// SQLite's rule for a declared type that gives a column text affinity.
bool hasTextAffinity(const QString &declared)
{
    const QString type = declared.toUpper();
    return !type.contains(u"INT") &&
           (type.contains(u"CHAR") || type.contains(u"CLOB") || type.contains(u"TEXT"));
}

// The first table whose text values are not all valid UTF-8, or that holds a value other than
// text in a text column, or an empty text.
QString tableWithDamagedText(Database &db, const Shape &shape)
{
    for (auto it = shape.columns.cbegin(); it != shape.columns.cend(); ++it) {
        if (!Database::isPlainIdentifier(it.key()) || it.value().isEmpty())
            continue;
        QSet<QString> textColumns;
        for (const Row &c :
             db.query(QStringLiteral("SELECT name, type FROM pragma_table_xinfo(?)"), {it.key()})) {
            if (hasTextAffinity(c.value(QStringLiteral("type")).toString()))
                textColumns.insert(c.value(QStringLiteral("name")).toString().toLower());
        }
        QStringList picks;
        for (const QString &column : it.value()) {
            if (!Database::isPlainIdentifier(column))
                continue;
            // A text column holds text or nothing: anything else there reads as an invalid text.
            const QString other =
                textColumns.contains(column)
                    ? QStringLiteral(" WHEN typeof(\"%1\") <> 'null' THEN X'FF'").arg(column)
                    : QString();
            picks << QStringLiteral("CASE WHEN typeof(\"%1\") = 'text' THEN CAST(\"%1\" AS BLOB)%2 END")
                         .arg(column, other);
        }
        const Rows rows = db.query(QStringLiteral("SELECT ") + picks.join(QStringLiteral(", ")) +
                                   QStringLiteral(" FROM \"") + it.key() + u'"');
        for (const Row &row : rows) {
            for (const QVariant &value : row) {
                if (!value.isNull() && !isValidUtf8(value.toByteArray()))
                    return it.key();
            }
        }
    }
    return {};
}

QStringList differences(const QMap<QString, QString> &got, const QMap<QString, QString> &want)
{
    QStringList out;
    for (auto it = got.cbegin(); it != got.cend(); ++it) {
        if (!want.contains(it.key()))
            out << QStringLiteral("+") + shown(it.key());
    }
    for (auto it = want.cbegin(); it != want.cend(); ++it) {
        if (!got.contains(it.key()))
            out << QStringLiteral("-") + it.key();
    }
    return out;
}

} // namespace

std::optional<QString> refusal(Database &db)
{
    // Before the set-up runs anything on the file: no code of its own may run at all.
    QStringList code;
    for (const Row &o : db.query(
             QStringLiteral("SELECT type, name FROM sqlite_master WHERE type NOT IN ('table', 'index')")))
        code << o.value(QStringLiteral("type")).toString() + u' ' +
                    shown(o.value(QStringLiteral("name")).toString());
    if (!code.isEmpty()) {
        log(QStringLiteral("refused, code in the schema (") + code.join(QStringLiteral(", ")) + u')');
        return kForeignCode;
    }
    if (const QString encoding = db.scalar(QStringLiteral("PRAGMA encoding")).toString();
        encoding != u"UTF-8") {
        log(QStringLiteral("refused, text encoding ") + shown(encoding));
        return kForeignObjects;
    }
    try {
        setup::bringUpToDate(db);
    } catch (const SqlError &e) {
        log(QStringLiteral("refused, the set-up failed (") + e.message() + u')');
        return kForeignColumns;
    }

    const Shape &want = reference();
    const Shape got = shapeOf(db);
    if (!got.code.isEmpty()) {
        log(QStringLiteral("refused, code in the schema (") + got.code.join(QStringLiteral(", ")) + u')');
        return kForeignCode;
    }
    const QStringList objects = differences(got.tables, want.tables) + differences(got.indexes, want.indexes);
    if (!objects.isEmpty()) {
        log(QStringLiteral("refused, objects (") + objects.join(QStringLiteral(", ")) + u')');
        return kForeignObjects;
    }
    QStringList changed;
    for (auto it = want.tables.cbegin(); it != want.tables.cend(); ++it) {
        if (got.tables.value(it.key()) != it.value())
            changed << it.key();
    }
    for (auto it = want.indexes.cbegin(); it != want.indexes.cend(); ++it) {
        if (got.indexes.value(it.key()) != it.value())
            changed << it.key();
    }
    // An older layout may lack a rule of the current one (a table is not rebuilt to add it); a
    // rule the program never made, or a key with other actions, is not the program's.
    for (auto it = want.rules.cbegin(); it != want.rules.cend(); ++it) {
        for (const QString &rule : got.rules.value(it.key())) {
            if (!it.value().contains(rule)) {
                changed << it.key();
                break;
            }
        }
    }
    if (!changed.isEmpty()) {
        log(QStringLiteral("refused, other columns or rules in ") + changed.join(QStringLiteral(", ")));
        return kForeignColumns;
    }
    if (const QString table = tableWithDamagedText(db, want); !table.isEmpty()) {
        log(QStringLiteral("refused, invalid UTF-8 in ") + table);
        return kDamagedText;
    }
    return std::nullopt;
}

namespace {

// A table of the program's, older layouts' included (the set-up brings them up to date), or what
// an interrupted rebuild of one left (the set-up finishes or drops it). The schema's own list
// answers for nearly every table; the reference layout, built by running the whole set-up on an
// empty file (the better part of a start's database time), only for a table it does not name.
bool isOwnTable(const QString &name)
{
    const auto known = [](const QString &table) {
        return !schema::createTable(table).isEmpty() || reference().tables.contains(table);
    };
    if (known(name))
        return true;
    return name.endsWith(u"_new") && known(name.chopped(4));
}

} // namespace

std::optional<QString> foreignLiveFile(Database &db)
{
    QStringList foreign;
    for (const Row &o :
         db.query(QStringLiteral("SELECT type, name FROM sqlite_master WHERE type <> 'index'"))) {
        const QString type = o.value(QStringLiteral("type")).toString();
        const QString name = o.value(QStringLiteral("name")).toString();
        if (name.startsWith(u"sqlite_", Qt::CaseInsensitive) && type == u"table")
            continue; // SQLite's own (sequences, statistics)
        if (type != u"table" || !isOwnTable(name.toLower()))
            foreign << type + u' ' + shown(name);
    }
    if (foreign.isEmpty())
        return std::nullopt;
    return QStringLiteral("not the program's (") + foreign.mid(0, 8).join(QStringLiteral(", ")) +
           (foreign.size() > 8 ? QStringLiteral(", …)") : QStringLiteral(")"));
}

QString integrityCheck(Database &db)
{
    const Rows rows = db.query(QStringLiteral("PRAGMA integrity_check"));
    return rows.isEmpty() || rows.first().isEmpty() ? QString() : rows.first().first().toString();
}

std::optional<QString> fileRefusal(const QString &path)
{
    std::optional<QString> out;
    std::shared_ptr<Database> db;
    try {
        db = Database::open(path);
        const QString check = integrityCheck(*db);
        if (check != u"ok") {
            log(QStringLiteral("refused, integrity check (") + shown(check) + u')');
            out = kUnreadable;
        } else {
            out = refusal(*db);
        }
        db->close();
    } catch (const SqlError &e) {
        if (db)
            db->close();
        log(QStringLiteral("refused (") + e.message() + u')');
        out = kUnreadable;
    }
    for (const char *suffix : {"-wal", "-shm", "-journal"}) {
        const QString companion = path + QLatin1String(suffix);
        if (QFile::exists(companion))
            QFile::remove(companion);
    }
    return out;
}

} // namespace zoz::data::candidate
