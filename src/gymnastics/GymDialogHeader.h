#pragma once

#include <QString>

class QDialog;
class QWidget;

namespace zoz::app {
enum class AppIcon;
}

namespace zoz::gymnastics {

// The purple band at the top of the gymnastics dialogs: an icon, a title, a line under it and a
// close button that closes the dialog.
QWidget *gymDialogHeader(app::AppIcon icon, const QString &title, const QString &subtitle, QDialog *dialog);

} // namespace zoz::gymnastics
