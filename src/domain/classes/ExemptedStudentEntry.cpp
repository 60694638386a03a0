#include "domain/classes/ExemptedStudentEntry.h"

namespace zoz::classes {

namespace {

std::optional<QString> optionalText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

std::optional<qint64> optionalId(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 id = v.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

} // namespace

QString ExemptedStudentEntry::genderLetter() const
{
    return gender.toUpper() == QLatin1String("F") || gender.toLower() == QLatin1String("fille")
               ? QStringLiteral("F")
               : QStringLiteral("G");
}

bool ExemptedStudentEntry::readCertificateFlag(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return value.toString() == QLatin1String("1");
}

ExemptedStudentEntry ExemptedStudentEntry::fromRow(const QVariantMap &row, int orderNumber)
{
    ExemptedStudentEntry e;
    e.orderNumber = orderNumber;
    e.massarCode = optionalText(row.value(QStringLiteral("massar_code"))).value_or(QString());
    e.name = optionalText(row.value(QStringLiteral("name"))).value_or(QString());
    e.gender = optionalText(row.value(QStringLiteral("gender"))).value_or(QStringLiteral("M"));
    e.className = optionalText(row.value(QStringLiteral("class_name"))).value_or(QStringLiteral("Classe"));
    e.level = optionalText(row.value(QStringLiteral("class_level"))).value_or(QString());
    e.hasMedicalCertificate = readCertificateFlag(row.value(QStringLiteral("has_medical_certificate")));
    e.certificatePath = optionalText(row.value(QStringLiteral("certificate_path")));
    e.studentId = optionalId(row.value(QStringLiteral("id")));
    e.classroomId = optionalId(row.value(QStringLiteral("classroom_id")));
    e.birthDate = optionalText(row.value(QStringLiteral("birth_date")));
    return e;
}

} // namespace zoz::classes
