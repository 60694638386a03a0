#pragma once

#include "export_kit/ExportResult.h"
#include "live_tests/LiveTests.h"

#include <QDialog>
#include <QFuture>
#include <QList>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace zoz::livetests {

class AssignMembersDialog;
class BibColorDialog;
class GroupsAndBibsNotifier;
class RenameGroupDialog;

// "Groupes Physiologiques · {class}", over the whole window: the class's saved groups, else four
// quartile groups, edited in memory (moves, assignment, add, rename, bib colour, delete,
// rebuild), saved as the class's custom groups and exported as a workbook.
class GroupsAndBibsScreen : public QDialog
{
    Q_OBJECT
public:
    GroupsAndBibsScreen(qint64 classroomId, const LiveTestsServices &services, QWidget *parent = nullptr);

    GroupsAndBibsNotifier *notifier() const { return m_notifier; }
    QList<QWidget *> groupCards() const { return m_cards; }
    QLabel *summaryLabel() const { return m_summary; }

    AssignMembersDialog *openAssignDialog(int groupIndex);
    BibColorDialog *pickBibColor(int groupIndex);
    RenameGroupDialog *renameGroup(int groupIndex);
    void addGroup();
    void deleteGroup(int groupIndex);
    void confirmRebuild();
    QFuture<bool> saveGroups();
    exportkit::ExportResult exportExcel();

private:
    void render();
    QWidget *groupCard(int position);
    void message(const QString &text, const QColor &background, int milliseconds = 4000);

    LiveTestsServices m_services;
    GroupsAndBibsNotifier *m_notifier;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_summary = nullptr;
    QVBoxLayout *m_cardList = nullptr;
    QLabel *m_empty = nullptr;
    QList<QWidget *> m_cards;
};

} // namespace zoz::livetests
