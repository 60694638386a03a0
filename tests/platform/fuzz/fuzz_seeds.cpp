// Writes the fuzz corpus's first inputs: small workbooks of every cell kind and CSV lists.
#include "testkit/XlsxFixture.h"

#include <QDate>
#include <QDir>
#include <QFile>

namespace {

void write(const QString &folder, const QString &name, const QByteArray &bytes)
{
    // WriteOnly truncates, so a second run replaces the earlier files.
    QFile f(folder + u'/' + name);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // Has to come before the writes, because QFile does not create missing folders. A folder that
    // already exists is fine.
    QDir().mkpath(folder);
    using zoz::testkit::makeXlsx;
    // The sheet is called Notes because the reader fuzz target looks for that name before it edits
    // anything.
    write(folder, QStringLiteral("list.xlsx"),
          makeXlsx({{QStringLiteral("Notes"),
                     {{QStringLiteral("Code"), QStringLiteral("Nom"), QStringLiteral("Date")},
                      {QStringLiteral("J130001"), QStringLiteral("محمد"), QDate(2008, 5, 12)},
                      {QStringLiteral("J130002"), 12.5, true}}}}));
    write(folder, QStringLiteral("blanks.xlsx"),
          makeXlsx({{QStringLiteral("A"), {{1, 2}}}, {QStringLiteral("B"), {}}}, {{0, 3, 5}, {1, 2, -1}}));
    // The doubled quotes stand for one quote inside a quoted field, so the last cell reads Hind
    // "H".
    write(folder, QStringLiteral("list.csv"),
          "Liste TC-1\r\nN;Nom;\"Pr\xC3\xA9nom\"\r\n1;Alami;\"Hind \"\"H\"\"\"\r\n");
    // Here the quoted name contains the separator itself.
    write(folder, QStringLiteral("commas.csv"), "Nom,Genre\nSara,F\n\"Ali, T\",M\n");
    return 0;
}
