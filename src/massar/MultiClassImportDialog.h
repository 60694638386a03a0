#pragma once

#include "massar/MassarExcelSyncService.h"

#include <QDialog>
#include <QList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace zoz::platform {
class FileDialogs;
}

namespace zoz::massar {

class MultiClassImportNotifier;

// "Import Multi-Classes": the classes the teacher ticks, then two weekly slots per ticked class,
// then the import. A clash keeps "Lancer l'importation" disabled with its message; when a ticked
// class already exists, what the import does to it is confirmed before anything is written.
class MultiClassImportDialog : public QDialog
{
    Q_OBJECT
public:
    MultiClassImportDialog(QList<MassarClassSheet> sheets, qint64 schoolYearId,
                           std::function<void()> onImported, MassarSyncServices services = {},
                           QWidget *parent = nullptr);

    MultiClassImportNotifier *notifier() const { return m_notifier; }
    QList<QCheckBox *> classBoxes() const { return m_boxes; }
    QPushButton *nextButton() const { return m_next; }
    QPushButton *importButton() const { return m_import; }
    QLabel *conflictLabel() const { return m_conflict; }
    // The day and range drop-downs of step 2, card by card: day 1, slot 1, day 2, slot 2.
    QList<QComboBox *> slotBoxes() const { return m_slotBoxes; }

    // Confirms the changes of the classes that exist, then imports.
    void startImport();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Wide (the window at least 700 wide): at most 800 wide, 85 % of its height, larger fonts;
    // else its whole width and 94 % of its height. True when the wideness changed.
    bool placeInWindow();
    void buildPages();
    // A style sheet with the font size of this width: narrowPx when narrow, larger when wide.
    QString sized(int narrowPx, const QString &style = {}) const;
    QWidget *buildStepOne();
    QWidget *buildStepTwo();
    QWidget *buildProgress();
    void fillStepTwo();
    void render();
    void runImport();

    MultiClassImportNotifier *m_notifier;
    std::function<void()> m_onImported;
    QWidget *m_host = nullptr;
    bool m_wide = true;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_counter = nullptr;
    QPushButton *m_next = nullptr;
    QList<QCheckBox *> m_boxes;
    QVBoxLayout *m_cards = nullptr;
    QList<QComboBox *> m_slotBoxes;
    QLabel *m_conflict = nullptr;
    QPushButton *m_import = nullptr;
    QLabel *m_status = nullptr;
    int m_shownStep = 0;
    bool m_finished = false;
};

struct MultiClassPickOptions
{
    MultiClassPickOptions(); // the program's own file dialogs
    MassarSyncServices services = {};
    platform::FileDialogs *files = nullptr;
};

// The classes list's "Import Multi-Classes (Établissement)": the workbook picked and read off the
// UI thread with the active school year, then the dialog; done() reloads the list after an import.
void pickMultiClassMassarWorkbook(QWidget *context, std::function<void()> done,
                                  MultiClassPickOptions options = {});

} // namespace zoz::massar
