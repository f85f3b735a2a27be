#include "app/MainWindow.h"
#include "platform/AppIdentity.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(appidentity::productName());
    QApplication::setOrganizationName(appidentity::companyName());
    QApplication::setApplicationVersion(QStringLiteral(QUORVANE_VERSION));
    TAppForm w;
    w.show();
    return app.exec();
}
