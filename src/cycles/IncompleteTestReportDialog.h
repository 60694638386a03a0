#pragma once

#include "domain/school/ClassObservation.h"

#include <QDialog>

class QPushButton;

namespace zoz::cycles {

// "Rapport de Test Incomplet": the whole report of an alert, read-only, with "Marquer comme
// résolu" (accepts the dialog) and "Fermer".
class IncompleteTestReportDialog : public QDialog
{
    Q_OBJECT
public:
    explicit IncompleteTestReportDialog(const data::ClassObservation &entry, QWidget *parent = nullptr);

    QPushButton *resolveButton() const { return m_resolve; }
    QPushButton *closeButton() const { return m_close; }

private:
    QPushButton *m_resolve = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace zoz::cycles
