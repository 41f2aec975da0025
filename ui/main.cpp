// The program's entry: the application titled "Duplora", the main window made
// first (it becomes the application's main window), the themes dialog second,
// hidden, then the event loop. Whatever escapes is shown in the exception box;
// the exit status is always 0.
#include "platform/forms.h"
#include "ui/frm_main.h"
#include "ui/frm_temas.h"

#include <exception>
#include <memory>

int main(int argc, char** argv) {
    using namespace duplora;
    TApplication application(argc, argv);
    try {
        application.SetTitle("Duplora");

        auto mainWindow = std::make_unique<TfrmMain>();
        frmMain = mainWindow.get();
        application.SetMainForm(frmMain);
        frmMain->FormCreate();

        auto themes = std::make_unique<TfrmTemas>();
        frmTemas = themes.get();

        application.Run();

        // The last window made goes first; the main window's destruction
        // removes the notification-area icon.
        themes.reset();
        mainWindow.reset();
    } catch (const std::exception& e) {
        application.ShowException(e.what());
    }
    return 0;
}
