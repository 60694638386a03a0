#pragma once

#include "app/router/ShellContext.h"
#include "app/widgets/ScreenScaffold.h"
#include "export_kit/ExportResult.h"
#include "marks/MarksScreens.h"

#include <QPointer>

#include <optional>

class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace zoz::app {
class LoadErrorView;
class StudentGridView;
} // namespace zoz::app
namespace zoz::data {
class RepositoryHub;
}

namespace zoz::marks {

class ConceptualEvalNotifier;
class ConceptualTableModel;

// "C. Conceptuelles" at "/classes/:id/conceptual?cycleId=": the notebook and oral or written
// test marks of a class in one cycle, the live total out of 3, the save and both exports.
class ConceptualMarksScreen : public app::ScreenScaffold
{
    Q_OBJECT
public:
    ConceptualMarksScreen(const app::ShellContext &context, qint64 classroomId, std::optional<qint64> cycleId,
                          MarksServices services, data::RepositoryHub *hub = nullptr,
                          QWidget *parent = nullptr);

    ConceptualEvalNotifier *notifier() const { return m_notifier; }
    ConceptualTableModel *model() const { return m_model; }
    app::StudentGridView *grid() const { return m_grid; }
    QPushButton *saveButton() const { return m_save; }
    QLabel *banner() const { return m_banner; }
    // "list" below a width of 800, "cards2" from 800, "cards3" from 1200.
    QString contentKind() const;
    // The width of a mark field at a screen width: 46 below 360, 52, 54 from 600.
    static int markFieldWidth(int width);
    // The notebook and oral fields of a student's card, none when no card shows him.
    std::pair<QLineEdit *, QLineEdit *> cardFields(qint64 studentId) const;
    QLabel *cardTotal(qint64 studentId) const;

    void load();
    void save();
    void goBack();
    void showExportOptions();
    // The exports with their refusals and failures as snack bars; the result dialog follows a
    // written file.
    void exportPdf();
    void exportExcel();
    exportkit::ExportResult writePdf();
    exportkit::ExportResult writeExcel();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildContent();
    QWidget *buildEmptyView();
    void render();
    void updateBanner();
    void layoutContent();
    void buildCards();
    void updateCards();
    void placeCards(int columns);
    QLineEdit *markField(qint64 studentId, std::optional<double> value, bool notebook, QWidget *parent);
    // A French refusal when nothing may be exported now; none otherwise.
    std::optional<QString> exportRefusal() const;

    app::ShellContext m_context;
    qint64 m_classroomId;
    std::optional<qint64> m_routeCycleId;
    MarksServices m_services;
    QPointer<ConceptualEvalNotifier> m_notifier;
    ConceptualTableModel *m_model = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_empty = nullptr;
    app::LoadErrorView *m_errorView = nullptr;
    QLabel *m_banner = nullptr;
    app::StudentGridView *m_grid = nullptr;
    QStackedWidget *m_views = nullptr;
    QGridLayout *m_cardLayout = nullptr;
    struct Card
    {
        qint64 studentId = 0;
        QFrame *frame = nullptr;
        QLineEdit *notebook = nullptr;
        QLineEdit *oral = nullptr;
        QLabel *total = nullptr;
    };
    QList<Card> m_cards;
    int m_cardColumns = 0;
    bool m_cardsStale = true;
    QPushButton *m_save = nullptr;
    QToolButton *m_export = nullptr;
};

} // namespace zoz::marks
