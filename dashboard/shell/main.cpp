/*
 * Creates the application, shows the main window with compiled-in settings and default timings,
 * then runs the event loop.
 */
#include "AdminDashboard.h"
#include "Settings.h"
#include "TalvoroAdminApp.h"
#include "Timings.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    TalvoroAdminApp::setUp(app);
    TalvoroAdminApp window(Settings::compiledIn(), Timings{});
    window.show();
    return app.exec();
}
