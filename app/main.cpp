#include "core/UnitMy.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setApplicationDisplayName(QStringLiteral("Tov Rix"));
    My = new TMy;
    QMainWindow w;
    w.setObjectName(QStringLiteral("FormMain"));
    w.setWindowTitle(QStringLiteral("Tov Rix"));
    w.resize(1024, 700);
    w.show();
    return app.exec();
}
