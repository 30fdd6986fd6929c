// Formwright: edits one report template and previews it.
//   Formwright [--lang=en|ko|zh|ja] [--quit-after-load] [template.fr3]
// The first argument that is not an option is the template; further ones are
// ignored. --quit-after-load ends the program once the window has shown and
// the template is loaded (exit code 0, or 2 when it could not be opened);
// scripts use it to check that a template opens.
#include "platform/FormwrightWindow.h"
#include "platform/ReportDesigner.h"
#include "platform/ReportDesignerTexts.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Formwright"));
    QString path;
    bool quitAfterLoad = false;
    const QStringList args = QApplication::arguments().mid(1);
    for (const QString& a : args) {
        if (a.startsWith(QLatin1String("--lang="))) TDesignerTexts::SetLanguage(a.mid(7));
        else if (a == QLatin1String("--quit-after-load")) quitAfterLoad = true;
        else if (path.isEmpty() && !a.startsWith(QLatin1String("--"))) path = a;
    }
    if (quitAfterLoad)
        // Nobody is there to close a message box: faults go to the error output.
        TReportDesigner::ShowErrorMessage = [](QWidget*, const QString& text) {
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        };
    TForm1 form(path);
    form.show();
    if (quitAfterLoad)
        QTimer::singleShot(0, &form, [&form] {
            QApplication::exit(form.Loaded() ? 0 : 2);
        });
    return app.exec();
}
