#pragma once

#include "app/widgets/AppIcons.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QAbstractItemModel;
class QHeaderView;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace zoz::app {
class LoadErrorView;
class ScreenScaffold;
class StudentGridView;
} // namespace zoz::app

namespace zoz::interpretation {

class InterpretationNameColumn;

// The frame the bilan and the diagnostic interpretation screens stand on, built on the screen's
// scaffold: the app bar's icon buttons and its "⋮" menu, the loading, error, empty and table pages
// set as its body, and the table page (the toolbar over the grid, its frozen names column, its
// header row and the corner over the names). The screen puts in its buttons, toolbar, model and
// headers, and says what shows.
class InterpretationScreenFrame
{
public:
    // The spinner's colour; retry reloads after a failed load.
    InterpretationScreenFrame(app::ScreenScaffold *screen, const QColor &accent, std::function<void()> retry);

    // A wide bar's icon button, hidden until the screen shows it. With later, pressed runs once
    // the click has returned.
    QToolButton *addButton(const QString &tip, app::AppIcon icon, std::function<void()> pressed,
                           bool later = false);
    // The "⋮" button of the narrow bar, after the buttons.
    void addMoreButton(const QString &tip);
    // The menu made anew: shown when not wide and keys is not empty; each entry (text(key), its
    // "&" doubled) runs run(key) once the click has returned.
    void showMenu(bool wide, const QStringList &keys, const std::function<QString(const QString &)> &text,
                  const std::function<void(const QString &)> &run);

    // The table page: the toolbar over the grid of model, names as its frozen column (a click on
    // a row runs openRow once it has returned), columns as its header row.
    void setTable(QWidget *toolbar, QAbstractItemModel *model, InterpretationNameColumn *names,
                  QHeaderView *columns, const QString &gridName, const QString &cornerStyle,
                  const std::function<void(int row)> &openRow);
    // The names column's width at the screen's width, and whether its chips are narrow.
    int namesWidth() const;
    // The names column, the level columns at their widths and the corner over the names.
    void layOutTable(const QList<int> &widths);

    // The loading, error or empty page when one is due; false when none is, the table being due.
    bool showStatePage(bool loading, const std::optional<QString> &error,
                       const std::optional<QString> &empty);
    void showTable();

    QToolButton *more() const { return m_more; }
    app::LoadErrorView *errorView() const { return m_errorView; }
    QLabel *emptyLabel() const { return m_empty; }
    app::StudentGridView *grid() const { return m_grid; }
    QLabel *corner() const { return m_corner; }

private:
    app::ScreenScaffold *m_screen;
    QToolButton *m_more = nullptr;
    QMenu *m_menu = nullptr;
    QStackedWidget *m_stack = nullptr;
    app::LoadErrorView *m_errorView = nullptr;
    QLabel *m_empty = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    app::StudentGridView *m_grid = nullptr;
    InterpretationNameColumn *m_names = nullptr;
    QLabel *m_corner = nullptr;
};

} // namespace zoz::interpretation
