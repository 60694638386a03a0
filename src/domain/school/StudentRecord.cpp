/*
 * Converts students between StudentRecord and the key/value rows of the database or of decoded
 * JSON. studentFromRow passes each field through the small readers below and accepts several
 * spellings for some keys, while toMap writes one fixed key per field. Both directions share one
 * convention: an invalid or null QVariant is an absent optional, so a field that was never filled
 * stays apart from one holding an empty text.
 */
#include "domain/school/StudentRecord.h"

#include "domain/school/RowReaders.h"

namespace zoz::data {

namespace {

QVariant opt(const std::optional<QString> &v)
{
    return v ? QVariant(*v) : QVariant();
}

QVariant opt(const std::optional<double> &v)
{
    return v ? QVariant(*v) : QVariant();
}

std::optional<QString> text(const QVariantMap &row, std::initializer_list<const char *> keys)
{
    const QVariant v = rows::firstOf(row, keys);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

// Counts true, a numeric 1 and the text "1" as exempted; a missing value, 0 or 2 is not.
bool exempted(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Double)
        return v.toDouble() == 1.0;
    return v.toString() == u"1";
}

// An id: a number converted, anything else parsed as a decimal integer.
std::optional<qint64> idOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    // The fraction is dropped: 12.0 and 12.9 both give 12.
    if (v.typeId() == QMetaType::Double)
        return qint64(v.toDouble());
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return v.toLongLong();
    // Text that is empty, holds other characters ("12a") or exceeds 64 bits fails the parse and
    // yields no id rather than 0.
    bool ok = false;
    const qint64 i = v.toString().toLongLong(&ok);
    return ok ? std::optional<qint64>(i) : std::nullopt;
}

} // namespace

QVariantMap StudentRecord::toMap() const
{
    QVariantMap m{
        {QStringLiteral("classroom_id"), classroomId ? QVariant(*classroomId) : QVariant()},
        {QStringLiteral("name"), name},
        {QStringLiteral("numero"), opt(numero)},
        {QStringLiteral("massar_code"), opt(massarCode)},
        {QStringLiteral("gender"), opt(gender)},
        {QStringLiteral("birth_date"), opt(birthDate)},
        {QStringLiteral("phone"), opt(phone)},
        {QStringLiteral("parent_phone"), opt(parentPhone)},
        {QStringLiteral("height_cm"), opt(heightCm)},
        {QStringLiteral("weight_kg"), opt(weightKg)},
        {QStringLiteral("photo_path"), opt(photoPath)},
        {QStringLiteral("groupe"), opt(groupe)},
        {QStringLiteral("couleur_tenue"), opt(couleurTenue)},
        {QStringLiteral("is_exempted"), isExempted ? 1 : 0},
    };
    // The key is left out, not set to null, so a caller can tell a new student by the absence of
    // "id".
    if (id)
        m.insert(QStringLiteral("id"), *id);
    return m;
}

StudentRecord studentFromRow(const QVariantMap &row)
{
    StudentRecord s;
    s.id = idOf(row.value(QStringLiteral("id")));
    s.classroomId = idOf(row.value(QStringLiteral("classroom_id")));
    // The name is the one text field that is not optional, so a row without it gives an empty
    // string.
    s.name = text(row, {"name"}).value_or(QString());
    s.numero = text(row, {"numero", "rank", "num"});
    s.gender = text(row, {"gender", "sexe", "genre"});
    s.birthDate = text(row, {"birth_date", "birthDate", "date_naissance", "dateNaissance", "birthdate",
                             "date_de_naissance", "dob"});
    s.phone = text(row, {"phone", "telephone", "tel"});
    s.heightCm = rows::tolerantOptionalDouble(row.value(QStringLiteral("height_cm")));
    s.weightKg = rows::tolerantOptionalDouble(row.value(QStringLiteral("weight_kg")));
    s.photoPath = text(row, {"photo_path"});
    s.isExempted = exempted(row.value(QStringLiteral("is_exempted")));
    s.massarCode = text(row, {"massar_code", "massarCode", "code_massar", "cne"});
    s.parentPhone = text(row, {"parent_phone", "parentPhone", "tel_parent"});
    s.groupe = text(row, {"groupe"});
    s.couleurTenue = text(row, {"couleur_tenue"});
    return s;
}

} // namespace zoz::data
