#pragma once

#include "domain/school/Classroom.h"
#include "domain/school/StudentRecord.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zoz::data {
class RepositoryHub;
}
namespace zoz::app {
class ChoiceGroup;
}

namespace zoz::massar {

class MassarGradesFillNotifier;

// "Remplir Contrôle Massar": the class's marks per cycle put into a filled copy of the official
// Massar marks workbook. Renders its notifier's state; writes nothing to the database.
class MassarGradesFillDialog : public QDialog
{
    Q_OBJECT
public:
    MassarGradesFillDialog(const data::Classroom &classroom, const QList<data::StudentRecord> &students,
                           QWidget *parent = nullptr, data::RepositoryHub *hub = nullptr);

    using QDialog::show;
    // Opens the dialog window-modally over the context's window and starts the loads. When the
    // copy is written, the dialog closes and the export result dialog shows the file.
    static MassarGradesFillDialog *show(QWidget *context, const data::Classroom &classroom,
                                        const QList<data::StudentRecord> &students,
                                        data::RepositoryHub *hub = nullptr);

    MassarGradesFillNotifier *notifier() const { return m_notifier; }
    QPushButton *fillButton() const { return m_fill; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    void scheduleRender();
    void render();
    void renderBody();
    QWidget *classCard();
    QWidget *templateCard();
    QWidget *reconciliationCard();
    QWidget *mappingSection();

    MassarGradesFillNotifier *m_notifier;
    QPointer<QWidget> m_context;
    QVBoxLayout *m_body = nullptr;
    QPushButton *m_fill = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_renderQueued = false;
};

} // namespace zoz::massar
