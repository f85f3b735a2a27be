/*
 * Sets the application identity, builds the main window with the environment and the dialog
 * prompts, and runs the event loop, whose return value becomes the exit code.
 */
#include "app/MainWindow.h"
#include "platform/AppIdentity.h"
#include "platform/DialogPrompts.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(appidentity::productName());
    QApplication::setOrganizationName(appidentity::companyName());
    QApplication::setApplicationVersion(QStringLiteral(QUORVANE_VERSION));
    QApplication::setApplicationDisplayName(QStringLiteral("Quorvane"));
    DialogPrompts prompts;
    TAppForm w(AppEnvironment::fromApplication(), prompts);
    prompts.setParent(&w);
    w.show();
    return app.exec();
}
