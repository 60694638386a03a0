#pragma once

#include <QColor>
#include <QDialog>

#include <functional>
#include <optional>

namespace zoz::exportkit {

using ExportAction = std::function<void()>;

// The optional analytic entries of the format sheet; an entry shows only with its action.
struct ExportFormatOptions
{
    std::optional<QString> classAnalyticTitle{};
    std::optional<QString> classAnalyticSubtitle{};
    ExportAction classAnalyticAction{};
    std::optional<QString> multiClassTitle{};
    std::optional<QString> multiClassSubtitle{};
    ExportAction multiClassAction{};
};

struct ExportFormatEntry
{
    enum class Kind { excel, pdf, classAnalytic, multiClass };
    Kind kind;
    QString title{};
    QString subtitle{};
    QColor color{};
};

// The entries the sheet lists, in order: Excel, PDF, then the analytic ones that have an action.
QList<ExportFormatEntry> exportFormatEntries(const ExportFormatOptions &options);

// A sheet that lists the export formats and runs the one the teacher picks, after closing.
class ExportFormatDialog : public QDialog
{
    Q_OBJECT
public:
    ExportFormatDialog(const QList<ExportFormatEntry> &entries, QWidget *parent = nullptr);

    using QDialog::show;
    static void show(QWidget *context, ExportAction excelAction, ExportAction pdfAction,
                     const ExportFormatOptions &options = {});

    // Where the sheet sits: at the bottom of the calling window, centred on it, and wholly on the
    // screen's available area (no taller than it).
    static QRect sheetGeometry(const QSize &wanted, const QRect &window, const QRect &available);

    // The entry picked, when the sheet was closed by one.
    std::optional<ExportFormatEntry::Kind> chosen() const { return m_chosen; }

private:
    std::optional<ExportFormatEntry::Kind> m_chosen;
};

} // namespace zoz::exportkit
