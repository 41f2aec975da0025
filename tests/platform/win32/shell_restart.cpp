// Plays Explorer starting again, for the end-to-end tests under Wine:
//   duplora_shell_restart forget    the notification area loses the game's icon
//   duplora_shell_restart announce  the new task bar announces itself to every
//                                   window ("TaskbarCreated")
// Ends with status 0 when done, 1 when the game's window or the shell refused.
#include <windows.h>
#include <shellapi.h>

#include <cstring>

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    if (std::strcmp(argv[1], "forget") == 0) {
        HWND game = FindWindowA("DuploraForm", "Duplora");
        if (!game) {
            return 1;
        }
        NOTIFYICONDATAA icon{};
        icon.cbSize = NOTIFYICONDATAA_V1_SIZE;
        icon.hWnd = game;
        icon.uID = 1006;
        return Shell_NotifyIconA(NIM_DELETE, &icon) ? 0 : 1;
    }
    if (std::strcmp(argv[1], "announce") == 0) {
        const UINT created = RegisterWindowMessageA("TaskbarCreated");
        return SendNotifyMessageA(HWND_BROADCAST, created, 0, 0) ? 0 : 1;
    }
    return 2;
}
