// Reading student lists: a 45-student workbook, and wide sparse workbooks whose rows each hold
// one value at column 2046, so that every row is padded to 2047 cells when it is kept.
#include "domain/massar/StudentFileParser.h"
#include "testkit/XlsxFixture.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using zoz::massar::StudentFileParser;
using zoz::testkit::makeXlsx;

namespace {

QByteArray classList(int students, int farColumn)
{
    QList<QVariantList> rows{{QStringLiteral("N°"), QStringLiteral("Nom et prénom")}};
    for (int i = 1; i <= students; ++i) {
        QVariantList row{i, QStringLiteral("Élève %1").arg(i)};
        if (farColumn > 0) {
            row.resize(farColumn + 1);
            row.last() = QStringLiteral("x");
        }
        rows.append(row);
    }
    return makeXlsx({{QStringLiteral("Liste"), rows}});
}

void BM_ReadClassList45(benchmark::State &state)
{
    const QByteArray bytes = classList(45, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(StudentFileParser::read(bytes, QStringLiteral("liste.xlsx")));
    state.SetLabel("45 students");
}
BENCHMARK(BM_ReadClassList45)->Unit(benchmark::kMillisecond);

// 200 and 1,900 rows fit under the cell limit once padded; 20,000 rows are refused.
void BM_ReadWideSparse(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QByteArray bytes = classList(rows, 2046);
    qsizetype students = 0;
    for (auto _ : state) {
        const auto read = StudentFileParser::read(bytes, QStringLiteral("liste.xlsx"));
        students = read.rows.size();
        benchmark::DoNotOptimize(read);
    }
    state.SetLabel(
        QStringLiteral("%1 KB, %2 students read").arg(bytes.size() / 1024).arg(students).toStdString());
}
BENCHMARK(BM_ReadWideSparse)->Arg(200)->Arg(1900)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
