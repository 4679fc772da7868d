// A program that imports shell32, as ostrelle.exe once did. Started beside a
// planted version.dll that wine loads native first, it loads that library,
// since wine's shell32 imports version.dll: the fault the tests look for, and
// proof that they can see it.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

int main() {
    int count = 0;
    LocalFree(CommandLineToArgvW(GetCommandLineW(), &count));
    return 0;
}
