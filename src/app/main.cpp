// vomra: the sprite set editor.

#include "platform/App.h"
#include "shell/SprApp.h"

int main(int argc, char** argv) {
    CSprApp theApp;
    return AfxWinMain(argc, argv);
}
