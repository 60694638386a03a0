#pragma once

#include <QString>

namespace zoz::exportkit {

// The ministry line at the top of every sheet and workbook (em dash, typographic apostrophe).
inline QString ministryLine()
{
    return QStringLiteral(
        "ROYAUME DU MAROC — Ministère de l’Éducation nationale, du Préscolaire, de la Formation "
        "professionnelle et de la Qualification");
}

} // namespace zoz::exportkit
