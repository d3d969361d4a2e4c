// Process entry point: hands control to the application object.
#include <windows.h>

#include "app/vornakel_app.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    CVornakelApp app;
    return app.Main(instance);
}
